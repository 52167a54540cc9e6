// The sound files; see sound_files.h.
//
// sounds/effects.yaml: one entry per effect, named as events.yaml names it.
//   launch:
//     volume: 0.5          # peak level of the made samples, 0..1 (default 0.5)
//     voices: 3            # at most this many at once; another start fades out the oldest (1..16, default 4)
//     vary: 0.05           # each start's pitch moves by up to this fraction up or down (0..0.5, default 0)
//     layers:              # played together, each from its own delay
//       - wave: square     # sine, square, triangle, saw or noise
//         pitch: [300, 900]  # Hz: one number, or [start, end] for an exponential sweep over the layer (20..20000)
//         duty: 0.25       # square: fraction of the period spent high (0.01..0.99, default 0.5)
//         delay: 0         # seconds before the layer starts (0..10)
//         attack: 0.005    # seconds to full level, then decay to `sustain` (0..1), hold, release (0..10 each)
//         decay: 0.08
//         sustain: 0
//         hold: 0
//         release: 0.02
//         volume: 1        # against the other layers (0..1)
//         lowpass: 2000    # one-pole low-pass cut-off in Hz (20..20000; absent: none)
//
// sounds/events.yaml: a list of rules, tried in order; the first whose event and fields match plays.
//   - { event: screen, when: { name: WinScreen, shown: true }, sound: win }
//   - { event: shape_launched, when: { side: enemy }, sound: launch, pitch: 0.8, volume: 0.6 }
//   - { event: shape_launched, sound: launch }
//   - { event: damage_tick, when: { count: 0 }, sound: none }      (matches, plays nothing: an exception)
// `event` names a type of the program's trace event table and `when` only fields of that type (anything else is a
// load error at its place); `when` values are compared with the event's fields as the trace writes them; `pitch` is a
// playback speed (0.25..4, default 1), `volume` the level of the start (0..1, default 1).
#include "host/content/sound_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "host/content/library.h"
#include "host/content/yaml_source.h"
#include "host/core/trace_events.h"

namespace host::content {

namespace {

namespace fs = std::filesystem;

/// Reads the fields of one file, each error with its place.
struct Reader {
    const std::string& file;
    Errors& errors;

    void fail(const YAML::Node& n, const std::string& subject, const std::string& message) {
        errors.push_back(errorAt(file, n.Mark(), subject, message));
    }

    /// Reports keys given twice and, unless `anyName`, keys outside `known` (with the closest known one).
    void checkKeys(const YAML::Node& map, const std::string& subject, const std::vector<std::string>& known,
                   bool anyName = false) {
        std::unordered_set<std::string> seen;
        for (const auto& kv : map) {
            const YAML::Node& key = kv.first;
            if (!key.IsScalar()) {
                fail(key, subject, "keys are names");
                continue;
            }
            const std::string& name = key.Scalar();
            if (!seen.insert(name).second) {
                fail(key, subject + "." + name, "duplicate key (already given above)");
            } else if (!anyName && std::find(known.begin(), known.end(), name) == known.end()) {
                const std::string hint = closestName(name, known);
                fail(key, subject + "." + name,
                     hint.empty() ? "unknown key" : "unknown key; did you mean '" + hint + "'?");
            }
        }
    }

    /// The number at `n` within [min, max]; an error naming the range when it is not one.
    bool number(const YAML::Node& n, const std::string& subject, double min, double max, float& out,
                const char* unit = "") {
        double v = 0;
        bool ok = false;
        if (n.IsScalar()) {
            try {
                std::size_t used = 0;
                v = std::stod(n.Scalar(), &used);
                ok = used == n.Scalar().size() && std::isfinite(v) && v >= min && v <= max;
            } catch (const std::exception&) {
            }
        }
        if (ok) {
            out = static_cast<float>(v);
            return true;
        }
        char range[96];
        std::snprintf(range, sizeof range, "a number from %g to %g%s", min, max, unit);
        fail(n, subject, std::string(range) + ", got " + (n.IsScalar() ? "'" + n.Scalar() + "'" : "a list or map"));
        return false;
    }

