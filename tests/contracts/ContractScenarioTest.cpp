// Jobs through the built game, judged by its trace: a flight resumes on a contract point, the
// contracts page offers a pair and stops the clock, and each way a job can go plays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "support/GameRun.h"

namespace {

using app_test::TempDir;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::play;

// Resuming on the City's first contract point (its pad is the island's start point 1).
const std::map<std::string, int> kOnHarbourFront = {{"load_position_island", 0}, {"load_position_index", 1}};

// Runs one script from the scenarios folder in Job mode and returns its trace. Unless a test
// stores own_money itself, the player begins with 5000 coins, which the balance checks below count
// from.
GameRun runScenario(const TempDir& dir, const std::string& script, std::map<std::string, int> stored = kOnHarbourFront) {
    return play(dir, {"--scene", "World New", "--mode", "Job", "--script", std::string(AEROLITH_TEST_DIR) + "/scenarios/" + script},
                stored);
}

// The pages in the order they were shown, with repeats in a row folded into one: two NoMoneyScript
// records one after the other give a single entry. A page that comes back after another one is
// listed again.
std::vector<std::string> pages(const GameRun& run) {
    std::vector<std::string> names;
    for (const json& p : run.of("page")) {
        if (names.empty() || names.back() != p["name"]) names.push_back(p["name"]);
    }
    return names;
}

std::vector<std::string> contractEvents(const GameRun& run) {
    std::vector<std::string> events;
    for (const json& c : run.of("contract")) events.push_back(c["event"]);
    return events;
}

// The balance last written to the preferences during the run, or -1 if it was never written. Coins
// stored before the run do not count as a write.
int lastCoins(const GameRun& run) {
    int coins = -1;
    for (const json& p : run.of("pref")) {
        if (p["key"] == "own_money") coins = p["value"];
    }
    return coins;
}

TEST(ContractScenario, ARunThatTimesOutEndsOnTheFailedPage) {
    TempDir dir;
    const GameRun run = runScenario(dir, "contract_timeout.txt");
    EXPECT_EQ(pages(run), (std::vector<std::string>{"GameUIScript", "ContractsPageScript", "GameUIScript",
                                                    "ContractFailedPageScript", "GameUIScript"}));
    EXPECT_EQ(contractEvents(run), (std::vector<std::string>{"offered", "taken", "failed"}));
    const json offered = run.of("contract")[0];
    EXPECT_EQ(offered["point"], "Harbour Front Jobs");
    for (const char* key : {"checkpointsCost", "checkpointsCoins", "checkpointsDuration", "transportCost", "transportCoins"})
        EXPECT_GT(offered[key].get<double>(), 0.0) << key;
    // The contract records follow the order of the events checked above: 0 is the offer, 1 the
    // taking, 2 the failure.
    const json taken = run.of("contract")[1];
    EXPECT_EQ(taken["cost"], offered["checkpointsCost"]);
    // The balance in the taken record already has the fee taken off.
    EXPECT_EQ(taken["coins"], 5000 - taken["cost"].get<int>());
    // Three numbers make a position; an empty list would mean that there is nowhere to fly to.
    EXPECT_EQ(taken["next"].size(), 3u) << "the first gate to fly to";
    const json failed = run.of("contract")[2];
    EXPECT_EQ(failed["reason"], "TimeFinished");
    // The contract fails when its time is used up, so the time spent must equal the duration
    // offered, give or take a few frames.
    EXPECT_NEAR(failed["spent"].get<double>(), offered["checkpointsDuration"].get<double>(), 0.1);

    // The clock stood still under the contracts page, ran through the job, stopped under the
    // failed page and runs again after it.
    const double offeredAt = offered["t"], takenAt = taken["t"], failedAt = failed["t"];
    for (const json& s : run.of("sample")) {
        const double t = s["t"];
        // Samples close to a change of page are left out, because the timescale may switch just
        // before or after the contract record is written.
        if (t > offeredAt + 0.05 && t < takenAt - 0.05) {
            EXPECT_EQ(s["timescale"], 0.0) << t;
        }
        if (t > takenAt + 0.3 && t < failedAt - 0.3) {
            EXPECT_EQ(s["timescale"], 1.0) << t;
        }
    }
    EXPECT_EQ(run.of("sample").back()["timescale"], 1.0);
    bool advert = false;
    // The advert is recognised by part of its log line, so the rest of the text may change freely.
    for (const json& log : run.of("log")) advert = advert || log["text"].get<std::string>().find("interstitial shown") != std::string::npos;
    EXPECT_TRUE(advert) << "leaving the failed page asks for an advert";
}

// The automation pilot flies the whole course: every gate is counted in order and the finished
// page shows what the time earned, credited after it opened.
TEST(ContractScenario, ACourseFlownThroughEndsOnTheFinishedPageWithItsPay) {
    TempDir dir;
    const GameRun run = runScenario(dir, "contract_checkpoints.txt");
    const auto contracts = run.of("contract");
    // An ASSERT, because the loop below reads records up to index 9 and the last one is taken as
    // the finish.
    ASSERT_EQ(contractEvents(run).size(), 11u) << "offered, taken, 8 gates, finished";
    const json offered = contracts.front();
    // Which course is offered depends on the seed. The script flies the gates of this one, so
    // another offer makes everything below meaningless and the test stops here.
    ASSERT_EQ(offered["checkpoints"], "Skyline Climb") << "the seed's offer";
    for (int i = 0; i < 8; ++i) {
        // The first two records are the offer and the taking, so gate 0 is record 2 and gate 7 is
        // record 9.
        const json& gate = contracts[static_cast<size_t>(2 + i)];
        EXPECT_EQ(gate["event"], "checkpoint");
        EXPECT_EQ(gate["index"], i);
        // The index counts from 0, while passed already includes this gate.
        EXPECT_EQ(gate["passed"], i + 1);
        EXPECT_EQ(gate["total"], 8);
    }
    const json finished = contracts.back();
    EXPECT_EQ(finished["event"], "finished");
    const double full = offered["checkpointsCoins"], duration = offered["checkpointsDuration"];
    const double spent = finished["spent"];
    // The share of the reward still earned: 30 s spent of 100 gives 0.7, and anything past half
    // the time stays at 0.5.
    const double factor = std::clamp(1.0 - spent / duration, 0.5, 1.0);
    // Multiplied as float and then truncated, as the game does it; in double a product next to a
    // whole number could come out one coin different.
    EXPECT_EQ(finished["coins"], static_cast<int>(static_cast<float>(factor) * static_cast<float>(full)));
    // The last balance written holds both bookings, the fee taken at the start and the pay added
    // at the end.
    EXPECT_EQ(lastCoins(run), 5000 - offered["checkpointsCost"].get<int>() + finished["coins"].get<int>());
    const auto shown = pages(run);
    ASSERT_GE(shown.size(), 2u);
    // The finished page is the last but one, since the script closes it and the flight page
    // returns.
    EXPECT_EQ(shown[shown.size() - 2], "ContractFinishedPageScript");
    EXPECT_EQ(shown.back(), "GameUIScript");
}

TEST(ContractScenario, TooFewCoinsShowTheNoticeAndChargeNothing) {
    TempDir dir;
    std::map<std::string, int> stored = kOnHarbourFront;
    // Less than either fee, so both attempts to take a contract must be turned down.
    stored["own_money"] = 100;
    const GameRun run = runScenario(dir, "contract_no_money.txt", stored);
    EXPECT_EQ(contractEvents(run), (std::vector<std::string>{"offered"}));
    EXPECT_EQ(pages(run), (std::vector<std::string>{"GameUIScript", "ContractsPageScript", "NoMoneyScript", "GameUIScript"}));
    int notices = 0;
    // Counted from the raw records, because pages() folds the two notices into one entry.
    for (const json& p : run.of("page")) notices += p["name"] == "NoMoneyScript" ? 1 : 0;
    EXPECT_EQ(notices, 2) << "one for each fee";
    EXPECT_EQ(lastCoins(run), -1) << "the balance was never written";
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(run.warnings().empty()) << run.warnings().front();
}

TEST(ContractScenario, CargoCaughtByTheHookAndLetGoOnThePadIsLost) {
    TempDir dir;
    const GameRun run = runScenario(dir, "contract_cargo_drop.txt");
    // No delivered event stands between hooked and failed: the cargo never reached its drop zone.
    EXPECT_EQ(contractEvents(run), (std::vector<std::string>{"offered", "taken", "hooked", "failed"}));
    const json hooked = run.of("contract")[2];
    // Once the cargo is hooked, the next place to fly to is where it has to be delivered.
    ASSERT_EQ(hooked["next"].size(), 3u) << "the drop zone to fly to";
    const json failed = run.of("contract")[3];
    EXPECT_EQ(failed["contractType"], "Transport");
    EXPECT_EQ(failed["reason"], "CargoLost");
    // The script ends with this page still open, so no flight page follows it as it does in the
    // run that times out.
    EXPECT_EQ(pages(run).back(), "ContractFailedPageScript");
}

// The tank carried into its drop zone and let go there: the finished page, and the pay the time
// earned on top of what the fee left.
TEST(ContractScenario, CargoLetGoInItsDropZoneIsDeliveredAndPaid) {
    TempDir dir;
    const GameRun run = runScenario(dir, "contract_cargo_delivered.txt");
    // Delivered is recorded on its own before finished: reaching the zone and being paid for it
    // are two steps.
    EXPECT_EQ(contractEvents(run), (std::vector<std::string>{"offered", "taken", "hooked", "delivered", "finished"}));
    const auto contracts = run.of("contract");
    ASSERT_FALSE(contracts.empty());
    const json offered = contracts.front();
    EXPECT_EQ(offered["transport"], "Water Tank for the Central Plaza") << "the seed's offer";
    const json finished = contracts.back();
    ASSERT_EQ(finished["event"], "finished");
    EXPECT_EQ(finished["contractType"], "Transport");
    const double full = offered["transportCoins"], duration = offered["transportDuration"];
    // The same rule as for checkpoint courses: the pay shrinks with the time used, down to half.
    const double factor = std::clamp(1.0 - finished["spent"].get<double>() / duration, 0.5, 1.0);
    EXPECT_EQ(finished["coins"], static_cast<int>(static_cast<float>(factor) * static_cast<float>(full)));
    EXPECT_EQ(lastCoins(run), 5000 - offered["transportCost"].get<int>() + finished["coins"].get<int>());
    const auto shown = pages(run);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "ContractFinishedPageScript");
    EXPECT_EQ(shown.back(), "GameUIScript");
}

