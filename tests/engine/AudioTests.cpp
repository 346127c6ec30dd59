// Sound without a device: clip decoding, and audio sources on the null backend (which keeps time
// and records what was played).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/ContentFixture.h"

namespace {

// The length of one engine frame in these tests; Run() turns seconds into a number of them.
constexpr float kDt = 1.f / 60.f;

// A RIFF/WAVE file: a "fmt " chunk and a "data" chunk (plus an odd-sized chunk to skip first).
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data) {
    // Appends the chunks in file order. Nothing is checked here, so a caller can ask for an
    // encoding the decoder must refuse, or cut the result short afterwards.
    std::vector<uint8_t> b;
    // Copies the bytes as they lie in memory, so the numbers come out little-endian, as WAV wants
    // them, on a little-endian machine.
    auto put = [&](const void* p, size_t n) {
        b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The overall size stays 0 and the good files still have to decode, so the decoder may not
    // depend on this field.
    u32(0);
    put("WAVE", 4);
    put("LIST", 4);
    // The stated size is 3 while 4 bytes follow, since chunks start at even offsets. A reader that
    // skipped just 3 bytes would take the pad byte for the start of the next chunk and miss "fmt
    // ".
    u32(3);
    put("abc\0", 4);  // 3 bytes and a pad byte
    put("fmt ", 4);
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    // Bytes per second: 22050 Hz, one channel and 16 bits give 44100. The next field is the bytes
    // of one frame, here 2.
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    put("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    put(data.data(), data.size());
    return b;
}

TEST(AudioClipTest, DecodesTheWavEncodingsWeShip) {
    ec::AudioClip clip;
    std::string error;
    // Pairs of bytes, low byte first: 00 80 is -32768, FF 7F is 32767 and 01 00 is 1, the two
    // extremes and the smallest step.
    ASSERT_TRUE(clip.DecodeWav(Wav(1, 1, 22050, 16, {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}), error))
        << error;
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{-32768, 32767, 1}));
    EXPECT_EQ(clip.sampleRate, 22050);
    EXPECT_NEAR(clip.length(), 3.f / 22050.f, 1e-7f);

    // The same clip is decoded into again, so the new samples must replace the old. 8-bit samples
    // are unsigned with 128 as silence: (0 - 128) * 256 = -32768, 128 gives 0 and 255 gives 127 *
    // 256 = 32512.
    ASSERT_TRUE(clip.DecodeWav(Wav(1, 2, 8000, 8, {0, 128, 255, 128}), error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{-32768, 0, 32512, 0}));
    // Length counts frames, not samples: four samples in two channels last two frames.
    EXPECT_NEAR(clip.length(), 2.f / 8000.f, 1e-7f);

    const float f[2] = {0.5f, -2.f};
    std::vector<uint8_t> floats(8);
    std::memcpy(floats.data(), f, 8);
    // Floats are scaled by 32767 and cut to a whole number, so 0.5 becomes 16383. The -2 lies
    // outside the range and is held at -1, giving -32767 and not a wrapped value.
    ASSERT_TRUE(clip.DecodeWav(Wav(3, 1, 44100, 32, floats), error)) << error;
    EXPECT_EQ(clip.samples, (std::vector<int16_t>{16383, -32767}));
}

