#pragma once
// One helicopter the player can own: its description, price in coins and display ratings. The
// asset is never written; ownership and the chosen paint live in the preferences store under
// keys built from the type's name.
//
// Resource path "Data/<HelicopterType>"; its paints are under "Data/<HelicopterType>/Colors/".
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/content/Resources.h"
#include "progress/HelicopterColorData.h"

namespace platform {
template <class R>
class RecordBuilder;
}

// What the main menu shows of a helicopter. The ratings are in 0..1, for the menu's sliders.
struct HelicopterParams {
    std::string name;  // the model's resource name under "Helicopters/", an identifier
    // What the menus call it, spaces and all ("MH-6 Little Bird"); the name when left empty.
    std::string displayName;
    int price = 0;     // coins
    float engine = 0.0f;
    float speed = 0.0f;
    float durability = 0.0f;  // not shown
    float controls = 0.0f;    // handling

    const std::string& shownName() const { return displayName.empty() ? name : displayName; }

    static void reflectRecord(platform::RecordBuilder<HelicopterParams>& b);
};

class HelicopterDataScript : public platform::Asset {
public:
    HelicopterParams helicopterParams;
    bool isBoughtByDefault = false;  // the starter helicopter
    HelicopterType type = HelicopterType::Devezorad;

    static void reflect(platform::ClassBuilder<HelicopterDataScript>& b);

    bool isBought() const;
    void setIsBought(bool bought);
    // Index of the chosen paint.
    int colorIndex() const;
    void setColorIndex(int index);

    // Spends the price in coins and marks the helicopter owned; false, with nothing spent, when
    // the coins are short. A helicopter already owned costs nothing again.
    bool buy();
    HelicopterParams getParams() const { return helicopterParams; }
    // The model with its state component, from "Helicopters/" + the display name; empty (and
    // logged) when there is none.
    std::shared_ptr<platform::Prefab> getModel() const;
    // The paint with that index; -1 means the chosen one. Empty (and logged) when there is none.
    std::shared_ptr<HelicopterColorData> getHelicopterColorData(int index = -1) const;
    // Every paint of this helicopter, by index.
    std::vector<std::shared_ptr<HelicopterColorData>> getHelicopterAllColorsData() const;
};
