#pragma once
// Where sound samples live while a clip is made. A clip is made once, in a loader thread, and a
// minute of music goes through tens of megabytes of buffers there. From the allocator's heaps those
// pages would stay resident for the rest of the run: a thread's heap hands back only what lies at
// its end, and glibc raises its trimming threshold once a block that large has been freed. Large
// buffers therefore come straight from the system and go straight back to it; small ones take the
// usual route.
#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

template <class T>
struct SampleAllocator {
    using value_type = T;
    // Smaller than this, a buffer is not worth a mapping of its own.
    static constexpr size_t kMappedBytes = 64 * 1024;

    SampleAllocator() = default;
    template <class U>
    SampleAllocator(const SampleAllocator<U>&) {}

    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes) return static_cast<T*>(::operator new(bytes));
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kMappedBytes) {
            ::operator delete(p);
        } else {
            munmap(p, bytes);
        }
    }
    template <class U>
    bool operator==(const SampleAllocator<U>&) const { return true; }
};

using Samples = std::vector<float, SampleAllocator<float>>;

}  // namespace platform
