// Animator: parameters, transitions, and writing the sampled clip onto the figure's entities.
#include "host/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/entity.h"
#include "host/core/log.h"
#include "host/core/scene.h"

namespace host {
namespace {

/// The track's value at clip time t: linear between keys, held outside them.
Vec3 sample(const std::vector<AnimationKey>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const AnimationKey& k) { return time < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float f = span > 0 ? (t - prev->time) / span : 1.0f;
    return glm::mix(prev->value, next->value, f);
}

/// Time within the clip for a state that has played `t` seconds.
float clipTime(const AnimationClip& clip, double t) {
    if (clip.length <= 0) return 0;
    if (!clip.loop) return static_cast<float>(std::min(t, static_cast<double>(clip.length)));
    double w = std::fmod(t, static_cast<double>(clip.length));
    return static_cast<float>(w < 0 ? w + clip.length : w);
}

/// How often a looping clip has wrapped after `t` seconds.
/// The entity a track path names: an exact slash path, or for a single name that is not a direct child, the
/// first descendant of that name (depth first), so a controller need not know how deep a bone sits.
Entity* findTarget(Entity& root, const std::string& path) {
    if (path.empty()) return &root;
    if (Entity* e = root.findPath(path)) return e;
    if (path.find('/') != std::string::npos) return nullptr;
    for (const auto& child : root.children()) {
        if (child->name() == path) return child.get();
        if (Entity* e = findTarget(*child, path)) return e;
    }
    return nullptr;
}

/// The local rotation the track's sampled `euler` gives after `rest` (multiplied only when `additive`), through
/// the track's one-entry cache shared by every animator that plays it. Compared bit for bit, so a hit is
/// exactly what the conversion would give.
Quat turnOf(const AnimationTrack& track, Vec3 euler, Quat rest, bool additive) {
    AnimationTrack::LastTurn& last = track.lastTurn;
    if (std::memcmp(&euler, &last.euler, sizeof euler) == 0 && std::memcmp(&rest, &last.rest, sizeof rest) == 0)
        return last.rotation;
    const Quat q = eulerDegrees(euler);
    last.euler = euler;
    last.rest = rest;
    last.rotation = additive ? rest * q : q;
    return last.rotation;
}

long loops(const AnimationClip& clip, double t) {
    if (!clip.loop || clip.length <= 0) return 0;
    return static_cast<long>(std::floor(t / clip.length));
}

}  // namespace

void Animator::declare(Fields<Animator>& f) {
    HOST_FIELD(f, controller_, optional);
    HOST_FIELD(f, enabled_);
    HOST_FIELD(f, applyRootMotion_);
}

void Animator::setController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    run_->state = -1;
    run_->stateTime = 0;
    run_->bindings.clear();
    run_->bound = false;
    warned_->clear();
    resetParameters();
}

void Animator::setApplyRootMotion(bool on) { applyRootMotion_ = on; }

void Animator::resetParameters() {
    values_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters) values_.push_back(p.kind == AnimatorParameterKind::Bool && p.initial);
}

int Animator::parameterIndex(std::string_view name, AnimatorParameterKind kind) const {
    const char* kindName = kind == AnimatorParameterKind::Trigger ? "trigger" : "bool";
    int index = controller_ ? controller_->findParameter(name) : -1;
    if (index >= 0 && controller_->parameters[index].kind == kind) return index;
    // Reported once per name: game code may set the same parameter every frame.
    std::string key = std::string(kindName) + ":" + std::string(name);
    if (std::find(warned_->begin(), warned_->end(), key) == warned_->end()) {
        warned_->push_back(key);
        const Ref<Entity> self = entityRef();
        const std::string owner = self ? self->name() : std::string("?");
        if (!controller_)
            logError("Animator on '" + owner + "': no controller, so no " + kindName + " '" + std::string(name) + "'");
        else
            logError("Animator on '" + owner + "': controller '" + controller_->path + "' has no " + kindName + " '" +
                     std::string(name) + "'");
    }
    return -1;
}

void Animator::syncParameters() {
    // The loader sets the controller field directly, so the values are made on first use.
    if (controller_ && values_.size() != controller_->parameters.size()) resetParameters();
}

bool Animator::value(int index) const {
    if (index < 0) return false;
    if (static_cast<std::size_t>(index) < values_.size()) return values_[index] != 0;
    return controller_->parameters[index].initial;
}

void Animator::setTrigger(std::string_view name) {
    syncParameters();
    int i = parameterIndex(name, AnimatorParameterKind::Trigger);
    if (i >= 0) values_[i] = 1;
}

void Animator::resetTrigger(std::string_view name) {
    syncParameters();
    int i = parameterIndex(name, AnimatorParameterKind::Trigger);
    if (i >= 0) values_[i] = 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    return value(parameterIndex(name, AnimatorParameterKind::Trigger));
}

