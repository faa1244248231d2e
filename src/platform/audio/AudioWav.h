#pragma once
// WAV files: the clips we ship as files, and what OpenAL Soft's wave output records.
// Reads 16-bit and 32-bit float PCM, plain or in the extensible layout, mono or stereo (more
// channels are read too). A file whose header was never finished (the writer still had it
// open) is read up to its last whole frame.
#include <filesystem>
#include <string>

#include "platform/audio/AudioSynth.h"

namespace platform {

// False with a message when the file cannot be read or is not a WAV file we understand.
bool readWav(const std::filesystem::path& file, PcmBuffer& out, std::string& error);
// Writes 16-bit PCM (float32 when `asFloat`); false with a message when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const PcmBuffer& pcm, std::string& error, bool asFloat = false);

}  // namespace platform
