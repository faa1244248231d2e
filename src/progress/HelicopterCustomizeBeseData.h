#pragma once
// A customisation option of one helicopter (a paint or a sticker), bought with stars. The asset
// holds the fixed description; whether the player owns it lives in the preferences store under a
// key of the subclass, so the asset itself is never written.
#include <memory>

#include "common/SharedTypes.h"
#include "platform/content/Resources.h"
#include "platform/render/Rendering.h"

class HelicopterCustomizeBeseData : public platform::Asset {
public:
    HelicopterType helicopter = HelicopterType::Devezorad;  // the helicopter the option belongs to
    int index = 0;                 // number within that helicopter: part of its keys and resource path
    int price = 0;                 // stars
    bool isBoughtByDefault = false;
    std::shared_ptr<platform::Sprite> uiTexture;  // picture on the customise page; may be empty

    static void reflect(platform::ClassBuilder<HelicopterCustomizeBeseData>& b);

    // Owned. Here a flag kept in memory only; the paint and the sticker store theirs.
    virtual bool isbought() const;
    virtual void setIsbought(bool bought);

    // Spends the price in stars and marks the option owned; false, with nothing spent, when the
    // stars are short. An option already owned costs nothing again.
    bool buy();

private:
    bool isboughtFlag = false;
};
