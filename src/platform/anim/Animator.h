#pragma once
// A state machine of clips (the designed engine's "Animator"): states that each play a clip,
// transitions between them on parameters, and the parameters themselves — triggers, which a
// transition consumes when it fires, and bool flags, which stay as set. The machine is written in
// the component's own fields:
//
//   {"class": "Animator", "fields": {
//       "parameters": [{"name": "close", "type": "Trigger"}, {"name": "open", "type": "Trigger"}],
//       "states": [{"name": "Down"}, {"name": "Retract", "clip": "Animations/GearUp"},
//                  {"name": "Extend", "clip": "Animations/GearDown"}],
//       "transitions": [{"to": "Retract", "trigger": "close"}, {"to": "Extend", "trigger": "open"}]}}
//
// The first state is where the machine starts unless `defaultState` names another. A state
// without a clip holds the pose the object has. A transition with no "from" leaves any state but
// its own target; its conditions are its trigger (when named) and its flag (when named, with the
// value it must have), all of which must hold. At most one transition fires a frame, the first
// in the list that may, and the new state's clip starts from its beginning in that frame.
//
// Clips set local poses only. `applyRootMotion` is kept as the designed engine has it, but no
// clip ever moves the object through root motion, so turning it off changes nothing here.
//
// The time a state has played advances by the frame time × `speed` × the state's speed (0 stops
// it where it is). Nothing allocates per frame once the states are bound, which they are when
// the component wakes. A parameter the machine does not declare is refused with a warning.
// Main thread only.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace platform {

enum class AnimatorParameterType { Trigger, Bool };

template <>
struct EnumNames<AnimatorParameterType> {
    static constexpr std::array<std::string_view, 2> names{"Trigger", "Bool"};
};

class Animator : public Component {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Trigger;
        bool value = false;  // a flag's starting value; a trigger starts unset
        static void reflectRecord(RecordBuilder<Parameter>& b);
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // may be empty
        float speed = 1.0f;
        static void reflectRecord(RecordBuilder<State>& b);
    };
    struct Transition {
        std::string from;     // empty: any state
        std::string to;
        std::string trigger;  // empty: none
        std::string flag;     // empty: none
        bool flagValue = true;
        static void reflectRecord(RecordBuilder<Transition>& b);
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;
    float speed = 1.0f;
    bool applyRootMotion = true;
    bool unscaledTime = false;

    static void reflect(ClassBuilder<Animator>& b);

    // False, with a warning, for a name that is not a trigger of the machine.
    bool setTrigger(std::string_view name);
    bool resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    // False, with a warning, for a name that is not a flag of the machine.
    bool setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // The state playing now; empty without states.
    const std::string& currentStateName() const;
    // Seconds the current state has played.
    float stateTime() const { return stateTime_; }
    // Goes to a state at once, whatever the transitions say; false when there is none so named.
    bool play(std::string_view stateName);

    // Takes in a machine whose fields were changed in code after the component woke, and starts
    // it again in its default state with its parameters as declared.
    void rebuild();

    void awake() override;
    void update() override;

private:
    struct Bound {
        int from = -1;  // -1: any state
        int to = -1;
        int trigger = -1;
        int flag = -1;
        bool flagValue = true;
    };
    int findState(std::string_view name) const;
    int findParameter(std::string_view name, AnimatorParameterType type) const;
    void bind();
    void enter(int state);
    void pose();

    std::vector<bool> values_;  // per parameter: set trigger or flag value
    std::vector<Bound> bound_;
    std::vector<ClipBinding> bindings_;  // per state
    int current_ = -1;
    float stateTime_ = 0.0f;
    bool bound_ok_ = false;
};

}  // namespace platform
