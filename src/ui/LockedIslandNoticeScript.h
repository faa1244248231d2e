#pragma once
// A locked island's scenery is not in the world: a player who flies out to it finds open water
// where the radar draws grey land. So on coming within `reach` metres of a locked island's coast
// (the island's centre and radius as its streaming loader knows them) the display's message line
// says that the island is locked and where it is opened: the map, from the pause page or the main
// menu. Once per approach: the word comes again only after the helicopter has been more than
// `rearm` metres farther out. An island bought during the flight is shown by the map at once and
// says nothing more. The message line has room for the island and that it is locked; where to
// open it goes on the small line under it (`detailLine`, a Text), shown as long.
//
// Each message is traced as "notice" with its text, the detail and the island. The islands are gathered at
// the start; each check, every half second, only reads their roots' active flags and the
// helicopter's position. Nothing in missions and training, which fly their own courses.
// Designer fields: reach, rearm, showSeconds. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
}

class IslandLoaderScript;

namespace Aerolith::UI {

class LockedIslandNoticeScript : public platform::Component {
public:
    float reach = 1000.0f;      // metres from the coast
    float rearm = 500.0f;       // metres beyond the reach before a new approach counts
    float showSeconds = 5.0f;
    platform::Ref<platform::Text> detailLine;  // set in the scene; optional

    static constexpr std::string_view kWhereToOpen = "Unlock it on the Map, from Pause or the main menu";

    struct Watched {
        platform::Ref<IslandLoaderScript> root;
        Islands island = Islands::City;
        platform::Vector3 centre{0.0f};  // on the sea's plane
        float radius = 0.0f;
        bool near = false;  // told on this approach
    };

    static std::string message(std::string_view islandName);

    // True while the helicopter is within reach of a locked island; the open sea's word keeps
    // quiet then, so that it does not cover this one.
    bool nearLockedIsland() const;
    const std::vector<Watched>& watched() const { return islands_; }

    void start() override;
    // One check against the helicopter at `position`; the routine calls it every half second.
    void check(const platform::Vector3& position);

    static void reflect(platform::ClassBuilder<LockedIslandNoticeScript>& b);

private:
    platform::Routine watching();
    void tell(const Watched& island);

    std::vector<Watched> islands_;
    float detailUntil_ = 0.0f;  // game time
};

}  // namespace Aerolith::UI
