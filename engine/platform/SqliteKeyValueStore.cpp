#include "engine/platform/SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace ec {

namespace {

// Marks our save files ("ECKV"), so a database of some other program is told apart from ours.
constexpr int32_t kApplicationId = 0x45434B56;
constexpr int32_t kSchemaVersion = 1;

// Finalizes the statement when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

enum class Outcome { Ok, Unreadable, Unwritable };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    sqlite3* db = nullptr;
};

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Attempt Fail(sqlite3*& db, int rc, std::string reason) {
    Attempt a;
    a.outcome = IsDamage(rc) ? Outcome::Unreadable : Outcome::Unwritable;
    a.reason = std::move(reason);
    sqlite3_close_v2(db);
    db = nullptr;
    return a;
}

std::string Message(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Runs one statement that takes no parameters, stepping through any rows it returns.
int Run(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    if (st.prepared() != SQLITE_OK) return st.prepared();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// One integer from a single-row statement.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    Statement st(db, sql);
    if (st.prepared() != SQLITE_OK) return st.prepared();
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    out = sqlite3_column_int64(st.get(), 0);
    return SQLITE_OK;
}

// Switches the journal to WAL (nothing to do on a save, which is in WAL mode already).
int UseWal(sqlite3* db) {
    Statement wal(db, "PRAGMA journal_mode = WAL");
    int rc = wal.prepared();
    if (rc == SQLITE_OK) rc = sqlite3_step(wal.get());
    if (rc != SQLITE_ROW) return rc;
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(wal.get(), 0));
    return mode && std::string(mode) == "wal" ? SQLITE_OK : SQLITE_CANTOPEN;
}

// Checks that the database is undamaged and is one of ours (or empty); creates the table in an
// empty one when `mayCreate`. Reads only, unless it creates.
Attempt CheckAndPrepareSchema(sqlite3*& db, bool mayCreate) {
    {
        Statement check(db, "PRAGMA quick_check");
        int rc = check.prepared();
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return Fail(db, rc, Message(db, rc));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string verdict = text ? text : "";
        if (verdict != "ok") return Fail(db, SQLITE_CORRUPT, "integrity check: " + verdict);
    }
    int64_t objects = 0, appId = 0;
    int rc = QueryInt(db, "SELECT count(*) FROM sqlite_master", objects);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA application_id", appId);
    if (rc != SQLITE_OK) return Fail(db, rc, Message(db, rc));

    if (objects == 0 && appId == 0) {
        if (!mayCreate) return Fail(db, SQLITE_READONLY, "the file is empty and cannot be written");
        rc = UseWal(db);
        if (rc != SQLITE_OK) return Fail(db, rc, Message(db, rc));
        const std::string steps[] = {"BEGIN",
                                     "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind "
                                     "INTEGER NOT NULL, value) WITHOUT ROWID",
                                     "PRAGMA application_id = " + std::to_string(kApplicationId),
                                     "PRAGMA user_version = " + std::to_string(kSchemaVersion),
                                     "COMMIT"};
        for (const auto& sql : steps) {
            rc = Run(db, sql.c_str());
            if (rc != SQLITE_OK) break;
        }
        if (rc != SQLITE_OK) {
            std::string reason = Message(db, rc);
            Run(db, "ROLLBACK");
            return Fail(db, rc, reason);
        }
        return Attempt{Outcome::Ok, {}, db};
    }

    if (appId != kApplicationId) return Fail(db, SQLITE_NOTADB, "it belongs to another program");
    std::vector<std::string> columns;
    {
        Statement info(db, "PRAGMA table_info(entries)");
        if (info.prepared() != SQLITE_OK)
            return Fail(db, info.prepared(), Message(db, info.prepared()));
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1));
            columns.emplace_back(name ? name : "");
        }
        if (rc != SQLITE_DONE) return Fail(db, rc, Message(db, rc));
    }
    if (columns != std::vector<std::string>{"key", "kind", "value"})
        return Fail(db, SQLITE_NOTADB, "its table layout is not a save's");
    return Attempt{Outcome::Ok, {}, db};
}

namespace fs = std::filesystem;

fs::path Beside(const fs::path& path, const char* suffix) {
    return path.string() + suffix;
}