void Animator::setBool(std::string_view name, bool value) {
    syncParameters();
    int i = parameterIndex(name, AnimatorParameterKind::Bool);
    if (i >= 0) values_[i] = value;
}

bool Animator::getBool(std::string_view name) const { return value(parameterIndex(name, AnimatorParameterKind::Bool)); }

const std::string& Animator::currentState() const {
    static const std::string none;
    return controller_ && run_->state >= 0 ? controller_->states[run_->state].name : none;
}

void Animator::bind() {
    run_->bindings.clear();
    run_->bindings.resize(controller_->paths.size());
    for (std::size_t i = 0; i < controller_->paths.size(); ++i) {
        const std::string& path = controller_->paths[i];
        Entity* e = findTarget(entity(), path);
        Binding& b = run_->bindings[i];
        if (!e) {
            logError("Animator on '" + entity().name() + "': controller '" + controller_->path + "' animates '" + path +
                     "', which is not below this entity");
            continue;
        }
        b.target = Ref<Entity>(*e);
        b.restPosition = e->localPosition();
        b.restRotation = e->localRotation();
        b.restScale = e->localScale();
    }
    run_->bound = true;
}

void Animator::enterState(int state, float time) {
    run_->state = state;
    run_->stateTime = time;
    // Channels the new state does not key go back to the rest pose, so no limb keeps a pose from the last
    // state. The entity's own position and rotation belong to root motion and are never reset.
    for (std::size_t i = 0; i < run_->bindings.size(); ++i) {
        Entity* e = run_->bindings[i].target.get();
        if (!e) continue;
        unsigned mask = controller_->channels[i];
        if (controller_->paths[i].empty()) mask &= AnimatorController::kScale;
        if (mask & AnimatorController::kPosition) e->setLocalPosition(run_->bindings[i].restPosition);
        if (mask & AnimatorController::kRotation) e->setLocalRotation(run_->bindings[i].restRotation);
        if (mask & AnimatorController::kScale) e->setLocalScale(run_->bindings[i].restScale);
    }
}

void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[c.parameter].kind == AnimatorParameterKind::Trigger) values_[c.parameter] = 0;
}

int Animator::pickTransition() {
    const auto& transitions = controller_->transitions;
    const auto& indexed = controller_->transitionsFrom;
    const std::vector<int>* leaving =
        indexed.size() == controller_->states.size() && !indexed.empty() ? &indexed[run_->state] : nullptr;
    const std::size_t n = leaving ? leaving->size() : transitions.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = leaving ? static_cast<std::size_t>((*leaving)[k]) : k;
        const AnimatorTransition& t = transitions[i];
        if (!leaving && !t.leaves(run_->state)) continue;
        if (t.exitTime) {
            const float length = controller_->states[run_->state].clip.length;
            if (length > 0 && run_->stateTime < *t.exitTime * length) continue;
        }
        bool ok = true;
        for (const AnimatorCondition& c : t.conditions) ok = ok && (values_[c.parameter] != 0) == c.value;
        if (!ok) continue;
        // Asked for the state that is already playing (a trigger set every frame): the request is met, so its
        // triggers are used up, but the state is not restarted.
        if (t.to == run_->state) {
            consumeTriggers(t);
            continue;
        }
        return static_cast<int>(i);
    }
    return -1;
}

void Animator::writePose(double previousTime, bool continuous) {
    const AnimatorState& state = controller_->states[run_->state];
    const AnimationClip& clip = state.clip;
    const float t = clipTime(clip, run_->stateTime);
    for (const AnimationTrack& track : clip.tracks) {
        Binding& b = run_->bindings[track.target];
        Entity* e = b.target.get();
        if (!e) continue;
        const bool additive = track.additive;
        if (!track.scale.empty()) {
            Vec3 s = sample(track.scale, t);
            e->setLocalScale(additive ? b.restScale * s : s);
        }
        if (!track.path.empty()) {
            if (!track.position.empty()) {
                Vec3 p = sample(track.position, t);
                e->setLocalPosition(additive ? b.restPosition + p : p);
            }
            if (!track.rotation.empty()) {
                const Vec3 euler = sample(track.rotation, t);
                // Compared bit for bit: the cached rotation is exactly what converting (and multiplying by the
                // rest rotation, which stays fixed once bound) would give. Another state's track of the same
                // entity may differ in being additive, so that is part of the key.
                if (std::memcmp(&euler, &b.lastEuler, sizeof euler) != 0 || b.lastAdditive != additive) {
                    b.lastEuler = euler;
                    b.lastAdditive = additive;
                    b.lastRotation = turnOf(track, euler, additive ? b.restRotation : Quat{1, 0, 0, 0}, additive);
                }
                e->setLocalRotation(b.lastRotation);
            }
            continue;
        }
        // The entity's own position and rotation: motion from the last frame's clip time to this one's,
        // across any loop wraps, applied in the entity's own axes.
        if (!applyRootMotion_ || !continuous) continue;
        const float t0 = clipTime(clip, previousTime);
        const long wraps = loops(clip, run_->stateTime) - loops(clip, previousTime);
        Quat turn{1, 0, 0, 0};
        Vec3 move{0, 0, 0};
        auto segment = [&](float from, float to) {
            if (!track.position.empty()) move += turn * (sample(track.position, to) - sample(track.position, from));
            if (!track.rotation.empty())
                turn = turn * glm::inverse(eulerDegrees(sample(track.rotation, from))) *
                       eulerDegrees(sample(track.rotation, to));
        };
        if (wraps <= 0) {
            segment(t0, t);
        } else {
            segment(t0, clip.length);
            for (long w = 1; w < std::min(wraps, 64L); ++w) segment(0, clip.length);
            segment(0, t);
        }
        const Quat rotation = e->localRotation();
        if (!track.position.empty()) e->setLocalPosition(e->localPosition() + rotation * move);
        if (!track.rotation.empty()) e->setLocalRotation(glm::normalize(rotation * turn));
    }
}

