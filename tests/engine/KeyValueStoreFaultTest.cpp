// The save file meets trouble while the game has it open: removed, replaced, damaged in place,
// made read-only, or its disk full. The game plays on, keeps what it wrote and logs one line.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <functional>

#include "KeyValueStoreTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace fs = std::filesystem;
using ectest::LogCapture;
using kvtest::TempDir;

namespace {

// The mode decides what happens to a file already there: out alone empties or creates it, while
// out with in writes over its first 9000 bytes and keeps the rest. The bytes follow a fixed
// pattern (3, 10, 17, ...), so each run writes the same ones.
void WriteGarbage(const fs::path& file, std::ios::openmode mode) {
    std::ofstream out(file, std::ios::binary | mode);
    for (int i = 0; i < 9000; ++i) out.put(static_cast<char>(i * 7 + 3));
}

// A session's worth of writes before the fault, then more after it.
void PlayBefore(ec::KeyValueStore& store) {
    // Keys k0 to k19 and "level" make 21 entries, the number that the expected log lines of the
    // removal cases quote.
    for (int i = 0; i < 20; ++i) store.SetInt("k" + std::to_string(i), i);
    store.SetString("level", "5");
}
// "level" goes first on purpose: it overwrites an entry, so a store that rebuilds its file at this
// write has 21 entries whether it counts before or after it. "coins" is new and would make them
// 22.
void PlayAfter(ec::KeyValueStore& store) {
    store.SetString("level", "6");
    store.SetInt("coins", 77);
}
// 22 is the 21 entries from before the fault plus "coins". "k3" stands for what was written before
// the fault and not touched since; the default of -1 tells a lost entry from a stored number.
void ExpectEverything(ec::KeyValueStore& store) {
    EXPECT_EQ(store.GetString("level"), "6");
    EXPECT_EQ(store.GetInt("coins", -1), 77);
    EXPECT_EQ(store.GetInt("k3", -1), 3);
    EXPECT_EQ(store.Entries().size(), 22u);
}

// One way to harm the save while the store has it open. The text in logLine is matched as a part
// of the logged line, so it can leave out paths and names that change from run to run.
struct FileFault {
    const char* name;
    std::function<void(const fs::path&)> apply;
    const char* logLine;  // what the one line says; null: the store heals it without a word
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileFault; without it a failing case would be shown as raw bytes.
void PrintTo(const FileFault& fault, std::ostream* os) {
    *os << fault.name;
}

class SaveFileFault : public ::testing::TestWithParam<FileFault> {};

// The fault falls between two groups of writes to one open store. The inner block then closes that
// store, so the second half reads what the file holds and not what the first store had in memory.
TEST_P(SaveFileFault, NothingWrittenIsLost) {
    const FileFault& fault = GetParam();
    TempDir dir;
    const fs::path file = dir / "save.db";
    ec::Log::SetStderr(false);
    {
        LogCapture log;
        auto store = ec::SqliteKeyValueStore::Open(file);
        PlayBefore(*store);
        fault.apply(file);
        PlayAfter(*store);
        ExpectEverything(*store);
        // Reading the values back is not enough, since a store may serve them from memory; this
        // asks that the writes after the fault were stored as well.
        EXPECT_FALSE(store->HasUnsavedChanges());
        if (fault.logLine) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(fault.logLine), std::string::npos) << log.lines[0];
        } else {
            // The message after << is evaluated only when the check fails, and then there is a
            // first line to show.
            EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        }
    }
    LogCapture log;
    auto again = ec::SqliteKeyValueStore::Open(file);
    EXPECT_TRUE(again->persistent());
    ExpectEverything(*again);
    // A silent second open shows that the file was left whole, with nothing more to repair or move
    // aside.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheGameRuns, SaveFileFault,
    ::testing::Values(
        FileFault{"Removed", [](const fs::path& f) { fs::remove(f); },
                  "was removed while the game ran; wrote the game's 21 entries into a new one"},
        FileFault{"RemovedWithItsJournal",
                  [](const fs::path& f) {
                      // On POSIX systems an open file outlives its name, so writes through the old
                      // handle would still succeed and vanish at the close. The store has to
                      // notice that the path no longer leads to its file.
                      fs::remove(f);
                      fs::remove(f.string() + "-wal");
                  },
                  "was removed while the game ran; wrote the game's 21 entries into a new one"},
        FileFault{"ReplacedWithGarbage",
                  [](const fs::path& f) {
                      // Removing first makes the garbage a new file under the old name. Writing
                      // over the existing one would be the last case of this list, which the store
                      // heals without a word.
                      fs::remove(f);
                      WriteGarbage(f, std::ios::out);
                  },
                  "was replaced while the game ran; moved the new file aside as "},
        // The journal holds every page of a save this small, and folds them back in.
        FileFault{"TruncatedToNothing", [](const fs::path& f) { fs::resize_file(f, 0); }, nullptr},
        FileFault{"TruncatedByHalf",
                  [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, nullptr},
        FileFault{"OverwrittenWithGarbage",
                  [](const fs::path& f) { WriteGarbage(f, std::ios::out | std::ios::in); },
                  nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SaveFileFault, AReplacingFileIsKeptAsItWas) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    ec::Log::SetStderr(false);
    LogCapture log;
    auto store = ec::SqliteKeyValueStore::Open(file);
    PlayBefore(*store);
    fs::remove(file);
    WriteGarbage(file, std::ios::out);
    PlayAfter(*store);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string line = log.lines[0];
    const std::string marker = "moved the new file aside as ";
    const size_t at = line.find(marker);
    ASSERT_NE(at, std::string::npos) << line;
    // Takes what stands between the marker and the next semicolon. The result is used as a path
    // just as it was logged, so the line has to name the file in a form that can be opened from
    // here.
    const std::string aside =
        line.substr(at + marker.size(), line.find(';', at) - at - marker.size());
    EXPECT_EQ(fs::file_size(aside), 9000u) << aside;
    EXPECT_FALSE(fs::exists(aside + "-wal")) << "the game's own journal is not paired with it";
}

// RLIMIT_FSIZE stands in for a full disk: no file may grow past the limit.
class FullDisk {
public:
    // The signal is ignored before the limit drops, because by default a write past the limit ends
    // the process; ignored, the write fails with an error instead. Only the soft limit changes, so
    // it can be raised again without privileges. It holds for the whole process.
    FullDisk() {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit tight = previous_;
        tight.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FullDisk() { Free(); }
    // Runs once, though both the test and the destructor call it. The limit goes back before the
    // signal handler, so that no write can meet the low limit with the default action in place.
    void Free() {
        if (freed_) return;
        freed_ = true;
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool freed_ = false;
};

TEST(SaveFileFault, AFullDiskKeepsTheChangesAndStoresThemOnceThereIsRoom) {
    // The rounds differ in what follows the return of free space: another write, which must bring
    // the kept changes along, or nothing but the close, which then has to store them itself.
    for (const bool freedDuringPlay : {true, false}) {
        SCOPED_TRACE(freedDuringPlay ? "room again during play" : "room again only at the close");
        TempDir dir;
        const fs::path file = dir / "save.db";
        ec::Log::SetStderr(false);
        {
            LogCapture log;
            auto store = ec::SqliteKeyValueStore::Open(file);
            PlayBefore(*store);
            {
                FullDisk full;
                PlayAfter(*store);
                // A second change to "coins" while nothing can be stored. It replaces the first
                // one, so two changes are waiting, "level" and "coins", and not three.
                store->SetInt("coins", 78);
                EXPECT_TRUE(store->HasUnsavedChanges());
                EXPECT_EQ(store->GetString("level"), "6") << "the game reads what it wrote";
                EXPECT_EQ(store->GetInt("coins", -1), 78);
                ASSERT_EQ(log.lines.size(), 1u) << "one line however many writes fail";
                EXPECT_NE(log.lines[0].find("Could not save 'level': "), std::string::npos)
                    << log.lines[0];
                EXPECT_NE(log.lines[0].find("keeping this session's changes in memory until they "
                                            "can be saved"),
                          std::string::npos)
                    << log.lines[0];
                // Both rounds free the disk here, since the store is closed after this block and
                // needs the room by then.
                full.Free();
                if (freedDuringPlay) {
                    // This write succeeds and takes the waiting ones with it. The logged count of
                    // 2 covers those kept in memory, without "keys".
                    store->SetInt("keys", 2);
                    EXPECT_FALSE(store->HasUnsavedChanges());
                    ASSERT_EQ(log.lines.size(), 2u);
                    EXPECT_EQ(log.lines[1],
                              "Saving works again: stored the 2 change(s) kept in memory");
                }
            }
        }
        auto again = ec::SqliteKeyValueStore::Open(file);
        EXPECT_EQ(again->GetString("level"), "6");
        EXPECT_EQ(again->GetInt("coins", -1), 78);
        EXPECT_EQ(again->GetInt("k3", -1), 3);
        EXPECT_EQ(again->HasKey("keys"), freedDuringPlay);
    }
}

TEST(SaveFileFault, MadeReadOnlyWhilePlayingKeepsTheSessionAndTheNextOneReadsIt) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    fs::permissions(dir.path(), fs::perms::all);  // the unprivileged child works in it
    int status = 0;
    // Root may write to read-only files, so the store runs in an unprivileged child. A failed
    // check there would not reach this process, so the child sends its findings as "name=value"
    // lines and the parent does the checking.
    const std::string report = kvtest::RunUnprivileged(
        [&](int fd) {
            ec::Log::SetStderr(false);
            std::string r;
            {
                LogCapture log;
                auto store = ec::SqliteKeyValueStore::Open(file);
                PlayBefore(*store);
                ::chmod(file.c_str(), 0444);
                PlayAfter(*store);
                r += "lines=" + std::to_string(log.lines.size()) + "\n";
            }
            LogCapture log;
            // The first store is closed by now, so this open is the first to meet the new
            // permissions.
            auto again = ec::SqliteKeyValueStore::Open(file);
            r += "level=" + again->GetString("level") + "\n";
            r += "coins=" + std::to_string(again->GetInt("coins", -1)) + "\n";
            r += "persistent=" + std::to_string(again->persistent()) + "\n";
            r += "open_lines=" + std::to_string(log.lines.size()) + "\n";
            if (!log.lines.empty()) r += "open_line=" + log.lines[0] + "\n";
            kvtest::WriteAll(fd, r);
        },
        status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // The open file takes its writes whatever its permissions say now.
    EXPECT_NE(report.find("lines=0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("level=6\n"), std::string::npos) << report;
    EXPECT_NE(report.find("coins=77\n"), std::string::npos) << report;
    EXPECT_NE(report.find("persistent=0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("open_lines=1\n"), std::string::npos) << report;
    EXPECT_NE(
        report.find("cannot be written (the file is read-only); playing on with what it holds"),
        std::string::npos)
        << report;
}

}  // namespace
