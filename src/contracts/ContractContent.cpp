/*
 * Walks the object tree of one content file and throws a ContentError at the first contract rule
 * that is broken. Each object goes through all four checks, and each check returns at once if the
 * object lacks the component it is about. The checks read raw descriptions, not built components,
 * so omitted fields have to be interpreted here. Nothing is changed or kept, and a file that
 * passes simply returns.
 */
#include "contracts/ContractContent.h"

#include <string>
#include <string_view>

#include "platform/content/Content.h"
#include "platform/content/ContentValue.h"
#include "platform/core/Reflection.h"

namespace Aerolith::Contracts {

namespace {

using platform::ComponentDesc;
using platform::ContentError;
using platform::ContentFile;
using platform::ObjectDesc;

// Gives the first component whose registered name matches exactly, or null. Entries without type
// info are passed over, so they never satisfy a check.
const ComponentDesc* component(const ObjectDesc& object, std::string_view className) {
    for (const ComponentDesc& c : object.components) {
        if (c.info && c.info->name() == className) return &c;
    }
    return nullptr;
}

// Depth first over what the file itself describes (a placed prefab is checked with its own file).
template <class Visit>
void eachBelow(const ObjectDesc& object, Visit&& visit) {
    // The object itself is not visited, only what is below it. A placed prefab's own node is
    // visited, but the walk does not go into it.
    for (const ObjectDesc& child : object.children) {
        visit(child);
        if (child.instanceOf.empty()) eachBelow(child, visit);
    }
}

// A value that is not a string gives the fallback, but an empty string that was written out is
// returned as empty.
std::string text(const ComponentDesc& c, std::string_view key, std::string fallback = {}) {
    const platform::ContentValue value = c.fields[key];
    return value.isString() ? value.asString() : fallback;
}

class Checker {
public:
    explicit Checker(const ContentFile& file) : file_(file) {}

    void run() {
        for (const ObjectDesc& root : file_.roots) visit(root, nullptr);
    }

private:
    void visit(const ObjectDesc& object, const ObjectDesc* parent) {
        (void)parent;
        // Returning here skips the children listed under the placed object as well.
        if (!object.instanceOf.empty()) return;
        checkPoint(object);
        checkCourse(object);
        checkTransport(object);
        checkDuration(object);
        for (const ObjectDesc& child : object.children) visit(child, &object);
    }

    // Scans everything below the point once and gathers both answers, so one subtree may hold the
    // checkpoint contract and another the transport one. An omitted island reads as City: a
    // transport with neither field set counts as a round trip, while one that only sets a
    // finalIsland other than City does not.
    void checkPoint(const ObjectDesc& object) {
        const ComponentDesc* point = component(object, "GetContractPositionScript");
        if (!point) return;
        bool course = false, roundTrip = false;
        eachBelow(object, [&](const ObjectDesc& below) {
            course = course || component(below, "CheckpointContractScript");
            if (const ComponentDesc* t = component(below, "TransportContractScript"))
                roundTrip = roundTrip || text(*t, "homeIsland", "City") == text(*t, "finalIsland", "City");
        });
        if (!course) fail(point->pointer, "contract point \"" + object.name + "\" offers no checkpoint contract");
        if (!roundTrip)
            fail(point->pointer, "contract point \"" + object.name +
                                     "\" offers no transport contract that ends on its own island");
    }

    void checkCourse(const ObjectDesc& object) {
        const ComponentDesc* course = component(object, "CheckpointContractScript");
        // Gates listed by the designer replace the search, so only a contract without a list needs
        // gates below it.
        if (!course || course->fields["checkpoints"].size() > 0) return;
        bool gate = false;
        eachBelow(object, [&](const ObjectDesc& below) { gate = gate || component(below, "Aerolith.Contracts.CheckpointScript"); });
        if (!gate) fail(course->pointer, "checkpoint contract \"" + object.name + "\" has no gates");
    }

    // Works from the names to the object they point at: both paths must be written before the
    // cargo is looked up. Only the cargo path is resolved here; for finishPosition it is enough
    // that it is not empty.
    void checkTransport(const ObjectDesc& object) {
        const ComponentDesc* transport = component(object, "TransportContractScript");
        if (!transport) return;
        const std::string cargoPath = text(*transport, "cargoObject");
        if (cargoPath.empty()) fail(transport->pointer + "/fields", "transport contract \"" + object.name + "\" names no cargoObject");
        if (text(*transport, "finishPosition").empty())
            fail(transport->pointer + "/fields", "transport contract \"" + object.name + "\" names no finishPosition");
        const ObjectDesc* cargo = find(cargoPath);
        // A path that names nothing is the loader's error, reported when the file is built.
        if (!cargo) return;
        // The last two errors point at the reference in the contract rather than at the cargo
        // object, since that is the field that chose the cargo.
        const std::string where = transport->pointer + "/fields/cargoObject";
        if (!component(*cargo, "Rigidbody"))
            fail(where, "cargo \"" + cargo->name + "\" of transport contract \"" + object.name + "\" has no Rigidbody");
        if (cargo->tag != "cargo")
            fail(where, "cargo \"" + cargo->name + "\" of transport contract \"" + object.name + "\" is not tagged \"cargo\"");
    }

    void checkDuration(const ObjectDesc& object) {
        for (const char* kind : {"CheckpointContractScript", "TransportContractScript"}) {
            const ComponentDesc* contract = component(object, kind);
            if (!contract) continue;
            const platform::ContentValue duration = contract->fields["duration"];
            // Written as a negated comparison so that NaN fails along with zero and negative
            // numbers. 0 and -5 are errors, 0.5 passes, and an omitted duration is not a number
            // and is left alone.
            if (duration.isNumber() && !(duration.asNumber() > 0.0))
                fail(contract->pointer + "/fields/duration", "contract \"" + object.name + "\" has no time to be flown");
        }
    }

    // An object by its path in the file: from the prefab's root, or from a scene root's name.
    const ObjectDesc* find(const std::string& path) const {
        if (path.empty() || file_.roots.empty()) return nullptr;
        const ObjectDesc* at = nullptr;
        std::string_view rest = path;
        // Cuts the next name off the front of rest: "a/b/c" gives "a" and leaves "b/c", and the
        // last name leaves rest empty, which ends the loop below. The pieces are views into path,
        // so nothing is copied.
        const auto next = [&rest]() {
            const size_t slash = rest.find('/');
            const std::string_view part = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            return part;
        };
        // A prefab path starts below its single root and does not name it, with "." meaning the
        // root itself. In any other kind of file the first name picks the root, so "Dock/Crate" is
        // the child Crate of the root Dock.
        if (file_.kind == platform::ContentKind::Prefab) {
            at = &file_.roots.front();
            if (path == ".") return at;
        } else {
            const std::string_view first = next();
            for (const ObjectDesc& root : file_.roots) {
                if (root.name == first) at = &root;
            }
        }
        while (at && !rest.empty()) {
            const std::string_view part = next();
            const ObjectDesc* found = nullptr;
            for (const ObjectDesc& child : at->children) {
                if (child.name == part) {
                    found = &child;
                    break;
                }
            }
            // A name that matches no child sets this to null, which stops the walk and becomes the
            // result.
            at = found;
        }
        return at;
    }

    // Never returns, so the checks can carry on after a call without an else, and a file reports
    // one error at a time.
    [[noreturn]] void fail(const std::string& pointer, const std::string& message) const {
        throw ContentError(file_.file, pointer, message);
    }

    const ContentFile& file_;
};

}  // namespace

void checkContractContent(const platform::ContentFile& file) { Checker(file).run(); }

}  // namespace Aerolith::Contracts
