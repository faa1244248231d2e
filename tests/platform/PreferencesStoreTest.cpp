/*
 * Exercises a preferences store backed by an SQLite file, and the static front that forwards to
 * it, by writing through the public calls and checking what comes back after a reopen, what lies
 * on disk and what was logged. Small helpers read and write raw bytes, list files moved aside and
 * compare values by their bits. Most cases build a store in an inner scope, so that it is closed
 * before the next store or a raw SQLite connection looks at the file. The last part kills a
 * separate writer process again and again; it recomputes the expected contents from the write
 * numbers that process printed and compares them with what SQLite and then the store read back.
 */
#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::LogLevel;
using platform::PlayerPrefs;
using platform::PreferencesStore;
using platform::PrefValue;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using testing_support::TempDir;

using testing_support::LogCapture;

// Reads in binary mode up to end of file, so embedded NUL bytes survive. A file that cannot be
// opened yields an empty string rather than an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that dies at the end of the statement, so the bytes are flushed and
// the file is closed before this returns and a store opens it.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Each byte is the low eight bits of one generator draw, so a fixed seed gives the same bytes on
// every run.
std::string randomBytes(std::mt19937& rng, size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// The files the store moved aside, oldest name first (not their -wal/-shm companions).
std::vector<fs::path> movedAside(const fs::path& path) {
    std::vector<fs::path> found;
    const std::string prefix = path.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(path.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The companions share the prefix, so without this filter one move could count as up to
        // three files.
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

uint32_t bitsOf(float value) { return std::bit_cast<uint32_t>(value); }

// Equal with floats compared by their bits, so -0.0 is not 0.0 and a NaN equals itself.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Must come first: past this point both hold the same alternative, so std::get<float>(b)
    // cannot throw.
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a)) return bitsOf(*f) == bitsOf(std::get<float>(b));
    return a == b;
}

std::string describe(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return "int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        char text[64];
        // Nine significant digits tell any two finite floats apart; the bits also tell NaN
        // payloads and signed zeros apart.
        std::snprintf(text, sizeof text, "float %.9g (bits %08x)", static_cast<double>(*f), bitsOf(*f));
        return text;
    }
    return "text \"" + std::get<std::string>(value) + "\"";
}

