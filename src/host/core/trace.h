// Trace: the run seen from outside, one JSON object per line per game event (`--trace PATH`):
//   {"frame":812,"t":13.533,"event":"combo","side":"friendly","group":"row","index":2,"cells":[2,5,8]}
// Every line starts with the frame number and the game time. Lines gather in memory and reach the file in
// large writes (and at once after an error line). Listeners (the sound player) get each event too, with its
// fields as text, when the line ends. A trace with no file and no listener costs one branch per event site, and
// no text is built for it. Events are written through their types (trace_events.h), whose field names the
// compiler checks:
//   if (host::Trace& t = world().trace(); t.enabled()) t.event<events::paint>().field("cell", 3).field("side",
//   "enemy");
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/time.h"
#include "host/core/trace_events.h"

namespace host {

class Trace;

/// One field of an event as a listener sees it: the value as the trace writes it, without JSON quotes
/// (`friendly`, `3`, `0.25`, `true`, `[2,5,8]`).
struct TraceField {
    std::string key;
    std::string value;
};

/// An event as a listener sees it, valid during the call only.
struct TraceEventView {
    std::string_view name;
    std::span<const TraceField> fields;
    /// The value of field `key`; null when the event has none.
    const std::string* field(std::string_view key) const {
        for (const TraceField& f : fields)
            if (f.key == key) return &f.value;
        return nullptr;
    }
};

/// Receives every event written to the trace, whether or not a file is open.
class TraceListener {
public:
    virtual ~TraceListener() = default;
    virtual void onTraceEvent(const TraceEventView& event) = 0;
};

/// One line being written; it ends (the closing brace) when the builder goes, at the end of the statement, or
/// when the next line begins, whichever comes first: clang 14 (the browser build's) keeps the temporaries of a
/// statement with a consteval call (a typed line's field names) alive to the end of the enclosing block.
class TraceLine {
public:
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;
    ~TraceLine();

    TraceLine& field(std::string_view key, std::string_view value);
    TraceLine& field(std::string_view key, const char* value) { return field(key, std::string_view(value)); }
    TraceLine& field(std::string_view key, const std::string& value) { return field(key, std::string_view(value)); }
    TraceLine& field(std::string_view key, bool value);
    TraceLine& field(std::string_view key, int value) { return field(key, static_cast<long long>(value)); }
    TraceLine& field(std::string_view key, long value) { return field(key, static_cast<long long>(value)); }
    TraceLine& field(std::string_view key, long long value);
    /// Written with up to four decimals, trailing zeros dropped.
    TraceLine& field(std::string_view key, double value);
    TraceLine& field(std::string_view key, const std::vector<int>& values);

private:
    friend class Trace;
    template <const TraceEventType&>
    friend class TypedTraceLine;
    explicit TraceLine(Trace& trace);
    std::string& out();
    void key(std::string_view key);
    /// The listeners' copy of the field being written (its value cleared), or null when none listens.
    std::string* heard(std::string_view key);
    Trace& trace_;
    std::uint64_t serial_;  // which of the trace's lines this is
};

/// A field name of event type `E`, checked when the program compiles: a name the type does not list does not
/// compile ("call to consteval function ... is not a constant expression").
template <const TraceEventType& E>
struct TraceFieldName {
    template <std::size_t N>
    consteval TraceFieldName(const char (&text)[N]) : name(text, N - 1) {
        if (!E.hasField(name)) throw "not a field of this trace event: add it to the event's type";
    }
    std::string_view name;
};

/// A line of event type `E`: the fields it may have, each a TraceFieldName of the type.
template <const TraceEventType& E>
class TypedTraceLine {
public:
    template <class V>
    TypedTraceLine& field(TraceFieldName<E> key, const V& value) {
        line_.field(key.name, value);
        return *this;
    }

private:
    friend class Trace;
    explicit TypedTraceLine(Trace& trace) : line_(trace) {}
    TraceLine line_;
};

class Trace {
public:
    /// A closed trace reading the frame number and game time from `time` (the world's, which outlives it).
    explicit Trace(const Time& time) : time_(time) {}
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Opens (truncates) the file; false with the reason in `error`.
    bool open(const std::string& path, std::string& error);
    /// Writes what is buffered and closes the file.
    void close();
    /// Set once a write, a flush or the close failed ("cannot write the trace 'PATH': No space left on device");
    /// the failure is logged when it happens and nothing more is written.
    const std::string& writeError() const { return writeError_; }
    /// True when a file is open or a listener is attached: only then do event sites build their lines.
    bool enabled() const { return enabled_; }
    /// True when a file is open.
    bool isOpen() const { return file_ != nullptr; }

    /// `listener` gets every event from now until removed; it must be removed before it goes.
    void addListener(TraceListener& listener);
    void removeListener(TraceListener& listener);

    /// Starts a line of event type `E`; call only when enabled().
    template <const TraceEventType& E>
    TypedTraceLine<E> event() {
        begin(E.name);
        return TypedTraceLine<E>(*this);
    }
    /// Starts a line for an event by name, its fields unchecked: for replaying recorded events (the sound tests).
    TraceLine untypedEvent(std::string_view name) {
        begin(name);
        return TraceLine(*this);
    }
    /// Writes the buffered lines to the file.
    void flush();

    /// `text` as a JSON string, quotes included (control characters, quotes and backslashes escaped).
    static void appendQuoted(std::string& out, std::string_view text);
    /// `value` with up to four decimals, trailing zeros dropped; null when it is not finite.
    static void appendNumber(std::string& out, double value);

private:
    friend class TraceLine;
    template <const TraceEventType&>
    friend class TypedTraceLine;
    void begin(std::string_view name);
    void endLine();
    void failed(int err);

    const Time& time_;
    void refreshEnabled() { enabled_ = file_ != nullptr || !listeners_.empty(); }

    std::FILE* file_ = nullptr;
    bool enabled_ = false;  // file_ or a listener: the one branch every event site pays
    std::string buffer_;
    std::string path_;
    std::string writeError_;
    std::vector<TraceListener*> listeners_;  // not owned: each removes itself before it goes
    // The event being written, for the listeners; the strings keep their capacity from event to event.
    std::string heardName_;
    std::vector<TraceField> heardFields_;
    std::size_t heardCount_ = 0;
    std::uint64_t lineSerial_ = 0;  // the line begun last
    bool lineOpen_ = false;         // ... and not yet ended
};

}  // namespace host