// What a file's first bytes say, before SQLite is let near it: SQLite replays a journal lying
// beside a database into it, so a file that is not recognised must not be opened read-write.
enum class Look { Missing, Candidate, NotOurs };

Look LookAt(const fs::path& path, std::string& reason) {
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (exists && !fs::is_regular_file(path, ec)) return Look::Candidate;  // SQLite says why not
    if (!exists || fs::file_size(path, ec) == 0) {
        // An empty or missing save with a journal beside it: the journal is none of ours.
        if (fs::exists(Beside(path, "-wal"), ec)) {
            reason = "a journal lies beside an empty save";
            return Look::NotOurs;
        }
        return Look::Missing;
    }
    unsigned char header[100] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Look::Candidate;  // SQLite will tell what is wrong (permissions, most often)
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    static const char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (n < sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        reason = "it is not a database";
        return Look::NotOurs;
    }
    // Bytes 18 and 19: 2 for a WAL database, which every save is from its first write on.
    // Bytes 68-71: the application id, big-endian; zero until the save's table is committed.
    const uint32_t appId = (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) |
                           (uint32_t{header[70]} << 8) | uint32_t{header[71]};
    if (header[18] != 2 || header[19] != 2 ||
        (appId != 0 && appId != static_cast<uint32_t>(kApplicationId))) {
        reason = "it belongs to another program";
        return Look::NotOurs;
    }
    return Look::Candidate;
}