TEST(PreferencesStore, KeepsTypesApartAndRoundTripsExactlyAcrossReopen) {
    TempDir dir;
    // None of the three parent folders exists, so the store has to create them before SQLite can
    // create the file.
    const fs::path path = dir.path() / "not" / "there" / "yet" / "prefs.sqlite3";

    const std::vector<int> ints{0, 1, -1, -123456, INT_MIN, INT_MAX};
    // These are values that a detour through text or a rounding conversion would lose: a signed
    // zero, the smallest subnormal, the largest finite value, an infinity and a NaN that carries a
    // payload.
    const std::vector<float> floats{0.0f,
                                    -0.0f,
                                    1e-30f,
                                    -1e-30f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::infinity(),
                                    0.1f,
                                    std::bit_cast<float>(0x7fc12345u)};  // a NaN with a payload
    // The NUL case passes its length of 10 because a plain C string would end after "nul".
    const std::vector<std::string> texts{"",
                                         "plain",
                                         "ünïcødé ✈ 直升机 🚁",
                                         std::string("nul\0inside", 10),
                                         std::string(100000, 'z')};

    // Runs once against the store that made the writes and once against a second store on the same
    // file, so the same expectations cover the live session and the saved data.
    auto check = [&](const PreferencesStore& store) {
        for (size_t i = 0; i < ints.size(); ++i) {
            SCOPED_TRACE("int " + std::to_string(i));
            // The default 7 is not among the tested ints, so a missing key cannot pass for a
            // stored value; the float check uses 7.0f in the same way.
            EXPECT_EQ(store.getInt("int" + std::to_string(i), 7), ints[i]);
        }
        for (size_t i = 0; i < floats.size(); ++i) {
            SCOPED_TRACE("float " + std::to_string(i));
            EXPECT_EQ(bitsOf(store.getFloat("float" + std::to_string(i), 7.0f)), bitsOf(floats[i]));
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE("text " + std::to_string(i));
            EXPECT_TRUE(store.hasString("text" + std::to_string(i)));
            EXPECT_EQ(store.getString("text" + std::to_string(i), "default"), texts[i]);
        }
        // An empty view without storage must still be saved as empty text, not as nothing.
        EXPECT_TRUE(store.hasString("null view"));
        EXPECT_EQ(store.getString("null view", "default"), "");
        // The empty string is a key like any other and must not be refused or taken for a missing
        // one.
        EXPECT_EQ(store.getInt("", 0), 99);

        // One key, three independent values; the last int written wins.
        EXPECT_EQ(store.getInt("shared", 0), -8);
        EXPECT_EQ(store.getFloat("shared", 0.0f), 2.5f);
        EXPECT_EQ(store.getString("shared", ""), "seven");

        // A float-only key is absent for the other two types.
        EXPECT_TRUE(store.hasFloat("float only"));
        EXPECT_FALSE(store.hasInt("float only"));
        EXPECT_FALSE(store.hasString("float only"));
        // The stored float is 1.0, so a store that converted between types would answer 1 here
        // instead of the default 31.
        EXPECT_EQ(store.getInt("float only", 31), 31);
        EXPECT_EQ(store.getString("float only", "fallback"), "fallback");

        EXPECT_FALSE(store.hasInt("never written"));
        EXPECT_FALSE(store.hasFloat("never written"));
        EXPECT_EQ(store.getFloat("never written", -4.5f), -4.5f);
    };

    LogCapture log;
    {
        // The scope closes this store before the second one opens, so the later check depends on
        // what reached the file.
        PreferencesStore store(path);
        EXPECT_EQ(store.path(), path);
        for (size_t i = 0; i < ints.size(); ++i) store.setInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.setFloat("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < texts.size(); ++i) store.setString("text" + std::to_string(i), texts[i]);
        // This view has a null data pointer, and sqlite3_bind_text turns a null pointer into SQL
        // NULL instead of empty text.
        store.setString("null view", std::string_view{});
        store.setInt("", 99);
        store.setInt("shared", 7);
        store.setFloat("shared", 2.5f);
        store.setString("shared", "seven");
        store.setInt("shared", -8);
        store.setFloat("float only", 1.0f);
        check(store);
    }
    PreferencesStore reopened(path);
    check(reopened);
    EXPECT_THAT(log.warnings, IsEmpty());
    EXPECT_THAT(log.errors, IsEmpty());
}

// Damages the file in two ways, first with random bytes and then by cutting a real database in
// half. Each time the store must open without throwing, keep the damaged bytes under a new name,
// log a single warning and start empty.
TEST(PreferencesStore, MovesAnUnusableFileAsideAndStartsFromDefaults) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.sqlite3";
    std::mt19937 rng(7);
    LogCapture log;

    // Garbage, with a -wal companion that must travel with it.
    const std::string garbage = randomBytes(rng, 8192);
    const std::string garbageWal = randomBytes(rng, 1000);
    writeBytes(path, garbage);
    // The suffix is added to the string because the path operator / would insert a separator and
    // name a file inside a folder.
    writeBytes(fs::path(path.string() + "-wal"), garbageWal);
    fs::path firstMoved;
    {
        PreferencesStore store(path);
        EXPECT_FALSE(store.hasInt("missions"));
        EXPECT_EQ(store.getInt("missions", 3), 3);
        const auto moved = movedAside(path);
        ASSERT_EQ(moved.size(), 1u);
        firstMoved = moved[0];
        EXPECT_EQ(readBytes(moved[0]), garbage);
        // The companion takes the moved file's new name plus "-wal", so SQLite would still pair
        // the two. Left behind, it would sit beside the fresh database as if it were its log.
        EXPECT_EQ(readBytes(moved[0].string() + "-wal"), garbageWal);
        EXPECT_THAT(log.warnings, ElementsAre(AllOf(HasSubstr(path.string()), HasSubstr(moved[0].string()))));

        // The fresh file is a real database; fill it past a few pages for the next step.
        for (int i = 0; i < 300; ++i) store.setString("pilot" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    {
        // Shows that the replacement really was saved, so the loss checked further down comes from
        // the cut. Closing the store also folds the log into the main file, which is the only file
        // the next step shortens.
        PreferencesStore store(path);
        // 299 % 26 is 13, so the expected text is 200 times 'n'.
        ASSERT_EQ(store.getString("pilot299", ""), std::string(200, 'a' + 299 % 26));
    }

    // A real database cut short, as a full disk or a bad copy leaves it.
    log.warnings.clear();
    // The first half keeps the SQLite header, so unlike the random bytes this still begins as a
    // database; what is wrong is that pages it refers to are gone.
    fs::resize_file(path, fs::file_size(path) / 2);
    // Taken after the cut and before the store opens, as the exact bytes the moved file must hold.
    const std::string truncated = readBytes(path);
    {
        PreferencesStore store(path);
        EXPECT_FALSE(store.hasString("pilot0"));
        EXPECT_FALSE(store.hasString("pilot299"));
        EXPECT_EQ(store.getString("pilot0", "nobody"), "nobody");
        const auto moved = movedAside(path);
        // Usually within the same second as the first move, so the name needs its counter.
        ASSERT_EQ(moved.size(), 2u);
        // Picks the new file by not being the first one, so the test does not depend on how the
        // two names sort.
        const fs::path second = moved[0] == firstMoved ? moved[1] : moved[0];
        EXPECT_EQ(readBytes(second), truncated);
        EXPECT_EQ(readBytes(firstMoved), garbage);
        EXPECT_THAT(log.warnings, ElementsAre(AllOf(HasSubstr(path.string()), HasSubstr(second.string()))));
        store.setInt("missions", 12);
    }

    // What replaced it keeps its writes like any other.
    log.warnings.clear();
    PreferencesStore store(path);
    EXPECT_EQ(store.getInt("missions", 0), 12);
    EXPECT_THAT(log.warnings, IsEmpty());
    EXPECT_THAT(log.errors, IsEmpty());
}

// Another program holding the file (a second copy of the game, a backup tool) is no sign of
// damage: the store waits, and if the lock stays, plays without touching the file.
TEST(PreferencesStore, ALockedFileIsWaitedForAndNeverMovedAside) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.sqlite3";
    {
        PreferencesStore store(path);
        store.setInt("coins", 420);
        store.setString("pilot", "Ada");
    }
    // Read while no connection is open, so it is the settled file that the locked session below
    // must leave unchanged byte for byte.
    const std::string before = readBytes(path);

    // The ASSERT macros return from the enclosing function, which must return void, so the handle
    // comes back through a reference parameter. A failure here leaves only the lambda, not the
    // test.
    auto lockExclusively = [&](sqlite3*& other) {
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // With a write-ahead log, BEGIN EXCLUSIVE alone still lets readers in; the exclusive
        // locking mode shuts them out too. The UPDATE assigns each kind to itself, which makes the
        // transaction a real write without changing any value.
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET kind = kind;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
    };

    {
        SCOPED_TRACE("lock held throughout");
        sqlite3* other = nullptr;
        lockExclusively(other);
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        // The second argument is how long the store may wait for the lock before it gives up.
        PreferencesStore store(path, std::chrono::milliseconds(300));
        // The bound sits 50 ms below the 300 ms wait, to allow for timer granularity.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250)) << "it did not wait";
        EXPECT_THAT(movedAside(path), IsEmpty());
        EXPECT_FALSE(store.keepsWrites());
        EXPECT_THAT(log.warnings, ElementsAre(AllOf(HasSubstr(path.string()), HasSubstr("locked"),
                                                    HasSubstr("nothing will be saved"))));
        store.setInt("coins", 1);  // kept for the session, never reaching the file
        EXPECT_EQ(store.getInt("coins", 0), 1);
        EXPECT_THAT(log.errors, IsEmpty());
        // In exclusive locking mode a connection keeps its file lock after the transaction ends,
        // so the lock goes away only with the close that follows.
        ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    EXPECT_EQ(readBytes(path), before);
    {
        // The file must still say 420: the 1 set during the locked session lived in that store
        // alone.
        PreferencesStore store(path);
        EXPECT_EQ(store.getInt("coins", 0), 420);
        EXPECT_EQ(store.getString("pilot", ""), "Ada");
    }

    {
        SCOPED_TRACE("lock released while the store waits");
        sqlite3* other = nullptr;
        lockExclusively(other);
        // Lets go after about 200 ms, well inside the 5000 ms the store is given, so the
        // constructor has to ride out the lock and then open normally. The pointer is captured by
        // value because the thread runs beside the constructor.
        std::thread releaser([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        });
        LogCapture log;
        PreferencesStore store(path, std::chrono::milliseconds(5000));
        releaser.join();
        EXPECT_THAT(log.warnings, IsEmpty());
        EXPECT_TRUE(store.keepsWrites());
        EXPECT_EQ(store.getInt("coins", 0), 420);
        store.setInt("coins", 421);
    }
    PreferencesStore store(path);
    EXPECT_EQ(store.getInt("coins", 0), 421);
    EXPECT_THAT(movedAside(path), IsEmpty());
}

// Whatever --prefs names that is not a file stays exactly what it was. The null device is
// reached through a link in the test's own folder, so a store that got this wrong renames the
// link, never the machine's device.
TEST(PreferencesStore, RefusesWhatIsNotARegularFileAndRenamesNothing) {
    // Tries five paths that are not regular files, two of them through links, and then a link to a
    // damaged regular file. Each open must throw PreferencesPathError and leave the path as it
    // was.
    TempDir dir;
    const fs::path nullDevice = dir / "null";
    fs::create_symlink("/dev/null", nullDevice);
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = dir / "socket";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array, so the copy is bounded by its size and ends with a NUL.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Binding is what creates the socket entry in the folder; no listen or connection is needed.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const fs::path linkToFolder = dir / "link";
    fs::create_directory_symlink(folder, linkToFolder);

    // Pairs each path with a word the error must contain and the type it must still have
    // afterwards. Both describe what a link leads to, so the link to the folder counts as a
    // directory.
    const struct {
        fs::path path;
        const char* says;
        fs::file_type type;
    } cases[] = {
        {nullDevice, "character device", fs::file_type::character},
        {folder, "directory", fs::file_type::directory},
        {fifo, "FIFO", fs::file_type::fifo},
        {socketPath, "socket", fs::file_type::socket},
        {linkToFolder, "directory", fs::file_type::directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        LogCapture log;
        try {
            PreferencesStore store(c.path);
            // Reached only if the constructor did not throw. Another exception type would escape
            // the catch below and fail the test as well.
            ADD_FAILURE() << "opened";
        } catch (const platform::PreferencesPathError& e) {
            EXPECT_THAT(e.what(), AllOf(HasSubstr(c.path.string()), HasSubstr(c.says)));
        }
        // fs::status follows links, so this checks the target's type, and a link that had been
        // renamed would no longer resolve.
        EXPECT_EQ(fs::status(c.path).type(), c.type);
        EXPECT_THAT(movedAside(c.path), IsEmpty());
        EXPECT_FALSE(fs::exists(c.path.string() + "-wal"));
    }
    ::close(fd);

    // A damaged database reached through a link: the link is not ours to move, nor its target.
    const fs::path target = dir / "elsewhere.sqlite3";
    // The x bytes have no SQLite header, so this would count as a damaged database if the path
    // were not a link.
    writeBytes(target, std::string(4096, 'x'));
    const fs::path link = dir / "prefs.sqlite3";
    fs::create_symlink(target, link);
    LogCapture log;
    EXPECT_THROW(PreferencesStore store(link), platform::PreferencesPathError);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(target), std::string(4096, 'x'));
    EXPECT_THAT(movedAside(link), IsEmpty());
}

// Progress in a folder the player cannot write (a read-only mount, a shared install): the game
// starts on what is stored and says once that nothing new will be kept. Root writes anywhere,
// so under root each case runs in a child that has given up root.
TEST(PreferencesStore, AReadOnlyFolderIsReadAndSaidOnceToKeepNothing) {
    // In each case the folder itself is read-only. What varies is whether the file may be written
    // and whether a running copy's companions are already there.
    const struct {
        const char* name;
        bool fileWritable;
        bool companions;  // the -wal and -shm a running game leaves
    } cases[] = {
        {"read-only file", false, false},
        {"writable file", true, false},
        {"read-only, with the -wal and -shm a running copy left", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Under root the child runs as another user, who needs to be able to pass through this
        // folder to reach the data.
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path folder = dir / "data";
        fs::create_directory(folder);
        const fs::path path = folder / "prefs.sqlite3";
        sqlite3* holder = nullptr;  // keeps the -wal and -shm alive
        {
            PreferencesStore store(path);
            store.setInt("coins", 77);
            store.setFloat("volume", 0.5f);
        }
        if (c.companions) {
            // sqlite3_open does not touch the file yet; the SELECT makes SQLite read it and so
            // create the -wal and -shm, which stay while holder is open.
            ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const bool root = geteuid() == 0;
        // Root ignores permission bits, so the child then switches to uid 65534; any other user is
        // already bound by them.
        const uid_t player = root ? 65534 : geteuid();
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (root) {
                // Giving the file to the player makes mode 0644 writable for the child; left with
                // root, mode 0444 lets it only read.
                ASSERT_EQ(chown(entry.path().c_str(), c.fileWritable ? player : 0, 0), 0);
            }
            fs::permissions(entry.path(), c.fileWritable ? fs::perms(0644) : fs::perms(0444));
        }
        // Without write permission on the folder SQLite cannot create its -wal and -shm, which is
        // why even a writable file cannot take the session's writes.
        fs::permissions(folder, fs::perms(0555));

        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        // The child sends its findings through the pipe, since test failures recorded in it would
        // not reach the parent. It leaves through _exit so that no destructor runs; TempDir's
        // belongs to the parent, which still needs the folder.
        if (pid == 0) {
            close(pipeFds[0]);
            // Exit code 3 fails the parent's status check, so the case cannot pass while still
            // running as root.
            if (root && setuid(player) != 0) _exit(3);
            std::string report;
            try {
                LogCapture log;
                PreferencesStore store(path);
                store.setInt("coins", 78);
                store.setInt("stars", 2);
                report = std::to_string(store.getInt("coins", -1)) + " " + std::to_string(store.getFloat("volume", -1)) +
                         " " + std::to_string(log.warnings.size()) + " " + std::to_string(log.errors.size()) + "\n";
                for (const std::string& line : log.problems) report += line + "\n";
            } catch (const std::exception& e) {
                report = std::string("threw ") + e.what() + "\n";
            }
            (void)!write(pipeFds[1], report.data(), report.size());
            _exit(0);
        }
        // While the parent holds its own copy of the write end, the read loop would never see end
        // of file.
        close(pipeFds[1]);
        std::string report;
        char buffer[4096];
        // Drains the pipe before waiting for the child, which could otherwise block on a full pipe
        // while the parent waits for its exit.
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        // The session saw its own writes on top of the stored values, and one warning, no errors.
        const std::string firstLine = report.substr(0, report.find('\n'));
        // In order: coins as written in the session, volume from the file as std::to_string prints
        // it, the number of warnings and the number of errors.
        EXPECT_EQ(firstLine, "78 0.500000 1 0") << report;
        EXPECT_THAT(report, AllOf(HasSubstr(path.string()), HasSubstr("will not be kept")));
        // Write permission is restored so that the store below can open normally and the folder
        // can be emptied.
        fs::permissions(folder, fs::perms(0755));
        if (holder) sqlite3_close(holder);
        EXPECT_THAT(movedAside(path), IsEmpty());
        PreferencesStore store(path);
        // The file still has 77 and no stars, although the child read back its own 78.
        EXPECT_EQ(store.getInt("coins", 0), 77);
        EXPECT_FALSE(store.hasInt("stars"));
    }
}

TEST(PreferencesStore, RefusedWriteKeepsTheValueForTheSessionAndReportsTheKey) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.sqlite3";
    PreferencesStore store(path);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Looks the key up through the second connection, so it sees only what is committed. It
    // returns nothing when there is no row, and an int comes back as a double, which is why 6 is
    // expected as 6.0.
    auto valueInFile = [&](const char* key) -> std::optional<double> {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr), SQLITE_OK);
        // SQLITE_STATIC means SQLite does not copy the key; the pointer stays valid because the
        // statement is finalized before the lambda returns.
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        std::optional<double> value;
        if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_double(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    };

    std::vector<std::pair<std::string, std::optional<double>>> heard;  // key, its value in the file then
    // The lookup happens inside the callback, so each entry records whether the value was already
    // in the file at the moment the listener was told. The view is copied into a string because
    // the lookup needs a terminated C string.
    store.setWriteListener([&](std::string_view key, const PrefValue&) {
        heard.emplace_back(key, valueInFile(std::string(key).c_str()));
    });

    LogCapture log;
    // Another process holding the write lock is the failure that needs no special file system.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The store's write is refused while the other connection holds the write lock. That must show
    // up as a log entry, not as an exception or a call to the listener.
    EXPECT_NO_THROW(store.setInt("difficulty", 5));
    EXPECT_EQ(store.getInt("difficulty", 0), 5);
    EXPECT_THAT(log.errors, ElementsAre(AllOf(HasSubstr("difficulty"), HasSubstr("database is locked"))));
    EXPECT_THAT(heard, IsEmpty());
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);

    // Once the file takes writes again, the listener hears of each only when it is in the file.
    store.setFloat("sensitivity", 0.75f);
    store.setInt("difficulty", 6);
    EXPECT_THAT(heard, ElementsAre(std::pair<std::string, std::optional<double>>("sensitivity", 0.75),
                                   std::pair<std::string, std::optional<double>>("difficulty", 6.0)));
    // Still the one error from the refused write, so the two later writes went through without
    // another.
    EXPECT_EQ(log.errors.size(), 1u);
    sqlite3_close(other);
}

