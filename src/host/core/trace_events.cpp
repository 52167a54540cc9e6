// The trace event table; see trace_events.h.
#include "host/core/trace_events.h"

#include <stdexcept>

namespace host {

std::vector<std::string> TraceEventType::fieldNames() const {
    std::vector<std::string> out;
    forEachField([&](std::string_view n, std::string_view) { out.emplace_back(n); });
    return out;
}

void TraceEventTable::add(const TraceEventType& type) {
    if (const TraceEventType* known = find(type.name)) {
        // A second constant with identical fields and writer counts as the same type; the one
        // registered first stays in the table. Differing text under one name throws, since find()
        // could return just one of them.
        if (known == &type || (known->fields == type.fields && known->writtenBy == type.writtenBy)) return;
        throw std::logic_error("two trace event types named '" + std::string(type.name) + "'");
    }
    // Stored only after the name check, so names in the table are unique and find() has at most
    // one match.
    types_.push_back(&type);
}

const TraceEventType* TraceEventTable::find(std::string_view name) const {
    for (const TraceEventType* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

std::vector<std::string> TraceEventTable::names() const {
    std::vector<std::string> out;
    for (const TraceEventType* t : types_) out.emplace_back(t->name);
    return out;
}

std::string TraceEventTable::markdown() const {
    std::string out = "| event | fields | written by |\n|---|---|---|\n";
    for (const TraceEventType* t : types_) {
        std::string fields;
        t->forEachField([&](std::string_view name, std::string_view note) {
            // A field "index (the active build index)" becomes the name in backticks followed by
            // its note in parentheses; the separator goes before every field but the first.
            if (!fields.empty()) fields += ", ";
            fields += "`" + std::string(name) + "`";
            if (!note.empty()) fields += " (" + std::string(note) + ")";
        });
        // Reached by types with an empty field list, such as quit.
        if (fields.empty()) fields = "(none)";
        out += "| `" + std::string(t->name) + "` | " + fields + " | " + std::string(t->writtenBy) + " |\n";
    }
    return out;
}

TraceEventTable& traceEvents() {
    // Built on the first call, so a module registering its types during static initialisation
    // still finds the host's events already in place, ahead of its own.
    static TraceEventTable table = [] {
        TraceEventTable t;
        for (const TraceEventType* type :
             {&events::scene, &events::scene_failed, &events::settings, &events::reload_requested, &events::reloaded,
              &events::reload_failed, &events::error, &events::focus, &events::button, &events::restart, &events::quit,
              &events::fullscreen, &events::first_frame})
            t.add(*type);
        return t;
    }();
    return table;
}

}  // namespace host
