// What a preference costs the frame: a write through PreferencesStore against the same write
// done with bare SQLite (same table, same pragmas, same prepared statement), and a read from
// the in-memory mirror. Each benchmark times every operation (reads in batches, since one read
// is shorter than the clock call) and reports the median and the 99th percentile as counters;
// WAL checkpoints (an fsync every thousand or so writes) are rarer than one in a hundred, so
// they show in the worst write, not in the 99th percentile. The "Time" column of the reads is
// for a batch of 256.
#include "AllocationCounter.h"
#include "platform/prefs/PreferencesStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "aerolith-bench-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path file() const { return path_ / "prefs.sqlite3"; }

private:
    fs::path path_;
};

// Per-operation latencies in nanoseconds, reported as median, p99 and the worst one.
class Latencies {
public:
    explicit Latencies(size_t expected) { ns_.reserve(expected); }
    void add(Clock::duration elapsed, int operations) {
        ns_.push_back(std::chrono::duration<double, std::nano>(elapsed).count() / operations);
    }
    void report(benchmark::State& state) {
        if (ns_.empty()) return;
        std::sort(ns_.begin(), ns_.end());
        state.counters["median_ns"] = ns_[ns_.size() / 2];
        state.counters["p99_ns"] = ns_[std::min(ns_.size() - 1, ns_.size() * 99 / 100)];
        state.counters["max_ns"] = ns_.back();
    }

private:
    std::vector<double> ns_;
};

constexpr int kWriteIterations = 20000;
constexpr int kReadIterations = 20000;
constexpr int kReadBatch = 256;

void BM_StoreSetInt(benchmark::State& state) {
    TempDir dir;
    platform::PreferencesStore store(dir.file());
    Latencies latencies(kWriteIterations);
    int value = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        store.setInt("bench.key", ++value);
        latencies.add(Clock::now() - start, 1);
    }
    latencies.report(state);
}
BENCHMARK(BM_StoreSetInt)->Iterations(kWriteIterations)->Unit(benchmark::kMicrosecond);

// Bursts of 100 writes to different keys, as a settings page saved at once: one iteration is one
// burst. The longest single write is what a frame that makes one of them waits (a WAL checkpoint
// lands on some write once the log has grown to about a thousand pages); burst_max_ms is the whole
// burst made in one frame. 60 bursts cross several checkpoints.
void BM_StoreWriteBurst(benchmark::State& state) {
    TempDir dir;
    platform::PreferencesStore store(dir.file());
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("bench.burst." + std::to_string(i) + std::string(40, 'k'));
    Latencies writes(6000);
    double longestBurst = 0.0;
    int value = 0;
    for (auto _ : state) {
        const auto burst = Clock::now();
        for (const std::string& key : keys) {
            const auto start = Clock::now();
            store.setString(key, std::string(200, static_cast<char>('a' + (++value % 26))));
            writes.add(Clock::now() - start, 1);
        }
        longestBurst = std::max(longestBurst, std::chrono::duration<double, std::milli>(Clock::now() - burst).count());
    }
    writes.report(state);
    state.counters["burst_max_ms"] = longestBurst;
}
BENCHMARK(BM_StoreWriteBurst)->Iterations(60)->Unit(benchmark::kMillisecond);

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_RawSqliteSetInt(benchmark::State& state) {
    TempDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dir.file().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 100);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    exec(db,
         "CREATE TABLE IF NOT EXISTS prefs(key TEXT NOT NULL, kind INTEGER NOT NULL, value,"
         " PRIMARY KEY(key, kind)) WITHOUT ROWID");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                       SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    Latencies latencies(kWriteIterations);
    int value = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        sqlite3_bind_text(stmt, 1, "bench.key", 9, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, 0);
        sqlite3_bind_int(stmt, 3, ++value);
        if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_reset(stmt);
        latencies.add(Clock::now() - start, 1);
    }
    latencies.report(state);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteSetInt)->Iterations(kWriteIterations)->Unit(benchmark::kMicrosecond);

// A store holding a few hundred keys, as a player's file does after some hours of play.
void fill(platform::PreferencesStore& store) {
    for (int i = 0; i < 300; ++i) store.setInt("mission." + std::to_string(i) + ".best", i);
    store.setInt("bench.key", 42);
}

template <bool Hit>
void BM_StoreGetInt(benchmark::State& state) {
    TempDir dir;
    std::optional<platform::PreferencesStore> writer;
    writer.emplace(dir.file());
    fill(*writer);
    writer.reset();
    const platform::PreferencesStore store(dir.file());  // served from what was loaded at open
    const std::string_view key = Hit ? "mission.150.best" : "mission.999.best";
    Latencies latencies(kReadIterations);
    long long sum = 0;
    const long long allocationsBefore = bench_support::counted.load();
    bench_support::countingOn = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kReadBatch; ++i) {
            benchmark::DoNotOptimize(key);
            sum += store.getInt(key, -1);
        }
        latencies.add(Clock::now() - start, kReadBatch);
    }
    bench_support::countingOn = false;
    const long long allocated = bench_support::counted.load() - allocationsBefore;
    benchmark::DoNotOptimize(sum);
    latencies.report(state);
    state.SetItemsProcessed(state.iterations() * kReadBatch);
    state.counters["allocs_per_get"] = static_cast<double>(allocated) / (static_cast<double>(state.iterations()) * kReadBatch);
}
BENCHMARK_TEMPLATE(BM_StoreGetInt, true)->Name("BM_StoreGetInt/existing/batch:256")->Iterations(kReadIterations);
BENCHMARK_TEMPLATE(BM_StoreGetInt, false)->Name("BM_StoreGetInt/missing/batch:256")->Iterations(kReadIterations);

}  // namespace

BENCHMARK_MAIN();
