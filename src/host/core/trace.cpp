// Trace: JSON lines, buffered; see trace.h.
#include "host/core/trace.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/core/log.h"

namespace host {

namespace {
/// Bytes gathered before a write: large enough that a busy frame costs no system call.
constexpr std::size_t kFlushAt = 64 * 1024;
}  // namespace

// ---- TraceLine

TraceLine::TraceLine(Trace& trace) : trace_(trace), serial_(trace.lineSerial_) {}

TraceLine::~TraceLine() {
    if (trace_.lineOpen_ && trace_.lineSerial_ == serial_) trace_.endLine();
}

std::string& TraceLine::out() { return trace_.buffer_; }

void TraceLine::key(std::string_view k) {
    // A leading comma is always right here, because begin() has already written frame, t and event
    // into the object.
    out() += ',';
    Trace::appendQuoted(out(), k);
    out() += ':';
}

// Slots are reused from event to event and the vector only grows, so after a five-field event a
// three-field one fills the first three and heardCount_ hides the rest. Clearing the value matters
// because the number and list overloads append to it. The pointer holds until the next call, which
// may reallocate the vector.
std::string* TraceLine::heard(std::string_view k) {
    Trace& t = trace_;
    if (t.listeners_.empty()) return nullptr;
    if (t.heardCount_ == t.heardFields_.size()) t.heardFields_.emplace_back();
    TraceField& f = t.heardFields_[t.heardCount_++];
    f.key.assign(k);
    f.value.clear();
    return &f.value;
}

TraceLine& TraceLine::field(std::string_view k, std::string_view value) {
    // Without a file the buffer must stay untouched: flush() returns early then, so nothing would
    // empty it.
    if (trace_.file_) {
        key(k);
        Trace::appendQuoted(out(), value);
    }
    if (std::string* v = heard(k)) v->assign(value);
    return *this;
}

TraceLine& TraceLine::field(std::string_view k, bool value) {
    const char* text = value ? "true" : "false";
    if (trace_.file_) {
        key(k);
        out() += text;
    }
    if (std::string* v = heard(k)) v->assign(text);
    return *this;
}

TraceLine& TraceLine::field(std::string_view k, long long value) {
    if (trace_.file_) {
        key(k);
        out() += std::to_string(value);
    }
    if (std::string* v = heard(k)) *v += std::to_string(value);
    return *this;
}

TraceLine& TraceLine::field(std::string_view k, double value) {
    if (trace_.file_) {
        key(k);
        Trace::appendNumber(out(), value);
    }
    if (std::string* v = heard(k)) Trace::appendNumber(*v, value);
    return *this;
}

namespace {
void appendList(std::string& out, const std::vector<int>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}
}  // namespace

TraceLine& TraceLine::field(std::string_view k, const std::vector<int>& values) {
    if (trace_.file_) {
        key(k);
        appendList(out(), values);
    }
    if (std::string* v = heard(k)) appendList(*v, values);
    return *this;
}

// ---- Trace

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string& error) {
    close();
    // Cleared after close(), which may itself record a failure of the previous file; path_ still
    // names that file until the new one is open.
    writeError_.clear();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the trace '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    refreshEnabled();
    return true;
}

void Trace::close() {
    if (!file_) return;
    flush();
    std::FILE* f = file_;
    // Dropped after flush(), which needs it, and before fclose, so an event raised while logging a
    // failed close cannot be buffered for a file that is gone. An earlier write error is kept over
    // the close's.
    file_ = nullptr;
    refreshEnabled();
    if (std::fclose(f) != 0 && writeError_.empty()) failed(errno);
}

void Trace::addListener(TraceListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
    refreshEnabled();
}

void Trace::removeListener(TraceListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
    // With the last listener gone and no file open, this turns enabled() off.
    refreshEnabled();
}

void Trace::begin(std::string_view name) {
    if (lineOpen_) endLine();  // a builder that outlived its statement (see TraceLine)
    lineOpen_ = true;
    ++lineSerial_;
    if (file_) {
        buffer_ += "{\"frame\":";
        buffer_ += std::to_string(time_.frameCount);
        buffer_ += ",\"t\":";
        appendNumber(buffer_, time_.time);
        buffer_ += ",\"event\":";
        appendQuoted(buffer_, name);
    }
    if (!listeners_.empty()) {
        heardName_.assign(name);
        heardCount_ = 0;
    }
}

void Trace::endLine() {
    // Cleared first, so that a begin() reached from the flush or a listener below does not end
    // this line a second time.
    lineOpen_ = false;
    if (file_) {
        buffer_ += "}\n";
        if (buffer_.size() >= kFlushAt) flush();
    }
    if (listeners_.empty()) return;
    const TraceEventView view{heardName_, std::span<const TraceField>(heardFields_.data(), heardCount_)};
    // Indexed rather than iterated, since a listener added during a call may reallocate the
    // vector.
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->onTraceEvent(view);
}

void Trace::flush() {
    if (!file_ || buffer_.empty()) return;
    // After a first failure the empty() test stops here, so later flushes write nothing and just
    // discard the buffer, which keeps it from growing for the rest of the run.
    const bool written = writeError_.empty() &&
                         std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() &&
                         std::fflush(file_) == 0;
    const int err = errno;
    const bool firstFailure = !written && writeError_.empty();
    // Emptied before failed() logs, so an error event raised by that logging lands in a fresh
    // buffer instead of behind text already handed to fwrite.
    buffer_.clear();
    if (firstFailure) failed(err);  // its error line goes into the buffer, and nowhere once failed
}

void Trace::failed(int err) {
    // Set before logging: a flush() caused by the error line then sees the failure and neither
    // writes nor reports again.
    writeError_ = "cannot write the trace '" + path_ + "': " + std::strerror(err);
    logError(writeError_);
}

void Trace::appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {  // JSON has no infinities or NaN
        out += "null";
        return;
    }
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.4f", value);
    std::string_view text(buf, static_cast<std::size_t>(n > 0 ? n : 0));
    while (text.size() > 1 && text.back() == '0') text.remove_suffix(1);
    // The loop above stops at the point, so 13.5330 gives 13.533, 2.0000 gives "2." and then 2
    // here, and 100.0000 keeps its whole-number zeros. A tiny negative such as -0.00001 prints as
    // -0.0000, shrinks to -0 and becomes 0 below.
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    if (text == "-0") text = "0";
    out += text;
}

namespace {
/// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xc3 means 2, 0xe2 means 3. Continuation bytes (0x80 to
    // 0xbf) and 0xc0, 0xc1 and anything above 0xf4 cannot start a sequence and give 0, as does a
    // sequence cut off by the end of the text.
    std::size_t n = c >= 0xf0 ? (c <= 0xf4 ? 4 : 0) : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
    return n;
}
}  // namespace

void Trace::appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else if (c < 0x80) {
                    out += text[i];
                } else if (std::size_t n = utf8Length(text, i)) {
                    out.append(text.substr(i, n));
                    // The loop's own ++i steps over the last byte of the sequence.
                    i += n - 1;
                } else {
                    // Just one byte is consumed, so scanning resumes at the next: 0xe2 0x82 at the
                    // end of the text becomes two replacement marks.
                    out += "\\ufffd";  // a stray byte: the line stays valid UTF-8
                }
        }
    }
    out += '"';
}

}  // namespace host
