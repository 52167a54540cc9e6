// Controller files (content/animations/*.yaml) into host::AnimatorController; see asset_files.h. The format, every key
// optional unless marked:
//
//   additive: true                     # default for every track: keys are offsets from the rest pose
//   parameters:
//     triggers: [Land, Run]
//     bools: { AttackBool: false }     # name: initial value (or a list of names, all starting false)
//   default: Idle                      # required: the state that plays first
//   states:                            # required, at least one
//     Idle:
//       length: 1.2                    # seconds; default: the last key's time
//       loop: true
//       speed: 1
//       tracks:
//         - path: Spine/Head           # child path from the animator's entity; "" or "." for the entity itself
//           additive: false
//           position: { 0: [0, 1, 0], 0.6: [0, 1.05, 0] }   # time: [x, y, z]
//           rotation: { 0: [0, 0, 0], 0.6: [5, 0, 0] }      # Euler degrees
//           scale:    { 0: [1, 1, 1] }
//       events:                        # calls as playback reaches each time (every pass of a loop)
//         - { time: 0.3, method: InstantiateKickParticles }
//                                      # a method declared by a component of the animator's entity or an
//                                      # ancestor; a scene whose animators cannot reach it does not load
//   transitions:
//     - { from: any, to: Run, trigger: Run }
//     - { from: Run, to: Attack, bool: AttackBool, equals: true }
//     - { from: Land, to: Idle, exitTime: 1 }          # after the clip has played once
//     - { from: [Idle, Run], to: Jump, trigger: Jump }
//     - { from: A, to: B, conditions: [{ trigger: T }, { bool: B, equals: false }] }
#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "host/content/asset_yaml.h"

namespace host::content {

namespace {

/// Thrown inside the parser with the node the message is about; turned into "line:column: message".
struct ParseError {
    YAML::Mark mark;
    std::string message;
};

// Since this never returns, value-returning readers can end in a call to it. ParseError does not
// derive from YAML::Exception, so it passes straight through the handlers in readFloat and
// readBool.
[[noreturn]] void fail(const YAML::Node& at, std::string message) { throw ParseError{at.Mark(), std::move(message)}; }

// A list or map used as a key yields the placeholder, which matches no allowed key, so checkKeys
// reports it as unknown at its own position.
std::string scalarText(const YAML::Node& n) { return n.IsScalar() ? n.Scalar() : std::string("(not a scalar)"); }

// Stops at the first unknown key, listing the allowed ones. Readers call this first, so a misspelt
// optional key is an error instead of silently leaving its default.
void checkKeys(const YAML::Node& map, std::initializer_list<std::string_view> allowed, std::string_view what) {
    if (!map.IsMap()) fail(map, std::string(what) + ": expected a map");
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string key = scalarText(it->first);
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string list;
            for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            fail(it->first, std::string(what) + ": unknown key '" + key + "' (expected one of: " + list + ")");
        }
    }
}

// Conversion errors from yaml-cpp carry a generic message, so they are caught and rethrown through
// fail with the field's name and the text that was given.
float readFloat(const YAML::Node& n, std::string_view what) {
    if (!n.IsScalar()) fail(n, std::string(what) + ": expected a number");
    try {
        float v = n.as<float>();
        // YAML spells infinity and not-a-number as .inf and .nan, and both convert to float.
        // Refusing them here keeps the later time comparisons and sorting well defined.
        if (!std::isfinite(v)) fail(n, std::string(what) + ": expected a finite number");
        return v;
    } catch (const YAML::Exception&) {
        fail(n, std::string(what) + ": expected a number, got '" + n.Scalar() + "'");
    }
}

// The yaml-cpp conversion decides what counts as a bool, so spellings such as yes/no and on/off
// are accepted besides true/false.
bool readBool(const YAML::Node& n, std::string_view what) {
    if (!n.IsScalar()) fail(n, std::string(what) + ": expected true or false");
    try {
        return n.as<bool>();
    } catch (const YAML::Exception&) {
        fail(n, std::string(what) + ": expected true or false, got '" + n.Scalar() + "'");
    }
}

