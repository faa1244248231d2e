#include "platform/prefs/PreferencesStore.h"

#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace platform {
namespace fs = std::filesystem;

namespace {

// The kind column holds the index of the value's type in PrefValue (and in Bound), so a key
// can carry an int, a float and a text at once without one overwriting another.
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;
constexpr int kTextKind = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kIntKind, PrefValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloatKind, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kTextKind, PrefValue>, std::string>);

// Long enough to ride out another process's commit on the same file, short enough that a lock
// somebody forgot to release costs a few frames instead of freezing the game.
constexpr int kBusyTimeoutMs = 100;

// SQLite reads a null text pointer as SQL NULL, and an empty string_view may carry one.
const char* textPointer(std::string_view text) { return text.data() ? text.data() : ""; }

std::string lastError(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Runs a statement to completion and returns the first column of its first row (empty if it
// has none). Returns false with `error` set if SQLite refuses it.
bool runStatement(sqlite3* db, const char* sql, std::string& firstValue, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = fmt::format("{}: {}", sql, sqlite3_errmsg(db));
        return false;
    }
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && sqlite3_column_count(stmt) > 0) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            firstValue.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        first = false;
    }
    if (rc != SQLITE_DONE) error = fmt::format("{}: {}", sql, sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool runStatement(sqlite3* db, const char* sql, std::string& error) {
    std::string ignored;
    return runStatement(db, sql, ignored, error);
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

std::string timestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

constexpr std::string_view kCompanions[] = {"-wal", "-shm"};

// Renaming a device or a FIFO aside and putting a database in its place would break whatever
// owned it; a new path or a regular file (or a link to one) is all the store takes.
void refuseWhatIsNotAFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status) || fs::is_regular_file(status)) return;
    const char* what = fs::is_directory(status)       ? "a directory"
                       : fs::is_fifo(status)          ? "a FIFO"
                       : fs::is_socket(status)        ? "a socket"
                       : fs::is_character_file(status) ? "a character device"
                       : fs::is_block_file(status)    ? "a block device"
                                                      : "not a regular file";
    throw PreferencesPathError(fmt::format(
        "preferences: {} is {}, not a preferences file; name a file or a path that does not exist yet", path.string(),
        what));
}

// The path part of an SQLite file: URI, with every byte that could end or escape it encoded.
std::string uriPath(const fs::path& path) {
    std::string encoded;
    for (const unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += fmt::format("%{:02X}", c);
        }
    }
    return encoded;
}

template <typename Map, typename Value>
void assignOrInsert(Map& map, std::string_view key, const Value& value) {
    if (auto it = map.find(key); it != map.end()) {
        it->second = value;
    } else {
        map.emplace(std::string(key), value);
    }
}

template <typename Map, typename Value>
const Value* findIn(const Map& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// SQLite's own automatic checkpoint threshold, in log pages.
constexpr int kCheckpointPages = 1000;

}  // namespace

// Runs passive checkpoints on a second connection to the same file. A passive checkpoint never
// blocks the writer: it copies what it can while commits keep appending to the log.
class PreferencesStore::Checkpointer {
public:
    explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { work(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        sqlite3_close_v2(db_);
    }
    void request() {
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_ || stopping_; });
            if (stopping_) return;
            wanted_ = false;
            lock.unlock();
            const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            // Busy only means a reader or another checkpoint was in the way: the next request
            // copies the rest. Anything else is worth a line; the log is still complete.
            if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
                Log::warning(fmt::format("preferences: checkpoint failed: {}", sqlite3_errstr(rc)));
            }
            lock.lock();
        }
    }

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

int PreferencesStore::onWalCommit(void* store, sqlite3*, const char*, int pages) {
    auto* self = static_cast<PreferencesStore*>(store);
    if (pages >= kCheckpointPages && self->checkpointer_) self->checkpointer_->request();
    return SQLITE_OK;
}

fs::path defaultPreferencesPath() {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "aerolith" / "prefs.sqlite3";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "aerolith" / "prefs.sqlite3";
    }
    return fs::path(".") / "aerolith-prefs.sqlite3";
}

