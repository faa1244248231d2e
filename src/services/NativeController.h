#pragma once
// The game's single way to the platform services: analytics events and interstitial adverts.
// Every scene may carry one; the first one created keeps its object across scene loads and
// starts the adverts wrapper, and every later one removes itself at once, so the adverts service
// is initialised exactly once per run.
//
// trackEvent works from anywhere, with or without a controller: each event becomes an "event"
// trace record and goes to the attached analytics service (services::Analytics).
//
// Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "services/AdsUtil.h"

namespace platform {
template <class T>
class ClassBuilder;
template <class R>
class RecordBuilder;
}  // namespace platform

class NativeController : public platform::Component {
public:
    // The rating prompt's words and the store page it leads to. The prompt is prepared but the
    // game does not show it; the stored flag records a player who has rated.
    struct RatePrompt {
        std::string title;
        std::string text;
        std::string rateButton;
        std::string laterButton;
        std::string neverButton;
        std::string storeLink;
        static void reflectRecord(platform::RecordBuilder<RatePrompt>& b);
    };

    // No controller has been kept yet.
    static inline bool firstObject = true;
    static inline std::unique_ptr<AdsUtil> adsUtil;

    RatePrompt ratePrompt;  // set in the scene

    static void reflect(platform::ClassBuilder<NativeController>& b);

    static void trackEvent(std::string_view name);
    // One event named "analytics: <name>, <action>, <label>".
    static void trackEvent(std::string_view name, std::string_view action, std::string_view label);
    // Asks the adverts wrapper for an interstitial; nothing without one.
    static void showInterstitial();

    static bool isRatingDone();
    static void setRatingDone();

    // A run has ended (and tests): the next controller is the first again.
    static void resetForNewRun();

    void awake() override;
    void update() override;
};
