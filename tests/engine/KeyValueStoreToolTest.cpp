// The save tool and the save's failure handling, end to end through the emberclutch binary.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "KeyValueStoreTestSupport.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// A code of -1 means the child did not exit by itself, for example because a signal ended it.
// RunGame's child also uses 90 when it cannot give up root and 91 when the binary cannot be
// started, so these are not answers from the tool.
struct Result {
    int code = -1;
    std::string out, err;
};

// Reads in binary so that the bytes come back unchanged. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs emberclutch with `args`, as an ordinary user when `unprivileged` (see RunUnprivileged).
Result RunGame(const std::vector<std::string>& args, bool unprivileged = false) {
    // Output goes to files and not to pipes, so the child can write any amount while the parent
    // just waits for it. The directory goes away on return, after both files have been read into
    // the result.
    kvtest::TempDir io;
    const auto outPath = io / "out", errPath = io / "err";
    // Both files are opened before the fork, because mkdtemp makes a directory for its owner
    // alone. A child that has become user 65534 could not open them there, but it can write
    // through descriptors it inherited.
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        // The group has to change first: once the user is no longer root, setgid would be refused.
        // A test run that is not root skips this and keeps its own user.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        std::vector<char*> argv;
        std::string exe = EC_EMBERCLUTCH_EXE;
        argv.push_back(exe.data());
        // argv holds pointers into exe and copy, so both must stay alive and unchanged up to
        // execv. The strings are all copied before the first pointer is taken, and execv needs the
        // closing null.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only when execv fails. _exit leaves without running the exit handlers and static
        // destructors of the test process that the fork duplicated.
        _exit(91);
    }
    close(outFd);
    close(errFd);
    int status = 0;
    waitpid(pid, &status, 0);
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
}

// Counts matching lines, not matches, so a text found twice in one line counts once. Comparing
// with 1 catches a message that is repeated as well as one that is missing.
int Lines(const std::string& text, const std::string& containing) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) n += line.find(containing) != std::string::npos;
    return n;
}

// Each command is a process of its own, so a value seen by a later command must have gone through
// the save file.
TEST(SaveTool, SetsShowsGetsAndWipes) {
    kvtest::TempDir dir;
    const std::string save = (dir / "save.db").string();
    EXPECT_EQ(RunGame({"save", "set", "level_total", "int", "12", "--save", save}).code, 0);
    EXPECT_EQ(
        RunGame({"save", "set", "player_egg_level", "float", "0.31999999", "--save", save}).code,
        0);
    // 5000000000 does not fit a 32-bit int, whose largest value is 2147483647; as text it keeps
    // every digit.
    EXPECT_EQ(RunGame({"save", "set", "currency_main", "text", "5000000000", "--save", save}).code,
              0);

    const Result show = RunGame({"save", "show", "--save", save});
    EXPECT_EQ(show.code, 0);
    // Rows are expected in key order: currency_main was set last but is listed first.
    EXPECT_EQ(show.out,
              "currency_main\ttext\t5000000000\n"
              "level_total\tint\t12\n"
              "player_egg_level\tfloat\t0.32\n");  // 0.31999999 is the float nearest 0.32
    const Result get = RunGame({"save", "get", "level_total", "--save", save});
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "12\n");
    // A missing key gives 1, which callers can tell from the 2 given for bad arguments in the next
    // test.
    EXPECT_EQ(RunGame({"save", "get", "missing", "--save", save}).code, 1);

    EXPECT_EQ(RunGame({"save", "wipe", "--save", save}).code, 0);
    EXPECT_EQ(RunGame({"save", "show", "--save", save}).out, "");
}

