/*
 * Tells the player when the vehicle comes close to an island that is still locked. start() lists
 * the islands once, and the watching() routine then measures the vehicle's distance to each of
 * them twice a second. check() keeps a near flag per island so that one approach gives one notice,
 * and tell() puts the notice on screen. nearLockedIsland() reads the same flags.
 */
#include "ui/LockedIslandNoticeScript.h"

#include <cmath>

#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/gui/Widgets.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "progress/GameplayData.h"
#include "progress/IslandData.h"
#include "progress/IslandLoaderScript.h"
#include "ui/GameMenuController.h"
#include "world/ObjectLoader.h"

namespace Aerolith::UI {

using platform::Vector3;

namespace {
constexpr float kLockedCheckSeconds = 0.5f;

// Height is left out, so flying high over an island counts as being at it.
float groundDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A locked island's root is switched off by the game manager, and on again by the map's unlock.
bool lockedNow(const LockedIslandNoticeScript::Watched& w) {
    // An island whose root no longer exists counts as not locked.
    const IslandLoaderScript* root = w.root.get();
    return root && !root->gameObject().activeInHierarchy();
}
}  // namespace

std::string LockedIslandNoticeScript::message(std::string_view islandName) {
    return std::string(islandName) + " is locked";
}

void LockedIslandNoticeScript::reflect(platform::ClassBuilder<LockedIslandNoticeScript>& b) {
    b.field("reach", &LockedIslandNoticeScript::reach);
    b.field("rearm", &LockedIslandNoticeScript::rearm);
    b.field("showSeconds", &LockedIslandNoticeScript::showSeconds);
    b.field("detailLine", &LockedIslandNoticeScript::detailLine);
}

void LockedIslandNoticeScript::start() {
    // No routine is started in a mission or training level, so no notices appear there.
    if (GameManager::instance().isMissionOrTraining()) return;
    std::vector<IslandLoaderScript*> roots;
    // Locked roots are switched off, so the search has to take in inactive objects or it would
    // miss the very islands that matter.
    platform::findObjectsOfType(roots, true);
    islands_.clear();
    for (IslandLoaderScript* root : roots) {
        Watched w;
        w.root = root;
        w.island = root->island;
        w.centre = root->transform().position();
        if (const ObjectLoader* loader = root->getComponent<ObjectLoader>()) {
            // The loader's offset moves the centre from the root's own position to the middle of
            // the objects it handles.
            w.centre += loader->distanceFromCenter;
            w.radius = loader->objectRadius;
        }
        w.centre.y = 0.0f;
        islands_.push_back(w);
    }
    if (!islands_.empty()) startRoutine(watching());
}

platform::Routine LockedIslandNoticeScript::watching() {
    for (;;) {
        // Tested only once per pass, so the line can stay up to about half a second longer than
        // showSeconds.
        if (platform::Text* detail = detailLine.get();
            detail && detail->gameObject().activeSelf() && platform::Time::time() >= detailUntil_) {
            detail->gameObject().setActive(false);
        }
        // With no current vehicle the check is skipped and the near flags stay as they were.
        if (const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get()) {
            check(vehicle->position());
        }
        co_await platform::waitSeconds(kLockedCheckSeconds);
    }
}

void LockedIslandNoticeScript::check(const Vector3& position) {
    for (Watched& w : islands_) {
        const float d = groundDistance(position, w.centre);
        if (!lockedNow(w)) {
            w.near = false;
            continue;
        }
        // Leaving takes a longer distance than arriving. With radius 100, reach 50 and rearm 20,
        // the notice comes at 150 and can come again only after the vehicle has been beyond 170,
        // so hovering around 150 does not repeat it.
        if (w.near) {
            if (d > w.radius + reach + rearm) w.near = false;
            continue;
        }
        if (d > w.radius + reach) continue;
        w.near = true;
        tell(w);
    }
}

bool LockedIslandNoticeScript::nearLockedIsland() const {
    for (const Watched& w : islands_) {
        // The near flag may be half a second old, but the lock is asked for afresh, so an unlock
        // counts at once.
        if (w.near && lockedNow(w)) return true;
    }
    return false;
}

void LockedIslandNoticeScript::tell(const Watched& w) {
    // The name the map shows the island under, so that the player finds it there.
    const std::shared_ptr<IslandData> data = GameplayData::instance().getIslandData(w.island);
    // Falls back to the enum's own name when the island has no data or its name is empty.
    const std::string name = data && !data->islandName().empty() ? data->islandName()
                                                                   : std::string(platform::enumName(w.island));
    const std::string text = message(name);
    platform::Trace::record("notice", {{"text", text},
                                       {"detail", kWhereToOpen},
                                       {"island", platform::enumName(w.island)}});
    if (GameMenuController* menu = GameMenuController::instance.get()) {
        menu->showPlayerMessage(text, GameScreens::kMessageColor, showSeconds);
    }
    if (platform::Text* detail = detailLine.get()) {
        detail->setText(kWhereToOpen);
        detail->gameObject().setActive(true);
        // A further notice while the line is up moves this time on, so the line stays for the full
        // showSeconds again.
        detailUntil_ = platform::Time::time() + showSeconds;
    }
}

}  // namespace Aerolith::UI