PreferencesStore::PreferencesStore(fs::path path, std::chrono::milliseconds lockWait) : path_(std::move(path)) {
    refuseWhatIsNotAFile(path_);
    if (path_.has_parent_path()) {
        // A failure here shows up below as SQLite being unable to create the file, with its message.
        std::error_code ignored;
        fs::create_directories(path_.parent_path(), ignored);
    }
    OpenResult opened = openAndLoad(lockWait);
    if (opened.problem.empty()) return;

    if (opened.damaged) {
        // Closing normally would checkpoint into the bad file and delete its -wal: the copy moved
        // aside must keep exactly what the player had.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        close();
        moveAside(opened.problem);
        opened = openAndLoad(lockWait);
        if (!opened.problem.empty()) {
            close();
            throw std::runtime_error(fmt::format("preferences: cannot create a database at {}: {}", path_.string(),
                                                 opened.problem));
        }
        return;
    }

    if (opened.locked) {
        // Somebody else (a second copy of the game, a backup tool, a browser on the file) holds
        // it. Their lock says nothing about the file's health, so it stays exactly as it is.
        closeDatabase();
        if (!opened.mirrorLoaded) clearMirror();
        Log::warning(fmt::format(
            "preferences: {} is locked by another program ({}); playing on {} for this session, and nothing will be "
            "saved to it",
            path_.string(), opened.problem, opened.mirrorLoaded ? "the values it holds" : "the default settings"));
        return;
    }

    // The file cannot be written: a read-only file or folder, a full or read-only disk.
    if (!opened.mirrorLoaded) {
        closeDatabase();
        clearMirror();
        if (!pathExists(path_)) {
            throw std::runtime_error(
                fmt::format("preferences: cannot create a database at {}: {}", path_.string(), opened.problem));
        }
        std::string readProblem;
        if (!openReadOnly(readProblem)) {
            closeDatabase();
            clearMirror();
            throw std::runtime_error(fmt::format("preferences: {} can be neither written ({}) nor read ({})",
                                                 path_.string(), opened.problem, readProblem));
        }
    }
    closeDatabase();
    Log::warning(fmt::format(
        "preferences: {} cannot be written ({}); playing on its saved values, but progress made this session will "
        "not be kept",
        path_.string(), opened.problem));
}

PreferencesStore::~PreferencesStore() {
    // Game code reaches the store through the facade; leaving it pointing here would let the
    // next read touch freed memory.
    if (PlayerPrefs::current() == this) PlayerPrefs::use(nullptr);
    close();
}

