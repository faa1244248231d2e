#pragma once
// The fixed points of the open world the helicopter can fly into, each a trigger volume with one
// component: contract points (the paid jobs, Job mode only), job points and homes (radar
// markers), and collectible coins and stars (not in Job mode). The helicopter is whatever enters
// on the "Player" layer.
//
// A contract point offers the contracts among its descendants; it must hold at least one
// checkpoint contract and one transport contract that ends on its own island, so the contracts
// page always has an offer of each type (a point without them offers nothing of that type and
// says so in the log). It offers again only after the helicopter has left it.
//
// Job points and homes also mark where their island is, for its streaming (world/IslandCentre.h).
//
// A home is its world object's name. In Free mode landing on its pad offers to buy it, and once
// owned to save the flight there (the pages of the world UI); in Job mode its trigger is off.
//
// Main thread only.
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "game/GameManager.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "world/IslandCentre.h"

namespace platform {
template <class T>
class ClassBuilder;
class Collider;
class Material;
class MeshRenderer;
}  // namespace platform

namespace Aerolith::Contracts {

class BaseContractScript;
class CheckpointContractScript;
class TransportContractScript;

class GetContractPositionScript : public platform::Component {
public:
    Islands island = Islands::City;
    std::vector<platform::Ref<CheckpointContractScript>> checkpointContracts;
    std::vector<platform::Ref<TransportContractScript>> transportContracts;
    bool entered = false;

    // A random contract of the type; null when the point has none to offer.
    BaseContractScript* getContract(ContractType type);
    // Collects the contracts below the point (done before the first frame; again on demand).
    void collectContracts();

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;
    // A flight that starts on the point's pad is announced once it has settled there.
    void onTriggerStay(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    static void reflect(platform::ClassBuilder<GetContractPositionScript>& b);

private:
    bool settling_ = false;
    float settledAt_ = -1.0f;
};

class JobPositionScript : public platform::Component, public IslandCentreMark {
public:
    std::vector<GameManager::Job> jobs;

    Kind islandCentreKind() const override { return Kind::JobPoint; }

    void refresh();
    void awake() override;
    void start() override;
    void onTriggerEnter(platform::Collider& other) override;

    static void reflect(platform::ClassBuilder<JobPositionScript>& b);
};

}  // namespace Aerolith::Contracts

namespace Aerolith {

class HomePositionScript : public platform::Component, public IslandCentreMark {
public:
    Kind islandCentreKind() const override { return Kind::Home; }

    // The page that offers buying or saving at a home; implemented by the world UI.
    class Offer {
    public:
        virtual void offerHome(HomePositionScript& home) = 0;

    protected:
        ~Offer() = default;
    };
    static inline Offer* offer = nullptr;

    int price = 0;
    std::shared_ptr<platform::Material> homeMaterial, ownedHomeMaterial;
    std::shared_ptr<platform::Material> lightMaterial, ownedLightMaterial;
    std::shared_ptr<platform::Material> standMaterial, ownedStandMaterial;
    platform::Ref<platform::MeshRenderer> stand, light, icon;
    platform::Vector3 thisPosition{0.0f};
    platform::Ref<platform::Collider> thisCollider;
    bool disabled = false;
    Islands island = Islands::City;

    void setup();
    void refresh();
    void enable();
    void disable();
    bool isBought() const;

    void awake() override;
    void start() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerStay(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    static void reflect(platform::ClassBuilder<HomePositionScript>& b);

private:
    bool offered_ = false;  // until the helicopter leaves the pad
    float landedAt_ = -1.0f;
};

enum class Currency { Coin = 0, Star = 1 };

class CointStarScript : public platform::Component {
public:
    Currency currency = Currency::Coin;
    int capacity = 1;
    Islands island = Islands::City;

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;

    static void reflect(platform::ClassBuilder<CointStarScript>& b);
};

// The helicopter: whatever is on the "Player" layer.
bool isPlayerObject(const platform::GameObject& object);

}  // namespace Aerolith

template <>
struct platform::EnumNames<Aerolith::Currency> {
    static constexpr std::array<std::string_view, 2> names{"Coin", "Star"};
};