TEST(AudioClipTest, BadFilesAreRefusedWithAReason) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // The data chunk still announces 4 bytes, but only 2 are left.
    auto truncated = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
    truncated.resize(truncated.size() - 2);
    const std::vector<Case> cases = {
        {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {truncated, "truncated"},
        {Wav(1, 1, 8000, 24, {1, 2, 3}), "unsupported WAV encoding"},
        {Wav(1, 6, 8000, 16, {1, 2}), "without usable format"},
        {Wav(1, 1, 8000, 16, {}), "no samples"},
    };
    for (const Case& c : cases) {
        // A new clip and error text for each case, so the reason of the case before cannot satisfy
        // this one.
        ec::AudioClip clip;
        std::string error;
        EXPECT_FALSE(clip.DecodeWav(c.bytes, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    ec::AudioClip clip;
    std::string error;
    // The signature is right but no usable stream follows. Just some reason is asked for, not its
    // words.
    EXPECT_FALSE(clip.DecodeOgg({'O', 'g', 'g', 'S', 1, 2, 3}, error));
    EXPECT_FALSE(error.empty());
}

// A clip's file is decoded when the content loads: a sound that could never play is a content
// error with its file, place and reason, like any other, and a good one loads as before.
TEST(AudioClipTest, ContentReportsASoundFileThatCannotBeDecoded) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;  // empty: loads
    };
    auto truncated = Wav(1, 1, 8000, 16, {1, 2, 3, 4});
    truncated.resize(truncated.size() - 2);
    // The last case holds Ogg data in a file named .wav and expects the Ogg reason: the decoder is
    // chosen by the content, not by the extension.
    const std::vector<Case> cases = {
        {"a 16-bit WAV", Wav(1, 1, 8000, 16, {1, 0, 2, 0}), ""},
        {"a truncated WAV", truncated, "sounds/clip.wav: truncated WAV chunk"},
        {"a 24-bit WAV", Wav(1, 1, 8000, 24, {1, 2, 3}),
         "sounds/clip.wav: unsupported WAV encoding"},
        {"a broken Ogg",
         {'O', 'g', 'g', 'S', 1, 2, 3},
         "sounds/clip.wav: cannot decode the Ogg Vorbis data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ectest::TempFolder folder;
        // Built from a range because the bytes contain zeros; a string made from a plain char
        // pointer would end at the first one.
        folder.Write("sounds/clip.wav", std::string(c.bytes.begin(), c.bytes.end()));
        ec::Engine engine;
        ec::ContentErrors errors;
        // The asset's JSON is handed over as text, and only the sound itself is read from the
        // folder.
        const bool ok = engine.assets().LoadFiles(
            {{"sounds/Clip.json",
              R"({"kind": "asset", "type": "AudioClip", "fields": {"file": "sounds/clip.wav"}})"}},
            folder.path(), errors);
        if (!*c.reason) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(errors.empty());
            continue;
        }
        EXPECT_FALSE(ok);
        // Fatal on failure, since the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "sounds/Clip.json");
        EXPECT_EQ(errors[0].pointer, "/fields/file");
        // rfind with position 0 matches only at the start, so the reason must begin with the
        // sound's path.
        EXPECT_EQ(errors[0].reason.rfind(c.reason, 0), 0u) << errors[0].reason;
    }
}

// Each test gets its own fixture and engine, so the list of plays starts empty and voices are
// numbered from 1 again.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = engine.GetSubsystem<ec::AudioSystem>();
        ASSERT_NE(audio, nullptr);
        second.SetName("Coin");
        // 1000 samples in one channel at 1000 Hz. Silence is enough, as the tests look at time and
        // volume.
        second.SetSamples(std::vector<int16_t>(1000, 0), 1, 1000);  // 1 s
        half.SetName("Pop");
        half.SetSamples(std::vector<int16_t>(500, 0), 1, 1000);  // 0.5 s
        source = engine.world().CreateGameObject("Speaker")->AddComponent<ec::AudioSource>();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
        // lose one: 0.9 s is 54 frames.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine.Frame(kDt);
    }
    ec::Engine engine;
    ec::AudioSystem* audio = nullptr;
    ec::AudioClip second, half;
    ec::AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotsOverlapAtTheirVolumeAndTheSourcePitch) {
    source->volume = 0.5f;
    source->pitch = 1.5f;
    // The call's volume is multiplied by the source's, 0.8 * 0.5 = 0.4; without one the source's
    // 0.5 stands. The null clip below is ignored and leaves no entry, hence two plays.
    source->PlayOneShot(&second, 0.8f);
    source->PlayOneShot(&half);
    source->PlayOneShot(nullptr);
    const auto& plays = audio->nullBackend().plays;
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Coin");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[1].clip, "Pop");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
    EXPECT_FALSE(source->isPlaying());  // one-shots are not the main clip
}

TEST_F(AudioSourceTest, MainClipPlaysForItsLengthOrLoopsUntilStopped) {
    source->clip = &second;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 54 frames are 0.9 s of a 1 s clip, so it is still playing; 12 more make 1.1 s and it has
    // ended.
    Run(0.9f);
    EXPECT_TRUE(source->isPlaying());
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Three times the clip's length, so only looping can keep it going.
    Run(3.f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(audio->nullBackend().plays.back().loop);
}

TEST_F(AudioSourceTest, MuteAndVolumeReachWhatIsPlayingAndDisablingStopsIt) {
    source->clip = &second;
    source->loop = true;
    source->Play();
    source->PlayOneShot(&second, 0.5f);
    auto& null = audio->nullBackend();
    // Voices are numbered in the order they start: the main clip first, then the one-shot.
    const uint32_t mainVoice = 1, shotVoice = 2;
    EXPECT_FLOAT_EQ(null.VoiceVolume(mainVoice), 1.f);
    source->mute = true;
    // Changing a field does nothing to a sound already playing until a frame passes the new value
    // on.
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(null.VoiceVolume(mainVoice), 0.f);
    EXPECT_FLOAT_EQ(null.VoiceVolume(shotVoice), 0.f);
    source->mute = false;
    source->volume = 0.6f;
    engine.Frame(kDt);
    EXPECT_FLOAT_EQ(null.VoiceVolume(mainVoice), 0.6f);
    // The one-shot keeps its own factor under the new volume: 0.5 * 0.6 = 0.3.
    EXPECT_FLOAT_EQ(null.VoiceVolume(shotVoice), 0.3f);

    source->gameObject().SetActive(false);
    // No frame runs in between, so switching the object off stops its voices at once. A muted
    // voice reads 0; a negative value tells that the voice is gone.
    EXPECT_LT(null.VoiceVolume(mainVoice), 0.f);
    EXPECT_LT(null.VoiceVolume(shotVoice), 0.f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectComesAlive) {
    auto* go = engine.world().CreateGameObject("Music");
    // Switched off before the component is added, so the clip and loop can be set before the
    // source wakes.
    go->SetActive(false);
    auto* music = go->AddComponent<ec::AudioSource>();
    music->clip = &second;
    music->loop = true;
    EXPECT_TRUE(audio->nullBackend().plays.empty());
    go->SetActive(true);
    // Waking alone starts the sound, without Play() or a frame. The fixture's own source has no
    // clip and adds no entry.
    ASSERT_EQ(audio->nullBackend().plays.size(), 1u);
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
