// Every contract the game ships, flown from its own contract point by the automation pilot in
// the default helicopter, in the world as a player meets it: the content can be finished in the
// time each job allows, not just the code. A course is flown gate by gate; a transport hovers
// over its cargo, catches it with the cargo key, carries it over whatever is in the way and lets
// go of it in the drop zone.
//
// The page draws its offer at random; to fly one contract the point is left holding only that
// one before the helicopter lands, so the page offers it and the test takes it with the page's
// own button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../game/GameFixture.h"
#include "app/AutomationScript.h"
#include "app/ScriptRunner.h"
#include "common/StoredKeys.h"
#include "contracts/CheckpointContractScript.h"
#include "contracts/ContractsManagerScript.h"
#include "contracts/TransportContractScript.h"
#include "contracts/WorldPoints.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

using Aerolith::Contracts::CheckpointContractScript;
using Aerolith::Contracts::GetContractPositionScript;
using Aerolith::Contracts::TransportContractScript;
using nlohmann::json;
using platform::Vector3;

struct ShippedJob {
    std::string island;
    std::string point;
    int startIndex = 0;  // the point's pad as a start point of its island
    std::string contract;
    bool transport = false;
};

void PrintTo(const ShippedJob& job, std::ostream* out) { *out << job.island << " / " << job.point << " / " << job.contract; }

// Read from the job files themselves, so a contract added to the content is flown too.
std::vector<ShippedJob> shippedJobs() {
    std::vector<ShippedJob> jobs;
    for (const char* island : {"City", "Port", "Airport", "Forest", "Rocky"}) {
        std::ifstream in(std::string(AEROLITH_CONTENT_DIR) + "/World/Jobs/" + island + ".json");
        const json file = json::parse(in);
        for (const json& point : file["prefab"]["children"]) {
            const auto& components = point.value("components", json::array());
            const bool isPoint = std::any_of(components.begin(), components.end(),
                                             [](const json& c) { return c["class"] == "GetContractPositionScript"; });
            if (!isPoint) continue;
            int startIndex = -1;
            std::vector<ShippedJob> found;
            for (const json& child : point.value("children", json::array())) {
                for (const json& c : child.value("components", json::array())) {
                    const std::string cls = c["class"];
                    if (cls == "HelicopterLoadPosition") startIndex = c["fields"]["index"];
                    if (cls == "CheckpointContractScript" || cls == "TransportContractScript")
                        found.push_back({island, point["name"], 0, child["name"], cls == "TransportContractScript"});
                }
            }
            for (ShippedJob& job : found) {
                job.startIndex = startIndex;
                jobs.push_back(job);
            }
        }
    }
    return jobs;
}

std::string testName(const testing::TestParamInfo<ShippedJob>& info) {
    std::string name = info.param.island + "_" + info.param.point + "_" + info.param.contract;
    std::string out;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
        else if (c == '_') out += '_';
    }
    return out;
}

std::string point3(const Vector3& p) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << p.x << ' ' << p.y << ' ' << p.z;
    return s.str();
}

// The route of a flight as the automation pilot flies it. The pilot changes height at its own
// rates while it gathers speed across, so a leg is clear when that path is: climbing, it rises
// no faster than kClimb while already moving at cruise speed; coming down, it sinks at its
// descent rate from the start and gets under way a moment later. Where that path is blocked,
// the route climbs straight up first, or else climbs above what is in the way, crosses over and
// comes down onto the point from above, as a player would.
class Route {
public:
    explicit Route(const Vector3& start) : at_(start) {
        for (const char* ignored : {"Player", "PlayerDamaged", "Cargo", "UI"}) {
            const int layer = platform::Layers::nameToLayer(ignored);
            if (layer >= 0) mask_ &= ~(1u << layer);
        }
    }

    // How far below the helicopter something hangs that must clear the ground as well.
    void setHang(float hang) { hang_ = hang; }

