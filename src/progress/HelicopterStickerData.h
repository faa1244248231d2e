#pragma once
// A sticker of one helicopter: a decal object placed on the model when chosen, bought with stars.
#include <memory>

#include "progress/HelicopterCustomizeBeseData.h"

class HelicopterStickerData : public HelicopterCustomizeBeseData {
public:
    // The sticker's object, a prefab by resource path; may be empty.
    std::shared_ptr<platform::Prefab> stickerObject;

    static void reflect(platform::ClassBuilder<HelicopterStickerData>& b);

    bool isbought() const override;
    void setIsbought(bool bought) override;
};
