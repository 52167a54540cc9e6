// The error log: one line per error, on standard error. Tests may capture the lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace host {

/// Writes one line to standard error (and to the capture sink, when one is set).
void logError(std::string_view line);
/// Writes one informational line to standard output.
void logInfo(std::string_view line);

/// Replaces where error lines go; pass an empty function to restore standard error. Returns the previous sink.
using LogSink = std::function<void(std::string_view)>;
LogSink setErrorSink(LogSink sink);
/// Also hands every error line to `tap` (the trace), wherever the line goes; empty removes it. Returns the
/// previous tap.
LogSink setErrorTap(LogSink tap);

}  // namespace host
