// Analytics events and interstitial adverts: one controller per run, the adverts service started
// once, and what a request for an advert reports.
#include "services/NativeController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../game/GameFixture.h"
#include "platform/core/Time.h"
#include "progress/PlayerModel.h"
#include "progress/QualityManager.h"
#include "services/AdsSettings.h"
#include "services/Adverts.h"
#include "services/LocalServices.h"

namespace {

using game_testing::GameTest;
using Strings = std::vector<std::string>;

// Counts what the wrapper asks of the adverts service, and answers as the local provider does.
class CountingAdverts final : public services::AdvertsService {
public:
    // Loading and readiness live in this provider, so the timing the tests see is the local
    // service's own.
    services::LocalAdverts local;
    int initializations = 0;
    int shows = 0;
    // Stays empty until initialize() runs, which is how the first test tells that a real id
    // arrived.
    std::string gameId;
    void addListener(services::AdvertsListener& l) override { local.addListener(l); }
    void removeListener(services::AdvertsListener& l) override { local.removeListener(l); }
    void initialize(std::string_view id, bool testMode) override {
        ++initializations;
        gameId = id;
        local.initialize(id, testMode);
    }
    void load(std::string_view placement) override { local.load(placement); }
    bool isReady(std::string_view placement) const override { return local.isReady(placement); }
    void show(std::string_view placement) override {
        // Counted before the call is passed on, so the number is of requests that reached the
        // service, whatever the provider then does with them.
        ++shows;
        local.show(placement);
    }
    void update() override { local.update(); }
};

class NativeControllerTest : public GameTest {
protected:
    // Google Test builds a new fixture for each test, so the counters start at zero.
    CountingAdverts adverts;
    void SetUp() override {
        GameTest::SetUp();
        // Installed before any scene is built, so the controller already finds this service when
        // it starts.
        services::Adverts::use(&adverts);
    }
    void TearDown() override {
        // The run's static state is reset while the service is still installed. The pointer is
        // then withdrawn, because `adverts` dies with the fixture soon after and would leave it
        // dangling.
        NativeController::resetForNewRun();
        services::Adverts::use(nullptr);
        GameTest::TearDown();
    }
    void loadFirstScene() { buildScene(R"([{"instance": "Services/NativeController"}])"); }
    int controllers() {
        std::vector<NativeController*> found;
        platform::findObjectsOfType(found, true);
        return static_cast<int>(found.size());
    }
};

TEST_F(NativeControllerTest, OneControllerLivesForTheRunAndStartsTheAdvertsOnce) {
    loadFirstScene();
    ASSERT_NE(NativeController::adsUtil, nullptr);
    // Kept only to compare addresses: together with the initialization count it shows that the
    // second scene did not rebuild the wrapper.
    const AdsUtil* wrapper = NativeController::adsUtil.get();
    EXPECT_EQ(adverts.gameId, AdsSettings::instance().gameId);
    EXPECT_FALSE(adverts.gameId.empty()) << "the id comes from the settings";

    leaveScene();
    EXPECT_EQ(controllers(), 1) << "kept across the scene load";
    loadFirstScene();
    // The frame lets the second controller's removal take effect before the controllers are
    // counted.
    frames(1);

    EXPECT_EQ(controllers(), 1) << "the second one removed itself";
    EXPECT_EQ(NativeController::adsUtil.get(), wrapper);
    EXPECT_EQ(adverts.initializations, 1);
}

TEST_F(NativeControllerTest, InterstitialIsShownOnlyOnceLoaded) {
    loadFirstScene();
    const std::string provider = AdsSettings::instance().providerShortName;
    const float loadSeconds = AdsSettings::instance().localLoadSeconds;
    // The first request below must come before loading ends, so a load time near zero would make
    // the test meaningless.
    ASSERT_GT(loadSeconds, 0.1f);

    // No frame has run since the scene was built, so nothing is loaded: the request is reported as
    // failed and never reaches show().
    NativeController::showInterstitial();
    EXPECT_EQ(events.names, Strings{"ad_" + provider + "_failed"});
    EXPECT_EQ(adverts.shows, 0);

    // An advert loads whatever the game's clock does: the pages that ask for one pause it.
    platform::Time::setTimeScale(0.0f);
    // Frames last 0.02 s, so a load time of 1 s gives about 50 + 2 frames. The two extra cover the
    // truncation to int.
    frames(static_cast<int>(loadSeconds / 0.02f) + 2);
    NativeController::showInterstitial();
    EXPECT_EQ(events.names.back(), "ad_" + provider + "_shown");
    EXPECT_EQ(adverts.shows, 1);

    // The next advert of the placement loads after the shown one, as the SDKs do.
    NativeController::showInterstitial();
    EXPECT_EQ(events.names.back(), "ad_" + provider + "_failed");
    // The whole load time is waited again, since the advert shown earlier used up the loaded one.
    frames(static_cast<int>(loadSeconds / 0.02f) + 2);
    NativeController::showInterstitial();
    EXPECT_EQ(events.names.back(), "ad_" + provider + "_shown");
}

TEST_F(NativeControllerTest, WithoutAServiceEveryAdvertFails) {
    NativeController::showInterstitial();
    EXPECT_TRUE(events.names.empty()) << "no wrapper, no request";

    // Here the wrapper exists but has no service behind it. Unlike the call before any scene, this
    // request is reported, as a failure.
    services::Adverts::use(nullptr);
    loadFirstScene();
    NativeController::showInterstitial();
    EXPECT_EQ(events.names, Strings{"ad_" + AdsSettings::instance().providerShortName + "_failed"});
}

TEST_F(NativeControllerTest, EventsWithActionAndLabelAreOneName) {
    NativeController::trackEvent("a", "b", "c");
    EXPECT_EQ(events.names, Strings{"analytics: a, b, c"});
}

TEST_F(NativeControllerTest, LocalAnalyticsWritesOneJsonLineAnEvent) {
    progress_testing::LogCapture log;
    services::LocalAnalytics local(dir.path() / "data" / services::LocalServices::analyticsFileName);
    local.sendEvent("home_buy_Villa");
    // The quote must be escaped, and 0xff is never valid UTF-8, which nlohmann's dump() rejects
    // with an exception by default.
    local.sendEvent("quote \" and \xff byte");

    std::ifstream in(local.file());
    std::vector<nlohmann::json> lines;
    // parse() throws on a malformed line, so an event split over two lines would fail the test
    // here.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "home_buy_Villa");
    EXPECT_TRUE(lines[0]["time"].is_string());
    // Nine characters end at the "a" of "and", so what replaces the bad byte is left open.
    EXPECT_EQ(lines[1]["name"].get<std::string>().substr(0, 9), "quote \" a");

    // A folder where the file should be: reported once, the game goes on.
    services::LocalAnalytics blocked(dir.path());
    blocked.sendEvent("x");
    blocked.sendEvent("y");
    EXPECT_TRUE(log.mentions("analytics: cannot write"));
    // The capture has run since the start of the test, so this also shows that the writes to the
    // good file logged no problem.
    EXPECT_EQ(log.problems.size(), 1u);
}

// The progress changes that report themselves, each with the name the reports are counted by.
TEST_F(NativeControllerTest, ProgressChangesSendTheirEvents) {
    struct Case {
        std::function<void()> change;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {[] { PlayerModel::instance().markHomeBought("Villa"); }, "home_buy_Villa"},
        {[] { PlayerModel::instance().savePosition({1, 2, 3}, platform::Quaternion{1, 0, 0, 0}, "Harbour"); },
         "home_save_Harbour"},
        {[] { QualityManager::setQualitySettings(); }, "quality HIGH"},
        // Sent as the purchase is tried, whether or not the coins suffice.
        {[] { Vehicles::instance().getByName("Mi24 Hind")->buy(); }, "buy_plane_Mi24 Hind"},
    };
    for (const Case& c : cases) {
        // Drops what earlier cases sent; comparing the whole list then proves that each change
        // sends exactly one event.
        events.names.clear();
        c.change();
        EXPECT_EQ(events.names, Strings{c.expected});
    }
}

}  // namespace