// Follows the front through detached, attached and detached again. While detached, reads give the
// caller's default and writes are lost.
TEST(PlayerPrefs, ForwardsToTheAttachedStoreAndDropsWritesWhileDetached) {
    TempDir dir;
    LogCapture log;
    PlayerPrefs::use(nullptr);
    EXPECT_EQ(PlayerPrefs::getInt("missions", 4), 4);
    EXPECT_EQ(PlayerPrefs::getString("pilot", "rookie"), "rookie");
    EXPECT_FALSE(PlayerPrefs::hasKey("missions"));
    PlayerPrefs::setInt("missions", 9);
    PlayerPrefs::setString("pilot", "ace");
    // Two writes were dropped but only the first is reported, so a game running without a store
    // does not fill its log.
    EXPECT_THAT(log.warnings, ElementsAre(HasSubstr("missions")));
    {
        PreferencesStore store(dir.path() / "prefs.sqlite3");
        PlayerPrefs::use(&store);
        EXPECT_EQ(PlayerPrefs::current(), &store);
        // The 9 set while detached was not held back and delivered on attaching.
        EXPECT_FALSE(store.hasInt("missions"));
        PlayerPrefs::setFloat("throttle", 0.25f);
        EXPECT_EQ(store.getFloat("throttle", 0.0f), 0.25f);
        EXPECT_EQ(PlayerPrefs::getFloat("throttle", 0.0f), 0.25f);
        // hasKey finds a float-only key, while getInt below still treats that key as absent for
        // ints.
        EXPECT_TRUE(PlayerPrefs::hasKey("throttle"));
        EXPECT_EQ(PlayerPrefs::getInt("throttle", -1), -1);
    }
    // The store detached itself on the way out instead of leaving a dangling pointer.
    EXPECT_EQ(PlayerPrefs::current(), nullptr);
    EXPECT_EQ(PlayerPrefs::getFloat("throttle", -2.0f), -2.0f);
}