void PreferencesStore::closeDatabase() {
    // First, so that no checkpoint runs while the main connection closes (which checkpoints).
    checkpointer_.reset();
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PreferencesStore::clearMirror() {
    ints_.clear();
    floats_.clear();
    texts_.clear();
}

void PreferencesStore::close() {
    closeDatabase();
    clearMirror();
}

PreferencesStore::OpenResult PreferencesStore::failure(int rc, std::string message) const {
    OpenResult result;
    result.problem = std::move(message);
    const int primary = rc & 0xff;
    result.damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    result.locked = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    return result;
}

// Returns an empty problem when the database is open, checked and loaded; otherwise what went
// wrong, in words a player could put in a bug report, and what kind of trouble it is.
PreferencesStore::OpenResult PreferencesStore::openAndLoad(std::chrono::milliseconds lockWait) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return failure(rc, lastError(db_, rc));
    // Opening may have to wait out another program's transaction; the game's own writes later
    // wait much less (kBusyTimeoutMs).
    sqlite3_busy_timeout(db_, static_cast<int>(std::clamp<long long>(lockWait.count(), 0, 60'000)));

    std::string error;
    // Opening is lazy: this is the first statement that reads the file, so a file that is not a
    // database fails here. It runs before anything writes, so a damaged file is judged as found.
    std::string integrity;
    if (!runStatement(db_, "PRAGMA integrity_check", integrity, error)) return failure(sqlite3_errcode(db_), error);
    if (integrity != "ok") {
        OpenResult result;
        result.problem = fmt::format("integrity check failed: {}", integrity);
        result.damaged = true;
        return result;
    }

    if (std::string problem = loadMirror(rc); !problem.empty()) return failure(rc, problem);

    auto withMirror = [](OpenResult result) {
        result.mirrorLoaded = true;
        return result;
    };
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return withMirror(failure(SQLITE_READONLY, "the file is read-only"));
    }

    std::string journalMode;
    if (!runStatement(db_, "PRAGMA journal_mode=WAL", journalMode, error)) {
        return withMirror(failure(sqlite3_errcode(db_), error));
    }
    if (journalMode != "wal") {
        Log::warning(fmt::format("preferences: {} stays in journal mode \"{}\" instead of WAL", path_.string(),
                                 journalMode));
    }
    // WAL with synchronous=NORMAL makes a commit durable once write() returns: a crashed or
    // killed game loses nothing it saved, only a power cut can lose the last few commits (never
    // corrupt the file). synchronous=FULL would add an fsync to every setting the player
    // touches, which stalls frames on slow disks for a guarantee a game does not need.
    if (!runStatement(db_, "PRAGMA synchronous=NORMAL", error)) return withMirror(failure(sqlite3_errcode(db_), error));

    // WITHOUT ROWID: the table is its primary key index, so a write touches one b-tree, not two.
    if (!runStatement(db_,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT NOT NULL, kind INTEGER NOT NULL, value,"
                      " PRIMARY KEY(key, kind)) WITHOUT ROWID",
                      error)) {
        return withMirror(failure(sqlite3_errcode(db_), error));
    }

    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return withMirror(failure(rc, sqlite3_errmsg(db_)));
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Checkpoints off the frame: the hook replaces SQLite's automatic checkpoint on this
    // connection. Without a second connection (or without WAL) the automatic one stays.
    sqlite3* second = nullptr;
    if (journalMode == "wal" &&
        sqlite3_open_v2(path_.c_str(), &second, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        // A connection opens the file lazily; until it has, it sees no log and checkpoints nothing.
        sqlite3_exec(second, "PRAGMA journal_mode", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // The second connection must never checkpoint the log away on close while the main one
        // still writes; the main connection's close does the last checkpoint.
        sqlite3_db_config(second, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        checkpointer_ = std::make_unique<Checkpointer>(second);
        sqlite3_wal_hook(db_, &PreferencesStore::onWalCommit, this);
    } else {
        sqlite3_close_v2(second);
    }
    return {};
}

// Reads every row into the mirror; a file without our table (a new one) has nothing to read.
std::string PreferencesStore::loadMirror(int& rc) {
    clearMirror();
    std::string error, found;
    if (!runStatement(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", found,
                      error)) {
        rc = sqlite3_errcode(db_);
        return error;
    }
    if (found == "0") return {};

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db_);
    int unreadable = 0;
    std::string firstUnreadable;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string_view key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const int kind = sqlite3_column_int(select, 1);
        const int type = sqlite3_column_type(select, 2);
        bool read = false;
        if (kind == kIntKind && type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
                assignOrInsert(ints_, key, static_cast<int>(value));
                read = true;
            }
        } else if (kind == kFloatKind && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            assignOrInsert(floats_, key, static_cast<float>(sqlite3_column_double(select, 2)));
            read = true;
        } else if (kind == kFloatKind && type == SQLITE_BLOB && sqlite3_column_bytes(select, 2) == sizeof(float)) {
            float value;
            std::memcpy(&value, sqlite3_column_blob(select, 2), sizeof value);
            assignOrInsert(floats_, key, value);
            read = true;
        } else if (kind == kTextKind && type == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            assignOrInsert(texts_, key,
                           std::string_view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2))));
            read = true;
        }
        if (!read && unreadable++ == 0) firstUnreadable = key;
    }
    if (rc != SQLITE_DONE) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(select);
        clearMirror();
        return message;
    }
    sqlite3_finalize(select);
    rc = SQLITE_OK;
    if (unreadable > 0) {
        // Rows only a hand edit can make; the rest of the file is fine, so keep it.
        Log::warning(fmt::format("preferences: ignored {} unreadable value(s) in {}, the first for key \"{}\"",
                                 unreadable, path_.string(), firstUnreadable));
    }
    return {};
}

// A WAL file in a folder we cannot write has no -shm to share, so a plain read-only open fails;
// "immutable" reads the file as it lies, which is what it is when nobody can write there.
bool PreferencesStore::openReadOnly(std::string& problem) {
    for (const char* query : {"mode=ro", "immutable=1"}) {
        closeDatabase();
        const std::string uri = "file:" + uriPath(fs::absolute(path_)) + "?" + query;
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
            problem = loadMirror(rc);
            if (problem.empty()) return true;
        } else {
            problem = lastError(db_, rc);
        }
    }
    return false;
}

