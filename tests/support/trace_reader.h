// Test support: reading a trace (`--trace`, one flat JSON object per line) back into events whose fields are
// kept as text: strings unescaped, numbers, booleans and lists as written ("[0,1,2]").
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct TraceEvent {
    std::map<std::string, std::string> fields;
    /// The field's text, or "" when the event has none.
    std::string operator[](const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    std::string kind() const { return (*this)["event"]; }
};

namespace detail {
/// Reads a JSON string starting at the quote at s[i]; leaves i after the closing quote. \u escapes below 0x80
/// become their character, others stay as written.
inline std::string readString(const std::string& s, std::size_t& i) {
    std::string out;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned long code = std::stoul(s.substr(i + 1, 4), nullptr, 16);
                if (code < 0x80)
                    out += static_cast<char>(code);
                else
                    out += "\\u" + s.substr(i + 1, 4);
                i += 4;
                break;
            }
            default:
                out += c;  // \" \\ \/
        }
    }
    ++i;
    return out;
}
}  // namespace detail

/// Parses one trace line; an empty event when the line is not a flat object.
inline TraceEvent parseTraceLine(const std::string& line) {
    TraceEvent e;
    std::size_t i = line.find('{');
    if (i == std::string::npos) return e;
    ++i;
    while (i < line.size() && line[i] != '}') {
        if (line[i] == ',' || line[i] == ' ') {
            ++i;
            continue;
        }
        if (line[i] != '"') return {};
        std::string key = detail::readString(line, i);
        if (i >= line.size() || line[i] != ':') return {};
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            value = detail::readString(line, i);
        } else {
            const char close = line[i] == '[' ? ']' : 0;
            std::size_t start = i;
            while (i < line.size() && (close ? line[i] != close : line[i] != ',' && line[i] != '}')) ++i;
            if (close) ++i;
            value = line.substr(start, i - start);
        }
        e.fields[key] = value;
    }
    return e;
}

/// Every event of a trace file, in order.
inline std::vector<TraceEvent> readTrace(const std::string& path) {
    std::vector<TraceEvent> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(parseTraceLine(line));
    return out;
}

/// The events of one kind.
inline std::vector<TraceEvent> eventsOf(const std::vector<TraceEvent>& trace, const std::string& kind) {
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : trace)
        if (e.kind() == kind) out.push_back(e);
    return out;
}

}  // namespace testing_support
