/*
 * Runs a state machine that poses an object from clips. Binding turns the names in the public
 * fields into indices: values_ runs parallel to parameters, bindings_ to states, and bound_ keeps
 * the transitions that resolved. The setters write values_; update() tests the transitions against
 * it, then enters a new state or advances the clock of the current one, and both ways end in
 * pose(). Once bound, the lists must not change without a call to rebuild(), since the indices
 * describe them as they were.
 */
#include "platform/anim/Animator.h"

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"

namespace platform {

namespace {
// currentStateName() returns a reference, so the answer for no state has to outlive the call.
const std::string kNoState;
}

void Animator::Parameter::reflectRecord(RecordBuilder<Parameter>& b) {
    b.field("name", &Parameter::name).field("type", &Parameter::type).field("value", &Parameter::value);
}

void Animator::State::reflectRecord(RecordBuilder<State>& b) {
    b.field("name", &State::name).field("clip", &State::clip).field("speed", &State::speed);
}

void Animator::Transition::reflectRecord(RecordBuilder<Transition>& b) {
    b.field("from", &Transition::from).field("to", &Transition::to).field("trigger", &Transition::trigger);
    b.field("flag", &Transition::flag).field("flagValue", &Transition::flagValue);
}

void Animator::reflect(ClassBuilder<Animator>& b) {
    b.field("parameters", &Animator::parameters).field("states", &Animator::states);
    b.field("transitions", &Animator::transitions).field("defaultState", &Animator::defaultState);
    b.field("speed", &Animator::speed).field("applyRootMotion", &Animator::applyRootMotion);
    b.field("unscaledTime", &Animator::unscaledTime);
}

int Animator::findState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int Animator::findParameter(std::string_view name, AnimatorParameterType type) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name && parameters[i].type == type) return static_cast<int>(i);
    }
    return -1;
}

// Names are turned into indices once, so that a frame compares numbers only. A transition that
// names what the machine does not have can never fire; it is reported and dropped.
void Animator::bind() {
    // awake(), play() and the setters come through here, so a trigger set before the component
    // wakes binds the machine early and is still set after awake().
    if (bound_ok_) return;
    bound_ok_ = true;
    values_.assign(parameters.size(), false);
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == AnimatorParameterType::Bool) values_[i] = parameters[i].value;
    }
    bindings_.clear();
    bindings_.reserve(states.size());
    for (const State& s : states) {
        // A state without a clip still gets an entry, which keeps bindings_ in step with the state
        // indices.
        bindings_.push_back(s.clip ? ClipBinding(*s.clip, transform(), gameObject().name()) : ClipBinding());
    }
    bound_.clear();
    bound_.reserve(transitions.size());
    for (const Transition& t : transitions) {
        Bound b;
        b.from = t.from.empty() ? -1 : findState(t.from);
        b.to = findState(t.to);
        b.trigger = t.trigger.empty() ? -1 : findParameter(t.trigger, AnimatorParameterType::Trigger);
        b.flag = t.flag.empty() ? -1 : findParameter(t.flag, AnimatorParameterType::Bool);
        b.flagValue = t.flagValue;
        // In a Bound, -1 means no condition, but a failed search gives -1 too, so the strings are
        // asked again. Without this a misspelt `from` would turn into a transition from any state.
        const bool broken = (!t.from.empty() && b.from < 0) || b.to < 0 || (!t.trigger.empty() && b.trigger < 0) ||
                            (!t.flag.empty() && b.flag < 0);
        if (broken) {
            Log::warning("animator on " + gameObject().name() + ": the transition to \"" + t.to +
                         "\" names a state or parameter the machine does not have; it is left out");
            continue;
        }
        bound_.push_back(b);
    }
    if (!states.empty()) {
        const int first = defaultState.empty() ? 0 : findState(defaultState);
        if (first < 0)
            Log::warning("animator on " + gameObject().name() + ": no state \"" + defaultState + "\"; starting in \"" +
                         states.front().name + "\"");
        enter(first < 0 ? 0 : first);
    }
}

void Animator::awake() { bind(); }

void Animator::rebuild() {
    bound_ok_ = false;
    // bind() enters a state only when there is one; without this reset a machine rebuilt with no
    // states would keep an index into an empty list.
    current_ = -1;
    bind();
}

void Animator::enter(int state) {
    current_ = state;
    stateTime_ = 0.0f;
    pose();
}

void Animator::pose() {
    if (current_ < 0) return;
    const State& s = states[static_cast<size_t>(current_)];
    if (s.clip) bindings_[static_cast<size_t>(current_)].apply(*s.clip, stateTime_);
}

bool Animator::setTrigger(std::string_view name) {
    bind();
    const int i = findParameter(name, AnimatorParameterType::Trigger);
    if (i < 0) {
        Log::warning("animator on " + gameObject().name() + " has no trigger \"" + std::string(name) + "\"");
        return false;
    }
    values_[static_cast<size_t>(i)] = true;
    return true;
}

bool Animator::resetTrigger(std::string_view name) {
    bind();
    const int i = findParameter(name, AnimatorParameterType::Trigger);
    if (i < 0) return false;
    values_[static_cast<size_t>(i)] = false;
    return true;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const int i = findParameter(name, AnimatorParameterType::Trigger);
    return i >= 0 && static_cast<size_t>(i) < values_.size() && values_[static_cast<size_t>(i)];
}

bool Animator::setBool(std::string_view name, bool value) {
    bind();
    const int i = findParameter(name, AnimatorParameterType::Bool);
    if (i < 0) {
        Log::warning("animator on " + gameObject().name() + " has no flag \"" + std::string(name) + "\"");
        return false;
    }
    values_[static_cast<size_t>(i)] = value;
    return true;
}

// values_ is empty until binding, so before that this is false even for a flag declared true.
bool Animator::getBool(std::string_view name) const {
    const int i = findParameter(name, AnimatorParameterType::Bool);
    return i >= 0 && static_cast<size_t>(i) < values_.size() && values_[static_cast<size_t>(i)];
}

const std::string& Animator::currentStateName() const {
    return current_ < 0 ? kNoState : states[static_cast<size_t>(current_)].name;
}

bool Animator::play(std::string_view stateName) {
    bind();
    const int i = findState(stateName);
    if (i < 0) return false;
    enter(i);
    return true;
}

void Animator::update() {
    if (current_ < 0) return;
    for (const Bound& b : bound_) {
        // A named source must be the current state. A transition from any state is skipped while
        // its target plays, or a flag that stays true would restart the clip on each frame. With
        // state 1 current, {from 1, to 1} may fire and {from -1, to 1} may not.
        if (b.from >= 0 ? b.from != current_ : b.to == current_) continue;
        if (b.trigger >= 0 && !values_[static_cast<size_t>(b.trigger)]) continue;
        if (b.flag >= 0 && values_[static_cast<size_t>(b.flag)] != b.flagValue) continue;
        // Consumed only after the flag has passed too, so a trigger waiting for its flag stays set
        // for later frames.
        if (b.trigger >= 0) values_[static_cast<size_t>(b.trigger)] = false;
        enter(b.to);
        return;
    }
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The speeds multiply: 0.02 s at speed 2 and state speed 0.5 adds 0.02 s. The time is not
    // wrapped at the clip's end here.
    stateTime_ += dt * speed * states[static_cast<size_t>(current_)].speed;
    pose();
}

}  // namespace platform