    void to(const Vector3& point, int kmh) {
        const float speed = static_cast<float>(kmh) / 3.6f;
        if (clear(at_, point, speed)) {
            add(point, kmh);
            return;
        }
        const Vector3 above{at_.x, point.y, at_.z};
        if (point.y > at_.y && clear(above, point, speed)) {
            add(above, kmh);
            add(point, kmh);
            return;
        }
        const float over = std::max({at_.y, point.y, highest(at_, point) + kClearance + hang_});
        add({at_.x, over, at_.z}, kmh);
        add({point.x, over, point.z}, kmh);
        add(point, kmh);
    }
    // Through a gate: the pilot counts itself there a few metres short of a point, so it aims
    // past the gate along the way it comes in.
    void through(const Vector3& gate, int kmh) {
        to(gate, kmh);
        script_.erase(script_.rfind("fly to "));
        const Vector3 from = last_;
        const Vector3 way = glm::length(gate - from) > 1e-3f ? glm::normalize(gate - from) : Vector3{0.0f, 0.0f, 1.0f};
        add(gate + way * kOvershoot, kmh);
    }
    void line(const std::string& text) { script_ += text + "\n"; }
    const std::string& script() const { return script_; }
    const Vector3& at() const { return at_; }

private:
    // The helicopter's rotor and the pilot's drift from the straight line.
    static constexpr float kClearance = 8.0f;
    static constexpr float kSideways = 8.0f;
    static constexpr float kOvershoot = 6.0f;
    // The pilot's vertical rates, m/s: a climb somewhat below its limit, and its descent; and
    // how long a descent runs before the helicopter gets under way.
    static constexpr float kClimb = 5.0f;
    static constexpr float kDescent = 4.0f;
    static constexpr float kStartDelay = 1.5f;

    void add(const Vector3& point, int kmh) {
        line("fly to " + point3(point) + " " + std::to_string(kmh));
        last_ = at_;
        at_ = point;
    }
    float surface(float x, float z) const {
        platform::RaycastHit hit;
        if (platform::Physics::raycast({x, 1000.0f, z}, {0.0f, -1.0f, 0.0f}, hit, 2000.0f, mask_)) return hit.point.y;
        return 0.0f;
    }
    // The top of the ground and scenery under a flat point and a little to either side of the way.
    float under(float x, float z, float sx, float sz) const {
        return std::max({surface(x, z), surface(x + sx, z + sz), surface(x - sx, z - sz)});
    }
    // Whether the path the pilot takes from a to b at `speed` m/s keeps its clearance. The end
    // point itself is left out: it may be a cargo or a pad to come down onto.
    bool clear(const Vector3& a, const Vector3& b, float speed) const {
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float length = std::hypot(dx, dz);
        const float ux = length > 0.0f ? dx / length : 0.0f, uz = length > 0.0f ? dz / length : 0.0f;
        const float clearance = kClearance + hang_;
        const bool climbing = b.y > a.y;
        for (float t = 0.0f;; t += 0.25f) {
            const float y = climbing ? std::min(b.y, a.y + kClimb * t) : std::max(b.y, a.y - kDescent * t);
            const float s = speed * (climbing ? t : std::max(0.0f, t - kStartDelay));
            if (s >= length - 2.0f) return true;
            if (y < under(a.x + ux * s, a.z + uz * s, -uz * kSideways, ux * kSideways) + clearance) return false;
        }
    }
    // The top of what lies along the flat line from a to b.
    float highest(const Vector3& a, const Vector3& b) const {
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float length = std::hypot(dx, dz);
        const float ux = length > 0.0f ? dx / length : 0.0f, uz = length > 0.0f ? dz / length : 0.0f;
        float top = -1000.0f;
        for (float s = 0.0f; s < length; s += 4.0f) top = std::max(top, under(a.x + ux * s, a.z + uz * s, -uz * kSideways, ux * kSideways));
        return top;
    }