void Animator::collectEvents(int state, double from, double to, bool fromIncluded,
                             std::vector<const AnimationEvent*>& out) const {
    const AnimationClip& clip = controller_->states[state].clip;
    if (clip.events.empty() || to < from) return;
    auto due = [&](double at) { return (fromIncluded ? at >= from : at > from) && at <= to; };
    if (!clip.loop || clip.length <= 0) {
        for (const AnimationEvent& e : clip.events)
            if (due(e.time)) out.push_back(&e);
        return;
    }
    const double length = clip.length;
    const long first = static_cast<long>(std::floor(from / length));
    const long last = std::min(static_cast<long>(std::floor(to / length)), first + 64);
    for (long pass = first; pass <= last; ++pass)
        for (const AnimationEvent& e : clip.events)
            if (due(pass * length + e.time)) out.push_back(&e);
}

void Animator::fireEvents(const std::vector<const AnimationEvent*>& events) {
    if (events.empty()) return;
    const AnimatorControllerRef keep = controller_;  // the names stay valid whatever a call does
    for (const AnimationEvent* event : events) {
        Component* receiver = nullptr;
        for (Entity* e = &entity(); e && !receiver; e = e->parentPtr())
            for (const auto& c : e->components()) {
                const Component& comp = *c;
                const TypeInfo* type = registry().find(typeid(comp));
                if (type && type->method(event->method)) {
                    receiver = c.get();
                    break;
                }
            }
        if (!receiver) {
            const std::string key = "event:" + event->method;
            if (std::find(warned_->begin(), warned_->end(), key) == warned_->end()) {
                warned_->push_back(key);
                logError("Animator on '" + entity().name() + "': controller '" + controller_->path + "' calls '" +
                         event->method + "', which no component of this entity or its parents declares");
            }
            continue;
        }
        Scene::invoke(*receiver, event->method.c_str(), [&] { invokeMethod(*receiver, event->method); });
    }
}

void Animator::onFirstFrame() {
    if (!controller_) return;
    syncParameters();
    bind();
    enterState(controller_->defaultState, 0);
    if (!enabled_) return;
    writePose(0, false);
    std::vector<const AnimationEvent*> due;
    collectEvents(run_->state, 0, 0, true, due);
    fireEvents(due);
}

void Animator::onFrame() {
    if (!controller_ || !enabled_) return;
    syncParameters();
    if (!run_->bound) bind();
    std::vector<const AnimationEvent*> due;
    if (run_->state < 0) {
        enterState(controller_->defaultState, 0);
        writePose(0, false);
        collectEvents(run_->state, 0, 0, true, due);
    }
    // A paused game does not animate: no time passes and no transition is taken.
    const float dt = delta();
    if (dt <= 0) {
        fireEvents(due);
        return;
    }
    const double previous = run_->stateTime;
    run_->stateTime += dt * controller_->states[run_->state].speed;
    const int pick = pickTransition();
    if (pick < 0) {
        writePose(previous, true);
        collectEvents(run_->state, previous, run_->stateTime, false, due);
        fireEvents(due);
        return;
    }
    const AnimatorTransition& t = controller_->transitions[pick];
    consumeTriggers(t);
    // An exit-time transition carries the time played past the exit point into the next state.
    float carry = 0;
    if (t.exitTime) {
        const float length = controller_->states[run_->state].clip.length;
        carry = static_cast<float>(std::max(0.0, run_->stateTime - static_cast<double>(*t.exitTime) * length));
        const float nextLength = controller_->states[t.to].clip.length;
        if (nextLength > 0)
            carry = std::min(carry, nextLength);
        else
            carry = 0;
    }
    // The old state's events up to where it was left, then the new state's from its start.
    collectEvents(run_->state, previous, run_->stateTime - carry, false, due);
    enterState(t.to, carry);
    writePose(carry, false);
    collectEvents(run_->state, 0, carry, true, due);
    fireEvents(due);
}

}  // namespace host