Attempt OpenReadWrite(const fs::path& path) {
    std::string reason;
    const Look look = LookAt(path, reason);
    if (look == Look::NotOurs) return Attempt{Outcome::Unreadable, reason, nullptr};

    sqlite3* db = nullptr;
    const int create = look == Look::Missing ? SQLITE_OPEN_CREATE : 0;
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | create | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, Message(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 1000);
    // Until the file is known to be ours, closing must not fold its journal into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1)
        return Fail(db, SQLITE_READONLY, "the file is read-only");

    // The game is the only user of its save while it runs: holding the lock for the whole session
    // spares every read and write two file-lock calls, and keeps a second copy of the game from
    // writing the same save underneath it (that one plays on read-only). Set before the first
    // read, it also keeps the journal's index in memory rather than in a "-shm" file.
    rc = Run(db, "PRAGMA locking_mode = EXCLUSIVE");
    if (rc != SQLITE_OK) return Fail(db, rc, Message(db, rc));
    Attempt a = CheckAndPrepareSchema(db, true);
    if (a.outcome != Outcome::Ok) return a;
    rc = UseWal(db);
    if (rc == SQLITE_CANTOPEN) return Fail(db, rc, "the WAL journal cannot be used");
    if (rc != SQLITE_OK) return Fail(db, rc, Message(db, rc));
    // In WAL mode a commit survives the process being killed at any moment; NORMAL only gives up
    // the last commits on a power cut, and keeps each write in the tens of microseconds.
    rc = Run(db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return Fail(db, rc, Message(db, rc));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

// file: URI of a path, with every byte that could mean something in a URI escaped.
std::string FileUri(const std::filesystem::path& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// The file as it is, for a store that cannot be written. Null when even that is not possible.
sqlite3* OpenReadOnly(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // A WAL file in a directory we cannot write can only be read as immutable.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        const std::string uri = FileUri(path, query);
        int rc =
            sqlite3_open_v2(uri.c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            Attempt a = CheckAndPrepareSchema(db, false);
            if (a.outcome == Outcome::Ok) return a.db;
        }
        sqlite3_close_v2(db);
    }
    return nullptr;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames a damaged or foreign save out of the way, with the journal and index lying beside it
// (they belong to it, and must not be replayed into the new save); returns the new name, or empty
// with `error` set, in which case nothing was moved.
fs::path MoveAside(const fs::path& path, std::error_code& error) {
    const std::string base = path.string() + ".corrupt-" + TimeStamp();
    fs::path target = base;
    const auto taken = [&](const fs::path& t) {
        std::error_code ignored;
        return fs::exists(t, ignored) || fs::exists(Beside(t, "-wal"), ignored) ||
               fs::exists(Beside(t, "-shm"), ignored);
    };
    for (int n = 2; taken(target) && n < 100; ++n) target = base + "-" + std::to_string(n);
    std::vector<std::pair<fs::path, fs::path>> moved;
    for (const char* suffix : {"-wal", "-shm", ""}) {
        const fs::path from = Beside(path, suffix);
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(from, ignored))) continue;
        fs::rename(from, Beside(target, suffix), error);
        if (error) {
            for (const auto& [was, now] : moved) fs::rename(now, was, ignored);
            return {};
        }
        moved.emplace_back(from, Beside(target, suffix));
    }
    return target;
}

void BindText(sqlite3_stmt* st, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(st, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

// Decodes the (kind, value) columns at `first`; false when they do not make an entry.
bool ReadColumns(sqlite3_stmt* st, int first, KeyValueEntry::Value& out) {
    const int64_t kind = sqlite3_column_int64(st, first);
    const int type = sqlite3_column_type(st, first + 1);
    switch (static_cast<KeyValueKind>(kind)) {
        case KeyValueKind::Int: {
            if (type != SQLITE_INTEGER) return false;
            const int64_t v = sqlite3_column_int64(st, first + 1);
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        case KeyValueKind::Float:
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return false;
            out = static_cast<float>(sqlite3_column_double(st, first + 1));
            return true;
        case KeyValueKind::Text: {
            if (type != SQLITE_TEXT) return false;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, first + 1));
            out = std::string(text ? text : "",
                              static_cast<size_t>(sqlite3_column_bytes(st, first + 1)));
            return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

    Attempt a = OpenReadWrite(path);
    if (a.outcome == Outcome::Unreadable) {
        std::error_code moveError;
        const auto aside = MoveAside(path, moveError);
        if (moveError) {
            Log::Error("Save file " + path.string() + " cannot be read (" + a.reason +
                       ") and could not be moved aside (" + moveError.message() +
                       "); playing without saving");
            return std::unique_ptr<SqliteKeyValueStore>(
                new SqliteKeyValueStore(path, nullptr, true));
        }
        Log::Error("Save file " + path.string() + " cannot be read (" + a.reason +
                   "); moved it aside as " + aside.string() + " and started a new save");
        a = OpenReadWrite(path);
        if (a.outcome == Outcome::Unreadable)
            a.outcome = Outcome::Unwritable;  // nothing more to move
    }
    if (a.outcome == Outcome::Unwritable) {
        sqlite3* db = OpenReadOnly(path);
        Log::Error("Save file " + path.string() + " cannot be written (" + a.reason + "); " +
                   (db ? "playing on with what it holds, changes will not be kept"
                       : "playing without saving"));
        return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(path, db, true));
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(path, a.db, false));
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::OpenToRead(
    const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no save at " + path.string();
        return nullptr;
    }
    std::string reason;
    if (LookAt(path, reason) != Look::Candidate) {
        error = "the save " + path.string() + " cannot be read (" + reason + ")";
        return nullptr;
    }
    // Without its journal the file can be read as immutable (in a folder that cannot be written,
    // SQLite cannot make the index a journal needs); with one, only the journal has the latest.
    const bool journal = std::filesystem::file_size(Beside(path, "-wal"), ec) > 0 && !ec;
    Attempt a;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (journal && std::strcmp(query, "immutable=1") == 0) break;
        sqlite3* db = nullptr;
        const std::string uri = FileUri(path, query);
        const int rc =
            sqlite3_open_v2(uri.c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, 1000);
            a = CheckAndPrepareSchema(db, false);
        } else {
            a = Fail(db, rc, Message(db, rc));
        }
        if (a.outcome == Outcome::Ok) break;
    }
    if (a.outcome != Outcome::Ok) {
        error = "the save " + path.string() + " cannot be read (" + a.reason + ")";
        return nullptr;
    }
    return std::unique_ptr<SqliteKeyValueStore>(new SqliteKeyValueStore(path, a.db, true));
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path, sqlite3* db, bool readOnly)
    : path_(std::move(path)), db_(db), readOnly_(readOnly) {
    if (db_ && !Prepare()) {
        Log::Error("Save file " + path_.string() + " cannot be used (" +
                   std::string(sqlite3_errmsg(db_)) + "); playing without saving");
        sqlite3_finalize(get_);
        sqlite3_finalize(put_);
        sqlite3_finalize(clear_);
        sqlite3_finalize(list_);
        get_ = put_ = clear_ = list_ = nullptr;
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    if (db_ && !readOnly_) RememberFile();
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // A last try for what could not be saved (a full disk may have room again by now).
    if (db_ && !readOnly_ && !unsaved_.empty() && FileStillOpenAtPath()) StoreKept();
    CloseDatabase();
    if (!ownedDirectory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownedDirectory_, ignored);
    }
}

bool SqliteKeyValueStore::Prepare() {
    const int flags = SQLITE_PREPARE_PERSISTENT;
    return sqlite3_prepare_v3(db_, "SELECT kind, value FROM entries WHERE key = ?1", -1, flags,
                              &get_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(
               db_,
               "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               -1, flags, &put_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v3(db_, "DELETE FROM entries", -1, flags, &clear_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v3(db_, "SELECT key, kind, value FROM entries ORDER BY key", -1, flags,
                              &list_, nullptr) == SQLITE_OK;
}

void SqliteKeyValueStore::ReportOnce(std::string_view key, const std::string& what) {
    if (reported_.find(key) != reported_.end()) return;
    reported_.emplace(key);
    Log::Error(what);
}

void SqliteKeyValueStore::ReportStoreOnce(std::string_view what, const std::string& line) {
    if (reportedStore_.find(what) != reportedStore_.end()) return;
    reportedStore_.emplace(what);
    Log::Error(line);
}

bool SqliteKeyValueStore::ReadStored(std::string_view key, KeyValueEntry::Value& out) {
    if (!db_ || storedHidden_) return false;
    BindText(get_, 1, key);
    const int rc = sqlite3_step(get_);
    bool found = false;
    if (rc == SQLITE_ROW) {
        found = ReadColumns(get_, 0, out);
    } else if (rc != SQLITE_DONE) {
        ReportOnce(
            key, "Could not read '" + std::string(key) + "' from the save: " + sqlite3_errmsg(db_));
    }
    sqlite3_reset(get_);
    return found;
}

bool SqliteKeyValueStore::Lookup(std::string_view key, KeyValueEntry::Value& out) {
    if (auto it = unsaved_.find(key); it != unsaved_.end()) {
        out = it->second;
        return true;
    }
    return ReadStored(key, out);
}

bool SqliteKeyValueStore::Put(std::string_view key, const KeyValueEntry::Value& value,
                              std::string& failure) {
    if (!db_) {
        failure = "there is no save file";
        return false;
    }
    BindText(put_, 1, key);
    sqlite3_bind_int(put_, 2, static_cast<int>(value.index()));
    if (auto* i = std::get_if<int32_t>(&value))
        sqlite3_bind_int(put_, 3, *i);
    else if (auto* f = std::get_if<float>(&value))
        sqlite3_bind_double(put_, 3, *f);
    else
        BindText(put_, 3, std::get<std::string>(value));
    const int rc = sqlite3_step(put_);
    if (rc != SQLITE_DONE) failure = sqlite3_errmsg(db_);
    sqlite3_reset(put_);
    return rc == SQLITE_DONE;
}

void SqliteKeyValueStore::Write(std::string_view key, KeyValueEntry::Value value) {
    if (db_ && !readOnly_ && !FileStillOpenAtPath()) WriteAgainAtPath();
    std::string failure;
    if (Put(key, value, failure)) {
        unsaved_.erase(std::string(key));
        if (!unsaved_.empty() && !readOnly_) StoreKept();
        return;
    }
    // One line when writes start failing, not one per write that follows.
    if (unsaved_.empty() && !storedHidden_)
        Log::Error("Could not save '" + std::string(key) + "': " + failure +
                   "; keeping this session's changes in memory" +
                   (readOnly_ ? "" : " until they can be saved"));
    if (auto it = unsaved_.find(key); it != unsaved_.end())
        it->second = std::move(value);
    else
        unsaved_.emplace(std::string(key), std::move(value));
}

void SqliteKeyValueStore::StoreKept() {
    const size_t kept = unsaved_.size();
    std::string failure;
    for (auto it = unsaved_.begin(); it != unsaved_.end();)
        it = Put(it->first, it->second, failure) ? unsaved_.erase(it) : std::next(it);
    if (unsaved_.empty())
        Log::Error("Saving works again: stored the " + std::to_string(kept) +
                   " change(s) kept in memory");
}

void SqliteKeyValueStore::RememberFile() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) {
        fileDevice_ = static_cast<uint64_t>(st.st_dev);
        fileInode_ = static_cast<uint64_t>(st.st_ino);
    } else {
        fileDevice_ = fileInode_ = 0;
    }
}

