/*
 * Simulates an advert provider with timestamps instead of background work. Loading stores the time
 * at which a placement becomes ready, isReady compares it with the unscaled clock, and update
 * announces a finished load at most once. Showing starts the next load. Callbacks run inside the
 * call that causes them, so a listener can re-enter the service.
 */
#include "services/Adverts.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "services/AdsSettings.h"

namespace services {

namespace {
AdvertsService* attached = nullptr;
}

std::string_view errorName(AdvertsError error) {
    switch (error) {
        case AdvertsError::NotInitialized: return "not initialised";
        case AdvertsError::InitializeFailed: return "initialisation failed";
        case AdvertsError::InvalidArgument: return "invalid argument";
        case AdvertsError::NotReady: return "not ready";
        case AdvertsError::ShowError: return "show error";
    }
    return "unknown";
}

void Adverts::use(AdvertsService* service) { attached = service; }
AdvertsService* Adverts::current() { return attached; }

LocalAdverts::~LocalAdverts() {
    // A service attached in place of this one stays attached.
    if (Adverts::current() == this) Adverts::use(nullptr);
}

template <class Call>
void LocalAdverts::notify(Call call) {
    // A listener may remove itself from its callback: walk a copy.
    const std::vector<AdvertsListener*> listeners = listeners_;
    for (AdvertsListener* listener : listeners) {
        // The copy may still hold a listener that an earlier callback removed, and perhaps
        // destroyed, so the live list is checked before the call. One added during the walk waits
        // for the next notification.
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
    }
}

void LocalAdverts::addListener(AdvertsListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void LocalAdverts::removeListener(AdvertsListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void LocalAdverts::initialize(std::string_view gameId, bool testMode) {
    // A repeated call does nothing, not even a callback. A refused empty id leaves initialized_
    // false, so a later call with an id can still succeed.
    if (initialized_) return;
    if (gameId.empty()) {
        notify([](AdvertsListener& l) { l.onInitializationFailed(AdvertsError::InvalidArgument, "no game id"); });
        return;
    }
    gameId_ = gameId;
    loadSeconds_ = AdsSettings::instance().localLoadSeconds;
    initialized_ = true;
    platform::Log::info("local adverts: initialised for game \"" + gameId_ + "\"" + (testMode ? " in test mode" : ""));
    // Placements requested earlier count their load time from here, not from the request;
    // loadSeconds_ must be set by now.
    for (auto& entry : placements_) startLoad(entry.second);
    notify([](AdvertsListener& l) { l.onInitializationComplete(); });
}

void LocalAdverts::startLoad(Placement& placement) {
    // With a load time of 2 seconds, a load started at 10.0 is ready from 12.0 on.
    placement.readyAt = platform::Time::unscaledTimeAsDouble() + loadSeconds_;
    placement.announced = false;
}

void LocalAdverts::load(std::string_view placement) {
    auto it = placements_.find(placement);
    if (it == placements_.end()) it = placements_.emplace(std::string(placement), Placement{}).first;
    // Asking again for a placement that is loading or ready restarts its wait.
    if (initialized_) startLoad(it->second);
}

bool LocalAdverts::isReady(std::string_view placement) const {
    const auto it = placements_.find(placement);
    // Without the sign check, the waiting value -1 would pass for a time already reached.
    return initialized_ && it != placements_.end() && it->second.readyAt >= 0.0 &&
           platform::Time::unscaledTimeAsDouble() >= it->second.readyAt;
}

void LocalAdverts::show(std::string_view placement) {
    if (!isReady(placement)) {
        const std::string message = "placement \"" + std::string(placement) + "\" is not ready";
        notify([&](AdvertsListener& l) { l.onAdsDidError(message); });
        return;
    }
    platform::Log::info("local adverts: interstitial shown (" + std::string(placement) + ")");
    platform::Trace::record("advert", {{"placement", placement}, {"result", "shown"}});
    const std::string name(placement);
    notify([&](AdvertsListener& l) { l.onAdsDidStart(name); });
    notify([&](AdvertsListener& l) { l.onAdsDidFinish(name, ShowResult::Finished); });
    // Restarted after both callbacks, so the placement still counts as ready while they run.
    if (auto it = placements_.find(name); it != placements_.end()) startLoad(it->second);
}

void LocalAdverts::update() {
    for (auto& entry : placements_) {
        if (entry.second.announced || !isReady(entry.first)) continue;
        // Set before the callbacks: a listener that loads the placement again clears the flag, and
        // setting it afterwards would suppress the next announcement.
        entry.second.announced = true;
        const std::string& name = entry.first;
        platform::Log::info("local adverts: \"" + name + "\" loaded");
        notify([&name](AdvertsListener& l) { l.onAdsReady(name); });
    }
}

}  // namespace services