// An empty value after a colon is a null node, not a scalar, so it is refused here just like an
// empty quoted string.
std::string readName(const YAML::Node& n, std::string_view what) {
    if (!n.IsScalar() || n.Scalar().empty()) fail(n, std::string(what) + ": expected a name");
    return n.Scalar();
}

Vec3 readVec3(const YAML::Node& n, std::string_view what) {
    if (!n.IsSequence() || n.size() != 3) fail(n, std::string(what) + ": expected [x, y, z]");
    return {readFloat(n[0], what), readFloat(n[1], what), readFloat(n[2], what)};
}

// Returns at least one key, with distinct times of 0 or more in ascending order. The file may list
// the times in any order.
std::vector<AnimationKey> readKeys(const YAML::Node& n, const std::string& what) {
    if (!n.IsMap() || n.size() == 0) fail(n, what + ": expected keys as { time: [x, y, z], ... }");
    std::vector<AnimationKey> keys;
    for (auto it = n.begin(); it != n.end(); ++it) {
        AnimationKey k;
        k.time = readFloat(it->first, what + " key time");
        if (k.time < 0) fail(it->first, what + ": key times must be 0 or more");
        // Times are compared as floats, not as text, so 0.5 and 0.50 are the same key time
        // although YAML sees two different keys.
        for (const auto& other : keys)
            if (other.time == k.time) fail(it->first, what + ": two keys at time " + it->first.Scalar());
        k.value = readVec3(it->second, what + " at " + it->first.Scalar());
        keys.push_back(k);
    }
    // readState relies on this order: it takes back().time as the track's last key.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return keys;
}