    /// An optional number field of `map`.
    void optional(const YAML::Node& map, const char* key, const std::string& subject, double min, double max,
                  float& out, const char* unit = "") {
        if (const YAML::Node n = map[key]; n.IsDefined() && !n.IsNull())
            number(n, subject + "." + key, min, max, out, unit);
    }
};

const std::vector<std::pair<std::string, audio::Wave>> kWaves = {{"sine", audio::Wave::Sine},
                                                                 {"square", audio::Wave::Square},
                                                                 {"triangle", audio::Wave::Triangle},
                                                                 {"saw", audio::Wave::Saw},
                                                                 {"noise", audio::Wave::Noise}};

void readLayer(Reader& r, const YAML::Node& n, const std::string& subject, audio::SoundLayer& layer) {
    if (!n.IsMap()) {
        r.fail(n, subject, "a layer: a map with wave, pitch and the envelope's seconds");
        return;
    }
    r.checkKeys(
        n, subject,
        {"wave", "pitch", "duty", "delay", "attack", "decay", "sustain", "hold", "release", "volume", "lowpass"});
    if (const YAML::Node w = n["wave"]; !w.IsDefined()) {
        r.fail(n, subject + ".wave", "a wave is required: sine, square, triangle, saw or noise");
    } else {
        const std::string name = w.IsScalar() ? w.Scalar() : "";
        auto found = std::find_if(kWaves.begin(), kWaves.end(), [&](const auto& kv) { return kv.first == name; });
        if (found != kWaves.end()) {
            layer.wave = found->second;
        } else {
            std::vector<std::string> names;
            for (const auto& kv : kWaves) names.push_back(kv.first);
            const std::string hint = closestName(name, names);
            r.fail(w, subject + ".wave",
                   "sine, square, triangle, saw or noise, got '" + name + "'" +
                       (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
        }
    }
    if (const YAML::Node p = n["pitch"]; p.IsDefined() && !p.IsNull()) {
        if (p.IsSequence()) {
            if (p.size() != 2)
                r.fail(p, subject + ".pitch", "one frequency in Hz, or [start, end] for a sweep");
            else if (r.number(p[0], subject + ".pitch", 20, 20000, layer.pitchStart, " Hz"))
                r.number(p[1], subject + ".pitch", 20, 20000, layer.pitchEnd, " Hz");
        } else if (r.number(p, subject + ".pitch", 20, 20000, layer.pitchStart, " Hz")) {
            layer.pitchEnd = layer.pitchStart;
        }
    }
    r.optional(n, "duty", subject, 0.01, 0.99, layer.duty);
    r.optional(n, "delay", subject, 0, 10, layer.delay, " seconds");
    r.optional(n, "attack", subject, 0, 10, layer.attack, " seconds");
    r.optional(n, "decay", subject, 0, 10, layer.decay, " seconds");
    r.optional(n, "sustain", subject, 0, 1, layer.sustain);
    r.optional(n, "hold", subject, 0, 10, layer.hold, " seconds");
    r.optional(n, "release", subject, 0, 10, layer.release, " seconds");
    r.optional(n, "volume", subject, 0, 1, layer.volume);
    r.optional(n, "lowpass", subject, 20, 20000, layer.lowpass, " Hz");
    if (layer.length() <= 0) r.fail(n, subject, "a layer that lasts: attack, decay, hold and release add up to 0 s");
}

void readEffects(Reader& r, const YAML::Node& doc, audio::SoundBook& book) {
    if (doc.IsNull()) return;
    if (!doc.IsMap()) {
        r.fail(doc, "sounds", "a map from each effect's name to its volume, voices and layers");
        return;
    }
    r.checkKeys(doc, "sounds", {}, true);
    for (const auto& kv : doc) {
        if (!kv.first.IsScalar()) continue;
        const std::string name = kv.first.Scalar();
        if (std::any_of(book.effects.begin(), book.effects.end(), [&](const auto& e) { return e.name == name; }))
            continue;  // reported as a duplicate key above
        const YAML::Node& n = kv.second;
        audio::SoundEffect effect;
        effect.name = name;
        if (!n.IsMap()) {
            r.fail(n, name, "an effect: a map with volume, voices, vary and layers");
            book.effects.push_back(std::move(effect));
            continue;
        }
        r.checkKeys(n, name, {"volume", "voices", "vary", "layers"});
        r.optional(n, "volume", name, 0, 1, effect.volume);
        float voices = static_cast<float>(effect.voices);
        if (const YAML::Node v = n["voices"]; v.IsDefined() && !v.IsNull()) {
            if (r.number(v, name + ".voices", 1, 16, voices) && voices != std::floor(voices))
                r.fail(v, name + ".voices", "a whole number from 1 to 16, got '" + v.Scalar() + "'");
            effect.voices = static_cast<int>(voices);
        }
        r.optional(n, "vary", name, 0, 0.5, effect.vary);
        const YAML::Node layers = n["layers"];
        if (!layers.IsDefined() || layers.IsNull() || !layers.IsSequence() || layers.size() == 0) {
            r.fail(layers.IsDefined() ? layers : n, name + ".layers", "a list of one or more layers");
        } else {
            for (std::size_t i = 0; i < layers.size(); ++i) {
                audio::SoundLayer layer;
                readLayer(r, layers[i], name + ".layers[" + std::to_string(i) + "]", layer);
                effect.layers.push_back(layer);
            }
        }
        book.effects.push_back(std::move(effect));
    }
}

/// Reports each key of `when` that is no field of `type`, with the fields it has.
void checkEventFields(Reader& r, const YAML::Node& when, const std::string& subject, const TraceEventType& type) {
    const std::vector<std::string> fields = type.fieldNames();
    std::string list;
    for (const std::string& f : fields) list += (list.empty() ? "" : ", ") + f;
    for (const auto& kv : when) {
        if (!kv.first.IsScalar()) continue;
        const std::string& key = kv.first.Scalar();
        if (std::find(fields.begin(), fields.end(), key) != fields.end()) continue;
        const std::string hint = closestName(key, fields);
        r.fail(kv.first, subject + "." + key,
               "the event " + std::string(type.name) + " has no field '" + key + "' (" +
                   (list.empty() ? "it has none" : "its fields: " + list) + ")" +
                   (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
    }
}

void readRules(Reader& r, const YAML::Node& doc, audio::SoundBook& book) {
    if (doc.IsNull()) return;
    if (!doc.IsSequence()) {
        r.fail(doc, "events", "a list of rules: { event: NAME, when: { field: value }, sound: EFFECT }");
        return;
    }
    std::vector<std::string> names;
    for (const audio::SoundEffect& e : book.effects) names.push_back(e.name);
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const YAML::Node& n = doc[i];
        const std::string subject = "events[" + std::to_string(i) + "]";
        if (!n.IsMap()) {
            r.fail(n, subject, "a rule: { event: NAME, when: { field: value }, sound: EFFECT }");
            continue;
        }
        r.checkKeys(n, subject, {"event", "when", "sound", "volume", "pitch"});
        audio::SoundRule rule;
        const TraceEventType* type = nullptr;
        if (const YAML::Node e = n["event"]; !e.IsDefined() || !e.IsScalar() || e.Scalar().empty()) {
            r.fail(e.IsDefined() ? e : n, subject + ".event", "the name of a trace event (shape_launched, paint, ...)");
        } else if (type = traceEvents().find(e.Scalar()); !type) {
            const std::string hint = closestName(e.Scalar(), traceEvents().names());
            r.fail(
                e, subject + ".event",
                "no trace event named '" + e.Scalar() + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
        } else {
            rule.event = e.Scalar();
        }
        if (const YAML::Node w = n["when"]; w.IsDefined() && !w.IsNull()) {
            if (!w.IsMap()) {
                r.fail(w, subject + ".when", "a map from field names to the values they must have");
            } else {
                // Field names are checked once the event is known; an unknown event's fields are not guessed at.
                r.checkKeys(w, subject + ".when", {}, true);
                if (type) checkEventFields(r, w, subject + ".when", *type);
                for (const auto& kv : w) {
                    if (!kv.first.IsScalar()) continue;
                    if (!kv.second.IsScalar())
                        r.fail(kv.second, subject + ".when." + kv.first.Scalar(), "one value (a name or a number)");
                    else
                        rule.when.emplace_back(kv.first.Scalar(), kv.second.Scalar());
                }
            }
        }
        if (const YAML::Node s = n["sound"]; !s.IsDefined() || !s.IsScalar()) {
            r.fail(s.IsDefined() ? s : n, subject + ".sound", "the name of an effect of the effects file, or none");
        } else if (s.Scalar() == "none") {
            rule.effect = audio::SoundRule::kSilent;
        } else if (auto found = std::find(names.begin(), names.end(), s.Scalar()); found == names.end()) {
            const std::string hint = closestName(s.Scalar(), names);
            r.fail(s, subject + ".sound",
                   "no effect named '" + s.Scalar() + "'" + (hint.empty() ? "" : "; did you mean '" + hint + "'?"));
        } else {
            rule.effect = static_cast<int>(found - names.begin());
        }
        r.optional(n, "volume", subject, 0, 1, rule.volume);
        r.optional(n, "pitch", subject, 0.25, 4, rule.pitch);
        book.rules.push_back(std::move(rule));
    }
}

bool readBook(const YAML::Node& effects, const std::string& effectsName, const YAML::Node& events,
              const std::string& eventsName, audio::SoundBook& book, Errors& errors) {
    const std::size_t before = errors.size();
    audio::SoundBook read;
    Reader effectsReader{effectsName, errors};
    if (effects.IsDefined()) readEffects(effectsReader, effects, read);
    Reader eventsReader{eventsName, errors};
    if (events.IsDefined()) readRules(eventsReader, events, read);
    if (errors.size() != before) return false;
    book = std::move(read);
    return true;
}

}  // namespace

bool soundBookFromText(const std::string& effects, const std::string& effectsName, const std::string& events,
                       const std::string& eventsName, audio::SoundBook& book, Errors& errors) {
    const std::size_t before = errors.size();
    const YAML::Node e = parseYamlText(effects, effectsName, errors);
    const YAML::Node r = parseYamlText(events, eventsName, errors);
    if (errors.size() != before) return false;
    return readBook(e, effectsName, r, eventsName, book, errors);
}

bool loadSoundBook(const std::string& contentDir, audio::SoundBook& book, Errors& errors) {
    const std::size_t before = errors.size();
    const fs::path dir = fs::path(contentDir) / "sounds";
    auto read = [&](const char* name, std::string& shown) {
        const fs::path file = dir / name;
        std::error_code ec;
        shown = Library::shownPath(file);
        if (!fs::exists(file, ec)) return YAML::Node(YAML::NodeType::Undefined);
        return parseYamlFile(file, shown, errors);
    };
    std::string effectsName, eventsName;
    const YAML::Node effects = read("effects.yaml", effectsName);
    const YAML::Node events = read("events.yaml", eventsName);
    if (errors.size() != before) return false;
    return readBook(effects, effectsName, events, eventsName, book, errors);
}

}  // namespace host::content