bool SqliteKeyValueStore::FileStillOpenAtPath() const {
    if (fileDevice_ == 0 && fileInode_ == 0) return true;  // nothing to compare with
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == fileDevice_ &&
           static_cast<uint64_t>(st.st_ino) == fileInode_;
}

void SqliteKeyValueStore::CloseDatabase() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(clear_);
    sqlite3_finalize(list_);
    get_ = put_ = clear_ = list_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteKeyValueStore::WriteAgainAtPath() {
    // The open file still holds everything (removed files live on while open): read it all, let
    // it go (its journal beside the path goes with it), and write it into a new file.
    // (After a wipe that could not be stored, that is only what the session wrote since.)
    std::vector<KeyValueEntry> all = Entries();
    CloseDatabase();
    // The journal beside the path is this session's (the store holds the file's lock while it
    // runs) and everything in it has just been read: it must not be replayed into the new file.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(Beside(path_, suffix), ec);
    std::string what = "was removed while the game ran";
    if (fs::exists(fs::symlink_status(path_, ec))) {
        std::error_code moveError;
        const fs::path aside = MoveAside(path_, moveError);
        what = moveError ? "was replaced while the game ran (and the new file could not be moved "
                           "aside: " +
                               moveError.message() + ")"
                         : "was replaced while the game ran; moved the new file aside as " +
                               aside.string();
    }
    Attempt a = OpenReadWrite(path_);
    if (a.outcome == Outcome::Ok) {
        db_ = a.db;
        if (!Prepare()) CloseDatabase();
    }
    RememberFile();
    unsaved_.clear();
    storedHidden_ = false;
    std::string failure;
    for (auto& e : all)
        if (!Put(e.key, e.value, failure)) unsaved_.emplace(e.key, std::move(e.value));
    Log::Error("Save file " + path_.string() + " " + what + "; " +
               (db_ && unsaved_.empty()
                    ? "wrote the game's " + std::to_string(all.size()) + " entries into a new one"
                    : "could not write a new one (" +
                          (db_                ? failure
                           : a.reason.empty() ? "it cannot be prepared"
                                              : a.reason) +
                          "), keeping this session's changes in memory"));
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    KeyValueEntry::Value v;
    if (Lookup(key, v))
        if (auto* i = std::get_if<int32_t>(&v)) return *i;
    return defaultValue;
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) {
    KeyValueEntry::Value v;
    if (Lookup(key, v))
        if (auto* f = std::get_if<float>(&v)) return *f;
    return defaultValue;
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    KeyValueEntry::Value v;
    if (Lookup(key, v))
        if (auto* s = std::get_if<std::string>(&v)) return std::move(*s);
    return std::string(defaultValue);
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    Write(key, value);
}