// Besides returning the state, this grows c.paths and c.channels, which are shared by all states
// of the controller. Track targets are indices into those lists, so entries must not be reordered
// or removed afterwards.
AnimatorState readState(const std::string& name, const YAML::Node& n, bool additiveDefault, AnimatorController& c) {
    const std::string where = "state '" + name + "'";
    checkKeys(n, {"length", "loop", "speed", "tracks", "events"}, where);
    AnimatorState s;
    s.name = name;
    if (n["loop"]) s.clip.loop = readBool(n["loop"], where + ".loop");
    if (n["speed"]) {
        s.speed = readFloat(n["speed"], where + ".speed");
        if (s.speed < 0) fail(n["speed"], where + ".speed: expected 0 or more");
    }
    // Largest key time over all tracks and channels of this state. It is the default clip length
    // and the lower limit for an explicit one.
    float lastKey = 0;
    if (const YAML::Node tracks = n["tracks"]) {
        if (!tracks.IsSequence()) fail(tracks, where + ".tracks: expected a list of tracks");
        // Paths already used in this state. The check runs on the normalised path, so a missing
        // path, "" and "." all count as the same entity.
        std::set<std::string> seen;
        for (const YAML::Node& t : tracks) {
            checkKeys(t, {"path", "additive", "position", "rotation", "scale"}, where + " track");
            AnimationTrack track;
            // Set before the track's own key is read, so a track can switch the controller-wide
            // default either on or off.
            track.additive = additiveDefault;
            if (t["path"]) {
                if (!t["path"].IsScalar()) fail(t["path"], where + " track path: expected a child path");
                track.path = t["path"].Scalar();
                if (track.path == ".") track.path.clear();
            }
            // The entity itself has an empty path, which messages show as "." so that the quotes
            // are not empty.
            const std::string tw = where + " track '" + (track.path.empty() ? "." : track.path) + "'";
            if (!seen.insert(track.path).second) fail(t, tw + ": the path has two tracks in this state");
            if (t["additive"]) track.additive = readBool(t["additive"], tw + ".additive");
            if (t["position"]) track.position = readKeys(t["position"], tw + ".position");
            if (t["rotation"]) track.rotation = readKeys(t["rotation"], tw + ".rotation");
            if (t["scale"]) track.scale = readKeys(t["scale"], tw + ".scale");
            if (track.position.empty() && track.rotation.empty() && track.scale.empty())
                fail(t, tw + ": expected position, rotation or scale keys");
            unsigned mask = 0;
            // Keys are sorted by now, so back() holds the latest time of each non-empty channel.
            for (auto* keys : {&track.position, &track.rotation, &track.scale})
                if (!keys->empty()) lastKey = std::max(lastKey, keys->back().time);
            if (!track.position.empty()) mask |= AnimatorController::kPosition;
            if (!track.rotation.empty()) mask |= AnimatorController::kRotation;
            if (!track.scale.empty()) mask |= AnimatorController::kScale;
            auto found = std::find(c.paths.begin(), c.paths.end(), track.path);
            // Computed before push_back, which may invalidate the iterator. When the path is new,
            // found is the end, so the index equals the old size: with two paths stored, a third
            // gets target 2, exactly where push_back puts it.
            track.target = static_cast<int>(found - c.paths.begin());
            if (found == c.paths.end()) {
                c.paths.push_back(track.path);
                // Channels runs parallel to paths, so both must grow together.
                c.channels.push_back(0);
            }
            // Collects the channels any state animates on this path. If Idle moves Spine and Run
            // rotates it, the entry ends with both the kPosition and kRotation bits.
            c.channels[track.target] |= mask;
            s.clip.tracks.push_back(std::move(track));
        }
    }
    // Without tracks this is 0, and then an event can only be at time 0 unless a length is given.
    s.clip.length = lastKey;
    if (n["length"]) {
        s.clip.length = readFloat(n["length"], where + ".length");
        if (s.clip.length < 0) fail(n["length"], where + ".length: expected 0 or more seconds");
        // A length equal to the last key is accepted, and a longer one extends the clip past it:
        // keys up to 0.6 with length 1.2 give a clip of 1.2 seconds.
        if (s.clip.length < lastKey) fail(n["length"], where + ".length: shorter than its last key");
    }
    // Must come after the length is settled, because each event time is checked against it. Both
    // ends are allowed, so an event may sit exactly at the clip's end.
    if (const YAML::Node events = n["events"]) {
        if (!events.IsSequence()) fail(events, where + ".events: expected a list of { time, method }");
        for (const YAML::Node& e : events) {
            checkKeys(e, {"time", "method"}, where + " event");
            if (!e["time"]) fail(e, where + " event: expected 'time' (seconds from the clip's start)");
            if (!e["method"]) fail(e, where + " event: expected 'method' (a declared method's name)");
            AnimationEvent event;
            event.time = readFloat(e["time"], where + " event time");
            if (event.time < 0 || event.time > s.clip.length) {
                // A stream prints 1.2 as "1.2", where std::to_string would give "1.200000".
                std::ostringstream length;
                length << s.clip.length;
                fail(e["time"], where + " event time: expected 0 to the clip's length (" + length.str() + " s)");
            }
            event.method = readName(e["method"], where + " event method");
            s.clip.events.push_back(std::move(event));
        }
        // The stable sort keeps events with the same time in the order the file lists them.
        std::stable_sort(s.clip.events.begin(), s.clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return s;
}

// Serves two shapes: an entry of the conditions list, and a transition node that carries trigger
// or bool directly. It does not check for unknown keys, so the caller must have done that.
AnimatorCondition readCondition(const YAML::Node& n, const AnimatorController& c, const std::string& where) {
    AnimatorCondition cond;
    if (n["trigger"]) {
        if (n["bool"]) fail(n, where + ": a condition names either a trigger or a bool");
        if (n["equals"]) fail(n["equals"], where + ": 'equals' belongs to a bool condition");
        const std::string name = readName(n["trigger"], where + ".trigger");
        cond.parameter = c.findParameter(name);
        // The index test comes first, because a missing parameter gives a negative index. A
        // parameter of the other kind is also refused, so a trigger cannot be tested as a bool.
        if (cond.parameter < 0 || c.parameters[cond.parameter].kind != AnimatorParameterKind::Trigger)
            fail(n["trigger"], where + ": no trigger parameter '" + name + "'");
    } else if (n["bool"]) {
        const std::string name = readName(n["bool"], where + ".bool");
        cond.parameter = c.findParameter(name);
        if (cond.parameter < 0 || c.parameters[cond.parameter].kind != AnimatorParameterKind::Bool)
            fail(n["bool"], where + ": no bool parameter '" + name + "'");
        // With equals left out the condition waits for true, so { bool: AttackBool } means the
        // same as { bool: AttackBool, equals: true }.
        cond.value = n["equals"] ? readBool(n["equals"], where + ".equals") : true;
    } else {
        fail(n, where + ": expected 'trigger' or 'bool'");
    }
    return cond;
}

// State and parameter names are resolved to indices in c, so both must be complete before the
// first call. The index counts from 0, while messages count transitions from 1.
AnimatorTransition readTransition(const YAML::Node& n, std::size_t index, const AnimatorController& c) {
    const std::string where = "transition " + std::to_string(index + 1);
    checkKeys(n, {"from", "to", "trigger", "bool", "equals", "conditions", "exitTime"}, where);
    AnimatorTransition t;
    if (!n["from"]) fail(n, where + ": expected 'from' (a state, a list of states, or any)");
    if (!n["to"]) fail(n, where + ": expected 'to' (a state)");
    const YAML::Node from = n["from"];
    // In a list, "any" gets no special treatment. It is looked up as a state and fails, since
    // parse reserves that name.
    if (from.IsSequence()) {
        if (from.size() == 0) fail(from, where + ".from: expected at least one state");
        for (const YAML::Node& f : from) {
            const std::string name = readName(f, where + ".from");
            const int s = c.findState(name);
            if (s < 0) fail(f, where + ".from: no state '" + name + "'");
            t.from.push_back(s);
        }
    } else if (const std::string name = readName(from, where + ".from"); name != "any") {
        // Only a name other than "any" reaches this lookup. For "any" the from list stays empty.
        const int s = c.findState(name);
        if (s < 0) fail(from, where + ".from: no state '" + name + "'");
        t.from.push_back(s);
    }
    const std::string to = readName(n["to"], where + ".to");
    t.to = c.findState(to);
    if (t.to < 0) fail(n["to"], where + ".to: no state '" + to + "'");
    // The short form, written directly in the transition, becomes the first condition. Entries of
    // a conditions list are added after it, so a transition may use both.
    if (n["trigger"] || n["bool"]) {
        t.conditions.push_back(readCondition(n, c, where));
    } else if (n["equals"]) {
        // Reached only when neither trigger nor bool is present at this level, where equals has
        // nothing to compare.
        fail(n["equals"], where + ": 'equals' belongs to a bool condition");
    }
    if (const YAML::Node list = n["conditions"]) {
        if (!list.IsSequence()) fail(list, where + ".conditions: expected a list");
        for (const YAML::Node& cn : list) {
            checkKeys(cn, {"trigger", "bool", "equals"}, where + " condition");
            t.conditions.push_back(readCondition(cn, c, where + " condition"));
        }
    }
    // exitTime stays unset when the key is absent, which differs from an explicit 0: the checks
    // below count 0 as an exit time.
    if (n["exitTime"]) {
        t.exitTime = readFloat(n["exitTime"], where + ".exitTime");
        if (*t.exitTime < 0) fail(n["exitTime"], where + ".exitTime: expected 0 or more");
    }
    // Without a condition or an exit time the transition would be taken on every frame.
    if (t.conditions.empty() && !t.exitTime) fail(n, where + ": expected a trigger, a bool or an exitTime");
    if (t.fromAny() && t.conditions.empty()) fail(n, where + ": a transition from any state needs a trigger or a bool");
    return t;
}

// Triggers and bools share one set of names, so a name used in both lists is refused, as is a
// repeat within one list. The message points at the second declaration.
void addParameter(AnimatorController& c, const YAML::Node& at, std::string name, AnimatorParameterKind kind,
                  bool initial) {
    if (c.findParameter(name) >= 0) fail(at, "parameters: '" + name + "' is declared twice");
    c.parameters.push_back({std::move(name), kind, initial});
}

// The order of the sections matters here, not in the file: parameters and states are read first,
// then the default and the transitions, which look them up by name. The first error ends the parse
// by exception and the partly built controller is dropped.
AnimatorControllerRef parse(const YAML::Node& root) {
    if (!root.IsMap()) fail(root, "expected a controller (a map with parameters, default, states, transitions)");
    checkKeys(root, {"additive", "parameters", "default", "states", "transitions"}, "controller");
    auto c = std::make_shared<AnimatorController>();
    const bool additive = root["additive"] ? readBool(root["additive"], "additive") : false;

    if (const YAML::Node params = root["parameters"]) {
        checkKeys(params, {"triggers", "bools"}, "parameters");
        if (const YAML::Node triggers = params["triggers"]) {
            if (!triggers.IsSequence()) fail(triggers, "parameters.triggers: expected a list of names");
            for (const YAML::Node& t : triggers)
                addParameter(*c, t, readName(t, "parameters.triggers"), AnimatorParameterKind::Trigger, false);
        }
        if (const YAML::Node bools = params["bools"]) {
            // The list form gives names only, all starting false. The map form pairs each name
            // with its initial value.
            if (bools.IsSequence()) {
                for (const YAML::Node& b : bools)
                    addParameter(*c, b, readName(b, "parameters.bools"), AnimatorParameterKind::Bool, false);
            } else if (bools.IsMap()) {
                for (auto it = bools.begin(); it != bools.end(); ++it)
                    addParameter(*c, it->first, readName(it->first, "parameters.bools"), AnimatorParameterKind::Bool,
                                 readBool(it->second, "parameters.bools initial value"));
            } else {
                fail(bools, "parameters.bools: expected a list of names or { name: initial value }");
            }
        }
    }

    const YAML::Node states = root["states"];
    if (!states || !states.IsMap() || states.size() == 0)
        fail(states ? states : root, "states: expected at least one state");
    for (auto it = states.begin(); it != states.end(); ++it) {
        const std::string name = readName(it->first, "states");
        // A state called "any" could never be told apart from the keyword in a transition's from.
        if (name == "any") fail(it->first, "states: 'any' is reserved for transitions from every state");
        if (c->findState(name) >= 0) fail(it->first, "states: '" + name + "' is declared twice");
        // A state written as a bare "Idle:" has a null body. An empty map stands in for it, giving
        // a state without tracks and with length 0, where readState would otherwise reject the
        // node.
        const YAML::Node body = it->second.IsNull() ? YAML::Node(YAML::NodeType::Map) : it->second;
        c->states.push_back(readState(name, body, additive, *c));
    }

    if (!root["default"]) fail(root, "expected 'default' (the state that plays first)");
    const std::string def = readName(root["default"], "default");
    // Looked up only after all states are stored, so the default may name any of them, whatever
    // its place in the file.
    c->defaultState = c->findState(def);
    if (c->defaultState < 0) fail(root["default"], "default: no state '" + def + "'");

    if (const YAML::Node transitions = root["transitions"]) {
        if (!transitions.IsSequence()) fail(transitions, "transitions: expected a list");
        // Transitions from any state are put ahead of the others, and each group keeps its file
        // order. Idle to Run, any to Land, Run to Idle is stored as any to Land, Idle to Run, Run
        // to Idle.
        std::vector<AnimatorTransition> any, fromState;
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            // Passes the position in the file, not in the regrouped list, so that "transition 2"
            // in a message is the second one the author wrote.
            AnimatorTransition t = readTransition(transitions[i], i, *c);
            (t.fromAny() ? any : fromState).push_back(std::move(t));
        }
        c->transitions = std::move(any);
        c->transitions.insert(c->transitions.end(), fromState.begin(), fromState.end());
    }
    // Needs the states and the final order of the transitions, so it runs last. Later changes to
    // either would need it again.
    c->indexTransitions();
    return c;
}

}  // namespace

// Returns null with the position and message in error when parsing fails. On success error is left
// untouched, so callers should test the result, not the string.
AnimatorControllerRef controllerFromYaml(const YAML::Node& root, std::string& error) {
    try {
        return parse(root);
    } catch (const ParseError& e) {
        error = located(e.mark, e.message);
    } catch (const YAML::Exception& e) {
        // Covers errors yaml-cpp raises itself that no reader has turned into a ParseError.
        error = located(e.mark, e.msg);
    }
    return nullptr;
}

// Syntax errors are caught here, before there is a document. Errors in the content are handled by
// controllerFromYaml, and both reach the caller in the same form.
AnimatorControllerRef controllerFromText(std::string_view yamlText, std::string& error) {
    YAML::Node root;
    try {
        root = YAML::Load(std::string(yamlText));
    } catch (const YAML::Exception& e) {
        error = located(e.mark, e.msg);
        return nullptr;
    }
    return controllerFromYaml(root, error);
}

}  // namespace host::content
