// The settings store; see settings.h. A save locks the folder (flock) so two running games take turns, reads the
// file again and merges this store's own writes over it, writes a temporary file of a fresh name beside the real
// one (created exclusively, never through a symlink), flushes and fsyncs it, renames it over the old file and
// fsyncs the folder, checking every step.
#include "host/core/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "host/core/file_read.h"
#include "host/core/log.h"

namespace host {

SettingsFileOps SettingsFileOps::posix() {
    SettingsFileOps ops;
    // Exclusive: a file (or a symlink) already at the name is never opened, so a save writes only its own file.
    ops.openForWrite = [](const char* p) {
        return ::open(p, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    };
    ops.write = [](int fd, const char* d, unsigned long n) { return static_cast<long>(::write(fd, d, n)); };
    ops.fsync = [](int fd) { return ::fsync(fd); };
    ops.close = [](int fd) { return ::close(fd); };
    ops.rename = [](const char* a, const char* b) { return ::rename(a, b); };
    ops.openDirectory = [](const char* p) { return ::open(p, O_RDONLY | O_DIRECTORY | O_CLOEXEC); };
    ops.lock = [](int fd) {
        int r;
        while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        return r;
    };
    return ops;
}

// One table for the process, handed out by mutable reference: a replaced entry takes effect in the
// later saves of every Settings object.
SettingsFileOps& settingsFileOps() {
    static SettingsFileOps ops = SettingsFileOps::posix();
    return ops;
}

namespace {

// "a.cfg" gives ".", "/a.cfg" gives "/" and "/x/a.cfg" gives "/x".
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Parses "key=value" lines. Every line, the last included, ends in a newline: a file cut short is corrupt.
// A key given again replaces the earlier value; `repeats` describes each such key.
}  // namespace

bool parseSettings(const std::string& text, std::map<std::string, int>& out, std::string& problem,
                   std::string& repeats) {
    std::map<std::string, int, std::less<>> firstLine;
    std::size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size()) {
        ++lineNo;
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            problem = "line " + std::to_string(lineNo) + " is cut short";
            return false;
        }
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        if (line.empty()) continue;
        auto eq = line.find('=');
        if (eq == 0 || eq == std::string_view::npos) {
            problem = "line " + std::to_string(lineNo) + " is not key=value";
            return false;
        }
        int value = 0;
        auto digits = line.substr(eq + 1);
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || digits.empty()) {
            problem = "line " + std::to_string(lineNo) + " has no integer value";
            return false;
        }
        std::string key(line.substr(0, eq));
        auto [first, isNew] = firstLine.try_emplace(key, lineNo);
        if (!isNew)
            repeats +=
                (repeats.empty() ? "" : ", ") + ("key '" + key + "' twice (lines " + std::to_string(first->second) +
                                                 " and " + std::to_string(lineNo) + ")");
        out[key] = value;
    }
    return true;
}

namespace {
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
}  // namespace

SettingsRead readSettingsFile(const std::string& path, std::string& text, std::string& problem) {
    switch (readFileCapped(path, kMaxSettingsFileBytes, text, problem)) {
        case FileRead::Read:
            return SettingsRead::Read;
        case FileRead::Missing:
            return SettingsRead::Missing;
        case FileRead::TooLarge:
            return SettingsRead::Corrupt;
        case FileRead::NotRegular:
        case FileRead::Failed:
            break;
    }
    return SettingsRead::Unreadable;
}

Settings::Settings(std::string path) : path_(std::move(path)) { load(); }

