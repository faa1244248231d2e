/*
 * Watches the helicopter's position and tells a player far from the islands how to get back. The
 * routine begun in start() calls check(), which rebuilds islands_ from the roots and asks beyond()
 * whether to speak; nearest(), turnTowards() and message() then supply the wording. nextMessage_
 * carries the pacing from one check to the next. The geometry helpers are static and work on their
 * arguments alone.
 */
#include "ui/OpenSeaScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "navigation/UnitConvert.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "progress/GameSettings.h"
#include "progress/IslandLoaderScript.h"
#include "ui/GameMenuController.h"
#include "ui/LockedIslandNoticeScript.h"

namespace Aerolith::UI {

using platform::Vector3;

namespace {
// Also the grain of the pacing: a repeat falls on the first check after its time, so it can come
// up to about this much late.
constexpr float kCheckSeconds = 0.5f;
constexpr float kAheadDegrees = 30.0f;
constexpr float kBehindDegrees = 150.0f;
}  // namespace

bool OpenSeaScript::beyond(const Vector3& position, std::span<const Island> islands, float reach) {
    // With no islands the limits below would keep their starting extremes and every position would
    // count as outside.
    if (islands.empty()) return false;
    // Each minimum starts at the largest float and each maximum at its negative, so the first
    // island replaces them all. Islands at x 0 and 4000 with a reach of 1500 give -1500 to 5500,
    // and a position exactly on the edge is still inside.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    for (const Island& i : islands) {
        minX = std::min(minX, i.position.x);
        maxX = std::max(maxX, i.position.x);
        minZ = std::min(minZ, i.position.z);
        maxZ = std::max(maxZ, i.position.z);
    }
    return position.x < minX - reach || position.x > maxX + reach || position.z < minZ - reach ||
           position.z > maxZ + reach;
}

// The result points into the caller's span and lives no longer than that. It is null for an empty
// span; of two islands equally far, the earlier one wins.
const OpenSeaScript::Island* OpenSeaScript::nearest(const Vector3& position, std::span<const Island> islands) {
    const Island* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Island& i : islands) {
        const float d = std::hypot(i.position.x - position.x, i.position.z - position.z);
        if (d < bestDistance) {
            bestDistance = d;
            best = &i;
        }
    }
    return best;
}

OpenSeaScript::Turn OpenSeaScript::turnTowards(const Vector3& position, const Vector3& forward, const Vector3& target) {
    const float dx = target.x - position.x, dz = target.z - position.z;
    // y up, x right of z: positive to the right of the heading.
    const float side = forward.z * dx - forward.x * dz;
    const float along = forward.x * dx + forward.z * dz;
    // The length of forward cancels out in atan2, so a nose pitched up or down does not shift the
    // angle. Heading (0, 0, 1) with the target 100 to the right and 100 ahead gives side 100 and
    // along 100, so 45 degrees and Right. Directly over the target both are 0, which reads as
    // Ahead.
    const float degrees = glm::degrees(std::atan2(side, along));
    if (std::fabs(degrees) <= kAheadDegrees) return Turn::Ahead;
    if (std::fabs(degrees) >= kBehindDegrees) return Turn::Back;
    return degrees > 0.0f ? Turn::Right : Turn::Left;
}

std::string OpenSeaScript::message(Islands island, int distance, std::string_view unit, Turn turn) {
    const std::string name(platform::enumName(island));
    const std::string far = std::to_string(distance) + " " + std::string(unit);
    switch (turn) {
        case Turn::Ahead: return "Open sea \u2014 " + name + " is " + far + " ahead";
        case Turn::Left: return "Open sea \u2014 turn left for " + name + ", " + far;
        case Turn::Right: return "Open sea \u2014 turn right for " + name + ", " + far;
        case Turn::Back: return "Open sea \u2014 turn back for " + name + ", " + far;
    }
    // Reached only by a value outside the four turns; the switch returns for each of those.
    return {};
}

void OpenSeaScript::reflect(platform::ClassBuilder<OpenSeaScript>& b) {
    b.field("reach", &OpenSeaScript::reach);
    b.field("repeatSeconds", &OpenSeaScript::repeatSeconds);
    b.field("showSeconds", &OpenSeaScript::showSeconds);
}

void OpenSeaScript::start() { startRoutine(watching()); }

// Checks first and waits afterwards, so the first look is taken as soon as the routine runs.
platform::Routine OpenSeaScript::watching() {
    for (;;) {
        check();
        co_await platform::waitSeconds(kCheckSeconds);
    }
}

void OpenSeaScript::check() {
    // Read afresh at each check, so a change of helicopter is followed; without one the check is
    // skipped.
    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    if (!vehicle) return;
    // The shown islands, asked again each time: an island's root is switched on at the start.
    // Finding the roots walks the whole world, so that is done again only when one has gone.
    const bool rootGone = std::any_of(roots_.begin(), roots_.end(), [](const auto& root) { return !root; });
    // One lost root is enough to rebuild the whole list. found_ is only scratch space for the
    // search: its raw pointers are copied into roots_ at once, and those references can tell when
    // an object has gone.
    if (roots_.empty() || rootGone) {
        found_.clear();
        platform::findObjectsOfType(found_, true);
        roots_.assign(found_.begin(), found_.end());
    }
    islands_.clear();
    for (const auto& ref : roots_) {
        // No null test is needed, as the refill above has replaced any list with a lost root.
        const IslandLoaderScript* root = ref.get();
        if (root->gameObject().activeInHierarchy()) islands_.push_back({root->island, root->transform().position()});
    }

    const Vector3 position = vehicle->position();
    const float now = platform::Time::time();
    if (!beyond(position, islands_, reach)) {
        nextMessage_ = 0.0f;  // out again later: say it at once
        return;
    }
    // nextMessage_ is 0 at the start and after each return, so the first check outside passes this
    // at once.
    if (now < nextMessage_) return;
    // Out at a locked island the water is all there is, but the word that it is locked and where
    // to open it matters more than the way home, and would be covered by it.
    if (const LockedIslandNoticeScript* locked = getComponent<LockedIslandNoticeScript>();
        locked && locked->nearLockedIsland()) {
        // Leaves nextMessage_ untouched, so the way home is given at the first check after leaving
        // the locked island.
        return;
    }
    nextMessage_ = now + repeatSeconds;

    // Not null: beyond() is false for an empty list, so at least one island is present here.
    const Island* home = nearest(position, islands_);
    std::string unitName(platform::enumName(GameSettings::instance().speedType()));
    // The unit lookup is given the enum's name in lower case. The lambda takes unsigned char
    // because std::tolower is undefined for negative values.
    std::transform(unitName.begin(), unitName.end(), unitName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string unit = UnitConvert::getDistanceUnit(unitName);
    const std::string text = message(home->island, UnitConvert::getDistanceValue(position, home->position, unit), unit,
                                     turnTowards(position, vehicle->forward(), home->position));
    // Traced before the menu is looked up, so the record is made even when there is no menu to
    // show the message.
    platform::Trace::record("notice", {{"text", text}});
    if (GameMenuController* menu = GameMenuController::instance.get()) {
        menu->showPlayerMessage(text, GameScreens::kMessageColor, showSeconds);
    }
}

}  // namespace Aerolith::UI
