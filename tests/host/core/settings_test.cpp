// The settings store: values survive restarts, failed or cut-off writes, and corrupt files are kept aside.
#include "host/core/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/core/log.h"

namespace fs = std::filesystem;

namespace {

// Exercises the settings store against real files in a temporary folder, replacing single file
// operations to make chosen steps fail. Each test builds a Settings on a path, which reads the
// file at once, and then builds a second one on the same path to act as a restart. The file
// operations and the error sink are global, so SetUp and TearDown install and restore them around
// every test. Messages collect in errors, which tests clear between cases so that counts refer to
// one case.
struct SettingsStore : ::testing::Test {
    fs::path dir;
    std::vector<std::string> errors;
    host::LogSink previous;
    void SetUp() override {
        // The process id and test name keep test processes that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("wallclash-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = host::setErrorSink([this](std::string_view l) { errors.emplace_back(l); });
    }
    void TearDown() override {
        // Replaced operations would otherwise carry over into the next test.
        host::settingsFileOps() = host::SettingsFileOps::posix();
        // The installed sink captures this fixture, so it has to go before the fixture does.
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
    // A new object has nothing in memory, so these values can only come from the file.
    host::Settings again(file());
    EXPECT_EQ(again.getInt("LevelNumber"), 5);
    EXPECT_EQ(again.getInt("Other"), -3);
    EXPECT_TRUE(errors.empty());
    // Saves go through a temporary file beside the real one; none may stay behind.
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

// Fails the save at each of its steps in turn, or cuts a write short, and checks what a restart reads back.
TEST_F(SettingsStore, AFailedOrCutOffWriteLeavesTheOldValueOrTheNew) {
    // Listed in the order a save goes through them. Rename is the turning point: a failure up to
    // it leaves 1 on disk, a failure after it finds 2 already in place.
    enum Step { Open, Write, ShortWrite, Fsync, Close, Rename, OpenDir, FsyncDir };
    struct Case {
        Step step;
        int expected;  // what a restart reads: the old value 1 or the new value 2
    } cases[] = {{Open, 1},  {Write, 1},  {ShortWrite, 1}, {Fsync, 1},
                 {Close, 1}, {Rename, 1}, {OpenDir, 2},    {FsyncDir, 2}};
    for (auto c : cases) {
        // The old value must be saved with working operations, before the one under test is
        // replaced.
        host::settingsFileOps() = host::SettingsFileOps::posix();
        fs::remove(file());
        host::Settings(file()).setInt("LevelNumber", 1);
        errors.clear();
        host::SettingsFileOps& ops = host::settingsFileOps();
        int fsyncCalls = 0;
        switch (c.step) {
            case Open:
                // The comma expression sets errno and then returns -1, as the system call does on
                // failure.
                ops.openForWrite = [](const char*) { return errno = EACCES, -1; };
                break;
            case Write:
                ops.write = [](int, const char*, unsigned long) { return errno = ENOSPC, -1L; };
                break;
            case ShortWrite: {
                // The first write stores two bytes, then the disk is full.
                auto real = host::SettingsFileOps::posix().write;
                // The count lives behind a pointer because the lambda's own captures are const,
                // and copies of the lambda must share one count.
                auto calls = std::make_shared<int>(0);
                ops.write = [real, calls](int fd, const char* d, unsigned long) {
                    if ((*calls)++ == 0) return real(fd, d, 2);
                    return errno = ENOSPC, -1L;
                };
                break;
            }
            case Fsync:
                ops.fsync = [](int) { return errno = EIO, -1; };
                break;
            case Close: {
                auto real = host::SettingsFileOps::posix().close;
                // The descriptor is really closed before the error is reported, so the test does
                // not leak it.
                ops.close = [real](int fd) { return real(fd), errno = EIO, -1; };
                break;
            }
            case Rename:
                ops.rename = [](const char*, const char*) { return errno = EROFS, -1; };
                break;
            case OpenDir:
                ops.openDirectory = [](const char*) { return errno = EACCES, -1; };
                break;
            case FsyncDir: {
                auto real = host::SettingsFileOps::posix().fsync;
                // The first fsync is for the temporary file and must succeed, or this case would
                // repeat the Fsync one. The counter is declared inside the loop, so it starts at 0
                // for each case.
                ops.fsync = [real, &fsyncCalls](int fd) {
                    if (++fsyncCalls == 2) return errno = EIO, -1;  // the folder's fsync
                    return real(fd);
                };
                break;
            }
        }
        host::Settings s(file());
        // The save reports failure even in the last two cases, where the new value is readable:
        // without the folder's fsync it is not known to survive a power cut.
        EXPECT_FALSE(s.setInt("LevelNumber", 2)) << c.step;
        EXPECT_EQ(errors.size(), 1u) << c.step;
        host::settingsFileOps() = host::SettingsFileOps::posix();
        errors.clear();
        // A default of -1 tells a lost value apart from both the old 1 and the new 2.
        EXPECT_EQ(host::Settings(file()).getInt("LevelNumber", -1), c.expected) << c.step;
        EXPECT_TRUE(errors.empty()) << c.step << ": " << (errors.empty() ? "" : errors[0]);
        EXPECT_FALSE(fs::exists(file() + ".tmp")) << c.step;
    }
}

TEST_F(SettingsStore, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
    // The second text looks valid but lacks its final newline: it could be the front of a cut-off
    // "LevelNumber=42", so the 4 must not be believed.
    const char* corrupt[] = {"LevelNumber=abc\n", "LevelNumber=4", "=3\n", "garbage\n"};
    for (const char* text : corrupt) {
        // Frees the plain .corrupt name; with an older file there, the next one would be kept
        // under a numbered name.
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
        // The kept copy must match byte for byte, so that nothing the user had is lost.
        EXPECT_EQ(content, text);
        EXPECT_TRUE(s.setInt("LevelNumber", 3));  // the next save starts a fresh file
        EXPECT_EQ(host::Settings(file()).getInt("LevelNumber"), 3);
    }
}

TEST_F(SettingsStore, EachCorruptFileIsKeptUnderItsOwnName) {
    const char* corrupt[] = {"first=\n", "second\n", "third=x\n"};
    const std::string kept[] = {file() + ".corrupt", file() + ".corrupt.1", file() + ".corrupt.2"};
    for (int i = 0; i < 3; ++i) {
        std::ofstream(file(), std::ios::binary) << corrupt[i];
        errors.clear();
        // Building the store is enough to read the file, find it corrupt and move it aside; no
        // value has to be asked for.
        host::Settings s(file());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("kept as '" + kept[i] + "'"), std::string::npos) << errors[0];
    }
    // Read back only after all three were moved, so a later file that overwrote an earlier one
    // would show up here.
    for (int i = 0; i < 3; ++i) {
        std::ifstream in(kept[i], std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), corrupt[i]) << kept[i];
    }
}

// What a store says about trouble: each kind once, and only what is true.
TEST_F(SettingsStore, TroubleIsReportedOnceAndTruthfully) {
    struct Case {
        const char* name;
        const char* fileBefore;  // null: no file yet
        bool folderMissing;
        bool failWrites;
        std::vector<std::string> expectedParts;  // one per expected line
        bool unchangedClaim;                     // whether a line says the previous file is unchanged
    } cases[] = {
        {"write fails, old file", "LevelNumber=1\n", false, true, {"could not save"}, true},
        {"write fails, no file", nullptr, false, true, {"could not save"}, false},
        {"folder missing", nullptr, true, false, {"folder"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::settingsFileOps() = host::SettingsFileOps::posix();
        fs::remove(file());
        if (c.fileBefore) std::ofstream(file(), std::ios::binary) << c.fileBefore;
        // For the missing folder the path leads through 'absent', which is never created.
        std::string path = c.folderMissing ? (dir / "absent" / "settings.txt").string() : file();
        if (c.failWrites) host::settingsFileOps().openForWrite = [](const char*) { return errno = EACCES, -1; };
        errors.clear();
        host::Settings s(path);
        // False in all three rows, so both calls below must report failure.
        bool writes = !c.failWrites && !c.folderMissing;
        EXPECT_EQ(s.setInt("LevelNumber", 7), writes);
        EXPECT_EQ(s.setInt("LevelNumber", 8), writes);  // a second failure adds no line
        // A failed save does not undo the change in memory: this run goes on with 8.
        EXPECT_EQ(s.getInt("LevelNumber"), 8);
        ASSERT_EQ(errors.size(), c.expectedParts.size());
        for (std::size_t i = 0; i < errors.size(); ++i) {
            EXPECT_NE(errors[i].find(c.expectedParts[i]), std::string::npos) << errors[i];
            // The claim must appear when there was a file to keep and be missing when there was
            // none, so the check compares presence with the flag.
            EXPECT_EQ(errors[i].find("previous file is unchanged") != std::string::npos, c.unchangedClaim) << errors[i];
        }
    }
}

TEST_F(SettingsStore, ALaterKeyWinsOverAnEarlierOne) {
    std::ofstream(file(), std::ios::binary) << "LevelNumber=1\nOther=2\nLevelNumber=3\n";
    host::Settings s(file());
    EXPECT_EQ(s.getInt("LevelNumber"), 3);
    EXPECT_EQ(s.getInt("Other"), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("lines 1 and 3"), std::string::npos) << errors[0];
}

}  // namespace
