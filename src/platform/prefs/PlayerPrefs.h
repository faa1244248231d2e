#pragma once
// The game's way to its stored settings and progress: static calls, so any component can read or
// save a value without being handed the store. The application attaches the store it opened
// (from --prefs or the user's data directory) before the first scene loads.
//
// Threading: main thread only, like the store behind it. The attached store is a plain pointer
// read without synchronisation.
#include <string>
#include <string_view>

namespace platform {

class PreferencesStore;

class PlayerPrefs {
public:
    // Attaches the store every call goes to; nullptr detaches. While detached, reads return the
    // default and writes are dropped; the first dropped write after detaching logs one warning,
    // so a missing store is noticed without flooding the log. The store detaches itself when it
    // is destroyed.
    static void use(PreferencesStore* store);
    static PreferencesStore* current();

    static int getInt(std::string_view key, int defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    // True if the key holds a value of any of the three types.
    static bool hasKey(std::string_view key);

    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
};

}  // namespace platform