TEST(SaveTool, RefusesBadArgumentsWithoutTouchingTheSave) {
    kvtest::TempDir dir;
    const std::string save = (dir / "save.db").string();
    // Among these are trailing junk after a number, an int above 2147483647, a float that is not
    // finite, an unknown type, and commands that lack a value or a key.
    const std::vector<std::vector<std::string>> bad = {
        {"save", "set", "k", "int", "12x"},
        {"save", "set", "k", "int", "3000000000"},
        {"save", "set", "k", "float", "nan"},
        {"save", "set", "k", "float", ""},
        {"save", "set", "k", "double", "1"},
        {"save", "set", "k", "int"},
        {"save", "get"},
        {"save", "frobnicate"},
    };
    // Each entry is copied because the save option is appended to it. The shortest becomes four
    // items long, {save, get, --save, path}, which is why the message checks the size before it
    // reads args[4].
    for (auto args : bad) {
        args.push_back("--save");
        args.push_back(save);
        EXPECT_EQ(RunGame(args).code, 2) << args[1] << " " << (args.size() > 4 ? args[4] : "");
    }
    // One check after the loop is enough, since a save created by any of the runs would still be
    // there.
    EXPECT_FALSE(fs::exists(save));
}

// Every file under `dir`, with its size and a hash of its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Folders get an entry too, so a newly made empty one shows up as a difference. The hashes are
    // only compared within one run of the test, as std::hash need not give the same value in
    // another process.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string bytes = e.is_regular_file() ? Slurp(e.path()) : "<dir>";
        files[e.path().lexically_relative(dir).string()] =
            std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// Reading a save changes nothing: no folder, no new save, nothing moved aside or switched.
TEST(SaveTool, ShowAndGetNeverChangeAFile) {
    // make is a plain function pointer, so the lambdas below must not capture anything.
    struct Case {
        const char* name;
        void (*make)(const fs::path& save);
        int code;
        const char* err;  // what stderr must contain
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, 1, "no save at "},
        {"random bytes",
         [](const fs::path& save) {
             // The fixed seed gives the same bytes on every run, and the cast keeps the low byte
             // of each number.
             std::mt19937 rng(3);
             std::ofstream out(save, std::ios::binary);
             for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(rng()));
         },
         1, "cannot be read (it is not a database)"},
        {"foreign database",
         [](const fs::path& save) {
             // This one is a valid SQLite file with a table of its own, so being a database is not
             // enough to be accepted as a save.
             sqlite3* db = nullptr;
             sqlite3_open(save.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         },
         1, "cannot be read"},
        {"good save",
         [](const fs::path& save) { ec::SqliteKeyValueStore::Open(save)->SetInt("keys", 4); }, 0,
         ""},
    };
    for (const auto& c : cases) {
        for (const char* command : {"show", "get"}) {
            SCOPED_TRACE(std::string(c.name) + " / " + command);
            kvtest::TempDir dir;
            const fs::path save = dir / "sub" / "save.db";
            // The missing case is recognised by its function, so it has to stay first in the
            // array. Its folder is not created either, which lets the snapshot reveal a command
            // that makes one.
            if (c.make != cases[0].make) {
                fs::create_directories(save.parent_path());
                c.make(save);
            }
            const auto before = Snapshot(dir.path());
            std::vector<std::string> args = {"save", command};
            if (std::string(command) == "get") args.push_back("keys");
            args.insert(args.end(), {"--save", save.string()});
            const Result r = RunGame(args);
            EXPECT_EQ(r.code, c.code) << r.err;
            // find with an empty text returns 0, so the good save passes here whatever stderr
            // holds.
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            if (c.code == 1) {
                EXPECT_NE(r.err.find(save.string()), std::string::npos) << r.err;
            } else {
                EXPECT_EQ(r.out, std::string(command) == "get" ? "4\n" : "keys\tint\t4\n");
            }
            // SQLite may make its read index, and an empty journal, beside a save it reads.
            auto after = Snapshot(dir.path());
            // Only side files that the command itself added are forgiven. The journal must also be
            // empty: its entry has to start with "0:", so one of 10 bytes, "10:...", stays in the
            // map and fails the comparison.
            if (!before.count("sub/save.db-shm")) after.erase("sub/save.db-shm");
            const auto wal = after.find("sub/save.db-wal");
            if (wal != after.end() && !before.count(wal->first) && wal->second.rfind("0:", 0) == 0)
                after.erase(wal);
            EXPECT_EQ(after, before);
        }
    }
}

