/*
 * Forwards static preference calls to one shared store pointer. With none attached, getters hand
 * back the caller's default, and setters stop at canWrite, which drops the value.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/diagnostics/Log.h"
#include "platform/prefs/PreferencesStore.h"

#include <fmt/format.h>

namespace platform {
namespace {

// Not owned here: the store's destructor compares itself with current() and clears this through
// use(nullptr).
PreferencesStore* attached = nullptr;
// Shared by all keys, so a second dropped key logs nothing.
bool droppedWriteReported = false;

// Returns false (after the one warning) when there is nowhere to write to.
bool canWrite(std::string_view key) {
    if (attached) return true;
    if (!droppedWriteReported) {
        droppedWriteReported = true;
        Log::warning(fmt::format("preferences: no store attached, \"{}\" and any further writes are not saved", key));
    }
    return false;
}

}  // namespace

void PlayerPrefs::use(PreferencesStore* store) {
    attached = store;
    // Re-arms the warning on every call, even when the same pointer is passed again.
    droppedWriteReported = false;
}

PreferencesStore* PlayerPrefs::current() { return attached; }

int PlayerPrefs::getInt(std::string_view key, int defaultValue) {
    return attached ? attached->getInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::getFloat(std::string_view key, float defaultValue) {
    return attached ? attached->getFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::getString(std::string_view key, std::string_view defaultValue) {
    return attached ? attached->getString(key, defaultValue) : std::string(defaultValue);
}

bool PlayerPrefs::hasKey(std::string_view key) {
    // Types are stored separately: a key saved only with setFloat is found by the second test, yet
    // getInt on it still returns the default.
    return attached && (attached->hasInt(key) || attached->hasFloat(key) || attached->hasString(key));
}

void PlayerPrefs::setInt(std::string_view key, int value) {
    if (canWrite(key)) attached->setInt(key, value);
}

void PlayerPrefs::setFloat(std::string_view key, float value) {
    if (canWrite(key)) attached->setFloat(key, value);
}

void PlayerPrefs::setString(std::string_view key, std::string_view value) {
    if (canWrite(key)) attached->setString(key, value);
}

}  // namespace platform
