#pragma once
// Where an island is, for streaming its scenery: an island's own points (its job point, or else
// one of its homes) stand where a player goes on it, which is a better middle to measure from
// than the loader's object. Those points live in the contracts room above this one; they
// implement IslandCentreMark, and the loader looks for the marks below it when it is created.
//
// Main thread only.
#include <optional>

#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

class IslandCentreMark {
public:
    // Which kind of point the mark is: a job point is preferred over a home.
    enum class Kind { JobPoint = 0, Home = 1 };
    virtual Kind islandCentreKind() const = 0;

protected:
    IslandCentreMark() = default;
    ~IslandCentreMark() = default;
};

// The position of the first job point on `object` or among its active descendants (depth first,
// parents before children); else that of the first home; nothing when there is neither.
std::optional<platform::Vector3> islandCentreBelow(platform::GameObject& object);
