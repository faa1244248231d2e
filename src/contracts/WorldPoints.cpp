/*
 * Turns the helicopter's contact with trigger volumes into offers, pickups and radar tags.
 * Contract points and homes use the same pattern: a trigger event is refused until the helicopter
 * has settled for a moment, then a flag holds back further offers until the helicopter leaves. A
 * contract point passes itself to the contracts manager, which later asks it for a random contract
 * of a type. Homes and job points poll the game mode once a second, while contract points and
 * collectibles decide in start whether they are present at all.
 */
#include "contracts/WorldPoints.h"

#include <string>

#include "contracts/CheckpointContractScript.h"
#include "contracts/ContractRules.h"
#include "contracts/ContractsManagerScript.h"
#include "contracts/TransportContractScript.h"
#include "game/GameScreens.h"
#include "helicopter/HelicopterManagerScript.h"
#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "progress/GameplayData.h"
#include "progress/HelicopterDataScript.h"
#include "progress/IslandData.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"

namespace {

// How long the helicopter stands on a pad before its page opens: the loading cover of a flight
// that starts there is up for its first second.
constexpr float kSettleSeconds = 1.0f;

}  // namespace

namespace Aerolith {

// The layer number is looked up on the first call and kept for the rest of the program, so the
// "Player" layer must be known by then.
bool isPlayerObject(const platform::GameObject& object) {
    static const int player = platform::Layers::nameToLayer("Player");
    return object.layer() == player;
}

}  // namespace Aerolith

namespace Aerolith::Contracts {

namespace {

// An island without data counts as locked, so contracts that depend on it are not offered.
bool islandUnlocked(Islands island) {
    const std::shared_ptr<IslandData> data = GameplayData::instance().getIslandData(island);
    return data && data->isUnlocked();
}

}  // namespace

// assign replaces both lists, so collecting again after the contracts have changed leaves no
// duplicates.
void GetContractPositionScript::collectContracts() {
    std::vector<CheckpointContractScript*> checkpoints;
    gameObject().getComponentsInChildren(checkpoints, true);
    checkpointContracts.assign(checkpoints.begin(), checkpoints.end());
    std::vector<TransportContractScript*> transports;
    gameObject().getComponentsInChildren(transports, true);
    transportContracts.assign(transports.begin(), transports.end());
}

void GetContractPositionScript::start() {
    collectContracts();
    if (checkpointContracts.empty() || transportContracts.empty()) {
        platform::Log::error("contract point \"" + gameObject().name() +
                             "\" holds no checkpoint or no transport contract; it offers nothing of that type");
    }
    gameObject().setActive(GameManager::instance().gameMode == GameMode::Job);
}

BaseContractScript* GetContractPositionScript::getContract(ContractType type) {
    platform::RandomStream& random = platform::Random::gameplay();
    if (type == ContractType::Checkpoints) {
        if (checkpointContracts.empty()) return nullptr;
        const int pick = random.range(0, static_cast<int>(checkpointContracts.size()));
        return checkpointContracts[static_cast<size_t>(pick)].get();
    }
    // The terms must keep the length and order of transportContracts, because eligibleTransports
    // answers with indices that are used on that list. A contract that is gone therefore gets
    // default terms to hold its place. With contracts A, gone, C and the answer {0, 1, 2}, the
    // erase below leaves {0, 2}; a pick of 1 then means index 2, which is C.
    std::vector<TransportTerms> terms;
    terms.reserve(transportContracts.size());
    for (const platform::Ref<TransportContractScript>& contract : transportContracts) {
        const TransportContractScript* c = contract.get();
        terms.push_back(c ? TransportTerms{c->homeIsland, c->finalIsland} : TransportTerms{});
    }
    std::vector<int> eligible;
    eligibleTransports(terms, &islandUnlocked, eligible);
    // A contract that is gone is never offered.
    std::erase_if(eligible, [this](int i) { return !transportContracts[static_cast<size_t>(i)]; });
    if (eligible.empty()) return nullptr;
    // A single candidate is taken without a draw, so the gameplay random stream does not advance
    // in this case.
    if (eligible.size() == 1) return transportContracts[static_cast<size_t>(eligible[0])].get();
    const int pick = random.range(0, static_cast<int>(eligible.size()));
    return transportContracts[static_cast<size_t>(eligible[static_cast<size_t>(pick)])].get();
}

// Also called by onTriggerStay while the helicopter settles, so each check runs again on every
// such call. An entry refused because a contract is running is not remembered: after that contract
// ends, the helicopter must leave and come in again to get an offer.
void GetContractPositionScript::onTriggerEnter(platform::Collider& other) {
    ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    if (entered || !isPlayerObject(other.gameObject()) || !manager || manager->contractIsGoing) return;
    // A destroyed helicopter sliding into a point must not open a page over the death page.
    if (GameManager::instance().isGameFinished) return;
    // A flight that starts on the point's pad is announced once it has settled on it: the
    // loading cover is still up while it drops.
    const auto* helicopter = other.gameObject().getComponentInParent<Helicopter::HelicopterManagerScript>();
    // As long as the helicopter is in its start state the wait is set back to its beginning; -1
    // means that no settling time has been taken yet.
    if (helicopter && helicopter->state() == HState::OnStart) {
        settling_ = true;
        settledAt_ = -1.0f;
        return;
    }
    if (settling_) {
        // Settled: give the loading cover its second before the page opens over the world.
        if (settledAt_ < 0.0f) settledAt_ = platform::Time::time();
        // If the start state ends at 12.0 s, that time is stored, a call at 12.5 s returns here,
        // and the first call from 13.0 s on goes through. A helicopter that flies in from
        // elsewhere never sets settling_ and skips the wait.
        if (platform::Time::time() - settledAt_ < kSettleSeconds) return;
    }
    settling_ = false;
    // Set before the manager is called, so a further trigger event during or after the call does
    // not announce the point twice.
    entered = true;
    PlayerModel::instance().setLoadPosition({island, 0});
    manager->onEnterGetContractPosition(*this);
}

// Needed because the enter event comes only once, while the helicopter may still be in its start
// state. Outside settling it does nothing.
void GetContractPositionScript::onTriggerStay(platform::Collider& other) {
    if (settling_ && !entered) onTriggerEnter(other);
}

void GetContractPositionScript::onTriggerExit(platform::Collider& other) {
    if (!isPlayerObject(other.gameObject())) return;
    entered = false;
    settling_ = false;
}

void GetContractPositionScript::reflect(platform::ClassBuilder<GetContractPositionScript>& b) {
    b.field("island", &GetContractPositionScript::island);
}

// Removes the whole world object, not just this component, so missions and training have no job
// points.
void JobPositionScript::awake() {
    if (GameManager::instance().isMissionOrTraining()) platform::destroy(&gameObject());
}

void JobPositionScript::start() { invokeRepeating("refresh", 1.0f, 1.0f); }

// In Job mode only the point whose object name equals the current job's destination keeps the
// active tag. With destination "A", the point "A" stays JobRadarMarker and "B" becomes
// InactiveJobRadarMarker. The tag is changed only from one of these two to the other; an object
// with some other tag keeps it.
void JobPositionScript::refresh() {
    const GameManager& game = GameManager::instance();
    const bool inactive = game.gameMode == GameMode::Job && game.currentJob.destination != gameObject().name();
    const char* wanted = inactive ? "InactiveJobRadarMarker" : "JobRadarMarker";
    const char* other = inactive ? "JobRadarMarker" : "InactiveJobRadarMarker";
    if (gameObject().compareTag(other)) gameObject().setTag(wanted);
}

void JobPositionScript::onTriggerEnter(platform::Collider& other) {
    if (isPlayerObject(other.gameObject()) && gameObject().compareTag("JobRadarMarker")) platform::Log::info("Job Entered");
}

void JobPositionScript::reflect(platform::ClassBuilder<JobPositionScript>& b) {
    b.field("jobs", &JobPositionScript::jobs);
    // The same string is passed to invokeRepeating in start; change both together.
    b.operation("refresh", &JobPositionScript::refresh);
}

}  // namespace Aerolith::Contracts

