#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/reflect/ContentPath.h"

namespace ec {

// The file of a clip. Reading it from content also tries to decode it, so that a sound that could
// never play is reported with the other content errors (file, place, reason) instead of falling
// silent in play.
struct SoundFile : ContentPath {};

// A sound from the content folder (WAV or Ogg Vorbis), decoded on first use into 16-bit samples.
class AudioClip final : public Asset {
public:
    SoundFile file;

    // Decodes `file` once. False with a reason when it cannot.
    bool EnsureLoaded(std::string& error);
    // Reads and decodes a sound file, replacing what the clip held. False with a reason (which
    // names the file) when it cannot.
    bool LoadFile(const ContentPath& path, std::string& error);
    bool loaded() const { return !samples.empty(); }
    float length() const;  // seconds

    // Decoders for the two formats, from the bytes of a file. False with a reason.
    bool DecodeWav(const std::vector<uint8_t>& bytes, std::string& error);
    bool DecodeOgg(const std::vector<uint8_t>& bytes, std::string& error);
    // Replaces the sound with samples made by code (interleaved when stereo).
    void SetSamples(std::vector<int16_t> data, int channelCount, int rate);

    std::vector<int16_t> samples;  // interleaved
    int channels = 0;
    int sampleRate = 0;
};

}  // namespace ec
