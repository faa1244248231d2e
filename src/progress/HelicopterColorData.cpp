/*
 * Ties one paint's ownership and finish to the preferences store, under keys built from the
 * helicopter and index. Until a key has been written, reads fall back to the defaults in the
 * asset. The finish setters change the shared material and the store together, and material()
 * brings the material back in line with the store.
 */
#include "progress/HelicopterColorData.h"

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {
constexpr std::string_view smoothnessProperty = "_Glossiness";
constexpr std::string_view metallicProperty = "_Metallic";
}  // namespace

void HelicopterColorData::reflect(platform::ClassBuilder<HelicopterColorData>& b) {
    b.inherit<HelicopterCustomizeBeseData>();
    b.field("hlicopterMaterial", &HelicopterColorData::hlicopterMaterial);
    b.field("defaultSmoothness", &HelicopterColorData::defaultSmoothness);
    b.field("defaultMetallic", &HelicopterColorData::defaultMetallic);
}

bool HelicopterColorData::isbought() const {
    return PlayerPrefs::getInt(StoredKeys::colorBought(helicopter, index), isBoughtByDefault ? 1 : 0) != 0;
}

void HelicopterColorData::setIsbought(bool bought) {
    PlayerPrefs::setInt(StoredKeys::colorBought(helicopter, index), bought ? 1 : 0);
}

float HelicopterColorData::smoothness() const {
    return PlayerPrefs::getFloat(StoredKeys::colorSmoothness(helicopter, index), defaultSmoothness);
}

// The value is stored even when the asset names no material, so the player's choice is kept either
// way.
void HelicopterColorData::setSmoothness(float value) {
    if (hlicopterMaterial) hlicopterMaterial->setFloat(smoothnessProperty, value);
    PlayerPrefs::setFloat(StoredKeys::colorSmoothness(helicopter, index), value);
}

float HelicopterColorData::metallic() const {
    return PlayerPrefs::getFloat(StoredKeys::colorMetallic(helicopter, index), defaultMetallic);
}

void HelicopterColorData::setMetallic(float value) {
    if (hlicopterMaterial) hlicopterMaterial->setFloat(metallicProperty, value);
    PlayerPrefs::setFloat(StoredKeys::colorMetallic(helicopter, index), value);
}

// Returns the shared asset itself, not a copy: a later setSmoothness or setMetallic also shows on
// objects that already hold this pointer.
std::shared_ptr<platform::Material> HelicopterColorData::material() const {
    if (!hlicopterMaterial) return nullptr;
    hlicopterMaterial->setFloat(metallicProperty, metallic());
    hlicopterMaterial->setFloat(smoothnessProperty, smoothness());
    return hlicopterMaterial;
}
