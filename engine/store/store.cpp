#include "engine/store/store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The one table. STRICT + CHECK keep the file honest if something other than the game writes it.
// IF NOT EXISTS: two first launches at once both get to use the table one of them made.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") STRICT, WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// Files SQLite may keep beside the database; they belong to it and travel with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

using Value = std::variant<int, std::string>;

struct Entry {
    Value value;
    bool onDisk = false;  // false until a write of this value commits
};

using Cache = std::map<std::string, Entry>;

std::string Quoted(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[5];
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)))
                : std::string();
}

enum class OpenStatus {
    Ok,
    ReadOnly,     // healthy and loaded, but this process cannot write it
    Damaged,      // not a database, fails its check, or the table is not ours: move it aside
    Unavailable,  // anything else (locked, unreadable, a folder, disk full): leave the file alone
};

struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string why;
    bool busy = false;  // another connection held a lock: worth trying again
};

enum class Access {
    ReadWrite,
    ReadOnly,
    // Read-only, reading the main file as it stands and making nothing beside it.
    Immutable,
};

// How long the store waits for another copy of the game to let go of the file.
constexpr int kBusyWaitMs = 2000;

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Sorts an error from opening or checking the file. Only SQLite's own verdict on the bytes counts
// as damage; failing to open, lock or read the file says nothing about what is in it.
OpenResult Failure(sqlite3* db, int rc) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return {OpenStatus::Damaged, why};
        default: return {OpenStatus::Unavailable, why, IsBusy(rc)};
    }
}

bool Exec(sqlite3* db, const char* sql, int* rcOut) {
    *rcOut = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return *rcOut == SQLITE_OK;
}

// Reads every row into `cache` (emptied first). SQLITE_DONE when all were read; on failure the
// cache is left empty. `warn`: say which rows were skipped (once, when the file is opened).
int LoadRows(sqlite3* db, Cache& cache, bool warn) {
    cache.clear();
    Statement rows(db, "SELECT key, value FROM prefs");
    if (!rows.ok()) return rows.rc();
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = ColumnText(rows.get(), 0);
        if (key.empty()) {
            // Older builds let one in; nothing can read it, so it is not loaded.
            if (warn) Log::Warning("store: ignoring a value saved under an empty key");
            continue;
        }
        int type = sqlite3_column_type(rows.get(), 1);
        if (type == SQLITE_TEXT) {
            cache[key] = Entry{ColumnText(rows.get(), 1), true};
        } else if (type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(rows.get(), 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                if (warn) Log::Warning("store: ignoring key '" + key + "', its value is out of range");
                continue;
            }
            cache[key] = Entry{static_cast<int>(v), true};
        }
    }
    if (rc != SQLITE_DONE) cache.clear();
    return rc;
}

// Checks the table's shape and loads its rows. haveTable says whether there is one.
OpenResult LoadTable(sqlite3* db, Cache& cache, bool& haveTable) {
    cache.clear();
    haveTable = false;
    {
        Statement list(db,
                       "SELECT type, ncol, wr, strict FROM pragma_table_list "
                       "WHERE schema = 'main' AND name = 'prefs'");
        if (!list.ok()) return Failure(db, list.rc());
        int rc = sqlite3_step(list.get());
        if (rc == SQLITE_ROW) {
            haveTable = true;
            if (ColumnText(list.get(), 0) != "table" || sqlite3_column_int(list.get(), 1) != 2 ||
                sqlite3_column_int(list.get(), 2) != 1 || sqlite3_column_int(list.get(), 3) != 1)
                return {OpenStatus::Damaged, "prefs table has the wrong shape"};
        } else if (rc != SQLITE_DONE) {
            return Failure(db, rc);
        }
    }
    if (!haveTable) return {};

    Statement cols(db,
                   "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (!cols.ok()) return Failure(db, cols.rc());
    struct Col {
        const char* name;
        const char* type;
        int pk;
    };
    const Col expected[] = {{"key", "TEXT", 1}, {"value", "ANY", 0}};
    int rc;
    std::size_t n = 0;
    while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW) {
        if (n >= std::size(expected) || ColumnText(cols.get(), 0) != expected[n].name ||
            ColumnText(cols.get(), 1) != expected[n].type ||
            sqlite3_column_int(cols.get(), 2) != 1 ||
            sqlite3_column_int(cols.get(), 3) != expected[n].pk)
            return {OpenStatus::Damaged, "prefs table has the wrong shape"};
        ++n;
    }
    if (rc != SQLITE_DONE) return Failure(db, rc);
    if (n != std::size(expected)) return {OpenStatus::Damaged, "prefs table has the wrong shape"};

    rc = LoadRows(db, cache, true);
    if (rc != SQLITE_DONE) return Failure(db, rc);
    return {};
}

