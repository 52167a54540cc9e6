// The error log; see log.h.
#include "host/core/log.h"

#include <cstdio>
#include <utility>

namespace host {

namespace {
// Built on first use, so logging works even during another file's static initialisation.
LogSink& sink() {
    static LogSink s;
    return s;
}
LogSink& tap() {
    static LogSink t;
    return t;
}
}  // namespace

void logError(std::string_view line) {
    // Runs before the sink check, whose early return would skip it.
    if (tap()) tap()(line);
    if (sink()) {
        sink()(line);
        return;
    }
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

void logInfo(std::string_view line) { std::printf("%.*s\n", static_cast<int>(line.size()), line.data()); }

LogSink setErrorSink(LogSink s) { return std::exchange(sink(), std::move(s)); }

LogSink setErrorTap(LogSink t) { return std::exchange(tap(), std::move(t)); }

}  // namespace host
