#pragma once
// Values of the current flight that several components share (written by the helicopter's state
// component, read by the in-flight display), and the island assets, found once and kept.
//
// The data asset "GameplayData" sets nothing; the instance exists for the whole process.
// Main thread only.
#include <map>
#include <memory>

#include "common/SharedTypes.h"
#include "common/SingletonScriptableObject.h"
#include "platform/content/Resources.h"
#include "platform/core/Math.h"
#include "progress/IslandData.h"

class GameplayData : public SingletonScriptableObject<GameplayData>, public platform::Asset {
public:
    // Where the helicopter last touched down.
    platform::Vector3 lastLandedPosition{0.0f};
    // Height at the last sample, metres (sampled every 0.5 s).
    float flightAltitude = 0.0f;
    // Horizontal distance covered during the last 0.5 s sample, whole metres.
    float flightSpeed = 0.0f;

    // The island's asset, loaded on the first request and kept for the rest of the run. An
    // island without a usable asset is remembered as empty too: the load is logged once and
    // not retried on every request.
    std::shared_ptr<IslandData> getIslandData(Islands island);

private:
    std::map<Islands, std::shared_ptr<IslandData>> islandsData;
};
