#pragma once
// Beyond the island group there is only sea, for kilometres; a player who strays out there must
// not fly on for minutes with nothing said. Past `reach` metres beyond the shown islands (the
// rectangle of their roots, grown by reach on every side) the display's message line says so and
// gives the way home: the nearest shown island, how far it is in the unit of the pilot panel,
// and which way to turn from the helicopter's heading. The message comes at once on crossing out,
// then again every repeatSeconds for showSeconds while the helicopter stays out there, except
// while it is at a locked island, of which a LockedIslandNoticeScript on the same object speaks.
//
// Each message is traced as "notice" with its text. Designer fields: reach, repeatSeconds,
// showSeconds. Main thread only.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class IslandLoaderScript;

namespace Aerolith::UI {

class OpenSeaScript : public platform::Component {
public:
    enum class Turn { Ahead, Left, Right, Back };
    struct Island {
        Islands island = Islands::City;
        platform::Vector3 position{0.0f};
    };

    float reach = 1500.0f;       // metres beyond the outermost islands
    float repeatSeconds = 6.0f;  // game time
    float showSeconds = 4.0f;

    // Outside the islands' rectangle grown by reach (heights do not count). No islands: nowhere.
    static bool beyond(const platform::Vector3& position, std::span<const Island> islands, float reach);
    // The nearest island, horizontally.
    static const Island* nearest(const platform::Vector3& position, std::span<const Island> islands);
    // Which way the heading must turn to face `target`: within 30 degrees it is ahead, past 150
    // behind.
    static Turn turnTowards(const platform::Vector3& position, const platform::Vector3& forward,
                            const platform::Vector3& target);
    static std::string message(Islands island, int distance, std::string_view unit, Turn turn);

    void start() override;

    static void reflect(platform::ClassBuilder<OpenSeaScript>& b);

private:
    platform::Routine watching();
    void check();

    // The world scene's island roots, found once (they live as long as the scene); which of them
    // are shown is asked at every check.
    std::vector<platform::Ref<IslandLoaderScript>> roots_;
    std::vector<IslandLoaderScript*> found_;
    std::vector<Island> islands_;
    float nextMessage_ = 0.0f;
};

}  // namespace Aerolith::UI
