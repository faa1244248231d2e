#pragma once
// The main menu's page of missions and training levels: a tile for each of the 30 missions and
// each training level of the three groups, showing the stars it earned or that it is still
// locked. Picking a tile shows the level's task, aircraft, time and hour; PLAY flies it.
//
// Tiles are the buttons below the page named "Mission <id>" and "<GROUP> <id>" ("TAKEOFF 2"),
// each with the children "Star0" to "Star2" (images lit up to the rating) and "Lock" (shown
// while the level is locked). Other buttons bound by name: "Play" and "Back".
//
// Main thread only.
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

class Level;

namespace platform {
template <class T>
class ClassBuilder;
class Button;
class GameObject;
class Text;
class UIImage;
}  // namespace platform

namespace Aerolith::UI {

class MissionsPageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Text> titleText;        // the chosen level's name
    platform::Ref<platform::Text> descriptionText;  // its task
    platform::Ref<platform::Text> detailText;       // aircraft, time limit, hour and wind
    platform::Ref<platform::Text> statusText;       // stars earned, or what opens it
    platform::Ref<platform::GameObject> playButton; // shown for an open level
    platform::Color starOnColor{1.0f, 0.8f, 0.15f, 1.0f};
    platform::Color starOffColor{0.3f, 0.34f, 0.42f, 1.0f};
    platform::Color tileColor{0.1f, 0.15f, 0.25f, 0.92f};
    platform::Color lockedTileColor{0.07f, 0.08f, 0.11f, 0.8f};
    platform::Color selectedTileColor{0.2f, 0.5f, 0.85f, 1.0f};

    void show() override;
    void select(std::shared_ptr<const Level> level);
    const Level* selected() const { return selected_.get(); }
    void onPlay();
    void onBack();

    static void reflect(platform::ClassBuilder<MissionsPageScript>& b);

private:
    struct Tile {
        std::shared_ptr<const Level> level;
        platform::Ref<platform::Button> button;
        platform::Ref<platform::UIImage> face;
        std::vector<platform::Ref<platform::UIImage>> stars;
        platform::Ref<platform::GameObject> lock;
    };
    void bindTiles();
    void refreshTiles();

    std::vector<Tile> tiles_;
    std::shared_ptr<const Level> selected_;
    bool bound_ = false;
};

}  // namespace Aerolith::UI