// ---- Crash safety -------------------------------------------------------------------------

using Contents = std::map<std::pair<std::string, int>, PrefValue>;  // (key, type index) -> value

// Write number n of prefs_writer (see tests/tools/prefs_writer.cpp; the two must agree).
void applyWriteNumber(Contents& contents, uint32_t n) {
    // Even numbers get a key of their own, so the file grows; odd ones share seven slots, so
    // values are overwritten. The type follows n % 3: write 9 puts an int in slot/2, write 23 puts
    // a text beside it, and write 51 replaces that int.
    const std::string key = n % 2 == 0 ? "grow/" + std::to_string(n) : "slot/" + std::to_string(n % 7);
    PrefValue value;
    switch (n % 3) {
        // The unsigned product wraps modulo 2^32, which is well defined and spreads the values
        // over the whole int range, negatives included.
        case 0: value = static_cast<int32_t>(n * 2654435761u); break;
        case 1: {
            uint32_t bits = n * 2246822519u;
            // An exponent of all ones means infinity or NaN. Clearing its top bit makes the value
            // finite, with a magnitude from 1 up to but not including 2. SQLite stores a NaN as
            // NULL, which the plain read in readWithSqlite would turn into 0.
            if ((bits & 0x7F800000u) == 0x7F800000u) bits &= ~0x40000000u;
            value = std::bit_cast<float>(bits);
            break;
        }
        default: {
            std::string text;
            // Multiples of 11 stay empty, such as write 11. Write 5 becomes "t5 ✈ é" followed by
            // five x, and write 194 gets 5000 of them, as 194 is twice 97.
            if (n % 11 != 0) {
                text = "t";
                text += std::to_string(n);
                text += " ✈ é";
                text.append(n % 97 == 0 ? 5000 : n % 40, 'x');
            }
            value = std::move(text);
            break;
        }
    }
    // std::move is only a cast, so index() still sees the full value; the contents move when the
    // assignment runs. The type is part of the id, so one key can hold an int, a float and a text
    // at once.
    contents[{key, static_cast<int>(value.index())}] = std::move(value);
}

