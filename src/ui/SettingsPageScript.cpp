/*
 * Fills the settings page from GameSettings and writes each choice straight back. Showing the
 * page, or starting it when it was placed visible, runs refresh(), which binds the controls once
 * and then redraws quality, audio rows and modes. Mode buttons store the next value and redraw
 * from the settings, so the labels show what was stored. Quality goes through GameManager instead,
 * and only when it differs from the current one.
 */
#include "ui/SettingsPageScript.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "audio/SoundEffects.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/gui/Widgets.h"
#include "progress/GameSettings.h"
#include "ui/HomePageScript.h"
#include "ui/MusicSliderScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"
#include "ui/PausePageScript.h"
#include "platform/input/Input.h"
#include "ui/SoundSliderScript.h"
#include "ui/VolumeSliderScript.h"

namespace Aerolith::UI {

namespace {

// What the player reads for each value, in the enums' order.
constexpr std::array<std::string_view, 4> kTimeModeNames{"Real time", "Fast days", "Always day", "Always night"};
constexpr std::array<std::string_view, 3> kSpeedTypeNames{"km/h", "mph", "knots"};
constexpr std::array<std::string_view, 2> kInputModeNames{"Tilt", "Touch sticks"};
// Without an accelerometer the tilt is the mouse over the window or the pad's left stick.
constexpr std::array<std::string_view, 2> kDesktopInputModeNames{"Tilt: mouse or pad", "Touch sticks"};

// The table serves only for its size, which is where the value wraps: with four names, 2 becomes 3
// and 3 becomes 0. This needs enum values that run from 0 without gaps and a table with one name
// for each, so a value added to the enum also needs a name.
template <class E, size_t N>
E next(E value, const std::array<std::string_view, N>&) {
    return static_cast<E>((static_cast<size_t>(value) + 1) % N);
}

// A missing text is skipped, but the index is not checked: the value must lie inside the table.
template <class E, size_t N>
void showName(platform::Text* text, E value, const std::array<std::string_view, N>& names) {
    if (text) text->setText(std::string(names[static_cast<size_t>(value)]));
}

// Cuts toward zero and does not round, so 79.9 is stored as 79.
int whole(float value) { return static_cast<int>(std::trunc(value)); }

}  // namespace

void SettingsPageScript::show() {
    AbstractUIScript::show();
    refresh();
}

void SettingsPageScript::start() {
    // A page shown by a switch has been refreshed already; one the scene placed visible has not.
    if (!controlsBound_) refresh();
}

// Reached from both show() and start(), whichever comes first; the flag makes that first call bind
// the controls, and start() reads it to tell whether the page has been filled already.
void SettingsPageScript::refresh() {
    if (!controlsBound_) {
        controlsBound_ = true;
        bindControls();
    }
    // Only draws the current choice. Going through chooseQuality() would return early here, as the
    // quality is already the stored one, and leave the images undrawn.
    setQuality(GameSettings::instance().currentQuality());
    if (MusicSliderScript* row = musicSlider.get()) row->init();
    if (VolumeSliderScript* row = valumeSlider.get()) row->init();
    if (SoundSliderScript* row = soundSlider.get()) row->init();
    showModes();
}

void SettingsPageScript::bindControls() {
    bindPageButtons<SettingsPageScript>(
        *this, {{"Back", &SettingsPageScript::onBack, &SoundEffects::buttonClick2},
                {"TimeMode", &SettingsPageScript::onTimeMode, &SoundEffects::buttonClick2},
                {"SpeedType", &SettingsPageScript::onSpeedType, &SoundEffects::buttonClick2},
                {"InputMode", &SettingsPageScript::onInputMode, &SoundEffects::buttonClick2}});
    // Same order as the Quality values, so that the action at index i belongs to the image at
    // index i.
    constexpr std::array<void (SettingsPageScript::*)(), 3> choose{
        &SettingsPageScript::onLowQuality, &SettingsPageScript::onMediumQuality, &SettingsPageScript::onHighQuality};
    // Stops at the shorter of the two lists, so a scene with fewer images binds fewer buttons and
    // a surplus image gets no action.
    for (size_t i = 0; i < qualityImages.size() && i < choose.size(); ++i) {
        platform::UIImage* image = qualityImages[i].get();
        platform::Button* button = image ? image->getComponent<platform::Button>() : nullptr;
        if (!button) continue;
        // The action is copied into the listener because the table is local to this method. The
        // page is held as a Ref and checked at each press. No click sound is given here;
        // chooseQuality() plays it, and only for a real change.
        button->onClick.addListener([self = platform::Ref<SettingsPageScript>(this), action = choose[i]] {
            if (SettingsPageScript* page = self.get()) (page->*action)();
        });
    }
}

void SettingsPageScript::setQuality(Quality quality) {
    if (platform::Text* text = qualityText.get()) text->setText(std::string(platform::enumName(quality)));
    // With Medium chosen, index 1 gets the selected sprite and the other images the unselected
    // one, so no earlier choice has to be remembered.
    for (size_t i = 0; i < qualityImages.size(); ++i) {
        if (platform::UIImage* image = qualityImages[i].get())
            image->setSprite(i == static_cast<size_t>(quality) ? selectedQualitySprite : unselectedQualitySprite);
    }
}

// The comparison is with the stored quality, so it must come before GameManager is told of the new
// one. setQuality() on this page draws the choice; the call on GameManager is what puts it into
// effect.
void SettingsPageScript::chooseQuality(Quality quality) {
    if (GameSettings::instance().currentQuality() == quality) return;
    playPageSound(&SoundEffects::buttonClick2);
    setQuality(quality);
    GameManager::instance().setQuality(quality);
}

void SettingsPageScript::onLowQuality() { chooseQuality(Quality::Low); }
void SettingsPageScript::onMediumQuality() { chooseQuality(Quality::Medium); }
void SettingsPageScript::onHighQuality() { chooseQuality(Quality::High); }

// Any world other than the menu counts as a flight and leads to the pause page.
void SettingsPageScript::onBack() {
    if (world == Scenes::Menu) {
        changePage<HomePageScript>();
    } else {
        changePage<PausePageScript>();
    }
}

void SettingsPageScript::onTimeMode() {
    GameSettings& settings = GameSettings::instance();
    settings.setTimeMode(next(settings.timeMode(), kTimeModeNames));
    showModes();
}

void SettingsPageScript::onSpeedType() {
    GameSettings& settings = GameSettings::instance();
    settings.setSpeedType(next(settings.speedType(), kSpeedTypeNames));
    showModes();
}

// Steps by the size of kInputModeNames even where the desktop names are shown, so both tables must
// keep the same length and order.
void SettingsPageScript::onInputMode() {
    GameSettings& settings = GameSettings::instance();
    settings.setInputMode(next(settings.inputMode(), kInputModeNames));
    showModes();
}

// Redraws all three labels from the settings, so a handler need not say which one it changed.
void SettingsPageScript::showModes() {
    GameSettings& settings = GameSettings::instance();
    showName(timeModeText.get(), settings.timeMode(), kTimeModeNames);
    showName(speedTypeText.get(), settings.speedType(), kSpeedTypeNames);
    // The accelerometer is asked about on each redraw; only the wording depends on it, not the
    // stored mode.
    showName(inputModeText.get(), settings.inputMode(),
             platform::Input::accelerometerPresent() ? kInputModeNames : kDesktopInputModeNames);
}

void SettingsPageScript::setMusic(float value) { GameSettings::instance().setMusic(whole(value)); }
void SettingsPageScript::setValume(float value) { GameSettings::instance().setVolume(whole(value)); }
void SettingsPageScript::setSound(float value) { GameSettings::instance().setSound(whole(value)); }

// These names are the ones the designer fields go by, the spelling of valumeSlider included, so a
// rename here has to be matched in the content.
void SettingsPageScript::reflect(platform::ClassBuilder<SettingsPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("world", &SettingsPageScript::world);
    b.field("musicSlider", &SettingsPageScript::musicSlider);
    b.field("soundSlider", &SettingsPageScript::soundSlider);
    b.field("valumeSlider", &SettingsPageScript::valumeSlider);
    b.field("qualityText", &SettingsPageScript::qualityText);
    b.field("selectedQualitySprite", &SettingsPageScript::selectedQualitySprite);
    b.field("unselectedQualitySprite", &SettingsPageScript::unselectedQualitySprite);
    b.field("qualityImages", &SettingsPageScript::qualityImages);
    b.field("timeModeText", &SettingsPageScript::timeModeText);
    b.field("speedTypeText", &SettingsPageScript::speedTypeText);
    b.field("inputModeText", &SettingsPageScript::inputModeText);
    b.operation("onLowQuality", &SettingsPageScript::onLowQuality);
    b.operation("onMediumQuality", &SettingsPageScript::onMediumQuality);
    b.operation("onHighQuality", &SettingsPageScript::onHighQuality);
    b.operation("onBack", &SettingsPageScript::onBack);
    b.operation("onTimeMode", &SettingsPageScript::onTimeMode);
    b.operation("onSpeedType", &SettingsPageScript::onSpeedType);
    b.operation("onInputMode", &SettingsPageScript::onInputMode);
}

}  // namespace Aerolith::UI
