// AnimatorController: a small state machine loaded from a controller file (content/animations/*.yaml, read by
// host/content):
// trigger and bool parameters, states that each play one keyframed clip, and transitions between them.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/fields.h"
#include "host/core/math.h"

namespace host {

/// One key of a track: a value (position in local units, rotation in Euler degrees, or scale) at a time.
struct AnimationKey {
    float time = 0;  ///< Seconds from the start of the clip.
    Vec3 value{0, 0, 0};
};

/// The keys of one entity of the figure. Only the channels that have keys are written.
struct AnimationTrack {
    /// Slash-separated child path relative to the animator's entity; "" is the animator's own entity. A single
    /// name that is not a direct child names the first descendant of that name, depth first.
    std::string path;
    /// True: values are offsets from the entity's rest pose (position added, rotation applied after the rest
    /// rotation, scale multiplied), so one clip fits figures of any proportions. False: absolute local values.
    bool additive = false;
    std::vector<AnimationKey> position, rotation, scale;  ///< Each sorted by time.
    int target = 0;                                       ///< Index of `path` in AnimatorController::paths.
    /// The last rotation an animator made from this track, for the next animator at the same clip time (a
    /// crowd spawned together plays in step): the sampled Euler angles and the rest rotation they were applied
    /// after (identity when not additive) give exactly this rotation again. A cache only; never part of a copy's
    /// meaning.
    struct LastTurn {
        Vec3 euler{std::numeric_limits<float>::quiet_NaN()};
        Quat rest{1, 0, 0, 0};
        Quat rotation{1, 0, 0, 0};
    };
    mutable LastTurn lastTurn;
};

/// A call the clip makes when its playback reaches `time`: the method `method` declared (Fields::method) by a
/// component of the animator's entity or, failing that, of its nearest ancestor that declares it.
struct AnimationEvent {
    float time = 0;  ///< Seconds from the start of the clip, within its length.
    std::string method;
};

/// A keyframed clip: linear interpolation between keys, held before the first and after the last key.
struct AnimationClip {
    float length = 0;   ///< Seconds; 0 is a still pose.
    bool loop = false;  ///< Wraps at length instead of holding the last pose.
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  ///< Sorted by time.
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;  ///< Playback rate; 2 plays the clip twice as fast.
};

enum class AnimatorParameterKind { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Trigger;
    bool initial = false;  ///< Bools only: the value before anything sets it.
};

/// One condition of a transition: a trigger that is set, or a bool equal to `value`.
struct AnimatorCondition {
    int parameter = -1;  ///< Index into AnimatorController::parameters.
    bool value = true;   ///< Triggers: always true.
};

struct AnimatorTransition {
    /// Source states; empty for "any". A transition never restarts the state already playing: when it points
    /// there and its conditions hold, its triggers are used up and the state plays on.
    std::vector<int> from;
    int to = 0;                                 ///< State index.
    std::vector<AnimatorCondition> conditions;  ///< All must hold; the triggers among them are consumed.
    /// Fraction of the source clip's length that must have played (1 = once through); none: any time.
    std::optional<float> exitTime;

    bool fromAny() const { return from.empty(); }
    bool leaves(int state) const;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetKind = "animation";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    /// In priority order: "any" transitions first, then each state's in file order.
    std::vector<AnimatorTransition> transitions;
    /// Per state: the indexes of the transitions that leave it, in priority order (made by indexTransitions,
    /// which the loader calls; without it every transition is looked at).
    std::vector<std::vector<int>> transitionsFrom;
    void indexTransitions();
    int defaultState = 0;
    /// Every distinct track path of every state, bound once per animator.
    std::vector<std::string> paths;
    /// Per path: the channels some state keys (kPosition | kRotation | kScale); the others are left alone.
    std::vector<unsigned> channels;
    static constexpr unsigned kPosition = 1, kRotation = 2, kScale = 4;

    /// Index of the parameter or state named `name`, or -1.
    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;
};
using AnimatorControllerRef = std::shared_ptr<AnimatorController>;

}  // namespace host