// What differs between the file and the expected contents, or nothing.
std::string difference(const Contents& actual, const Contents& expected) {
    // This pass finds entries that are missing or changed and stops at the first, so a failure
    // message names one key.
    for (const auto& [id, value] : expected) {
        auto it = actual.find(id);
        if (it == actual.end()) return "missing " + id.first + " (" + describe(value) + ")";
        if (!sameValue(it->second, value)) {
            return id.first + " is " + describe(it->second) + ", expected " + describe(value);
        }
    }
    // The first pass cannot see extra entries, so the actual contents are walked as well.
    for (const auto& [id, value] : actual) {
        if (!expected.count(id)) return "unexpected " + id.first + " (" + describe(value) + ")";
    }
    return {};
}

// Reads the file with SQLite alone, so the check does not trust the code under test.
std::optional<Contents> readWithSqlite(const fs::path& path, std::string& integrity) {
    sqlite3* db = nullptr;
    // Opened for writing so that SQLite can recover the log a killed process left. Without the
    // create flag, a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        integrity = sqlite3_errmsg(db);
        // A failed open usually still hands back a handle, which has to be closed. The message was
        // copied into integrity first because it belongs to that handle.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    // A sound database answers with a single row holding "ok", which is what the caller compares
    // with.
    integrity = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))
                                                 : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);

    // Stays empty when the query cannot be prepared, for instance because the table was never
    // created; a table without rows gives an empty map instead.
    std::optional<Contents> contents;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
        contents.emplace();
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
            // The kinds are numbered like the alternatives of PrefValue: 0 int, 1 float, anything
            // else text. This lets the ids match those applyWriteNumber builds from value.index().
            const int kind = sqlite3_column_int(stmt, 1);
            PrefValue value;
            if (kind == 0) {
                value = sqlite3_column_int(stmt, 2);
            } else if (kind == 1) {
                // A float widened to double and narrowed again is unchanged, so the bitwise
                // comparison later is fair.
                value = static_cast<float>(sqlite3_column_double(stmt, 2));
            } else {
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)),
                                    static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
            }
            (*contents)[{key, kind}] = std::move(value);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return contents;
}

