#pragma once
// The player's stored settings and progress: keys to an int, a float or a text, kept in one
// SQLite file. Every write goes straight to the file, so a crash or a killed process loses
// nothing the game was told had been saved; every read comes from an in-memory copy, so the game
// can ask for a setting every frame without touching the disk.
//
// Threading: main thread only. The store, its SQLite connection and the write listener are
// touched only from the game loop's thread; there is no locking because there is no second
// thread that could take it. Code that runs elsewhere (loader threads) must hand values to the
// main thread instead of reading or writing preferences itself.
//
// The one exception is the WAL checkpoint: copying the log back into the file took 10-28 ms on
// whichever write crossed the threshold, a visible hitch. The store's own checkpoint thread does
// it on its own connection instead, told by the main connection when the log has grown; it
// touches no store state. Durability is the same: a commit is in the log before the write
// returns either way.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <stdexcept>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using PrefValue = std::variant<int, float, std::string>;

// The user's data directory: $XDG_DATA_HOME/aerolith/prefs.sqlite3, else
// $HOME/.local/share/aerolith/prefs.sqlite3, else ./aerolith-prefs.sqlite3.
std::filesystem::path defaultPreferencesPath();

// Thrown when `path` names something the store must not open or replace: a directory, a device,
// a FIFO, a socket, or a damaged database reached through a symbolic link.
class PreferencesPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferencesStore {
public:
    // Opens or creates the database at `path`, creating its parent folders.
    // - A regular file SQLite calls damaged (not a database, corrupt, or failing its integrity
    //   check while nobody else holds it) is renamed aside, together with its -wal and -shm
    //   files, to "<path>.corrupt-<YYYYmmdd-HHMMSS>" (with "-2", "-3", ... if that name is
    //   taken), one warning names both paths, and the store starts empty.
    // - A file another process holds locked is waited for up to `lockWait`; if it is still
    //   locked, the store runs on what it could read (possibly nothing) without writing, and one
    //   warning says so. The file is left exactly as it was.
    // - A file that can be read but not written (read-only file or folder) is read, and one
    //   warning says progress will not be kept; writes then stay in memory.
    // Throws PreferencesPathError when `path` is not a regular file or a new path, and
    // std::runtime_error when not even a fresh database can be created at `path`.
    explicit PreferencesStore(std::filesystem::path path,
                              std::chrono::milliseconds lockWait = std::chrono::milliseconds(2000));
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // A key holds up to three independent values, one per type: a key written as a float is
    // absent for getInt and getString.
    int getInt(std::string_view key, int defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    bool hasInt(std::string_view key) const;
    bool hasFloat(std::string_view key) const;
    bool hasString(std::string_view key) const;

    // Never throw into game code: when the file refuses a write (disk full, read-only, locked)
    // the value is still kept for this session and one error line names the key and the reason.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    const std::filesystem::path& path() const;

    // False when this session's writes stay in memory: the file is read-only or locked.
    bool keepsWrites() const { return upsert_ != nullptr; }

    // Called after a write has reached the database (the trace writer records "pref" lines from
    // it). A write the database refused is not reported here; its error line is. One listener at
    // a time; pass an empty function to remove it.
    using WriteListener = std::function<void(std::string_view key, const PrefValue& value)>;
    void setWriteListener(WriteListener listener);

private:
    // Lets the mirror be searched with a string_view, so a read of an existing key allocates
    // nothing.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    template <typename T>
    using Mirror = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

    // What a write binds: the caller's text is bound in place, with no copy.
    using Bound = std::variant<int, float, std::string_view>;

    // What opening found; `damaged` only when SQLite itself says the file is not a sound
    // database, `locked` when another connection kept it from us past the wait.
    struct OpenResult {
        std::string problem;  // empty when the store is open for reading and writing
        bool damaged = false;
        bool locked = false;
        bool mirrorLoaded = false;
    };
    OpenResult openAndLoad(std::chrono::milliseconds lockWait);
    OpenResult failure(int rc, std::string message) const;
    std::string loadMirror(int& rc);
    bool openReadOnly(std::string& problem);
    void closeDatabase();
    void clearMirror();
    void close();
    void moveAside(const std::string& reason);
    bool write(std::string_view key, Bound value);

    class Checkpointer;
    static int onWalCommit(void* store, sqlite3* db, const char* name, int pages);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Checkpointer> checkpointer_;
    sqlite3_stmt* upsert_ = nullptr;
    Mirror<int> ints_;
    Mirror<float> floats_;
    Mirror<std::string> texts_;
    WriteListener listener_;
};

}  // namespace platform
