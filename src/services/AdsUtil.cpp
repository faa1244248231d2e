/*
 * Passes the game's advert requests to the service that was attached when the wrapper was made,
 * and reports the outcome as analytics events. The constructor keeps that service's pointer, and
 * later uses go through service(), which gives null once another service, or none, is attached.
 */
#include "services/AdsUtil.h"

#include <string>

#include "platform/diagnostics/Log.h"
#include "services/AdsSettings.h"
#include "services/NativeController.h"

AdsUtil::AdsUtil() {
    const AdsSettings& settings = AdsSettings::instance();
    providerShortName_ = settings.providerShortName;
    service_ = services::Adverts::current();
    if (!service_) {
        platform::Log::warning("AdsUtil: no adverts service; every interstitial is skipped");
        return;
    }
    // Listening comes first because initialize may call back before it returns, as LocalAdverts
    // does.
    service_->addListener(*this);
    service_->initialize(settings.gameId, false);
    service_->load(placement);
}

AdsUtil::~AdsUtil() {
    if (services::AdvertsService* s = service()) s->removeListener(*this);
}

services::AdvertsService* AdsUtil::service() const {
    // Compares the pointers without following service_, whose object may be gone by now:
    // LocalAdverts detaches itself when destroyed.
    return service_ && services::Adverts::current() == service_ ? service_ : nullptr;
}

void AdsUtil::showInterstitial() {
    services::AdvertsService* s = service();
    if (s && s->isReady(placement)) {
        s->show(placement);
        NativeController::trackEvent("ad_" + providerShortName_ + "_shown");
    } else {
        NativeController::trackEvent("ad_" + providerShortName_ + "_failed");
    }
}

void AdsUtil::update() {
    if (services::AdvertsService* s = service()) s->update();
}

void AdsUtil::onInitializationComplete() { platform::Log::info("OnInitializationComplete"); }

void AdsUtil::onInitializationFailed(services::AdvertsError error, std::string_view message) {
    platform::Log::warning("adverts initialisation failed: " + std::string(services::errorName(error)) + ", " +
                           std::string(message));
}

void AdsUtil::onAdsDidError(std::string_view message) { platform::Log::warning("adverts: " + std::string(message)); }
