// Trace event types: the name and fields of each kind of trace event, declared once beside the code that writes
// it. Writing through a type checks the field names at compile time:
//   inline constexpr host::TraceEventType combo{"combo", "side, group (`row`, `line`), index, cells", "Wall"};
//   if (host::Trace& t = world().trace(); t.enabled()) t.event<combo>().field("side", "friendly");  // "sidee": error
// The table (`host::traceEvents()`) holds every type the program registered: the host's own from the start, the
// game's as each module registers its components. The sound rules' loader refuses an event or field it lacks, and
// `wallclash --trace-events` prints it as the trace table of docs/architecture.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// One kind of trace event. `fields` lists the field names in the order they are written, comma separated, each
/// with an optional note in parentheses for the notes' table: "side, group (`row`, `line`), cells".
struct TraceEventType {
    std::string_view name;
    std::string_view fields;
    /// Who writes it and when, for the notes' table.
    std::string_view writtenBy;

    /// Calls `f(name, note)` for each field, in order (note without its parentheses; empty when there is none).
    template <class F>
    constexpr void forEachField(F&& f) const {
        std::size_t i = 0;
        const std::size_t n = fields.size();
        while (i < n) {
            while (i < n && fields[i] == ' ') ++i;
            const std::size_t nameStart = i;
            while (i < n && fields[i] != ' ' && fields[i] != ',' && fields[i] != '(') ++i;
            const std::string_view fieldName = fields.substr(nameStart, i - nameStart);
            while (i < n && fields[i] == ' ') ++i;
            std::string_view note;
            if (i < n && fields[i] == '(') {
                const std::size_t noteStart = ++i;
                int depth = 1;
                for (; i < n && depth > 0; ++i) depth += fields[i] == '(' ? 1 : fields[i] == ')' ? -1 : 0;
                note = fields.substr(noteStart, i - noteStart - (depth == 0 ? 1 : 0));
            }
            while (i < n && fields[i] != ',') ++i;
            if (i < n) ++i;
            if (!fieldName.empty()) f(fieldName, note);
        }
    }

    constexpr bool hasField(std::string_view key) const {
        bool found = false;
        forEachField([&](std::string_view name, std::string_view) { found = found || name == key; });
        return found;
    }

    std::vector<std::string> fieldNames() const;
};

/// Every event type the program writes, in registration order.
class TraceEventTable {
public:
    /// Adds `type` (kept by address: a constant of static storage). Adding it again does nothing; another type of
    /// the same name throws std::logic_error.
    void add(const TraceEventType& type);
    /// The type named `name`, or null.
    const TraceEventType* find(std::string_view name) const;
    const std::vector<const TraceEventType*>& all() const { return types_; }
    std::vector<std::string> names() const;
    /// The table as Markdown: `| event | fields | written by |`, one row per type.
    std::string markdown() const;

private:
    std::vector<const TraceEventType*> types_;
};

/// The program's table; it starts with the host's own events (host::events).
TraceEventTable& traceEvents();

namespace events {
// The world's.
inline constexpr TraceEventType scene{"scene", "index, name", "the world, after a build scene is built"};
inline constexpr TraceEventType scene_failed{"scene_failed", "index", "the world, when a build scene fails to load"};
inline constexpr TraceEventType settings{"settings", "key, value, saved", "the world, on every settings write"};
inline constexpr TraceEventType reload_requested{"reload_requested", "index (the active build index)",
                                                 "the world, when F5 (or `requestReload`) asks"};
inline constexpr TraceEventType reloaded{"reloaded", "index, name",
                                         "the world, after a reload built and started the scene"};
inline constexpr TraceEventType reload_failed{"reload_failed", "index, errors (the number of error lines)",
                                              "the world, when a reload found errors; the scene ran on"};
inline constexpr TraceEventType error{"error", "line (every `host::logError` line)",
                                      "the world, while its trace is open"};
// The UI layer's.
inline constexpr TraceEventType focus{"focus", "name (the button's entity)",
                                      "the UI layer, when the keyboard focus moves to a button"};
inline constexpr TraceEventType button{"button", "name (the button's entity), method",
                                       "UiButton, on every click (pointer or script)"};
inline constexpr TraceEventType restart{"restart", "index (the build index loaded again)",
                                        "UiPauseScreen, on its RESTART button"};
inline constexpr TraceEventType quit{"quit", "", "UiPauseScreen, on its QUIT button (where the program can end)"};
// The main loop's and the window's.
inline constexpr TraceEventType fullscreen{
    "fullscreen", "on",
    "the window (headless, its stand-in), when it goes fullscreen or back (frame 0: the stored choice at start-up)"};
inline constexpr TraceEventType first_frame{
    "first_frame", "",
    "the main loop, once, after the run's first frame (in a window, once it is presented); the trace is written out "
    "at once, so the start-up benchmark times the program by it"};
}  // namespace events

}  // namespace host
