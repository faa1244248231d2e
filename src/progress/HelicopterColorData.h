#pragma once
// A paint of one helicopter: a material for the body and its default finish. The player's own
// finish (smoothness and metal look) is stored per paint and applied to the material whenever
// it is read, so the one material asset shows the player's finish wherever it is used.
//
// Resource path "Data/<HelicopterType>/Colors/<index>".
#include <memory>

#include "platform/render/Rendering.h"
#include "progress/HelicopterCustomizeBeseData.h"

class HelicopterColorData : public HelicopterCustomizeBeseData {
public:
    std::shared_ptr<platform::Material> hlicopterMaterial;  // the body's paint
    float defaultSmoothness = 0.5f;  // finish while the player has set none
    float defaultMetallic = 0.0f;

    static void reflect(platform::ClassBuilder<HelicopterColorData>& b);

    bool isbought() const override;
    void setIsbought(bool bought) override;

    // Writing applies the value to the material at once, then stores it.
    float smoothness() const;
    void setSmoothness(float value);
    float metallic() const;
    void setMetallic(float value);

    // The paint's material with the stored (or default) finish applied; empty when the asset
    // names no material.
    std::shared_ptr<platform::Material> material() const;
};