void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    Write(key, value);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    KeyValueEntry::Value v;
    return Lookup(key, v);
}

void SqliteKeyValueStore::DeleteAll() {
    unsaved_.clear();
    int rc = SQLITE_OK;
    if (db_) {
        rc = sqlite3_step(clear_);
        sqlite3_reset(clear_);
    }
    if (db_ && rc == SQLITE_DONE) {
        storedHidden_ = false;
        return;
    }
    storedHidden_ = true;
    ReportStoreOnce("wipe", "Could not wipe the save: " +
                                std::string(db_ ? sqlite3_errmsg(db_) : "there is no save file") +
                                "; it is wiped until the game closes");
}

std::vector<KeyValueEntry> SqliteKeyValueStore::Entries() {
    std::map<std::string, KeyValueEntry::Value, std::less<>> all;
    if (db_ && !storedHidden_) {
        int rc;
        while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
            KeyValueEntry::Value v;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
            if (key && ReadColumns(list_, 1, v)) all[key] = std::move(v);
        }
        if (rc != SQLITE_DONE)
            ReportStoreOnce("list", "Could not list the save: " + std::string(sqlite3_errmsg(db_)));
        sqlite3_reset(list_);
    }
    for (const auto& [key, value] : unsaved_) all[key] = value;
    std::vector<KeyValueEntry> out;
    out.reserve(all.size());
    for (auto& [key, value] : all) out.push_back(KeyValueEntry{key, std::move(value)});
    return out;
}

}  // namespace ec