void PreferencesStore::moveAside(const std::string& reason) {
    // Nothing on disk means the folder itself is unusable; a rename cannot help with that.
    if (!pathExists(path_) && !pathExists(withSuffix(path_, kCompanions[0])) &&
        !pathExists(withSuffix(path_, kCompanions[1]))) {
        throw std::runtime_error(
            fmt::format("preferences: cannot create a database at {}: {}", path_.string(), reason));
    }

    // Only a regular file is ours to move: a link's target may be anybody's.
    std::error_code statusError;
    if (pathExists(path_) && !fs::is_regular_file(fs::symlink_status(path_, statusError))) {
        throw PreferencesPathError(fmt::format("preferences: {} is damaged ({}) but is not a regular file, so it is "
                                               "left where it is; name the file itself or a new path",
                                               path_.string(), reason));
    }

    const std::string base = path_.string() + ".corrupt-" + timestampNow();
    fs::path target = base;
    for (int counter = 2; pathExists(target) || pathExists(withSuffix(target, kCompanions[0])) ||
                          pathExists(withSuffix(target, kCompanions[1]));
         ++counter) {
        target = base + "-" + std::to_string(counter);
    }

    std::error_code ec;
    if (pathExists(path_)) {
        fs::rename(path_, target, ec);
        if (ec) {
            throw std::runtime_error(fmt::format("preferences: {} is unusable ({}) and cannot be moved to {}: {}",
                                                 path_.string(), reason, target.string(), ec.message()));
        }
    }
    // The companions travel with the file: a -wal left behind would be replayed into the fresh
    // database, and the moved copy needs it to be read back by whoever looks into the problem.
    for (std::string_view suffix : kCompanions) {
        const fs::path companion = withSuffix(path_, suffix);
        if (!fs::is_regular_file(fs::symlink_status(companion, statusError))) continue;
        fs::rename(companion, withSuffix(target, suffix), ec);
        if (ec) fs::remove(companion, ec);
    }
    Log::warning(fmt::format("preferences: {} could not be used ({}); moved it to {} and starting from defaults",
                             path_.string(), reason, target.string()));
}

bool PreferencesStore::write(std::string_view key, Bound value) {
    if (!upsert_) return false;
    sqlite3_bind_text64(upsert_, 1, textPointer(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) {
            // SQLite turns a NaN real into NULL; the raw bits keep it (payload and all).
            sqlite3_bind_blob(upsert_, 3, f, sizeof *f, SQLITE_TRANSIENT);
        } else {
            // Widening to double is exact, and so is narrowing back, so the float's bits survive
            // while the file stays readable in any SQLite browser.
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        }
    } else {
        const std::string_view text = std::get<std::string_view>(value);
        sqlite3_bind_text64(upsert_, 3, textPointer(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        Log::error(fmt::format("preferences: could not save \"{}\" to {}: {}", key, path_.string(), message));
        return false;
    }
    sqlite3_reset(upsert_);
    return true;
}

int PreferencesStore::getInt(std::string_view key, int defaultValue) const {
    const int* value = findIn<Mirror<int>, int>(ints_, key);
    return value ? *value : defaultValue;
}

float PreferencesStore::getFloat(std::string_view key, float defaultValue) const {
    const float* value = findIn<Mirror<float>, float>(floats_, key);
    return value ? *value : defaultValue;
}

std::string PreferencesStore::getString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = findIn<Mirror<std::string>, std::string>(texts_, key);
    return value ? *value : std::string(defaultValue);
}

bool PreferencesStore::hasInt(std::string_view key) const { return ints_.find(key) != ints_.end(); }
bool PreferencesStore::hasFloat(std::string_view key) const { return floats_.find(key) != floats_.end(); }
bool PreferencesStore::hasString(std::string_view key) const { return texts_.find(key) != texts_.end(); }

void PreferencesStore::setInt(std::string_view key, int value) {
    assignOrInsert(ints_, key, value);
    if (write(key, Bound(std::in_place_index<kIntKind>, value)) && listener_) {
        listener_(key, PrefValue(std::in_place_index<kIntKind>, value));
    }
}

void PreferencesStore::setFloat(std::string_view key, float value) {
    assignOrInsert(floats_, key, value);
    if (write(key, Bound(std::in_place_index<kFloatKind>, value)) && listener_) {
        listener_(key, PrefValue(std::in_place_index<kFloatKind>, value));
    }
}

void PreferencesStore::setString(std::string_view key, std::string_view value) {
    assignOrInsert(texts_, key, value);
    if (write(key, Bound(std::in_place_index<kTextKind>, value)) && listener_) {
        listener_(key, PrefValue(std::in_place_index<kTextKind>, value));
    }
}

const fs::path& PreferencesStore::path() const { return path_; }

void PreferencesStore::setWriteListener(WriteListener listener) { listener_ = std::move(listener); }

}  // namespace platform
