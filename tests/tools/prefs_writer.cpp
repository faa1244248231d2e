// The process the crash-safety test of the preferences store kills at random moments. It writes
// an endless, deterministic sequence of int, float and text values and, after each set has
// returned, prints that write's number on its own line and flushes: a printed number is a write
// the store has acknowledged, so it must be in the file however the process dies afterwards.
//
//   prefs_writer <database path>
//
// Write number n (the test computes the same sequence, keep the two in step):
//   type   n % 3: int, float, text
//   key    even n: "grow/<n>" (a new row every time); odd n: "slot/<n % 7>" (overwrites)
//   int    the low 32 bits of n * 2654435761
//   float  the bits n * 2246822519, with bit 30 cleared if they would make an infinity or NaN
//   text   "t<n> ✈ é" then n % 40 'x's, 5000 of them when n % 97 == 0 (overflow pages), or
//          nothing at all when n % 11 == 0
#include "platform/prefs/PreferencesStore.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

namespace {

void writeNumber(platform::PreferencesStore& store, uint32_t n) {
    const std::string key = n % 2 == 0 ? "grow/" + std::to_string(n) : "slot/" + std::to_string(n % 7);
    switch (n % 3) {
        case 0: store.setInt(key, static_cast<int32_t>(n * 2654435761u)); break;
        case 1: {
            uint32_t bits = n * 2246822519u;
            if ((bits & 0x7F800000u) == 0x7F800000u) bits &= ~0x40000000u;
            store.setFloat(key, std::bit_cast<float>(bits));
            break;
        }
        default: {
            std::string text;
            if (n % 11 != 0) {
                text = "t";
                text += std::to_string(n);
                text += " ✈ é";
                text.append(n % 97 == 0 ? 5000 : n % 40, 'x');
            }
            store.setString(key, text);
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database path>\n", argv[0]);
        return 2;
    }
    try {
        platform::PreferencesStore store(argv[1]);
        for (uint32_t n = 0;; ++n) {
            writeNumber(store, n);
            // A closed pipe (the test went away) ends the process through SIGPIPE or this check.
            if (std::printf("%u\n", n) < 0 || std::fflush(stdout) != 0) return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "prefs_writer: %s\n", e.what());
        return 1;
    }
}