    Vector3 at_;
    Vector3 last_{0.0f};  // where the last leg began
    float hang_ = 0.0f;
    uint32_t mask_ = ~0u;
    std::string script_;
};

// Cruise speeds: brisk on a long leg, steadier between close gates.
int speedFor(const Vector3& from, const Vector3& to) { return glm::distance(from, to) > 250.0f ? 150 : 80; }
// With a cargo on the line: the pilot brakes hard into each point, and a cargo swinging ahead
// of the helicopter falls back into the line with a jerk.
constexpr int kCarryKmh = 40;

constexpr double kFrame = 1.0 / 45.0;

// The headless driver's frame, run only until the job has ended: a course's last gate is often
// passed before the pilot counts itself there, and the finished page then stops the clock under
// a pilot still on its way.
class JobRunner : public app::ScriptRunner {
public:
    JobRunner(platform::Engine& engine, const app::AutomationScript& script) : ScriptRunner(&script, true), engine_(engine) {}

    // Nothing once the job has come to an end; otherwise why the run stopped before.
    std::optional<app::StopReason> run(double maxSeconds) {
        bool begun = false;
        for (;;) {
            if (auto stop = runCommands()) return stop;
            if (engine_.time().unscaledTime >= maxSeconds) return app::StopReason::MaxSeconds;
            engine_.frame(kFrame);
            platform::Input::endFrame();
            if (platform::Trace* trace = platform::Trace::current()) trace->sampleIfDue();
            if (framesToWait_ > 0) --framesToWait_;
            const auto* manager = Aerolith::Contracts::ContractsManagerScript::instance.get();
            const bool going = manager && manager->contractIsGoing;
            if (begun && !going) return std::nullopt;
            begun = begun || going;
        }
    }

private:
    bool waiting() const override { return framesToWait_ > 0; }
    void startWait(double seconds) override { framesToWait_ = app::framesForWait(seconds, kFrame); }
    bool takeScreenshot(const std::string&) override { return false; }

    platform::Engine& engine_;
    long framesToWait_ = 0;
};

class ShippedJobsFlown : public game_testing::GameTest, public testing::WithParamInterface<ShippedJob> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::Log::setQuiet(true);
        platform::Input::reset();
        engine->resources().setWaitForBackgroundWork(true);
    }
    void TearDown() override {
        platform::Trace::use(nullptr);
        platform::Input::reset();
        platform::Log::setQuiet(false);
        GameTest::TearDown();
    }
};

