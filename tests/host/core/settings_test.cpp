// The settings store: values survive restarts, failed or cut-off writes, and corrupt files are kept aside; a file
// it cannot read is never replaced, a save writes no file but its own, and two games on one file keep both's keys.
#include "host/core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/core/log.h"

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
    /// The names in the folder besides the settings file (a left-over temporary file shows here).
    std::vector<std::string> others() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "settings.txt") out.push_back(e.path().filename().string());
        return out;
    }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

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
    EXPECT_TRUE(others().empty());
}

// Fails the save at each of its steps in turn, or cuts a write short, and checks what a restart reads back.
TEST_F(SettingsStore, AFailedOrCutOffWriteLeavesTheOldValueOrTheNew) {
    enum Step { Open, Write, ShortWrite, Fsync, Close, Rename, OpenDir, FsyncDir };
    struct Case {
        Step step;
        int expected;  // what a restart reads: the old value 1 or the new value 2
    } cases[] = {{Open, 1},  {Write, 1},  {ShortWrite, 1}, {Fsync, 1},
                 {Close, 1}, {Rename, 1}, {OpenDir, 1},    {FsyncDir, 2}};
    for (auto c : cases) {
        host::settingsFileOps() = host::SettingsFileOps::posix();
        fs::remove(file());
        host::Settings(file()).setInt("LevelNumber", 1);
        errors.clear();
        host::SettingsFileOps& ops = host::settingsFileOps();
        int fsyncCalls = 0;
        switch (c.step) {
            case Open:
                ops.openForWrite = [](const char*) { return errno = EACCES, -1; };
                break;
            case Write:
                ops.write = [](int, const char*, unsigned long) { return errno = ENOSPC, -1L; };
                break;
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
            case Fsync:
                ops.fsync = [](int) { return errno = EIO, -1; };
                break;
            case Close: {
                auto real = host::SettingsFileOps::posix().close;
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
        EXPECT_TRUE(others().empty()) << c.step;
    }
}

TEST_F(SettingsStore, CorruptFileIsKeptAsideAndDefaultsAreUsed) {
    const std::string huge(host::kMaxSettingsFileBytes + 1, '\n');  // read whole, it could be any size
    const std::string corrupt[] = {"LevelNumber=abc\n", "LevelNumber=4", "=3\n", "garbage\n", huge};
    for (const std::string& text : corrupt) {
        fs::remove(file() + ".corrupt");
        std::ofstream(file(), std::ios::binary) << text;
        errors.clear();
        host::Settings s(file());
        EXPECT_EQ(s.getInt("LevelNumber", 1), 1) << text.substr(0, 20);
        ASSERT_EQ(errors.size(), 1u) << text.substr(0, 20);
        EXPECT_NE(errors[0].find("corrupt"), std::string::npos);
        EXPECT_FALSE(fs::exists(file()));
        std::ifstream kept(file() + ".corrupt", std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(kept)), {});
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

// What is at the path but cannot be read (a folder, a FIFO, a file without permission) is reported and left
// exactly as it was: the progress it may hold is never replaced by a file of defaults.
TEST_F(SettingsStore, AFileThatCannotBeReadIsReportedAndNeverWritten) {
    enum Kind { Folder, Fifo, NoPermission };
    for (Kind kind : {Folder, Fifo, NoPermission}) {
        SCOPED_TRACE(kind);
        fs::remove_all(file());
        if (kind == Folder) fs::create_directory(file());
        if (kind == Fifo) {
            ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
        }
        if (kind == NoPermission) {
            if (::geteuid() == 0) continue;  // root reads it anyway
            std::ofstream(file()) << "LevelNumber=9\n";
            fs::permissions(file(), fs::perms::none);
        }
        const auto typeBefore = fs::symlink_status(file()).type();
        errors.clear();
        host::Settings s(file());
        EXPECT_EQ(s.getInt("LevelNumber", 1), 1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("cannot read"), std::string::npos) << errors[0];
        EXPECT_FALSE(s.setInt("LevelNumber", 2));
        EXPECT_EQ(s.getInt("LevelNumber"), 2);  // kept for this run
        EXPECT_EQ(errors.size(), 1u) << "the failed saves add nothing to the report";
        EXPECT_EQ(fs::symlink_status(file()).type(), typeBefore);
        EXPECT_TRUE(others().empty());
        if (kind == NoPermission) {
            fs::permissions(file(), fs::perms::owner_read);
            EXPECT_EQ(readAll(file()), "LevelNumber=9\n");
        }
    }
}

// Symlinks planted where a save might put its temporary file lead nowhere: the file they point to is untouched.
TEST_F(SettingsStore, ASaveWritesNoFileButItsOwn) {
    const std::string victim = (dir / "victim").string();
    std::ofstream(victim) << "precious\n";
    fs::create_symlink(victim, file() + ".tmp");
    for (int n = 1; n <= 5; ++n)
        fs::create_symlink(victim, file() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(n));
    host::Settings s(file());
    EXPECT_TRUE(s.setInt("LevelNumber", 4));
    EXPECT_TRUE(s.setInt("LevelNumber", 5));
    EXPECT_EQ(readAll(victim), "precious\n");
    EXPECT_EQ(readAll(file()), "LevelNumber=5\n");
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// Two games on one file, each writing its own key over and over: every save works, the file always parses, and
// both keys end with their last values.
TEST_F(SettingsStore, TwoGamesOnOneFileKeepEachOthersKeys) {
    {
        host::Settings a(file()), b(file());
        EXPECT_TRUE(a.setInt("A", 1));
        EXPECT_TRUE(b.setInt("B", 2));
        EXPECT_TRUE(a.setInt("A", 3));
        EXPECT_EQ(a.getInt("B"), 2);  // read back at the save
        EXPECT_EQ(readAll(file()), "A=3\nB=2\n");
    }
    constexpr int kRounds = 60;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            host::Settings s(file());
            bool allSaved = true;
            for (int round = 1; round <= kRounds; ++round) {
                allSaved = s.setInt("Game" + std::to_string(c), round) && allSaved;
                std::map<std::string, int> seen;
                std::string text, problem, repeats;
                host::readSettingsFile(file(), text, problem);
                if (!host::parseSettings(text, seen, problem, repeats)) allSaved = false;
            }
            ::_exit(allSaved ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or the file did not parse";
    }
    host::Settings after(file());
    EXPECT_EQ(after.getInt("Game0"), kRounds);
    EXPECT_EQ(after.getInt("Game1"), kRounds);
    EXPECT_EQ(after.getInt("A"), 3);
    EXPECT_TRUE(others().empty());
}

}  // namespace
