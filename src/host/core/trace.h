// Trace: the run seen from outside, one JSON object per line per game event (`--trace PATH`):
//   {"frame":812,"t":13.533,"event":"combo","side":"friendly","group":"row","index":2,"cells":[2,5,8]}
// Every line starts with the frame number and the game time. Lines gather in memory and reach the file in
// large writes (and at once after an error line). A closed trace costs one branch per event site, and no text
// is built for it:
//   if (host::Trace& t = world().trace(); t.enabled()) t.event("paint").field("cell", 3).field("side", "enemy");
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/time.h"

namespace host {

class Trace;

/// One line being written; it ends (the closing brace) when the builder goes, at the end of the statement.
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
    explicit TraceLine(Trace& trace) : trace_(trace) {}
    std::string& out();
    void key(std::string_view key);
    Trace& trace_;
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
    bool enabled() const { return file_ != nullptr; }

    /// Starts a line for the named event; call only when enabled().
    TraceLine event(std::string_view name);
    /// Writes the buffered lines to the file.
    void flush();

    /// `text` as a JSON string, quotes included (control characters, quotes and backslashes escaped).
    static void appendQuoted(std::string& out, std::string_view text);
    /// `value` with up to four decimals, trailing zeros dropped; null when it is not finite.
    static void appendNumber(std::string& out, double value);

private:
    friend class TraceLine;
    void endLine();

    const Time& time_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    std::string path_;
};

}  // namespace host
