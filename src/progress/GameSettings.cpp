/*
 * Keeps the player's options as integers in PlayerPrefs under the keys and defaults of StoredKeys.
 * Time mode, input mode and speed type are read from there once and then served from a cached int
 * that their setters update together with the store. Quality, the levels and the switches go to
 * PlayerPrefs on each call. Choosing a quality takes two separate calls: setCurrentQuality stores
 * it and setQuality applies it to the renderer.
 */
#include "progress/GameSettings.h"

#include <string>

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"

using platform::PlayerPrefs;

namespace Aerolith {

namespace {

// Guards the cast to E: a stored number outside the enum is logged and replaced by the fallback.
// If enumCount is 3, then 0 to 2 pass while -1 and 3 do not, which needs enum values that count up
// from 0. The bad number stays in the store.
template <platform::NamedEnum E>
int readStoredEnum(std::string_view key, E fallback) {
    const int value = PlayerPrefs::getInt(key, static_cast<int>(fallback));
    if (value >= 0 && value < platform::enumCount<E>()) return value;
    platform::Log::warning("stored \"" + std::string(key) + "\" holds " + std::to_string(value) +
                           ", which is no setting of this game; " + std::string(platform::enumName(fallback)) +
                           " is used");
    return static_cast<int>(fallback);
}

// A cache of -1 means "not read yet"; readStoredEnum lets no negative stored value through, so the
// mark can't be mistaken for a setting. Once filled, the cache hides changes made to PlayerPrefs
// by another route.
template <platform::NamedEnum E>
E cachedEnum(int& cache, std::string_view key, E fallback) {
    if (cache == -1) cache = readStoredEnum(key, fallback);
    return static_cast<E>(cache);
}

// Writes cache and store together, so the next cachedEnum returns the new value without reading.
template <platform::NamedEnum E>
void storeCachedEnum(int& cache, std::string_view key, E value) {
    cache = static_cast<int>(value);
    PlayerPrefs::setInt(key, cache);
}

// Any number but 0 counts as on; storeSwitch writes 1 or 0.
bool readSwitch(std::string_view key, int fallback) { return PlayerPrefs::getInt(key, fallback) != 0; }
void storeSwitch(std::string_view key, bool on) { PlayerPrefs::setInt(key, on ? 1 : 0); }

}  // namespace

// The quoted names are the ones field data is matched by, so renaming one here means renaming it
// in the data too.
void GameSettings::reflect(platform::ClassBuilder<GameSettings>& b) {
    b.field("objectLoadDistance", &GameSettings::objectLoadDistance);
    b.field("visibilityDistance", &GameSettings::visibilityDistance);
    b.field("menuScene", &GameSettings::menuScene);
    b.field("gameScene", &GameSettings::gameScene);
}

TimeMode GameSettings::timeMode() {
    return cachedEnum(privateTimeMode, StoredKeys::currentTimeMode, StoredKeys::currentTimeModeDefault);
}
void GameSettings::setTimeMode(TimeMode mode) { storeCachedEnum(privateTimeMode, StoredKeys::currentTimeMode, mode); }

InputMode GameSettings::inputMode() {
    return cachedEnum(privateInputMode, StoredKeys::currentInputMode, StoredKeys::currentInputModeDefault);
}
void GameSettings::setInputMode(InputMode mode) { storeCachedEnum(privateInputMode, StoredKeys::currentInputMode, mode); }

SpeedType GameSettings::speedType() {
    return cachedEnum(privateSpeedType, StoredKeys::currentSpeedType, StoredKeys::currentSpeedTypeDefault);
}
void GameSettings::setSpeedType(SpeedType type) { storeCachedEnum(privateSpeedType, StoredKeys::currentSpeedType, type); }

// Not cached, so a bad stored value is logged again on each call.
Quality GameSettings::currentQuality() const {
    return static_cast<Quality>(readStoredEnum(StoredKeys::quality, StoredKeys::qualityDefault));
}
void GameSettings::setCurrentQuality(Quality quality) { PlayerPrefs::setInt(StoredKeys::quality, static_cast<int>(quality)); }

// Level and switch have separate keys, here and for volume and sound below, so switching music off
// keeps its level for when it comes back on.
int GameSettings::music() const { return PlayerPrefs::getInt(StoredKeys::music, StoredKeys::musicDefault); }
void GameSettings::setMusic(int level) { PlayerPrefs::setInt(StoredKeys::music, level); }
bool GameSettings::musicState() const { return readSwitch(StoredKeys::musicState, StoredKeys::musicStateDefault); }
void GameSettings::setMusicState(bool on) { storeSwitch(StoredKeys::musicState, on); }

int GameSettings::volume() const { return PlayerPrefs::getInt(StoredKeys::volume, StoredKeys::volumeDefault); }
void GameSettings::setVolume(int level) { PlayerPrefs::setInt(StoredKeys::volume, level); }
bool GameSettings::volumeState() const { return readSwitch(StoredKeys::volumeState, StoredKeys::volumeStateDefault); }
void GameSettings::setVolumeState(bool on) { storeSwitch(StoredKeys::volumeState, on); }

int GameSettings::sound() const { return PlayerPrefs::getInt(StoredKeys::sound, StoredKeys::soundDefault); }
void GameSettings::setSound(int level) { PlayerPrefs::setInt(StoredKeys::sound, level); }
bool GameSettings::soundState() const { return readSwitch(StoredKeys::soundState, StoredKeys::soundStateDefault); }
void GameSettings::setSoundState(bool on) { storeSwitch(StoredKeys::soundState, on); }

// The three choices are spread over the engine's quality levels as 0, 2 and 4. This stores
// nothing, so currentQuality does not change with it.
void GameSettings::setQuality(Quality quality) {
    switch (quality) {
        case Quality::Low: platform::QualitySettings::setQualityLevel(0); break;
        case Quality::Medium: platform::QualitySettings::setQualityLevel(2); break;
        case Quality::High: platform::QualitySettings::setQualityLevel(4); break;
    }
}

}  // namespace Aerolith
