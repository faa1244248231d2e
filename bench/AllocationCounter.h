#pragma once
// Counts heap allocations while switched on, for the benchmarks that must show a steady state
// that allocates nothing. It replaces the global operator new and delete, so include it in
// exactly one source file of a benchmark executable.
//
// bench_support::countingOn switches counting; bench_support::counted is the count;
// bench_support::backtracesLeft > 0 prints a stack for that many counted allocations (resolve the
// offsets with addr2line -f -C -i -e <binary>), and gdb can stop on each counted allocation with
// `break aerolith_counted_allocation`, also in a Release build.
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------------------------
// Allocation counter. Off by default so that building the world and Google Benchmark's own
// bookkeeping are not counted; only the measured frames switch it on.

namespace bench_support {

inline std::atomic<bool> countingOn{false};
inline std::atomic<long long> counted{0};
inline std::atomic<int> backtracesLeft{0};
inline thread_local bool insideHook = false;

}  // namespace bench_support

// Called for each allocation counted, and never inlined, so that gdb can stop on exactly those
// by name in a Release build: `break aerolith_counted_allocation`.
extern "C" void aerolith_counted_allocation(std::size_t size);
extern "C" inline __attribute__((noinline)) void aerolith_counted_allocation(std::size_t size) {
    asm volatile("" : : "r"(size) : "memory");
}

namespace bench_support {

inline void noteAllocation(std::size_t size) {
    if (!countingOn.load(std::memory_order_relaxed) || insideHook) return;
    counted.fetch_add(1, std::memory_order_relaxed);
    aerolith_counted_allocation(size);
    if (backtracesLeft.load(std::memory_order_relaxed) <= 0) return;
    // backtrace() itself may allocate the first time; main() primes it before counting starts.
    insideHook = true;
    if (backtracesLeft.fetch_sub(1) > 0) {
        char line[96];
        const int n = std::snprintf(line, sizeof line, "\n--- allocation of %zu bytes during a counted frame:\n", size);
        if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<size_t>(n));
        void* frames[48];
        const int depth = backtrace(frames, 48);
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    }
    insideHook = false;
}

inline void* allocate(std::size_t size) {
    noteAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* allocateAligned(std::size_t size, std::align_val_t align) {
    noteAllocation(size);
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

// Takes our own --alloc-backtraces=N out of the command line before Google Benchmark sees it, and
// primes backtrace() (its first call loads a library, which would count as an allocation).
inline void takeBacktraceFlag(int& argc, char** argv) {
    constexpr const char* flag = "--alloc-backtraces=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            backtracesLeft.store(std::atoi(argv[i] + std::strlen(flag)));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    void* prime[2];
    backtrace(prime, 2);
}

}  // namespace bench_support

using bench_support::allocate;
using bench_support::allocateAligned;

// g++ 12 sees the free() of a pointer that came from operator new once these are inlined into a
// caller and reports a mismatch; here malloc is exactly what operator new returned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