// Checks the file before anything writes to it, so a damaged file is moved aside untouched.
OpenResult CheckAndLoad(sqlite3* db, Cache& cache, bool writable) {
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.ok()) return Failure(db, check.rc());
        int rc;
        std::string first;
        int rows = 0;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            if (rows++ == 0) first = ColumnText(check.get(), 0);
        }
        if (rc != SQLITE_DONE) return Failure(db, rc);
        if (rows != 1 || first != "ok") return {OpenStatus::Damaged, "integrity check: " + first};
    }

    bool haveTable = false;
    if (OpenResult r = LoadTable(db, cache, haveTable); r.status != OpenStatus::Ok) return r;
    if (!writable) return {OpenStatus::ReadOnly, "the file is read-only to this user"};

    // The file passed its checks; a failure from here on is the disk's or the folder's, not the
    // file's, so it is left where it is.
    auto unavailable = [&](int rc) {
        return OpenResult{OpenStatus::Unavailable, sqlite3_errmsg(db), IsBusy(rc)};
    };
    int rc;
    // WAL + synchronous=FULL: each commit is one append and fsync of the log (cheaper than the
    // rollback journal's several syncs) and is on disk before the write returns.
    if (!Exec(db, "PRAGMA journal_mode = WAL", &rc) || !Exec(db, "PRAGMA synchronous = FULL", &rc))
        return unavailable(rc);
    if (haveTable) return {};

    // Another copy of the game may be making the table at this moment: whoever takes the write
    // lock second finds it made, and then reads whatever the first has written since.
    if (!Exec(db, "BEGIN IMMEDIATE", &rc)) return unavailable(rc);
    if (!Exec(db, kCreateTable, &rc) || !Exec(db, "COMMIT", &rc)) {
        OpenResult r = unavailable(rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return r;
    }
    OpenResult r = LoadTable(db, cache, haveTable);
    if (r.status == OpenStatus::Ok && !haveTable)
        return {OpenStatus::Unavailable, "the prefs table vanished"};
    return r;
}

// A "file:" name for SQLite's URI parser; only these three characters mean anything to it.
std::string ImmutableUri(const fs::path& abs) {
    std::string out = "file:";
    for (char c : abs.string()) {
        switch (c) {
            case '%': out += "%25"; break;
            case '?': out += "%3f"; break;
            case '#': out += "%23"; break;
            default: out += c;
        }
    }
    return out + "?immutable=1";
}

bool NonEmptyFile(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && st.st_size > 0;
}

