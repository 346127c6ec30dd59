/*
 * Decodes WAV or Ogg Vorbis files into interleaved 16-bit samples held by the clip. EnsureLoaded
 * asks LoadFile for the bytes on first use; LoadFile picks a decoder, and both decoders hand their
 * result to SetSamples. Reading a SoundFile from JSON runs the same path on a temporary clip, so a
 * bad file is reported while content loads. Failures come back as false with a reason in the error
 * string.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

// The decoder itself comes from the stb library the engine links.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/reflect/Codec.h"

namespace ec {

template <>
struct Codec<SoundFile> : PlainCodec<SoundFile> {
    static void Read(const nlohmann::json& j, SoundFile& v, ReadContext& c) {
        const size_t before = c.errors ? c.errors->size() : 0;
        Codec<ContentPath>::Read(j, v, c);
        // The error list may already hold entries from earlier fields, so only growth since the
        // count above means this path failed to read. An empty path is accepted without decoding.
        if (v.absolute.empty() || (c.errors && c.errors->size() != before)) return;
        // Decoded into a scratch clip: the clip itself decodes again on first use, so content
        // loading keeps no samples alive.
        AudioClip probe;
        std::string error;
        if (!probe.LoadFile(v, error)) c.Error(error);
    }
    static void Write(nlohmann::json& j, const SoundFile& v, WriteContext& c) {
        Codec<ContentPath>::Write(j, v, c);
    }
};

EC_ASSET(AudioClip, "AudioClip") {
    type.Field("file", &AudioClip::file);
}

namespace {
uint32_t U32(const uint8_t* p) {
    // The top byte is widened to unsigned before its shift, because a value of 128 or more shifted
    // by 24 would overflow a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
}  // namespace

float AudioClip::length() const {
    if (channels <= 0 || sampleRate <= 0) return 0.f;
    // Samples are counted across channels, so they are divided into frames first: 88200 stereo
    // samples at 44100 Hz are 44100 frames, or 1 second.
    return static_cast<float>(samples.size() / static_cast<size_t>(channels)) /
           static_cast<float>(sampleRate);
}

void AudioClip::SetSamples(std::vector<int16_t> data, int channelCount, int rate) {
    samples = std::move(data);
    channels = channelCount;
    sampleRate = rate;
}

// Walks the RIFF chunks first and converts afterwards, so the format and data chunks may come in
// either order and unknown chunks are skipped.
bool AudioClip::DecodeWav(const std::vector<uint8_t>& b, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return error = "not a WAV file", false;
    int format = 0, ch = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const uint32_t size = U32(&b[pos + 4]);
        const size_t body = pos + 8;
        // The loop condition keeps body within the buffer, so this subtraction cannot wrap, and
        // later reads inside the chunk stay in bounds.
        if (size > b.size() - body) return error = "truncated WAV chunk", false;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            format = U16(&b[body]);
            ch = U16(&b[body + 2]);
            rate = static_cast<int>(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
            if (format == 0xFFFE && size >= 26)
                format = U16(&b[body + 24]);  // extensible: the sub-format
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            data = &b[body];
            dataSize = size;
        }
        // Chunks are padded to even length: a 5-byte chunk at 12 has its body at 20, and the next
        // header starts at 26.
        pos = body + size + (size & 1);
    }
    if (!data || ch < 1 || ch > 2 || rate <= 0)
        return error = "WAV file without usable format and data", false;
    std::vector<int16_t> out;
    if (format == 1 && bits == 16) {
        out.resize(dataSize / 2);
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(U16(data + i * 2));
    } else if (format == 1 && bits == 8) {
        out.resize(dataSize);
        // 8-bit WAV samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        for (size_t i = 0; i < dataSize; ++i)
            out[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
    } else if (format == 3 && bits == 32) {
        out.resize(dataSize / 4);
        for (size_t i = 0; i < out.size(); ++i) {
            float f;
            const uint32_t u = U32(data + i * 4);
            std::memcpy(&f, &u, 4);
            // Clamped before scaling, since a float beyond ±1 would not fit 16 bits; 1.5 ends up
            // as 32767.
            f = f < -1.f ? -1.f : (f > 1.f ? 1.f : f);
            out[i] = static_cast<int16_t>(f * 32767.f);
        }
    } else {
        return error = "unsupported WAV encoding (format " + std::to_string(format) + ", " +
                       std::to_string(bits) + " bits)",
               false;
    }
    // Drops an incomplete last frame, so 7 stereo samples become 6.
    out.resize(out.size() - out.size() % static_cast<size_t>(ch));
    if (out.empty()) return error = "WAV file has no samples", false;
    SetSamples(std::move(out), ch, rate);
    return true;
}

bool AudioClip::DecodeOgg(const std::vector<uint8_t>& b, std::string& error) {
    int ch = 0, rate = 0;
    short* out = nullptr;
    const int frames =
        stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &ch, &rate, &out);
    if (frames <= 0 || !out) {
        std::free(out);
        return error = "cannot decode the Ogg Vorbis data", false;
    }
    SetSamples(
        std::vector<int16_t>(out, out + static_cast<size_t>(frames) * static_cast<size_t>(ch)), ch,
        rate);
    // The decoder allocated this buffer with malloc; the clip holds its own copy by now.
    std::free(out);
    if (ch > 2) return error = "only mono and stereo sounds are supported", false;
    return true;
}

bool AudioClip::EnsureLoaded(std::string& error) {
    if (loaded()) return true;
    if (file.empty()) return error = "sound '" + name() + "' has no file", false;
    return LoadFile(file, error);
}

bool AudioClip::LoadFile(const ContentPath& path, std::string& error) {
    // One sized read: content loading checks every sound this way at each start, and a byte-wise
    // stream copy took three times as long.
    std::ifstream in(path.absolute, std::ios::binary | std::ios::ate);
    if (!in) return error = "cannot read " + path.relative, false;
    const std::streamoff size = in.tellg();
    if (size < 0) return error = "cannot read " + path.relative, false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return error = "cannot read " + path.relative, false;
    // The leading bytes decide the format, not the file's extension. Anything that isn't Ogg goes
    // to DecodeWav, which rejects data without a RIFF header.
    const bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
    if (!(ogg ? DecodeOgg(bytes, error) : DecodeWav(bytes, error))) {
        // DecodeOgg stores its samples before it refuses more than two channels, so they are
        // cleared here and length() gives 0 after a failure.
        samples.clear();
        error = path.relative + ": " + error;
        return false;
    }
    return true;
}

}  // namespace ec