TEST(SaveTool, ARandomBytesSaveIsMovedAsideAndTheToolCarriesOn) {
    kvtest::TempDir dir;
    const fs::path save = dir / "save.db";
    {
        // The block closes the stream, which flushes the last bytes before the tool opens the
        // file.
        std::mt19937 rng(1);
        std::ofstream out(save, std::ios::binary);
        for (int i = 0; i < 20000; ++i) out.put(static_cast<char>(rng()));
    }
    const Result set = RunGame({"save", "set", "keys", "int", "2", "--save", save.string()});
    EXPECT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(Lines(set.err, "moved it aside as " + save.string() + ".corrupt-"), 1) << set.err;
    const Result show = RunGame({"save", "show", "--save", save.string()});
    EXPECT_EQ(show.out, "keys\tint\t2\n");
    // The second run is silent because the first one left a proper save under the original name.
    EXPECT_EQ(show.err, "");
}

TEST(SaveTool, AReadOnlySaveDirectoryIsReadAndAFailedWriteIsReported) {
    kvtest::TempDir dir;
    const fs::path save = dir / "save.db";
    ASSERT_EQ(RunGame({"save", "set", "keys", "int", "2", "--save", save.string()}).code, 0);
    // User 65534 gets in through the permissions for others, so these are set along with the
    // owner's. The execute bits are needed to reach files inside the directory; only writing is
    // taken away.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);

    const Result get = RunGame({"save", "get", "keys", "--save", save.string()}, true);
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "2\n");
    EXPECT_EQ(get.err, "");  // reading needs no writing

    const Result set = RunGame({"save", "set", "keys", "int", "3", "--save", save.string()}, true);
    EXPECT_EQ(set.code, 1);
    EXPECT_EQ(Lines(set.err, "Could not save 'keys'"), 1) << set.err;

    fs::permissions(dir.path(), fs::perms::owner_all);
    // The refused write must leave the earlier value, 2, in place.
    EXPECT_EQ(RunGame({"save", "get", "keys", "--save", save.string()}).out, "2\n");
}

// The game itself, not only the tool, plays on with a damaged save or one it cannot write.
TEST(SaveTool, TheGamePlaysOnWithADamagedOrUnwritableSave) {
    kvtest::TempDir dir;
    const fs::path save = dir / "save.db";
    {
        std::mt19937 rng(2);
        std::ofstream out(save, std::ios::binary);
        for (int i = 0; i < 20000; ++i) out.put(static_cast<char>(rng()));
    }
    // Half a second gives the 30 frames expected below, at 60 frames a second.
    const Result damaged = RunGame({"--headless", "--seconds", "0.5", "--save", save.string()});
    EXPECT_EQ(damaged.code, 0) << damaged.err;
    EXPECT_EQ(Lines(damaged.err, "moved it aside as " + save.string() + ".corrupt-"), 1)
        << damaged.err;
    EXPECT_EQ(Lines(damaged.out, "Headless run: 30 frames"), 1) << damaged.out;

    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const Result locked =
        RunGame({"--headless", "--seconds", "0.5", "--save", save.string()}, true);
    EXPECT_EQ(locked.code, 0) << locked.err;
    // One line for the whole run, not one for every failed write.
    EXPECT_EQ(Lines(locked.err, "cannot be written"), 1) << locked.err;
    EXPECT_EQ(Lines(locked.out, "Headless run: 30 frames"), 1) << locked.out;
    fs::permissions(dir.path(), fs::perms::owner_all);
}

}  // namespace