// Checkpoints run on the store's own thread: the main connection never checkpoints, so only that
// thread can bring the log's pages into the file. A long run of writes must reach the file while
// the store is open, and everything must read back after a reopen.
TEST(PreferencesStore, TheLogReachesTheFileWhileTheStoreIsOpen) {
    TempDir dir;
    const fs::path path = dir.path() / "prefs.sqlite3";
    const std::string value(500, 'v');
    {
        // 3000 values of 500 bytes are 1,500,000 bytes, comfortably above the 1,024,000 the file
        // has to reach.
        PreferencesStore store(path);
        for (int i = 0; i < 3000; ++i) store.setString("key." + std::to_string(i), value);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls because the checkpoint runs on another thread. It has to happen inside this scope,
        // since closing the last connection would itself move the log into the file and hide a
        // checkpoint thread that never ran.
        while (fs::file_size(path) < 1000u * 1024u && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_GE(fs::file_size(path), 1000u * 1024u) << "the log was never checkpointed into the file";
    }
    PreferencesStore reopened(path);
    for (int i : {0, 1499, 2999}) EXPECT_EQ(reopened.getString("key." + std::to_string(i), ""), value) << i;
}

TEST(PreferencesStore, AcknowledgedWritesSurviveAKilledProcess) {
    const std::string writer = AEROLITH_BINARY_DIR "/prefs_writer";
    ASSERT_TRUE(fs::exists(writer)) << writer;
    // The fixed seed repeats the sequence of delays; where in the writer's work each kill lands
    // still varies with the machine.
    std::mt19937 rng(20260601);

    for (int run = 0; run < 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir;
        const fs::path path = dir.path() / "prefs.sqlite3";
        // Most runs die among the writes; every tenth dies while the file is still being created.
        const bool duringStartup = run % 10 == 0;
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, duringStartup ? 8000 : 30000)(rng));

        int pipeFds[2];
        // O_CLOEXEC closes the child's original pipe ends on exec, while the copy dup2 makes on
        // stdout stays open. The writer's stdout is then its only hold on the pipe, so its death
        // gives end of file.
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        std::string pathText = path.string();
        char* argv[] = {const_cast<char*>(writer.c_str()), pathText.data(), nullptr};
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            execv(argv[0], argv);
            // Reached only when execv failed; returning would let the child go on running the
            // parent's tests.
            _exit(127);
        }
        close(pipeFds[1]);

        std::string output;
        bool eof = false;
        // Waits up to the timeout and does at most one read; a negative timeout waits without
        // limit. End of file and a read error both set eof, which ends the loops around it.
        auto readFor = [&](int timeoutMs) {
            pollfd pfd{pipeFds[0], POLLIN, 0};
            if (eof || poll(&pfd, 1, timeoutMs) <= 0) return;
            char buffer[65536];
            const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) eof = true;
            else output.append(buffer, static_cast<size_t>(n));
        };
        // The clock starts only after the first whole line, so the delay falls among the writes
        // and not in process startup.
        if (!duringStartup) {
            while (!eof && output.find('\n') == std::string::npos) readFor(-1);
        }
        const auto killAt = std::chrono::steady_clock::now() + delay;
        for (auto now = std::chrono::steady_clock::now(); !eof && now < killAt; now = std::chrono::steady_clock::now()) {
            // Rounds up because poll counts whole milliseconds: with 300 microseconds left,
            // rounding down would give 0 and a busy loop. Reading while waiting also keeps the
            // writer from stalling on a full pipe.
            readFor(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(killAt - now).count()));
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        while (!eof) readFor(-1);
        close(pipeFds[0]);
        // The writer must have died from the kill. An exit of its own would mean it failed, and
        // the run would prove nothing about crashes.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "prefs_writer ended on its own, status " << status << ", after: " << output;

        // Only whole lines are acknowledgements; they must count up from 0.
        uint32_t acknowledged = 0;
        // A last line cut off by the kill has no newline and is not counted: "0\n1\n2" gives two
        // acknowledged writes, 0 and 1, with write 2 left open.
        for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
            ASSERT_EQ(output.substr(start, end - start), std::to_string(acknowledged));
            ++acknowledged;
        }

        // The write after the last acknowledged one may or may not have reached the file.
        Contents before;
        for (uint32_t n = 0; n < acknowledged; ++n) applyWriteNumber(before, n);
        Contents after = before;
        // With three acknowledged writes, before holds writes 0 to 2 and after adds write 3.
        applyWriteNumber(after, acknowledged);

        // The kill may come before the file exists, which is fine only if no write was
        // acknowledged.
        if (!fs::exists(path)) {
            ASSERT_EQ(acknowledged, 0u);
            continue;
        }
        std::string integrity;
        const std::optional<Contents> contents = readWithSqlite(path, integrity);
        ASSERT_EQ(integrity, "ok");
        if (!contents) {
            ASSERT_EQ(acknowledged, 0u) << "the file has no preferences table";
        } else {
            // The file must match one of the two states exactly. If it differs from before, the
            // unacknowledged write must be there whole; a partial one or a second extra write
            // matches neither.
            const std::string missed = difference(*contents, before);
            if (!missed.empty()) {
                ASSERT_EQ(difference(*contents, after), "")
                    << "after " << acknowledged << " acknowledged writes: " << missed;
            }
        }

        // And the game itself opens what the kill left, without calling it corrupt, and reads
        // what SQLite reads.
        LogCapture log;
        PreferencesStore store(path);
        EXPECT_THAT(log.warnings, IsEmpty());
        // A kill before the table was created leaves nothing to compare; opening without a warning
        // was the whole check.
        if (!contents) continue;
        for (const auto& [id, value] : *contents) {
            const std::string& key = id.first;
            if (const int* i = std::get_if<int>(&value)) {
                // The default is the stored value with its bits flipped, which can never equal it,
                // so a key the store fails to find cannot pass. The float check does the same on
                // the bits.
                ASSERT_EQ(store.getInt(key, ~*i), *i) << key;
            } else if (const float* f = std::get_if<float>(&value)) {
                ASSERT_EQ(bitsOf(store.getFloat(key, std::bit_cast<float>(~bitsOf(*f)))), bitsOf(*f)) << key;
            } else {
                // The writer's texts are empty or begin with "t", so this default cannot be
                // mistaken for a stored one.
                ASSERT_EQ(store.getString(key, "\x01"), std::get<std::string>(value)) << key;
            }
        }
    }
}

}  // namespace
