#pragma once
// The game's one adverts wrapper (NativeController keeps it for the run). Creating it starts the
// adverts service: it listens to the service, initialises it with the game id of AdsSettings
// (test mode off) and asks for the placement "On enter". Nothing here reaches the game: an
// advert that cannot be shown is skipped and only reported as an analytics event.
//
// Main thread only.
#include <string>
#include <string_view>

#include "services/Adverts.h"

class AdsUtil final : public services::AdvertsListener {
public:
    static constexpr std::string_view placement = "On enter";

    // Uses the attached service (services::Adverts); without one every advert fails.
    AdsUtil();
    ~AdsUtil() override;
    AdsUtil(const AdsUtil&) = delete;
    AdsUtil& operator=(const AdsUtil&) = delete;

    // Shows the placement's advert when the service has one ready and sends "ad_<provider>_shown";
    // otherwise sends "ad_<provider>_failed" and shows nothing. Never waits.
    void showInterstitial();
    // Lets the service deliver its callbacks; once a frame.
    void update();

    void onInitializationComplete() override;
    void onInitializationFailed(services::AdvertsError error, std::string_view message) override;
    void onAdsDidError(std::string_view message) override;

private:
    // The service this wrapper started, while it is still the attached one.
    services::AdvertsService* service() const;

    services::AdvertsService* service_ = nullptr;
    std::string providerShortName_;
};
