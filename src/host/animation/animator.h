// Animator: plays an AnimatorController on its entity. Game code sets trigger and bool parameters; every frame
// the animator advances by the scaled delta (a paused game does not animate), takes at most one transition and
// writes the local transforms of the figure's entities. A clip's events call declared methods of the components
// of the animator's entity or its ancestors as playback passes their times.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host/animation/animator_controller.h"
#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class Animator : public Component {
public:
    /// The controller it plays (shared, not owned); null plays nothing.
    const AnimatorControllerRef& controller() const { return controller_; }
    /// Replaces the controller: parameters take their initial values and the default state starts over.
    void setController(AnimatorControllerRef controller);

    /// A disabled animator keeps its state and parameters but neither advances nor writes transforms.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// On: the clip's position and rotation keys of the animator's own entity move that entity (as motion
    /// added to where it is). Off: they are ignored, so physics and game code own the entity's placement.
    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on);

    /// Sets a trigger; it stays set until a transition that needs it is taken (or finds its state already
    /// playing). Unknown names log once.
    void setTrigger(std::string_view name);
    /// Clears a trigger that no transition has consumed.
    void resetTrigger(std::string_view name);
    /// Whether the trigger is set and not yet consumed.
    bool isTriggerSet(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    /// The bool's value; false for an unknown name.
    bool getBool(std::string_view name) const;

    /// Name of the playing state; empty without a controller.
    const std::string& currentState() const;
    /// Seconds the current state has played (scaled by its speed).
    float stateTime() const { return static_cast<float>(run_->stateTime); }

    static void declare(Fields<Animator>& f);

    void onFirstFrame() override;
    void onFrame() override;

private:
    struct Binding {
        Ref<Entity> target;  ///< Absent when the path names no entity.
        Vec3 restPosition{0}, restScale{1};
        Quat restRotation{1, 0, 0, 0};
        /// The last sampled Euler angles and the local rotation they gave (after the rest rotation when
        /// `lastAdditive`): a held or still pose converts and multiplies once.
        Vec3 lastEuler{std::numeric_limits<float>::quiet_NaN()};
        Quat lastRotation{1, 0, 0, 0};
        bool lastAdditive = false;  // in the struct's padding: no bytes added
    };

    void resetParameters();
    void syncParameters();
    /// Current value of parameter `index` (-1 reads false).
    bool value(int index) const;
    void enterState(int state, float time);
    void bind();
    /// The first transition whose conditions hold now, or -1.
    int pickTransition();
    void consumeTriggers(const AnimatorTransition& t);
    void writePose(double previousTime, bool continuous);
    /// Gathers the events of `state` whose clip time playback passes from `from` to `to` (seconds played;
    /// `from` itself counts when `fromIncluded`), every pass of a loop.
    void collectEvents(int state, double from, double to, bool fromIncluded,
                       std::vector<const AnimationEvent*>& out) const;
    /// Calls each event's method on the first component of this entity or its nearest ancestor that declares it.
    void fireEvents(const std::vector<const AnimationEvent*>& events);
    int parameterIndex(std::string_view name, AnimatorParameterKind kind) const;

    AnimatorControllerRef controller_;
    bool enabled_ = true;
    bool applyRootMotion_ = false;

    std::vector<char> values_;  // per controller parameter: trigger set / bool value; a copy keeps them

    /// What playing builds up; a copy (a spawned template) starts over from the default state.
    struct Run {
        int state = -1;
        double stateTime = 0;           // double: long-running loops keep their precision
        std::vector<Binding> bindings;  // per controller path, made on the first frame
        bool bound = false;
    };
    Transient<Run> run_;
    mutable Transient<std::vector<std::string>> warned_;  // names already reported as unknown
};

}  // namespace host