TEST_P(ShippedJobsFlown, InTheTimeItAllows) {
    const ShippedJob& job = GetParam();
    ASSERT_GE(job.startIndex, 0) << job.point << " has no start pad";
    platform::PlayerPrefs::setInt(StoredKeys::loadPositionIsland, static_cast<int>(platform::parseEnum<Islands>(job.island).value()));
    platform::PlayerPrefs::setInt(StoredKeys::loadPositionIndex, job.startIndex);
    // Every island open, so that a haul to another one is offered and its ground is there.
    for (std::string_view island : platform::EnumNames<Islands>::names)
        platform::PlayerPrefs::setInt(StoredKeys::islandUnlocked(platform::parseEnum<Islands>(island).value()), 1);
    GameManager::instance().gameMode = GameMode::Job;

    platform::Trace trace(dir.path() / "trace.jsonl");
    platform::Trace::use(&trace);
    engine->scenes().activateNow("World New");
    engine->frame(kFrame);  // the points gather their contracts, the islands in range are placed

    std::vector<GetContractPositionScript*> points;
    platform::findObjectsOfType(points, true);
    GetContractPositionScript* point = nullptr;
    for (GetContractPositionScript* p : points) {
        if (p->gameObject().name() == job.point) point = p;
    }
    ASSERT_NE(point, nullptr) << job.point;
    CheckpointContractScript* course = nullptr;
    TransportContractScript* haul = nullptr;
    for (const auto& c : point->checkpointContracts) {
        if (c && c->gameObject().name() == job.contract) course = c.get();
    }
    for (const auto& t : point->transportContracts) {
        if (t && t->gameObject().name() == job.contract) haul = t.get();
    }
    ASSERT_TRUE(job.transport ? haul != nullptr : course != nullptr) << job.contract << " is not offered at " << job.point;
    if (job.transport) point->transportContracts = {haul};
    else point->checkpointContracts = {course};

    const Vector3 pad = point->transform().position();
    Route route(pad + Vector3{0.0f, 1.0f, 0.0f});
    route.line("wait 3");
    if (!job.transport) {
        route.line("click World/Canvas/ContractsPage/TakeCheckpoints");
        for (const auto& gate : course->course()) {
            const Vector3 at = gate->transform().position();
            route.through(at, speedFor(route.at(), at));
        }
    } else {
        route.line("click World/Canvas/ContractsPage/TakeTransport");
        const Vector3 cargo = haul->getCargoPosition();
        const Vector3 drop = haul->getFinishPosition();
        // Over the cargo, near enough for the hook to reach down to it.
        route.to(cargo + Vector3{0.0f, 9.0f, 0.0f}, speedFor(route.at(), cargo));
        route.line("wait 1");
        route.line("key down C\nwait 0.1\nkey up C");
        route.line("wait 7");  // the hook reaches down, pulls the cargo in and takes hold
        // Carried, the cargo hangs below: the route keeps it off roofs and hills too, and sets
        // it down low over the zone, where it is let go.
        route.setHang(10.0f);
        route.to(drop + Vector3{0.0f, 9.0f, 0.0f}, kCarryKmh);
        route.line("wait 2");
        route.line("key down C\nwait 0.1\nkey up C");
    }
    route.line("wait 5");  // the job is over by now, or never will be

    const app::AutomationScript script = app::AutomationScript::parse(route.script(), job.contract + ".txt");
    // Stuck somewhere (the death page, a pilot holding on), the run still ends.
    const float allowed = job.transport ? haul->getDuration() : course->getDuration();
    const std::optional<app::StopReason> stop = JobRunner(*engine, script).run(2.0 * allowed + 120.0);
    trace.flush();
    platform::Trace::use(nullptr);

    std::vector<json> contracts, pilot;
    std::ifstream in(dir.path() / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const json record = json::parse(line);
        if (record["type"] == "contract") contracts.push_back(record);
        if (record["type"] == "pilot" && record["event"] != "start") pilot.push_back(record);
    }
    std::string told = "\nroute:\n" + route.script() + "pilot:\n";
    for (const json& p : pilot) told += p.dump() + "\n";
    told += "contract:\n";
    for (const json& c : contracts) told += c.dump() + "\n";

    EXPECT_FALSE(stop) << "the run stopped before the job ended: " << app::stopReasonName(*stop) << told;
    ASSERT_FALSE(contracts.empty()) << "no offer" << told;
    EXPECT_EQ(contracts.front()["event"], "offered");
    EXPECT_EQ(contracts.front()[job.transport ? "transport" : "checkpoints"], job.contract);
    std::vector<std::string> events;
    for (const json& c : contracts) {
        if (c["event"] != "checkpoint") events.push_back(c["event"]);
    }
    const std::vector<std::string> wanted = job.transport
                                                ? std::vector<std::string>{"offered", "taken", "hooked", "delivered", "finished"}
                                                : std::vector<std::string>{"offered", "taken", "finished"};
    EXPECT_EQ(events, wanted) << told;
    const json& last = contracts.back();
    if (last["event"] == "finished") {
        const double duration = contracts.front()[job.transport ? "transportDuration" : "checkpointsDuration"];
        EXPECT_LT(last["spent"].get<double>(), duration) << told;
        RecordProperty("spent", std::to_string(last["spent"].get<double>()) + " of " + std::to_string(duration));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, ShippedJobsFlown, testing::ValuesIn(shippedJobs()), testName);

}  // namespace