// Free mode has finds instead of jobs: a coin pays once however often the helicopter passes its
// spot, and a contract point's pad offers nothing.
TEST(ContractScenario, InFreeModeACoinPaysOnceAndContractPointsAreClosed) {
    TempDir dir;
    // Calls play directly, because runScenario always asks for Job mode and a start on a contract
    // point.
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--script",
                                   std::string(AEROLITH_TEST_DIR) + "/scenarios/free_finds.txt"});
    // Every write of the balance is kept, not just the last, so a second payment for the same coin
    // would show up as another entry.
    std::vector<int> balances;
    for (const json& p : run.of("pref")) {
        if (p["key"] == "own_money") balances.push_back(p["value"]);
    }
    EXPECT_EQ(balances, (std::vector<int>{5100})) << "the coin over the street is worth 100";
    for (const json& p : run.of("pilot")) {
        // Each flight leg has to reach its goal. A leg that ended in some other way could leave
        // the coin passed only once, and the single payment would prove nothing.
        if (p["event"] != "start") {
            EXPECT_TRUE(p["event"] == "arrived" || p["event"] == "landed") << p.dump();
        }
    }
    // The closed pad shows in two ways: no contract record is written and the contracts page never
    // opens.
    EXPECT_TRUE(run.of("contract").empty());
    for (const std::string& page : pages(run)) EXPECT_NE(page, "ContractsPageScript");
    // The run ends with a landing, so the absence of an offer is not owed to a helicopter still in
    // the air.
    EXPECT_EQ(run.of("pilot").back()["event"], "landed");
}

// The world at its start lists what there is to fly to, island by island.
TEST(ContractScenario, TheWorldRecordListsEveryPointAndFind) {
    TempDir dir;
    // One second is enough, as the record is written when the world starts.
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--max-seconds", "1"});
    const auto worlds = run.of("world");
    ASSERT_EQ(worlds.size(), 1u);
    std::map<std::string, int> points, finds;
    // A name not yet in the map starts at 0. For the same reason an island without entries reads
    // as 0 below and fails its check by name.
    for (const json& p : worlds[0]["contractPoints"]) ++points[p["island"]];
    for (const json& c : worlds[0]["collectibles"]) ++finds[c["island"]];
    for (const char* island : {"City", "Port", "Airport", "Forest", "Rocky"}) {
        EXPECT_GE(points[island], 2) << island;
        EXPECT_GE(finds[island], 20) << island;
    }
    EXPECT_FALSE(worlds[0]["homes"].empty());
    // Must hold before the first entry is read in the next check.
    ASSERT_FALSE(worlds[0]["jobPoints"].empty());
    EXPECT_EQ(worlds[0]["jobPoints"][0]["island"], "City");
    EXPECT_EQ(worlds[0]["contractPoints"][0]["pos"].size(), 3u);
}

}  // namespace
