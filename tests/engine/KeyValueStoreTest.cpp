/*
 * Holds the memory and SQLite stores to one contract, then gives the SQLite one damaged, foreign,
 * locked and unwritable files, and checks where saves are placed and which store is current. The
 * contract tests are written once and run per backend through a fixture that, for SQLite, closes
 * and reopens the file between writing and reading. Most file tests prepare a save.db in a
 * temporary folder, open it while capturing the log, and then compare values, folder contents and
 * logged lines. A store is closed before its file is judged, because an open one may still have
 * data in memory or in the journal.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <sstream>

#include "KeyValueStoreTestSupport.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/platform/SaveLocation.h"
#include "engine/platform/SqliteKeyValueStore.h"

namespace fs = std::filesystem;
using kvtest::LogCapture;
using kvtest::TempDir;

namespace {

// Both backends must behave the same; the SQLite one also across closing and reopening.
struct MemoryBackend {
    // Ownership passes to the caller and the member is left null, so another call would give a
    // new, empty store. The fixture therefore opens the memory backend once and leaves it alone in
    // Reopen.
    std::unique_ptr<ec::KeyValueStore> Open() {
        if (!store) store = std::make_unique<ec::MemoryKeyValueStore>();
        return std::unique_ptr<ec::KeyValueStore>(store.release());
    }
    std::unique_ptr<ec::KeyValueStore> store;
};

// The folder belongs to the backend and not to the store, so the file is still there when the
// store is closed and opened again.
struct SqliteBackend {
    TempDir dir;
    std::unique_ptr<ec::KeyValueStore> Open() {
        return ec::SqliteKeyValueStore::Open(dir / "save.db");
    }
};

// Runs each contract test once per backend. A test has to call Reopen between writing and reading
// for the SQLite run to say something about the file.
template <class Backend>
class KeyValueStoreContract : public ::testing::Test {
protected:
    void SetUp() override { store = backend.Open(); }
    // Memory: the same store; SQLite: closed and opened again from the file.
    void Reopen() {
        if constexpr (std::is_same_v<Backend, SqliteBackend>) {
            // Closed first on purpose: a plain assignment would open the new store while the old
            // one still had the file open.
            store.reset();
            store = backend.Open();
        }
    }
    // Declared before the store so that it is destroyed after it; the SQLite store is closed
    // before its folder goes.
    Backend backend;
    std::unique_ptr<ec::KeyValueStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(KeyValueStoreContract, Backends);

TYPED_TEST(KeyValueStoreContract, EachKindRoundTripsExactly) {
    auto& s = *this->store;
    // The smallest positive float is lost by a store that rounds through short decimal text or
    // flushes tiny values to zero.
    const float tiny = std::numeric_limits<float>::denorm_min();
    s.SetInt("imin", std::numeric_limits<int32_t>::min());
    s.SetInt("imax", std::numeric_limits<int32_t>::max());
    s.SetFloat("f01", 0.1f);
    s.SetFloat("ftiny", tiny);
    s.SetFloat("fneg", -1234.5678f);
    s.SetString("t", "snow \xE2\x9D\x84 and \"quotes\"");
    s.SetString("empty", "");
    this->Reopen();
    // Taken anew, because Reopen destroys the SQLite store that s refers to.
    auto& r = *this->store;
    EXPECT_EQ(r.GetInt("imin", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.GetInt("imax", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r.GetFloat("f01", 0.f), 0.1f);
    EXPECT_EQ(r.GetFloat("ftiny", 0.f), tiny);
    EXPECT_EQ(r.GetFloat("fneg", 0.f), -1234.5678f);
    EXPECT_EQ(r.GetString("t"), "snow \xE2\x9D\x84 and \"quotes\"");
    // An empty text is a value and not a missing entry: the key exists, and the read gives "" and
    // not the default.
    EXPECT_TRUE(r.HasKey("empty"));
    EXPECT_EQ(r.GetString("empty", "default"), "");
}

TYPED_TEST(KeyValueStoreContract, AbsentKeysAndWrongKindsReadTheDefault) {
    auto& s = *this->store;
    EXPECT_EQ(s.GetInt("none", 7), 7);
    EXPECT_EQ(s.GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("none", "dflt"), "dflt");
    EXPECT_EQ(s.GetString("none"), "");
    EXPECT_FALSE(s.HasKey("none"));

    s.SetInt("n", 5);
    s.SetString("text", "12");
    this->Reopen();
    auto& r = *this->store;
    // Kinds are not converted into each other: the int 5 does not read as 5.0, nor the text "12"
    // as the number 12. Each mismatch gives the caller's default, as if the key were absent.
    EXPECT_EQ(r.GetFloat("n", -1.f), -1.f);
    EXPECT_EQ(r.GetString("n", "dflt"), "dflt");
    EXPECT_EQ(r.GetInt("text", -1), -1);
    // Writing another kind replaces the entry and its kind.
    r.SetFloat("n", 1.5f);
    EXPECT_EQ(r.GetInt("n", -1), -1);
    EXPECT_EQ(r.GetFloat("n", 0.f), 1.5f);
}

TYPED_TEST(KeyValueStoreContract, KeysAndValuesAreDataNotSql) {
    auto& s = *this->store;
    // Pasted into a statement, this key would close the quote and delete the table's rows. "keep"
    // is there to show that nothing was deleted, and the check for "k" that the key was not cut at
    // its quote.
    const std::string nasty = "k'); DELETE FROM entries; --";
    s.SetString("keep", "me");
    s.SetString(nasty, "x' OR '1'='1");
    // The empty string is a key like the others.
    s.SetInt("", 3);
    this->Reopen();
    auto& r = *this->store;
    EXPECT_EQ(r.GetString(nasty), "x' OR '1'='1");
    EXPECT_EQ(r.GetString("keep"), "me");
    EXPECT_EQ(r.GetInt("", 0), 3);
    EXPECT_FALSE(r.HasKey("k"));
}

TYPED_TEST(KeyValueStoreContract, EntriesAreSortedAndDeleteAllEmptiesTheStore) {
    auto& s = *this->store;
    // Written as b, a, c, so that the order by key cannot be mistaken for the order of writing.
    s.SetString("b", "2");
    s.SetInt("a", 1);
    s.SetFloat("c", 3.25f);
    const auto entries = s.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].kind(), ec::KeyValueKind::Int);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].kind(), ec::KeyValueKind::Text);
    // 3.25 is exact in binary, so its text does not depend on how rounding is done.
    EXPECT_EQ(entries[2].ValueText(), "3.25");
    s.DeleteAll();
    // Opened again, so for SQLite this shows that the wipe reached the file.
    this->Reopen();
    EXPECT_TRUE(this->store->Entries().empty());
    EXPECT_FALSE(this->store->HasKey("a"));
}

// Reads the file with plain SQLite instead of the store, to pin the format itself. The WAL mode is
// recorded in the database file, so a new connection reports it.
TEST(SqliteKeyValueStore, UsesWalAndOneRowPerEntry) {
    TempDir dir;
    { ec::SqliteKeyValueStore::Open(dir / "save.db")->SetInt("x", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM entries", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "x");
    // The column holds the enumerator's number, which makes the numbers of KeyValueKind part of
    // the file format.
    EXPECT_EQ(sqlite3_column_int(st, 1), static_cast<int>(ec::KeyValueKind::Int));
    EXPECT_EQ(sqlite3_column_int(st, 2), 1);
    // No second row, so the one entry made exactly one.
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Ways a save file can be unusable; each must be moved aside and replaced by a working save.
struct Damage {
    const char* name;
    void (*make)(const fs::path& file);
};
// Lets GoogleTest show a failing case by its name and not as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

// The seed is fixed and the generator's sequence is set by the C++ standard, so the damage is the
// same on each run.
void RandomBytes(const fs::path& file) {
    std::mt19937 rng(42);
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(rng()));
}

// A healthy database that SQLite opens without complaint. What gives it away is its content, a
// table of scores and no entries, so checking for corruption alone would let it through.
void ForeignDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(
        db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void TornPages(const fs::path& file) {
    {
        // 400 texts of 200 bytes take some 80,000 bytes, far more than the part overwritten below.
        // The block closes the store so that its pages are in the main file and no journal is left
        // to restore them from.
        auto store = ec::SqliteKeyValueStore::Open(file);
        for (int i = 0; i < 400; ++i)
            store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // Keep the header (so it still looks like SQLite) and scribble over the pages behind it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // With pages of 4096 bytes this starts 100 bytes into the second page. The 12288 bytes written
    // from 4196 end at 16484, which is 100 bytes into the fifth.
    f.seekp(4096 + 100);
    std::mt19937 rng(7);
    for (int i = 0; i < 3 * 4096; ++i) f.put(static_cast<char>(rng()));
}

// The file is not empty, despite the name: it holds 11 bytes of text. That matters, since SQLite
// takes a file of no bytes for a new, empty database.
void EmptyTextFile(const fs::path& file) {
    std::ofstream(file) << "not a save\n";
}

class DamagedSave : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSave, IsMovedAsideWithOneLogLineAndAFreshSaveWorks) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    GetParam().make(file);
    // Measured before the store opens the file, as save.db is a different file afterwards.
    const auto damagedSize = fs::file_size(file);
    LogCapture log;
    auto store = ec::SqliteKeyValueStore::Open(file);

    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("moved it aside"), std::string::npos) << log.lines[0];
    std::vector<fs::path> aside;
    // Leaves out the new save and the journal files of the store, which is still open, so what
    // remains is what was moved aside.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename() != "save.db" &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The name carries a date of eight digits and a time of six, with nothing after them when the
    // name is not yet taken.
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(save\.db\.corrupt-\d{8}-\d{6})")))
        << aside[0];
    EXPECT_EQ(fs::file_size(aside[0]), damagedSize);  // kept as it was, for a person to look at
    EXPECT_NE(log.lines[0].find(aside[0].filename().string()), std::string::npos);

    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(store->Entries().empty());
    // An empty store could also be one that lives in memory. Writing, closing and reading back
    // shows that the replacement is a real file, and the unchanged line count that it opens
    // without complaint.
    store->SetInt("level_total", 4);
    store.reset();
    EXPECT_EQ(ec::SqliteKeyValueStore::Open(file)->GetInt("level_total", 0), 4);
    EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedSave,
                         ::testing::Values(Damage{"RandomBytes", RandomBytes},
                                           Damage{"ForeignDatabase", ForeignDatabase},
                                           Damage{"TornPages", TornPages},
                                           Damage{"TextFile", EmptyTextFile}),
                         [](const auto& p) { return std::string(p.param.name); });

// Files that are not a save of ours, or a save beside a journal that is not its own: the store must
// not write a byte into any of them before it has recognised them. They are moved aside together,
// exactly as they were, and a new save starts.
std::string Bytes(const fs::path& file) {
    // Binary mode keeps each byte as it is. A file that cannot be opened gives an empty string, so
    // callers that care must check that it exists.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Another program's database in WAL mode whose last writes are still in its journal.
void ForeignWalDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The last connection to close normally folds the journal into the database and deletes it.
    // Switched off here, the table and its row stay in the -wal file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; CREATE TABLE scores(name TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES('a', 1);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A good save of ours, closed cleanly, with another database's journal put beside it.
void SaveWithForeignJournal(const fs::path& file) {
    // The temporary store is closed at the end of this statement, which leaves save.db complete
    // and without a journal of its own.
    ec::SqliteKeyValueStore::Open(file)->SetString("currency_main", "150000");
    const fs::path other = file.string() + ".other";
    ForeignWalDatabase(other);
    // SQLite pairs a journal with a database by name alone, so the rename is enough to put the
    // foreign one beside our save. The other files are then removed, because the test expects
    // everything in the folder to be moved aside.
    fs::rename(other.string() + "-wal", file.string() + "-wal");
    fs::remove(other);
    fs::remove(other.string() + "-shm");
}

// A good save of ours, killed mid-session: the journal is its own and must be read, not moved.
void SaveWithItsOwnJournal(const fs::path& file) {
    sqlite3* db = nullptr;
    {
        auto store = ec::SqliteKeyValueStore::Open(file);
        store->SetString("currency_main", "150000");
    }
    // Write once more, through SQLite, and leave the write in the journal as a killed game would.
    sqlite3_open(file.c_str(), &db);
    // Set before the close, so that the new value stays in the journal while the main file still
    // says 150000. Reading 150001 later proves that the journal was used.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(db, "UPDATE entries SET value = '150001' WHERE key = 'currency_main'", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

class ForeignFiles : public ::testing::TestWithParam<Damage> {};

// Takes the bytes of each file in the folder before the store opens, then looks for the same bytes
// under the new names. Even a journal folded in by a mere look at the file would show up as a
// difference.
TEST_P(ForeignFiles, AreMovedAsideByteForByteWithTheirJournal) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    GetParam().make(file);
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir.path()))
        before[e.path().filename().string()] = Bytes(e.path());
    ASSERT_TRUE(before.count("save.db"));

    LogCapture log;
    auto store = ec::SqliteKeyValueStore::Open(file);
    EXPECT_EQ(log.CountContaining("moved it aside"), 1) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(store->Entries().empty());
    store->SetInt("level_total", 1);
    store.reset();

    std::string prefix;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // Finds the moved database itself, without its companions. Its name is the stem from which
        // the names of the others are built below.
        if (name.rfind("save.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            prefix = name;
    }
    ASSERT_FALSE(prefix.empty());
    for (const auto& [name, bytes] : before) {
        // Swaps the leading "save.db" for the new name and keeps the ending: "save.db-wal" becomes
        // that name plus "-wal". Database and journal thus stay a pair that SQLite can still open
        // together.
        const fs::path moved = dir / (prefix + name.substr(std::string("save.db").size()));
        ASSERT_TRUE(fs::exists(moved)) << moved;
        // Compared inside EXPECT_TRUE, so a failure prints the path and not the binary contents.
        EXPECT_TRUE(Bytes(moved) == bytes) << moved << " changed";
    }
    EXPECT_EQ(ec::SqliteKeyValueStore::Open(file)->GetInt("level_total", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignFiles,
                         ::testing::Values(Damage{"ForeignDatabase", ForeignDatabase},
                                           Damage{"ForeignWalDatabase", ForeignWalDatabase},
                                           Damage{"SaveWithForeignJournal", SaveWithForeignJournal},
                                           Damage{"RandomBytes", RandomBytes}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SqliteKeyValueStore, ASaveKilledMidSessionKeepsItsJournal) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    SaveWithItsOwnJournal(file);
    // Makes sure the helper did leave a journal; without one the value could come from the main
    // file and the test would show nothing.
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
    LogCapture log;
    EXPECT_EQ(ec::SqliteKeyValueStore::Open(file)->GetString("currency_main"), "150001");
    EXPECT_TRUE(log.lines.empty());
}

TEST(SqliteKeyValueStore, ASecondDamagedSaveInTheSameSecondGetsItsOwnName) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    LogCapture log;
    RandomBytes(file);
    // Closed at once, so that the next garbage is not written under a store that still has the
    // file open.
    ec::SqliteKeyValueStore::Open(file).reset();
    RandomBytes(file);
    ec::SqliteKeyValueStore::Open(file).reset();
    int aside = 0;
    // A moved journal would be counted too, but each store is closed before the next damage, so no
    // journal lies beside the file.
    for (const auto& e : fs::directory_iterator(dir.path()))
        aside += e.path().filename().string().rfind("save.db.corrupt-", 0) == 0 ? 1 : 0;
    // Two files unless the clock crossed a second between the opens, which also gives two names.
    EXPECT_EQ(aside, 2);
    EXPECT_EQ(log.CountContaining("moved it aside"), 2);
}

// A store that cannot write: the first failed write is logged (once, not once per key), the session
// keeps the values it wrote, and the file keeps the ones it had.
TEST(SqliteKeyValueStore, ReadOnlyDirectoryKeepsPlayingAndLogsOnce) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    {
        auto store = ec::SqliteKeyValueStore::Open(file);
        store->SetInt("coins", 10);
        store->SetString("name", "old");
    }
    // Reading stays allowed but no file can be created here, and so neither can the journal that a
    // WAL database needs for writing.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    int status = 0;
    const std::string report = kvtest::RunUnprivileged(
        [&](int fd) {
            ec::Log::SetStderr(false);
            LogCapture log;
            auto store = ec::SqliteKeyValueStore::Open(file);
            // Separates the line about opening from those about writing, which are counted on
            // their own further down.
            const size_t openLines = log.lines.size();
            std::string r;
            r += "open_lines=" + std::to_string(openLines) + "\n";
            r += "persistent=" + std::to_string(store->persistent()) + "\n";
            r += "coins_before=" + std::to_string(store->GetInt("coins", -1)) + "\n";
            // The first of four writes that cannot reach the file. It is the one logged, with its
            // key, so 'coins' turns up in one line though it is written twice.
            store->SetInt("coins", 11);
            store->SetInt("coins", 12);
            store->SetString("name", "new");
            store->SetFloat("speed", 2.5f);
            r += "coins_after=" + std::to_string(store->GetInt("coins", -1)) + "\n";
            r += "name_after=" + store->GetString("name") + "\n";
            r += "speed_after=" + std::to_string(store->GetFloat("speed", -1.f)) + "\n";
            r += "write_lines=" + std::to_string(log.lines.size() - openLines) + "\n";
            r += "coins_lines=" + std::to_string(log.CountContaining("'coins'")) + "\n";
            // Three entries: "coins" and "name", which the file had as well, and "speed", which
            // exists in this session alone.
            r += "entries=" + std::to_string(store->Entries().size()) + "\n";
            // The wipe counts for the session too: "coins" then reads its default of -1 and must
            // not fall back to the 10 in the file, which the parent still finds there.
            store->DeleteAll();
            r += "after_wipe=" + std::to_string(store->GetInt("coins", -1)) + "\n";
            kvtest::WriteAll(fd, r);
        },
        status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_NE(report.find("open_lines=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("persistent=0\n"), std::string::npos) << report;
    EXPECT_NE(report.find("coins_before=10\n"), std::string::npos) << report;
    EXPECT_NE(report.find("coins_after=12\n"), std::string::npos) << report;
    EXPECT_NE(report.find("name_after=new\n"), std::string::npos) << report;
    // std::to_string writes 2.5 as "2.500000", so this pattern leaves the line end out where the
    // others include it.
    EXPECT_NE(report.find("speed_after=2.5"), std::string::npos) << report;
    EXPECT_NE(report.find("write_lines=1\n"), std::string::npos)
        << report;  // one line for the outage
    EXPECT_NE(report.find("coins_lines=1\n"), std::string::npos) << report;
    EXPECT_NE(report.find("entries=3\n"), std::string::npos) << report;
    EXPECT_NE(report.find("after_wipe=-1\n"), std::string::npos) << report;

    // Nothing of that session reached the file.
    fs::permissions(dir.path(), fs::perms::owner_all);
    // The child has ended and the folder is writable again, so this reads what the file itself
    // holds: the values from before the session.
    auto store = ec::SqliteKeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("coins", -1), 10);
    EXPECT_EQ(store->GetString("name"), "old");
    EXPECT_FALSE(store->HasKey("speed"));
}

TEST(SqliteKeyValueStore, NoSaveAtAllStillPlaysFromMemory) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    int status = 0;
    const std::string report = kvtest::RunUnprivileged(
        [&](int fd) {
            ec::Log::SetStderr(false);
            LogCapture log;
            // The folder "sub" does not exist and cannot be made, so unlike the test above there
            // is no save to read from either.
            auto store = ec::SqliteKeyValueStore::Open(dir / "sub" / "save.db");
            store->SetInt("a", 1);
            store->SetInt("a", 2);
            kvtest::WriteAll(fd, "a=" + std::to_string(store->GetInt("a", -1)) +
                                     " lines=" + std::to_string(log.lines.size()) +
                                     " first=" + log.lines.at(0) + "\n");
        },
        status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // Two lines for an open and two writes, so the second failed write adds none. The later value
    // of "a" is still what the session reads.
    EXPECT_NE(report.find("a=2 lines=2 "), std::string::npos) << report;
    EXPECT_NE(report.find("playing without saving"), std::string::npos) << report;
}

// A lock says nothing about the content of the file. Treating it as damage would move a good save
// away while another process is using it.
TEST(SqliteKeyValueStore, ALockedSaveIsNotTakenForADamagedOne) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    ec::SqliteKeyValueStore::Open(file)->SetInt("coins", 5);
    sqlite3* other = nullptr;
    // Both statements below are needed: in WAL mode BEGIN EXCLUSIVE alone still lets others read,
    // and the exclusive locking mode keeps them out altogether.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Another process holding the file for itself, as a second copy of the game might.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    auto store = ec::SqliteKeyValueStore::Open(file);
    EXPECT_EQ(log.CountContaining("moved it aside"), 0);
    EXPECT_EQ(log.CountContaining("cannot be written"), 1);
    // Closed while the lock is still held, so the last check opens the file afresh once the other
    // connection is gone.
    store.reset();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(ec::SqliteKeyValueStore::Open(file)->GetInt("coins", 0), 5);
}

TEST(SaveLocation, DefaultPathFollowsXdgThenHome) {
    // Puts a variable back when the test ends, however it ends. The value is copied, since setenv
    // may invalidate the pointer from getenv, and had tells a variable that was unset from one
    // that was empty.
    struct Env {
        const char* name;
        std::string old;
        bool had;
        explicit Env(const char* n) : name(n), had(std::getenv(n) != nullptr) {
            if (had) old = std::getenv(n);
        }
        ~Env() {
            if (had)
                setenv(name, old.c_str(), 1);
            else
                unsetenv(name);
        }
    } xdg("XDG_DATA_HOME"), home("HOME");

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(ec::DefaultSavePath(), fs::path("/data/xdg/emberclutch/save.db"));
    setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(ec::DefaultSavePath(), fs::path("/home/player/.local/share/emberclutch/save.db"));
    // With the variable gone the path is the same as for the relative one above: both fall back to
    // the folder under HOME.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ec::DefaultSavePath(), fs::path("/home/player/.local/share/emberclutch/save.db"));
}

TEST(SaveLocation, FreshSavesAreSeparateAndRemovedWhenClosed) {
    auto a = ec::OpenSaveStore("", true);
    auto b = ec::OpenSaveStore("", true);
    // The cast gives access to path() and persistent(), and shows that a fresh save is a real
    // SQLite file and not a store in memory.
    auto* sa = dynamic_cast<ec::SqliteKeyValueStore*>(a.get());
    auto* sb = dynamic_cast<ec::SqliteKeyValueStore*>(b.get());
    ASSERT_TRUE(sa && sb);
    EXPECT_TRUE(sa->persistent());
    EXPECT_NE(sa->path(), sb->path());
    a->SetInt("x", 1);
    EXPECT_FALSE(b->HasKey("x"));
    // Copied now, because sa points into the store that a.reset() destroys.
    const fs::path dirA = sa->path().parent_path();
    EXPECT_TRUE(fs::exists(sa->path()));
    a.reset();
    EXPECT_FALSE(fs::exists(dirA));
}

// A run killed with --fresh cannot remove its folder; the next fresh run removes the folders of
// runs that are gone, and nothing else.
TEST(SaveLocation, FreshRunsSweepTheFoldersOfKilledRuns) {
    TempDir temp;
    // Copied into a string before setenv, which may overwrite what the pointer refers to.
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", temp.path().c_str(), 1);

    const pid_t child = fork();
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (child == 0) _exit(0);
    // Waiting also clears the entry of the ended child; until then its pid would still count as
    // existing.
    waitpid(child, nullptr, 0);  // a pid that is gone
    std::string myStart;
    {
        std::ifstream stat("/proc/self/stat");
        std::string line;
        std::getline(stat, line);
        // The second field is the program name in parentheses and may itself contain spaces or a
        // parenthesis. Reading therefore starts after the last one, two characters on, at field 3.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        // Each read overwrites the one before, so after fields 3 to 22 the string holds field 22,
        // the start time of the process.
        for (int i = 3; i <= 22; ++i) fields >> myStart;
    }
    const struct {
        const char* name;
        // The owner file holds a pid and a start time. The pid alone would not do, because the
        // system hands out old ones again: the second case has our own living pid with another
        // start time and must be swept.
        std::string owner;  // empty: no owner file
        bool swept;
    } cases[] = {
        {"emberclutch-fresh-dead01", std::to_string(child) + " 12345", true},
        {"emberclutch-fresh-reused", std::to_string(getpid()) + " 1",
         true},  // our pid, another start
        {"emberclutch-fresh-alive1", std::to_string(getpid()) + " " + myStart, false},
        {"emberclutch-fresh-new001", "", false},  // being set up right now
        {"someone-else-dead01", std::to_string(child) + " 12345", false},
    };
    for (const auto& c : cases) {
        fs::create_directory(temp / c.name);
        std::ofstream(temp / c.name / "save.db") << "x";
        if (!c.owner.empty()) std::ofstream(temp / c.name / "owner") << c.owner << "\n";
    }
    {
        // Opening a fresh store is what sets off the sweep. The folders are checked while it is
        // open, so its own clean-up at the close cannot blur the result.
        auto store = ec::OpenSaveStore("", true);
        store->SetInt("a", 1);
        for (const auto& c : cases) EXPECT_EQ(fs::exists(temp / c.name), !c.swept) << c.name;
    }
    // The checks above are EXPECTs, which do not leave the test when they fail, so the variable is
    // put back for the tests that follow.
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(SaveLocation, ExplicitPathIsUsedAndItsFolderMade) {
    TempDir dir;
    const fs::path file = dir / "deeper" / "slot.db";
    // Neither "deeper" nor the file exists yet. The temporary store is closed at the end of the
    // statement, so the next line reads from the file at exactly the path given.
    ec::OpenSaveStore(file.string(), false)->SetString("k", "v");
    EXPECT_EQ(ec::SqliteKeyValueStore::Open(file)->GetString("k"), "v");
}

TEST(KeyValueStoreCurrent, FallsBackToMemoryAndScopesNest) {
    // Declared before the scopes, so that both stores outlive the time they are current.
    ec::MemoryKeyValueStore outer, inner;
    // Kept by address, so the last check asks for the very same fallback object and not just for
    // another empty store.
    ec::KeyValueStore& fallback = ec::KeyValueStore::Current();
    {
        ec::ScopedCurrentStore a(outer);
        EXPECT_EQ(&ec::KeyValueStore::Current(), &outer);
        {
            ec::ScopedCurrentStore b(inner);
            EXPECT_EQ(&ec::KeyValueStore::Current(), &inner);
        }
        // Ending the inner scope brings back the store that was current before it, and not the
        // fallback.
        EXPECT_EQ(&ec::KeyValueStore::Current(), &outer);
    }
    EXPECT_EQ(&ec::KeyValueStore::Current(), &fallback);
}

}  // namespace
