// The settings store: values survive restarts, failed or cut-off writes, and corrupt files are kept aside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/core/log.h"
#include "host/core/settings.h"

namespace fs = std::filesystem;

namespace {

struct SettingsStore : ::testing::Test {
    fs::path dir;
    std::vector<std::string> errors;
    host::LogSink previous;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wallclash-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = host::setErrorSink([this](std::string_view l) { errors.emplace_back(l); });
    }
    void TearDown() override {
        host::settingsFileOps() = host::SettingsFileOps::posix();
        host::setErrorSink(std::move(previous));
        fs::remove_all(dir);
    }
    std::string file() const { return (dir / "settings.txt").string(); }
};

TEST_F(SettingsStore, ValuesSurviveARestart) {
    {
        host::Settings s(file());
        EXPECT_EQ(s.getInt("LevelNumber", 1), 1);
        EXPECT_TRUE(s.setInt("LevelNumber", 5));
        EXPECT_TRUE(s.setInt("Other", -3));
    }
    host::Settings again(file());
    EXPECT_EQ(again.getInt("LevelNumber"), 5);
    EXPECT_EQ(again.getInt("Other"), -3);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

// Fails the save at each of its steps in turn, or cuts a write short, and checks what a restart reads back.
TEST_F(SettingsStore, AFailedOrCutOffWriteLeavesTheOldValueOrTheNew) {
    enum Step { Open, Write, ShortWrite, Fsync, Close, Rename, OpenDir, FsyncDir };
    struct Case {
        Step step;
        int expected;  // what a restart reads: the old value 1 or the new value 2
    } cases[] = {{Open, 1}, {Write, 1}, {ShortWrite, 1}, {Fsync, 1},
                 {Close, 1}, {Rename, 1}, {OpenDir, 2}, {FsyncDir, 2}};
    for (auto c : cases) {
        host::settingsFileOps() = host::SettingsFileOps::posix();
        fs::remove(file());
        host::Settings(file()).setInt("LevelNumber", 1);
        errors.clear();
        host::SettingsFileOps& ops = host::settingsFileOps();
        int fsyncCalls = 0;
        switch (c.step) {
            case Open: ops.openForWrite = [](const char*) { return errno = EACCES, -1; }; break;
            case Write: ops.write = [](int, const char*, unsigned long) { return errno = ENOSPC, -1L; }; break;
            case ShortWrite: {
                // The first write stores two bytes, then the disk is full.
                auto real = host::SettingsFileOps::posix().write;
                auto calls = std::make_shared<int>(0);
                ops.write = [real, calls](int fd, const char* d, unsigned long) {
                    if ((*calls)++ == 0) return real(fd, d, 2);
                    return errno = ENOSPC, -1L;
                };
                break;
            }
            case Fsync: ops.fsync = [](int) { return errno = EIO, -1; }; break;
            case Close: {
                auto real = host::SettingsFileOps::posix().close;
                ops.close = [real](int fd) { return real(fd), errno = EIO, -1; };
                break;
            }
            case Rename: ops.rename = [](const char*, const char*) { return errno = EROFS, -1; }; break;
            case OpenDir: ops.openDirectory = [](const char*) { return errno = EACCES, -1; }; break;
            case FsyncDir: {
                auto real = host::SettingsFileOps::posix().fsync;
                ops.fsync = [real, &fsyncCalls](int fd) {
                    if (++fsyncCalls == 2) return errno = EIO, -1;  // the folder's fsync
                    return real(fd);
                };
                break;
            }
        }
        host::Settings s(file());
        EXPECT_FALSE(s.setInt("LevelNumber", 2)) << c.step;
        EXPECT_EQ(errors.size(), 1u) << c.step;
        host::settingsFileOps() = host::SettingsFileOps::posix();
        errors.clear();
        EXPECT_EQ(host::Settings(file()).getInt("LevelNumber", -1), c.expected) << c.step;
        EXPECT_TRUE(errors.empty()) << c.step << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_FALSE(fs::exists(file() + ".tmp")) << c.step;
    }
}

TEST_F(SettingsStore, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
    const char* corrupt[] = {"LevelNumber=abc\n", "LevelNumber=4", "=3\n", "garbage\n"};
    for (const char* text : corrupt) {
        fs::remove(file() + ".corrupt");
        std::ofstream(file(), std::ios::binary) << text;
        errors.clear();
        host::Settings s(file());
        EXPECT_EQ(s.getInt("LevelNumber", 1), 1) << text;
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_NE(errors[0].find("corrupt"), std::string::npos);
        EXPECT_FALSE(fs::exists(file()));
        std::ifstream kept(file() + ".corrupt", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(content, text);
        EXPECT_TRUE(s.setInt("LevelNumber", 3));  // the next save starts a fresh file
        EXPECT_EQ(host::Settings(file()).getInt("LevelNumber"), 3);
    }
}

}  // namespace