bool Settings::readInto(std::map<std::string, int>& values, bool reportRepeats) {
    std::string text, problem, repeats;
    SettingsRead read = readSettingsFile(path_, text, problem);
    if (read == SettingsRead::Missing) return true;  // no file yet: defaults
    if (read == SettingsRead::Unreadable) {
        // The player's progress may be in there: it is never replaced by a file of defaults.
        unreadable_ = true;
        logError("settings: cannot read '" + path_ + "' (" + problem +
                 "); using defaults for this run, and the file is left as it is (nothing will be saved)");
        saveFailureReported_ = true;
        return false;
    }
    std::map<std::string, int> parsed;
    if (read == SettingsRead::Read && parseSettings(text, parsed, problem, repeats)) {
        values = std::move(parsed);
        if (reportRepeats && !repeats.empty())
            logError("settings: '" + path_ + "' gives " + repeats + "; the last one is used");
        return true;
    }
    // A kept copy is never replaced: each corrupt file gets the first free name.
    std::string aside = path_ + ".corrupt";
    for (int n = 1; exists(aside); ++n) aside = path_ + ".corrupt." + std::to_string(n);
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        logError("settings: '" + path_ + "' is corrupt (" + problem + "); kept as '" + aside + "', using defaults");
        return true;
    }
    logError("settings: '" + path_ + "' is corrupt (" + problem + ") and could not be kept aside as '" + aside + "' (" +
             std::strerror(errno) + "); using defaults, and the file is left as it is");
    unreadable_ = true;
    saveFailureReported_ = true;
    return false;
}

void Settings::load() {
    std::string folder = folderOf(path_);
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        logError("settings: the folder '" + folder + "' cannot be written (" + std::strerror(errno) +
                 "); progress will not be saved");
        saveFailureReported_ = true;  // every save would fail the same way
    }
    readInto(values_, true);
}

int Settings::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool Settings::setInt(const std::string& key, int value) {
    values_[key] = value;
    written_.insert(key);
    const bool saved = save();
    if (observer_) observer_(key, value, saved);
    return saved;
}

bool Settings::save() {
    if (path_.empty()) return true;
    SettingsFileOps& ops = settingsFileOps();
    std::string tmp;

    // A store that cannot write says so once; it speaks again only after a save has worked.
    auto report = [&](const std::string& line) {
        if (!saveFailureReported_) logError(line);
        saveFailureReported_ = true;
        return false;
    };
    if (unreadable_) return report("settings: '" + path_ + "' could not be read, so it is not written either");
    int dir = -1;
    auto fail = [&](const char* step, int fd) {
        int err = errno;
        if (fd >= 0) ops.close(fd);
        if (!tmp.empty()) ::unlink(tmp.c_str());
        if (dir >= 0) ops.close(dir);  // and with it the lock
        return report("settings: could not save '" + path_ + "' (" + step + ": " + std::strerror(err) + "); " +
                      (exists(path_) ? "the previous file is unchanged" : "nothing was saved"));
    };

    // The folder is both the lock two running games share and, after the rename, what must reach the disk.
    dir = ops.openDirectory(folderOf(path_).c_str());
    if (dir < 0) return fail("open the folder", -1);
    if (ops.lock(dir) != 0) return fail("lock", -1);
    // Another game may have saved since: its keys stay, this store's own writes go over them.
    std::map<std::string, int> onDisk;
    if (!readInto(onDisk, false)) {
        ops.close(dir);
        return false;
    }
    for (const std::string& k : written_) onDisk[k] = values_[k];
    values_ = std::move(onDisk);
    std::string text;
    for (auto& [k, v] : values_) text += k + "=" + std::to_string(v) + "\n";

    // A fresh name each time, so two writers never share a temporary file.
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path_ + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++tmpCounter_);
        fd = ops.openForWrite(tmp.c_str());
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        int err = errno;
        tmp.clear();  // not ours: never unlinked
        errno = err;
        return fail("open", -1);
    }
    std::size_t done = 0;
    while (done < text.size()) {
        long n = ops.write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return fail("write", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    if (ops.fsync(fd) != 0) return fail("fsync", fd);
    if (ops.close(fd) != 0) return fail("close", -1);
    if (ops.rename(tmp.c_str(), path_.c_str()) != 0) return fail("rename", -1);
    tmp.clear();
    // The rename is only durable once the folder's entry is on disk.
    bool synced = ops.fsync(dir) == 0;
    int err = errno;
    bool closed = ops.close(dir) == 0;
    if (!synced || !closed)
        return report("settings: saved '" + path_ + "' but could not sync its folder (" + std::strerror(err) + ")");
    saveFailureReported_ = false;
    return true;
}

}  // namespace host
