#pragma once
// The player's settings (clock mode, control mode, speed unit, graphics quality, music, sound
// and master volume), kept in the preferences store and written the moment they change, plus
// fixed tuning values of the world set in the data asset "GameSettings".
//
// The clock mode, control mode and speed unit are read every frame by their users, so they are
// cached after the first read; the other settings change rarely and are read from the store.
//
// Main thread only.
#include "common/SharedTypes.h"
#include "common/SingletonScriptableObject.h"
#include "platform/content/Resources.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class GameSettings : public SingletonScriptableObject<GameSettings>, public platform::Asset {
public:
    // Set in the data asset; the initialisers are what a game without the asset uses.
    float objectLoadDistance = 5500.0f;  // metres within which island scenery is loaded
    float visibilityDistance = 5000.0f;  // far clipping distance of the flight camera, metres
    Scenes menuScene = Scenes::Menu;     // loaded to return to the main menu
    Scenes gameScene = Scenes::World;    // loaded to (re)start the flight

    static void reflect(platform::ClassBuilder<GameSettings>& b);

    // A stored number that names no value of its enum (written by a later version, or damaged)
    // reads as the default, so that no reader ever sees an enum value it cannot handle.
    TimeMode timeMode();
    void setTimeMode(TimeMode mode);
    InputMode inputMode();
    void setInputMode(InputMode mode);
    SpeedType speedType();
    void setSpeedType(SpeedType type);
    Quality currentQuality() const;
    void setCurrentQuality(Quality quality);

    // Levels as the settings page's sliders show them; the switches mute without losing the level.
    int music() const;
    void setMusic(int level);
    bool musicState() const;
    void setMusicState(bool on);
    int volume() const;
    void setVolume(int level);
    bool volumeState() const;
    void setVolumeState(bool on);
    int sound() const;
    void setSound(int level);
    bool soundState() const;
    void setSoundState(bool on);

    // Selects the engine's quality preset for the player's choice: Low 0, Medium 2, High 4. Any
    // other value changes nothing. Does not store the choice; currentQuality does.
    void setQuality(Quality quality);

private:
    // -1 means not yet read from the store.
    int privateTimeMode = -1;
    int privateInputMode = -1;
    int privateSpeedType = -1;
};

}  // namespace Aerolith
