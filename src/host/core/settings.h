// The settings store: integers by key in a small text file ("key=value" lines). Every write replaces the file
// atomically, so a crash or a full disk leaves the old file or the new one, never a mix.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace host {

/// The key the window reads every frame: 1 keeps it fullscreen, 0 windowed (F11 and the game's settings write it).
inline constexpr const char* kFullscreenKey = "Fullscreen";

class Settings {
public:
    /// Reads path if it exists. A corrupt file is kept aside under the first free name of "<path>.corrupt",
    /// "<path>.corrupt.1", ..., one error line names it, and the store starts from defaults. A key given twice
    /// is logged once and the later value is used; a folder that cannot be written is logged once.
    explicit Settings(std::string path);
    /// A store that keeps values in memory only (tests, headless runs without a settings folder).
    Settings() = default;

    int getInt(const std::string& key, int fallback = 0) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    /// Stores and writes through. A failed write leaves the old file intact and returns false; the first
    /// failure logs one line, later ones stay quiet until a write succeeds again.
    bool setInt(const std::string& key, int value);
    const std::string& path() const { return path_; }
    /// Called after every setInt with the key, the value and whether the write succeeded (the world's trace).
    using WriteObserver = std::function<void(const std::string& key, int value, bool saved)>;
    void observeWrites(WriteObserver observer) { observer_ = std::move(observer); }

private:
    void load();
    bool save();
    std::string path_;
    std::map<std::string, int> values_;
    WriteObserver observer_;
    bool saveFailureReported_ = false;
};

/// The file operations a save makes, replaceable so tests can fail or cut off a write at any point.
/// Each returns what the POSIX call it stands for returns.
struct SettingsFileOps {
    std::function<int(const char* path)> openForWrite;  // open(O_WRONLY | O_CREAT | O_TRUNC)
    std::function<long(int fd, const char* data, unsigned long size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> openDirectory;  // open(O_RDONLY | O_DIRECTORY)
    static SettingsFileOps posix();
};
/// The operations every Settings uses; tests swap them and put back posix().
SettingsFileOps& settingsFileOps();

}  // namespace host
