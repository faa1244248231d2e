/*
 * Passes analytics events and advert requests from game code on to the services, and keeps the
 * rated flag in the preferences. awake() lets the first controller create the adverts wrapper,
 * which update() then ticks. firstObject and adsUtil are static, so they outlast any one component
 * and stay set until resetForNewRun().
 */
#include "services/NativeController.h"

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/Analytics.h"

void NativeController::RatePrompt::reflectRecord(platform::RecordBuilder<RatePrompt>& b) {
    b.field("title", &RatePrompt::title);
    b.field("text", &RatePrompt::text);
    b.field("rateButton", &RatePrompt::rateButton);
    b.field("laterButton", &RatePrompt::laterButton);
    b.field("neverButton", &RatePrompt::neverButton);
    b.field("storeLink", &RatePrompt::storeLink);
}

void NativeController::reflect(platform::ClassBuilder<NativeController>& b) {
    b.field("ratePrompt", &NativeController::ratePrompt);
}

void NativeController::trackEvent(std::string_view name) {
    // Recorded before the service is looked up, so the trace has the event even when no service is
    // attached.
    platform::Trace::record("event", {{"name", name}});
    if (services::AnalyticsService* service = services::Analytics::current()) service->sendEvent(name);
}

void NativeController::trackEvent(std::string_view name, std::string_view action, std::string_view label) {
    std::string joined = "analytics: ";
    joined += name;
    joined += ", ";
    joined += action;
    joined += ", ";
    joined += label;
    trackEvent(joined);
}

void NativeController::showInterstitial() {
    if (adsUtil) adsUtil->showInterstitial();
}

bool NativeController::isRatingDone() {
    // Only a stored 1 counts as done, the value setRatingDone() writes.
    return platform::PlayerPrefs::getInt(StoredKeys::isDoesPlayerRatingDone, StoredKeys::isDoesPlayerRatingDoneDefault) ==
           1;
}

void NativeController::setRatingDone() { platform::PlayerPrefs::setInt(StoredKeys::isDoesPlayerRatingDone, 1); }

void NativeController::resetForNewRun() {
    // The two go together: with firstObject left false, the next controller would destroy itself
    // and no wrapper would be made.
    adsUtil.reset();
    firstObject = true;
}

void NativeController::awake() {
    if (!firstObject) {
        // Returns before the statics are touched, so the kept controller's wrapper carries on.
        platform::destroy(&gameObject());
        return;
    }
    // A controller placed below a root keeps that whole tree.
    platform::dontDestroyOnLoad(gameObject());
    if (!adsUtil) adsUtil = std::make_unique<AdsUtil>();
    firstObject = false;
}

void NativeController::update() {
    // A second controller lives on until the end of its first frame; only the kept one ticks.
    if (adsUtil && !gameObject().isDestroyPending()) adsUtil->update();
}
