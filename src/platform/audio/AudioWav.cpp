/*
 * Converts between WAV bytes and interleaved float samples, a whole file at a time. Reading loads
 * the file into memory, walks its chunks up to the data chunk, and only then judges the format and
 * converts the samples. Writing builds the complete file in memory and stores it with one write.
 * Both directions take numbers apart byte by byte, lowest byte first, so the machine's own byte
 * order does not matter.
 */
#include "platform/audio/AudioWav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// The top byte is widened to unsigned before its shift: 128 or more shifted by 24 would not fit a
// signed int.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

bool readWav(const std::filesystem::path& file, PcmBuffer& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return false;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t dataAt = 0, dataSize = 0;
    // The first chunk follows the 12-byte RIFF header. A tail too short for an id and a size, 8
    // bytes together, ends the walk.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const uint32_t size = le32(chunk + 4);
        const size_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The declared size and the bytes really present are tested separately, since a
            // cut-off file can still declare a full chunk.
            if (size < 16 || body + 16 > bytes.size()) return fail("the format chunk is too short");
            format = le16(bytes.data() + body);
            channels = le16(bytes.data() + body + 2);
            rate = le32(bytes.data() + body + 4);
            bits = le16(bytes.data() + body + 14);
            if (format == kExtensible) {
                if (size < 40 || body + 40 > bytes.size()) return fail("the extensible format chunk is too short");
                format = le16(bytes.data() + body + 24);  // first two bytes of the sub-format GUID
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataAt = body;
            // An unfinished header says 0 (or too much): the data then runs to the end of the file.
            const size_t available = bytes.size() - body;
            dataSize = size == 0 || size > available ? available : size;
            break;
        }
        // Chunks start at even offsets and the padding byte is not part of the size: a 5-byte
        // chunk at 12 has its body at 20, and the next chunk starts at 26.
        at = body + size + (size & 1u);
    }
    // The walk stops at the data chunk, so a format chunk placed after it is not seen and ends up
    // here.
    if (channels == 0 || rate == 0) return fail("no format chunk before the data");
    if (dataAt == 0) return fail("no data chunk");
    const bool isFloat = format == kFloat && bits == 32;
    const bool isPcm16 = format == kPcm && bits == 16;
    if (!isFloat && !isPcm16) return fail("only 16-bit PCM and 32-bit float are read (format " + std::to_string(format) +
                                          ", " + std::to_string(bits) + " bits)");

    const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
    // give 2 frames.
    const size_t frames = dataSize / frameBytes;
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    out.samples.resize(frames * channels);
    const unsigned char* data = bytes.data() + dataAt;
    for (size_t i = 0; i < out.samples.size(); ++i) {
        if (isFloat) {
            uint32_t raw = le32(data + 4 * i);
            float value;
            std::memcpy(&value, &raw, 4);
            out.samples[i] = value;
        } else {
            // The cast to a signed type brings the sign back: the bytes 00 80 read as 0x8000,
            // become -32768 and give -1.0.
            out.samples[i] = static_cast<int16_t>(le16(data + 2 * i)) / 32768.0f;
        }
    }
    return true;
}

bool writeWav(const std::filesystem::path& file, const PcmBuffer& pcm, std::string& error, bool asFloat) {
    const uint16_t bits = asFloat ? 32 : 16;
    const uint16_t channels = static_cast<uint16_t>(pcm.channels);
    const uint32_t dataSize = static_cast<uint32_t>(pcm.samples.size() * (bits / 8));
    std::vector<unsigned char> out;
    out.reserve(44 + dataSize);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own id and size field: 44 header bytes less 8 make 36.
    put32(out, 36 + dataSize);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, asFloat ? kFloat : kPcm);
    put16(out, channels);
    put32(out, static_cast<uint32_t>(pcm.sampleRate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 gives 176400 and 4.
    put32(out, static_cast<uint32_t>(pcm.sampleRate) * channels * (bits / 8));
    put16(out, static_cast<uint16_t>(channels * (bits / 8)));
    put16(out, bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataSize);
    for (float sample : pcm.samples) {
        if (asFloat) {
            uint32_t raw;
            std::memcpy(&raw, &sample, 4);
            put32(out, raw);
        } else {
            // Without the clamp a loud sample would leave the 16-bit range and change sign: 1.5 is
            // stored as 32767, the same as 1.0.
            const float clamped = std::clamp(sample, -1.0f, 1.0f);
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
        }
    }
    std::ofstream file_(file, std::ios::binary | std::ios::trunc);
    if (!file_.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace platform
