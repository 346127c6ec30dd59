#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/platform/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ec {

// The desktop save store: one SQLite file in WAL mode, one row per entry (key, kind, value), every
// write its own committed transaction. Only prepared statements touch the file; keys and values are
// always bound, never written into SQL.
//
// Opening never fails, so the game always starts:
// - a file that is not a database, is damaged, or holds some other program's tables (or has a
//   journal beside it that is not its own) is renamed to "<name>.corrupt-YYYYMMDD-HHMMSS", its
//   "-wal" and "-shm" files with it, all as they were: nothing is written into a file before it
//   is recognised as a save. One line is logged, and a new file is made;
// - a file that cannot be written (read-only directory or file, full disk, locked by another
//   process) is read as it is if possible, one line is logged, and the game plays on.
// While the game runs:
// - a write that fails (a full disk, an I/O error) keeps its value in memory, so the game sees
//   what it wrote; one line is logged when writes start failing, and the kept values are stored
//   with the next write that succeeds (or when the store closes), with one line saying so;
// - a save file removed or replaced underneath the open store (the open file would take every
//   later write with it) is noticed at the next write: the store writes everything it holds into
//   a new file at its path (a file found there is moved aside first), with one line logged.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& path);
    // An existing save for tools that only read: nothing is created, moved or written. Null, with
    // `error` saying why ("no save at PATH", or why it cannot be read), when there is none to read.
    static std::unique_ptr<SqliteKeyValueStore> OpenToRead(const std::filesystem::path& path,
                                                           std::string& error);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    using KeyValueStore::GetString;

    int32_t GetInt(std::string_view key, int32_t defaultValue) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<KeyValueEntry> Entries() override;

    const std::filesystem::path& path() const { return path_; }
    // False when the file was opened read-only or not at all (writes then live in memory only).
    bool persistent() const { return db_ != nullptr && !readOnly_; }
    // True once a write or wipe of this session could not be stored.
    bool HasUnsavedChanges() const { return !unsaved_.empty() || storedHidden_; }

    // Deletes this directory, with everything in it, when the store closes (a throwaway save).
    void RemoveDirectoryOnClose(std::filesystem::path directory) {
        ownedDirectory_ = std::move(directory);
    }
    bool temporary() const { return !ownedDirectory_.empty(); }

private:
    SqliteKeyValueStore(std::filesystem::path path, sqlite3* db, bool readOnly);
    bool Prepare();
    bool ReadStored(std::string_view key, KeyValueEntry::Value& out);
    bool Lookup(std::string_view key, KeyValueEntry::Value& out);
    void Write(std::string_view key, KeyValueEntry::Value value);
    // One entry into the file; false (with the reason) when it could not be stored.
    bool Put(std::string_view key, const KeyValueEntry::Value& value, std::string& failure);
    void StoreKept();
    // The identity of the file at path_ now, and whether it is still the one open.
    void RememberFile();
    bool FileStillOpenAtPath() const;
    void WriteAgainAtPath();
    void CloseDatabase();
    void ReportOnce(std::string_view key, const std::string& what);
    void ReportStoreOnce(std::string_view what, const std::string& line);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* list_ = nullptr;

    // Values whose write failed, kept for this session; and whether a wipe failed, which hides
    // everything still stored in the file.
    std::map<std::string, KeyValueEntry::Value, std::less<>> unsaved_;
    bool storedHidden_ = false;
    std::set<std::string, std::less<>> reported_;       // keys whose failure was logged
    std::set<std::string, std::less<>> reportedStore_;  // whole-store failures logged
    std::filesystem::path ownedDirectory_;
    // Device and inode of the open file (0, 0 when unknown).
    uint64_t fileDevice_ = 0, fileInode_ = 0;
};

}  // namespace ec
