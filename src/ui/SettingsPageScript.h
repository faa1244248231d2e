#pragma once
// The settings page: graphics quality, the three audio levels, and the clock mode, speed unit and
// control mode. It reads everything from the settings each time it is shown and stores each
// change at once; there is nothing to confirm or cancel. The same page lives in the menu scene
// (back to the home page) and in the world (back to the pause page); `world` says which.
//
// Designer fields: world, musicSlider, soundSlider, valumeSlider, qualityText, qualityImages
// (one per quality, indexed Low 0, Medium 1, High 2), selectedQualitySprite and
// unselectedQualitySprite (the looks of the chosen quality and of the others), timeModeText,
// speedTypeText, inputModeText. Each quality image is the face of a button on its object;
// pressing one chooses that quality. Buttons below the page are bound by object name the first time the
// page shows: "Back" to onBack, "TimeMode", "SpeedType" and "InputMode" to the operation that
// steps that setting to its next value.
//
// Main thread only.
#include <memory>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Sprite;
class Text;
class UIImage;
}  // namespace platform

namespace Aerolith::UI {

class MusicSliderScript;
class SoundSliderScript;
class VolumeSliderScript;

class SettingsPageScript : public AbstractUIScript {
public:
    Scenes world = Scenes::Menu;
    platform::Ref<MusicSliderScript> musicSlider;
    platform::Ref<SoundSliderScript> soundSlider;
    platform::Ref<VolumeSliderScript> valumeSlider;
    platform::Ref<platform::Text> qualityText;
    std::shared_ptr<platform::Sprite> selectedQualitySprite;
    std::shared_ptr<platform::Sprite> unselectedQualitySprite;
    std::vector<platform::Ref<platform::UIImage>> qualityImages;
    platform::Ref<platform::Text> timeModeText;
    platform::Ref<platform::Text> speedTypeText;
    platform::Ref<platform::Text> inputModeText;

    void show() override;
    // A scene that places the page visible gets it filled in before the first frame, as if shown.
    void start() override;
    // Shows `quality` as chosen; stores and applies nothing.
    void setQuality(Quality quality);
    // Store and apply a quality unless it is already the chosen one (then not even a click).
    void onLowQuality();
    void onMediumQuality();
    void onHighQuality();
    void onBack();
    // Each steps its setting to the next value (after the last, the first); readers see it at once.
    void onTimeMode();
    void onSpeedType();
    void onInputMode();
    // Store a level cut to a whole number; nothing else.
    void setMusic(float value);
    void setValume(float value);
    void setSound(float value);

    static void reflect(platform::ClassBuilder<SettingsPageScript>& b);

private:
    void refresh();
    void bindControls();
    void chooseQuality(Quality quality);
    void showModes();

    bool controlsBound_ = false;
};

}  // namespace Aerolith::UI