namespace Aerolith {

namespace {

constexpr float kAnimationReach = 5000.0f;

// A missing renderer or material leaves the part as it looks now, so a home may be set up with
// only some of its parts.
void paint(const platform::Ref<platform::MeshRenderer>& part, const std::shared_ptr<platform::Material>& look) {
    if (platform::MeshRenderer* renderer = part.get(); renderer && look) renderer->material = look;
}

}  // namespace

// The object's name is the key of the purchase. Renaming a home in the world makes one that was
// already bought count as unsold.
bool HomePositionScript::isBought() const { return PlayerModel::instance().isHomeBought(gameObject().name()); }

void HomePositionScript::awake() {
    if (GameManager::instance().isMissionOrTraining()) {
        platform::destroy(&gameObject());
        // Leaves before setup, so a home that is being removed neither changes its tag nor asks
        // for a radar refresh.
        return;
    }
    thisPosition = transform().position();
    thisCollider = getComponent<platform::Collider>();
    setup();
}

// Derives tag and looks from the ownership alone, so it can be run again whenever that changes.
void HomePositionScript::setup() {
    const bool owned = isBought();
    gameObject().setTag(owned ? "OwnHomeRadarMarker" : "HomeRadarMarker");
    paint(icon, owned ? ownedHomeMaterial : homeMaterial);
    paint(stand, owned ? ownedStandMaterial : standMaterial);
    paint(light, owned ? ownedLightMaterial : lightMaterial);
    Registry::setInt(Registry::doRadarRefresh, 1);
}

void HomePositionScript::start() { invokeRepeating("refresh", 1.0f, 1.0f); }

void HomePositionScript::enable() {
    if (platform::Collider* collider = thisCollider.get()) collider->setEnabled(true);
}

void HomePositionScript::disable() {
    if (platform::Collider* collider = thisCollider.get()) collider->setEnabled(false);
}

void HomePositionScript::refresh() {
    const bool job = GameManager::instance().gameMode == GameMode::Job;
    // disabled remembers what was last applied, so the collider is touched only when the mode
    // changes. The poll may lag the mode by up to a second, which is why onTriggerStay checks for
    // Job mode itself.
    if (job && !disabled) {
        disable();
        disabled = true;
    } else if (!job && disabled) {
        enable();
        disabled = false;
    }
    // The beacon's spin stands for the home's animation; far away nobody sees it turn.
    auto* animator = gameObject().getComponentInChildren<platform::SpinAnimation>(true);
    if (!animator) return;
    const bool wanted = glm::distance(thisPosition, Registry::vehicleCurrentPosition) <= kAnimationReach;
    if (animator->enabled() != wanted) animator->setEnabled(wanted);
}

// Entering and staying share one path, since the helicopter usually crosses the volume's edge in
// the air and lands later.
void HomePositionScript::onTriggerEnter(platform::Collider& other) { onTriggerStay(other); }

void HomePositionScript::onTriggerStay(platform::Collider& other) {
    if (offered_ || !isPlayerObject(other.gameObject()) || GameManager::instance().gameMode == GameMode::Job) return;
    if (GameManager::instance().isGameFinished) return;
    // Only a helicopter standing on the pad is offered the home, and only after a moment there:
    // flying over it, or the drop onto it at the start of a flight, offers nothing.
    const auto* helicopter = other.gameObject().getComponentInParent<Helicopter::HelicopterManagerScript>();
    if (!helicopter || helicopter->state() != HState::Landed) {
        // Leaving the landed state restarts the wait, so the moment on the pad must be unbroken.
        // Landed at 20.0 s, up at 20.6 s and down again at 21.0 s gives an offer from 22.0 s, not
        // from 21.0 s.
        landedAt_ = -1.0f;
        return;
    }
    if (landedAt_ < 0.0f) landedAt_ = platform::Time::time();
    if (platform::Time::time() - landedAt_ < kSettleSeconds) return;
    // Set before the page is called, so the stay events that follow do not open it again; only
    // onTriggerExit clears it.
    offered_ = true;
    if (offer) offer->offerHome(*this);
}

void HomePositionScript::onTriggerExit(platform::Collider& other) {
    if (!isPlayerObject(other.gameObject())) return;
    offered_ = false;
    landedAt_ = -1.0f;
}

void HomePositionScript::reflect(platform::ClassBuilder<HomePositionScript>& b) {
    b.field("price", &HomePositionScript::price);
    b.field("island", &HomePositionScript::island);
    b.field("homeMaterial", &HomePositionScript::homeMaterial);
    b.field("ownedHomeMaterial", &HomePositionScript::ownedHomeMaterial);
    b.field("lightMaterial", &HomePositionScript::lightMaterial);
    b.field("ownedLightMaterial", &HomePositionScript::ownedLightMaterial);
    b.field("standMaterial", &HomePositionScript::standMaterial);
    b.field("ownedStandMaterial", &HomePositionScript::ownedStandMaterial);
    b.field("stand", &HomePositionScript::stand);
    b.field("light", &HomePositionScript::light);
    b.field("icon", &HomePositionScript::icon);
    b.operation("refresh", &HomePositionScript::refresh);
    b.operation("setup", &HomePositionScript::setup);
}

// Outside Job mode the collectible appears only if the current helicopter is bought. Missing
// helicopter data counts as not bought and hides it.
void CointStarScript::start() {
    GameManager& game = GameManager::instance();
    if (game.gameMode == GameMode::Job) {
        gameObject().setActive(false);
        return;
    }
    const std::shared_ptr<HelicopterDataScript> helicopter = game.getCurrentHelicopterData();
    gameObject().setActive(helicopter && helicopter->isBought());
}

void CointStarScript::onTriggerEnter(platform::Collider& other) {
    // The activeSelf test keeps a second contact, arriving after the pickup has switched the
    // object off, from being paid again.
    if (!isPlayerObject(other.gameObject()) || !gameObject().activeSelf()) return;
    if (currency == Currency::Star) {
        PlayerModel::earnStars(capacity);
    } else {
        PlayerModel::earnCoins(capacity);
    }
    // Comes after the credit, so that the display is updated when the new amount is already in the
    // player's model.
    if (GameScreens* screens = GameScreens::current()) {
        if (ContractDisplay* display = screens->contractDisplay()) display->setPlayerInfo();
    }
    gameObject().setActive(false);
}

void CointStarScript::reflect(platform::ClassBuilder<CointStarScript>& b) {
    b.field("currency", &CointStarScript::currency);
    b.field("capacity", &CointStarScript::capacity);
    b.field("island", &CointStarScript::island);
}

}  // namespace Aerolith
