// The settings store: integers by key in a small text file ("key=value" lines). Every write replaces the file
// atomically, so a crash or a full disk leaves the old file or the new one, never a mix, and two games running
// on one file take turns and keep each other's keys.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace host {

/// The key the window reads every frame: 1 keeps it fullscreen, 0 windowed (F11 and the game's settings write it).
inline constexpr const char* kFullscreenKey = "Fullscreen";

class Settings {
public:
    /// Reads path if it exists. A corrupt file (or one over kMaxSettingsFileBytes) is kept aside under the first
    /// free name of "<path>.corrupt", "<path>.corrupt.1", ..., one error line names it, and the store starts from
    /// defaults. A file that exists but cannot be read (no permission, a folder, a FIFO) is logged, the store
    /// starts from defaults and never writes the file. A key given twice is logged once and the later value is
    /// used; a folder that cannot be written is logged once.
    explicit Settings(std::string path);
    /// A store that keeps values in memory only (tests, headless runs without a settings folder).
    Settings() = default;

    int getInt(const std::string& key, int fallback = 0) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    /// Stores and writes through: under a lock on the folder the file is read again and the keys this store has
    /// set go over it, so another game's keys saved meanwhile stay (and are read from then on). A failed write
    /// leaves the old file intact and returns false; the first failure logs one line, later ones stay quiet until
    /// a write succeeds again.
    bool setInt(const std::string& key, int value);
    const std::string& path() const { return path_; }
    /// Called after every setInt with the key, the value and whether the write succeeded (the world's trace).
    using WriteObserver = std::function<void(const std::string& key, int value, bool saved)>;
    void observeWrites(WriteObserver observer) { observer_ = std::move(observer); }

private:
    void load();
    bool save();
    /// Reads the file into `values` (left alone when there is none); false when it must not be written.
    bool readInto(std::map<std::string, int>& values, bool reportRepeats);
    std::string path_;
    std::map<std::string, int> values_;
    std::set<std::string> written_;  // keys set by this store, which win over the file's at a save
    bool unreadable_ = false;        // the file exists but could not be read: never replaced
    unsigned long tmpCounter_ = 0;
    WriteObserver observer_;
    bool saveFailureReported_ = false;
};

/// A settings file larger than this is corrupt (it is kept aside, never read whole).
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

enum class SettingsRead { Missing, Read, Unreadable, Corrupt };
/// Reads a settings file's text; Corrupt (too large) and Unreadable come with the reason in `problem`.
SettingsRead readSettingsFile(const std::string& path, std::string& text, std::string& problem);
/// Parses a settings file's text; false with the first problem ("line 3 is cut short"). Repeated keys are
/// described in `repeats`, the last value kept.
bool parseSettings(const std::string& text, std::map<std::string, int>& out, std::string& problem,
                   std::string& repeats);

/// The file operations a save makes, replaceable so tests can fail or cut off a write at any point.
/// Each returns what the POSIX call it stands for returns.
struct SettingsFileOps {
    std::function<int(const char* path)> openForWrite;  // open(O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW)
    std::function<long(int fd, const char* data, unsigned long size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> openDirectory;  // open(O_RDONLY | O_DIRECTORY)
    std::function<int(int fd)> lock;                     // flock(LOCK_EX), released by closing the fd
    static SettingsFileOps posix();
};
/// The operations every Settings uses; tests swap them and put back posix().
SettingsFileOps& settingsFileOps();

}  // namespace host