OpenResult TryOpen(const fs::path& path, Access access, sqlite3** dbOut, Cache& cache) {
    *dbOut = nullptr;
    cache.clear();
    // An absolute name keeps SQLite from reading "file:..." or ":memory:" as anything but a file.
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) abs = path;
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    switch (access) {
        case Access::ReadWrite:
            rc = sqlite3_open_v2(abs.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
            // SQLite quietly opens a file it may not write for reading; reading through that
            // would leave a log and a shared-memory file beside it that the owner cannot write.
            if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
                sqlite3_close(db);
                return {OpenStatus::Unavailable, "the file is read-only to this user"};
            }
            break;
        case Access::ReadOnly:
            rc = sqlite3_open_v2(abs.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            break;
        case Access::Immutable:
            rc = sqlite3_open_v2(ImmutableUri(abs).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            break;
    }
    if (rc != SQLITE_OK) {
        OpenResult r = Failure(db, rc);
        sqlite3_close(db);
        return r;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the file for a moment; wait rather than fail.
    sqlite3_busy_timeout(db, kBusyWaitMs);
    // Closing would otherwise copy a leftover log into the file and delete it, changing a file
    // that fails its checks before it is moved aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    OpenResult r = CheckAndLoad(db, cache, access == Access::ReadWrite);
    if (r.status != OpenStatus::Ok) {
        sqlite3_close(db);
        return r;
    }
    // A healthy store folds its log back in on close, leaving one file behind.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    *dbOut = db;
    return r;
}

// Opens for writing. Switching a new file to its log takes a lock SQLite does not wait for, so
// two first launches at once can find it taken: that, like any lock, is waited out.
OpenResult TryOpenForWriting(const fs::path& path, sqlite3** dbOut, Cache& cache) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWaitMs);
    for (;;) {
        OpenResult r = TryOpen(path, Access::ReadWrite, dbOut, cache);
        if (!r.busy || std::chrono::steady_clock::now() >= deadline) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Reads a healthy file this process cannot write.
OpenResult TryRead(const fs::path& path, Cache& cache) {
    sqlite3* db = nullptr;
    // A log beside the file holds values the file lacks; reading it needs the shared-memory
    // file, which SQLite makes when the folder lets it.
    if (NonEmptyFile(path.string() + "-wal")) return TryOpen(path, Access::ReadOnly, &db, cache);
    // Without one the file holds every value: read it as it stands, making nothing beside it.
    return TryOpen(path, Access::Immutable, &db, cache);
}

// Renames without ever replacing an existing file.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
    return false;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The name itself is a regular file, not a link to one: only such a file is ever moved.
bool IsPlainFile(const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A regular file, or a link to one.
bool IsRegular(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Moves the store file and its sidecars to "<name>.corrupt-<stamp>[-N]". Returns the new name.
std::optional<fs::path> MoveAside(const fs::path& path) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path.string() + ".corrupt-" + stamp;

    for (int n = 1; n < 1000; ++n) {
        fs::path target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(target);
        for (const char* s : kSidecars) taken = taken || Exists(target.string() + s);
        if (taken) continue;
        if (!RenameNoReplace(path, target)) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        for (const char* s : kSidecars) {
            fs::path side = path.string() + s;
            // A leftover log must not be replayed into the fresh store, so failing here fails all.
            if (Exists(side) && !RenameNoReplace(side, target.string() + s)) return std::nullopt;
        }
        return target;
    }
    return std::nullopt;
}

// Several copies of the game may share one file. Reads are served from the cache, which is
// brought up to date first whenever another copy has saved to the file since this one last
// looked (SQLite's data version tells, at the cost of one small statement), so no value this
// copy writes is based on one another copy has since changed.
class SqliteStore final : public Store {
public:
    SqliteStore(fs::path path, sqlite3* db, Cache cache)
        : path_(std::move(path)), db_(db), cache_(std::move(cache)) {
        if (db_) {
            upsert_ = std::make_unique<Statement>(db_, kUpsert);
            if (!upsert_->ok()) {
                Log::Error("store: cannot prepare writes to " + path_.string() + ": " +
                           sqlite3_errmsg(db_));
                upsert_.reset();
            }
            dataVersion_ = std::make_unique<Statement>(db_, "PRAGMA data_version");
            if (!dataVersion_->ok()) {
                Log::Error("store: cannot follow other copies' changes to " + path_.string() +
                           ": " + sqlite3_errmsg(db_));
                dataVersion_.reset();
            }
            // Another copy may have saved since the rows were loaded; this also notes the
            // version they were read at.
            Refresh(true);
        }
    }

    ~SqliteStore() override {
        // The last chance for changes that could not be saved when they were made.
        if (!pending_.empty() && !Flush())
            Log::Error("store: " + std::to_string(pending_.size()) +
                       " changes could not be saved to " + path_.string() + ": " + lastError_);
        upsert_.reset();
        dataVersion_.reset();
        if (db_) sqlite3_close(db_);
    }

    // The empty key never reaches the cache, so reads of it give the default.
    bool HasKey(const std::string& key) const override {
        Refresh(false);
        return cache_.count(key) != 0;
    }

    int GetInt(const std::string& key, int defaultValue) const override {
        Refresh(false);
        auto it = cache_.find(key);
        if (it == cache_.end()) return defaultValue;
        const int* v = std::get_if<int>(&it->second.value);
        return v ? *v : defaultValue;
    }

    void SetInt(const std::string& key, int value) override { Set(key, Value(value)); }

    std::string GetString(const std::string& key, const std::string& defaultValue) const override {
        Refresh(false);
        auto it = cache_.find(key);
        if (it == cache_.end()) return defaultValue;
        const std::string* v = std::get_if<std::string>(&it->second.value);
        return v ? *v : defaultValue;
    }

    void SetString(const std::string& key, const std::string& value) override {
        Set(key, Value(value));
    }

    std::string Dump() const override {
        Refresh(false);
        std::string out;
        for (const auto& [key, entry] : cache_) {
            out += Quoted(key);
            out += " = ";
            if (const int* i = std::get_if<int>(&entry.value))
                out += std::to_string(*i);
            else
                out += "\"" + Quoted(std::get<std::string>(entry.value)) + "\"";
            out += '\n';
        }
        return out;
    }

    const fs::path& path() const override { return path_; }

private:
    void Set(const std::string& key, Value value) {
        if (key.empty()) {
            Log::Error("store: refusing to save a value under an empty key");
            return;
        }
        // A value equal to the one on disk needs no write, if the cache still holds what is on
        // disk: another copy may have changed it since.
        auto onDisk = [&] {
            auto it = cache_.find(key);
            return it != cache_.end() && it->second.onDisk && it->second.value == value;
        };
        if (onDisk() && Refresh(false) && onDisk()) return;
        Entry& e = cache_[key];
        e.value = std::move(value);
        e.onDisk = !db_;
        if (!db_) return;
        pending_.insert(key);
        if (!Flush()) {
            std::string earlier =
                pending_.size() > 1
                    ? " (and " + std::to_string(pending_.size() - 1) + " earlier changes)"
                    : "";
            Log::Error("store: cannot save '" + key + "'" + earlier + " to " + path_.string() +
                       ": " + lastError_ + "; kept in memory, trying again with the next change");
        }
    }

    // Reloads the cache when another connection has changed the file since the last look,
    // keeping this copy's unsaved changes on top. True when the cache is as current as that.
    // A file that cannot be read leaves the cache as it is (no value is lost) and is logged once
    // until it reads again. `wait`: wait out another copy's lock as writes do; reads after a
    // failure do not, so a file held for long costs one wait, not one per read.
    bool Refresh(bool wait) const {
        if (!db_) return true;  // memory only: the cache is all there is
        if (!dataVersion_) return false;
        const bool quick = reloadFailing_ && !wait;
        if (quick) sqlite3_busy_timeout(db_, 0);
        bool ok = Reload();
        if (quick) sqlite3_busy_timeout(db_, kBusyWaitMs);
        if (ok && reloadFailing_) {
            reloadFailing_ = false;
            Log::Info("store: " + path_.string() + " can be read again");
        } else if (!ok && !reloadFailing_) {
            reloadFailing_ = true;
            Log::Error("store: cannot read " + path_.string() + " for changes other copies of the "
                       "game saved (" + readError_ + "); going on with this run's values");
        }
        return ok;
    }

    bool Reload() const {
        sqlite3_stmt* s = dataVersion_->get();
        int rc = sqlite3_step(s);
        const sqlite3_int64 version = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
        // Reset at once, so the statement holds no read lock between calls.
        sqlite3_reset(s);
        if (rc != SQLITE_ROW) {
            readError_ = sqlite3_errmsg(db_);
            return false;
        }
        if (knownVersion_ == version) return true;
        // Read after the version: a change in between is read now and seen again next time.
        Cache fresh;
        if (LoadRows(db_, fresh, false) != SQLITE_DONE) {
            readError_ = sqlite3_errmsg(db_);
            return false;
        }
        for (const std::string& key : pending_) fresh[key] = cache_.at(key);
        cache_.swap(fresh);
        knownVersion_ = version;
        return true;
    }

    // Writes every change not yet on disk in one transaction. The write lock is taken up front,
    // so the busy handler waits for other copies of the game, where a plain write could fail at
    // once on a snapshot another copy had moved past. Failed changes stay pending.
    bool Flush() {
        if (!upsert_) {
            lastError_ = "writes could not be prepared";
            return false;
        }
        if (!Exec("BEGIN IMMEDIATE")) return false;
        // Under the write lock nothing changes before the commit, so the cache read now is the
        // file as this write leaves it.
        if (!Refresh(true) && sqlite3_get_autocommit(db_)) {
            // The failed read ended the transaction: the changes wait for the next try.
            lastError_ = sqlite3_errmsg(db_);
            return false;
        }
        for (const std::string& key : pending_) {
            if (!Write(key, cache_.at(key).value)) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
        }
        if (!Exec("COMMIT")) {
            if (!sqlite3_get_autocommit(db_))
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        for (const std::string& key : pending_) cache_.at(key).onDisk = true;
        pending_.clear();
        return true;
    }

    bool Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }

    bool Write(const std::string& key, const Value& value) {
        sqlite3_stmt* s = upsert_->get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        int rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&value)) {
                rc = sqlite3_bind_int(s, 2, *i);
            } else {
                const std::string& t = std::get<std::string>(value);
                rc = sqlite3_bind_text(s, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
        // Reset right away so the statement holds no lock and no pointer into our strings.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc == SQLITE_DONE) return true;
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }

    fs::path path_;
    sqlite3* db_ = nullptr;  // null: memory only
    std::unique_ptr<Statement> upsert_;
    std::unique_ptr<Statement> dataVersion_;
    // Reads refresh the cache, so these change under const methods too.
    mutable Cache cache_;
    mutable std::optional<sqlite3_int64> knownVersion_;  // the file's version the cache reflects
    mutable bool reloadFailing_ = false;
    mutable std::string readError_;
    std::set<std::string> pending_;  // keys whose value in the cache is not on disk yet
    std::string lastError_;
};

}  // namespace

std::string Store::NotAStoreFile(const fs::path& path) {
    struct stat st {};
    // stat, not open: opening a FIFO could wait for a writer that never comes.
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "is a folder, not a save file";
    if (S_ISFIFO(st.st_mode)) return "is a FIFO, not a save file";
    if (S_ISSOCK(st.st_mode)) return "is a socket, not a save file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device, not a save file";
    return "is not a regular file";
}

std::unique_ptr<Store> Store::Open(const fs::path& path) {
    if (path.empty()) {
        Log::Error("store: no file name given; keeping preferences in memory for this run");
        return std::make_unique<SqliteStore>(path, nullptr, Cache{});
    }
    if (std::string why = NotAStoreFile(path); !why.empty()) {
        Log::Error("store: " + path.string() + " " + why +
                   "; left it alone and keeping preferences in memory for this run");
        return std::make_unique<SqliteStore>(path, nullptr, Cache{});
    }
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    sqlite3* db = nullptr;
    Cache cache;
    OpenResult r = TryOpenForWriting(path, &db, cache);
    if (r.status == OpenStatus::Damaged) {
        if (!IsPlainFile(path)) {
            // A link's target and the files beside it are somewhere else: not ours to move.
            r = {OpenStatus::Unavailable, r.why + "; it is not a plain file, so it stays"};
        } else if (auto aside = MoveAside(path)) {
            Log::Warning("store: " + path.string() + " is unreadable (" + r.why +
                         "); moved it to " + aside->string() + " and started a fresh store");
            r = TryOpenForWriting(path, &db, cache);
        } else {
            r.why += "; could not move it aside";
        }
    }
    if (r.status == OpenStatus::Unavailable && !r.busy && IsRegular(path)) {
        // Perhaps only writing is denied: a read-only file or folder, or another user's save.
        Cache read;
        if (TryRead(path, read).status == OpenStatus::ReadOnly) {
            r = {OpenStatus::ReadOnly, r.why};
            cache = std::move(read);
        }
    }
    if (r.status == OpenStatus::ReadOnly) {
        Log::Error("store: cannot write to " + path.string() + " (" + r.why +
                   "); loaded it, keeping new changes in memory for this run");
        return std::make_unique<SqliteStore>(path, nullptr, std::move(cache));
    }
    if (r.status != OpenStatus::Ok) {
        Log::Error("store: cannot open " + path.string() + " (" + r.why +
                   "); keeping preferences in memory for this run");
        // Values loaded before the failure passed the checks, so this run still gets them.
        return std::make_unique<SqliteStore>(path, nullptr, std::move(cache));
    }
    return std::make_unique<SqliteStore>(path, db, std::move(cache));
}

std::unique_ptr<Store> Store::InMemory() {
    return std::make_unique<SqliteStore>(fs::path(), nullptr, Cache{});
}

namespace Prefs {
namespace {

// The world's: the store its game reads and writes.
struct State {
    std::unique_ptr<Store> own;
    Store* current = nullptr;
};

void Use(State& s, Store* store) {
    if (store) {
        s.current = store;
    } else {
        s.own = Store::InMemory();
        s.current = s.own.get();
    }
}

}  // namespace

void Use(Store* store) { Use(CurrentState<State>(), store); }
void Use(World& world, Store* store) { Use(world.State<State>(), store); }

Store& Current() {
    State& s = CurrentState<State>();
    if (!s.current) Use(s, nullptr);
    return *s.current;
}

bool HasKey(const std::string& key) { return Current().HasKey(key); }
int GetInt(const std::string& key, int defaultValue) { return Current().GetInt(key, defaultValue); }
void SetInt(const std::string& key, int value) { Current().SetInt(key, value); }
std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Current().GetString(key, defaultValue);
}
void SetString(const std::string& key, const std::string& value) {
    Current().SetString(key, value);
}

}  // namespace Prefs
}  // namespace engine
