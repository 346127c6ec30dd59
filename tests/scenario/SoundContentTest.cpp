// The shipped sounds in the main scene: every effect the game's code asks for has a clip that
// reaches the sound backend, every clip decodes into something that will not click or clip, the
// music loops quietly from the start, and the manager's sound switch silences all of it.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/AudioManager.h"
#include "game/core/GMgr.h"
#include "game/core/GameSettings.h"
#include "game/persistence/Storage.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using ectest::GameHarness;

bool LevelReady() {
    const GMgr* gm = GMgr::Instance();
    return gm && gm->currentLevel && !gm->LevelLoading();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The effect kinds by name, as the game declares them.
std::map<std::string, FxType> FxTypesByName(const fs::path& game) {
    const std::string header = ReadText(game / "audio" / "AudioManager.h");
    const auto begin = header.find("enum class FxType");
    const auto end = header.find("};", begin);
    std::map<std::string, FxType> out;
    if (begin == std::string::npos || end == std::string::npos) return out;
    const std::string body = header.substr(begin, end - begin);
    const std::regex member(R"(([A-Z_]+) = (\d+))");
    for (std::sregex_iterator it(body.begin(), body.end(), member), last; it != last; ++it)
        out[(*it)[1]] = static_cast<FxType>(std::stoi((*it)[2]));
    return out;
}

// Every effect kind the game's code names outside the audio manager itself.
std::set<std::string> FxTypesThePlayedCodeNames(const fs::path& game) {
    const std::regex use(R"(FxType::([A-Z_]+))");
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".cpp" && p.extension() != ".h") continue;
        if (p.parent_path().filename() == "audio" && p.stem() == "AudioManager") continue;
        const std::string text = ReadText(p);
        for (std::sregex_iterator it(text.begin(), text.end(), use), last; it != last; ++it)
            out.insert((*it)[1]);
    }
    out.erase("NONE");
    return out;
}

// Mono or stereo samples of a decoded clip that a player will hear as clean: nothing pinned at
// full scale beyond a stray sample or two, and (for a one-shot) silence at both ends, or (for a
// loop) an end that runs into the start without a step. Empty when clean, else what is wrong.
std::string Problems(ec::AudioClip& clip, bool loops) {
    std::string error;
    if (!clip.EnsureLoaded(error)) return error;
    if (clip.length() <= 0.f) return "no samples";
    const auto& s = clip.samples;
    const long pinned =
        std::count_if(s.begin(), s.end(), [](int16_t v) { return v >= 32767 || v <= -32767; });
    if (pinned > 3) return std::to_string(pinned) + " samples at full scale";
    constexpr int kNearZero = 328;  // 1 % of full scale
    if (loops) {
        if (std::abs(s.front() - s.back()) > kNearZero)
            return "the loop steps from " + std::to_string(s.back()) + " to " +
                   std::to_string(s.front());
    } else if (std::abs(s.front()) > kNearZero || std::abs(s.back()) > kNearZero) {
        return "starts at " + std::to_string(s.front()) + " and ends at " +
               std::to_string(s.back());
    }
    return {};
}

// Root mean square of a decoded clip, as a fraction of full scale.
double Rms(const ec::AudioClip& clip) {
    double sum = 0.0;
    for (const int16_t v : clip.samples) sum += static_cast<double>(v) * v;
    return clip.samples.empty()
               ? 0.0
               : std::sqrt(sum / static_cast<double>(clip.samples.size())) / 32768.0;
}

TEST(SoundContentTest, EveryEffectTheGameAsksForSoundsAndEveryClipIsClean) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    const fs::path source = ec::FindContentFolder().parent_path() / "game";
    const auto kinds = FxTypesByName(source);
    const auto played = FxTypesThePlayedCodeNames(source);
    ASSERT_TRUE(kinds.count("SHOP_TICK")) << "cannot read the effect kinds from " << source;
    ASSERT_TRUE(played.count("SHOP_TICK")) << "cannot find the shop's effects in " << source;

    ectest::LogCapture log;
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);

    auto& backend = ec::AudioSystem::Current()->nullBackend();
    backend.plays.clear();
    for (const std::string& name : played) {
        ASSERT_TRUE(kinds.count(name)) << name;
        audio->Play(kinds.at(name), FxPlayMode::FRAME, 1.f, 1.f);
    }
    game.Frame();
    EXPECT_EQ(log.CountContaining("Requested clip not found"), 0);
    EXPECT_EQ(backend.plays.size(), played.size()) << "one play per kind the game asks for";

    double quietestEffect = 1.0;
    for (const FxClip& c : audio->fxAudioClips) {
        ASSERT_NE(c.clip, nullptr) << static_cast<int>(c.type);
        EXPECT_EQ(Problems(*c.clip, false), "") << c.clip->name();
        quietestEffect = std::min(quietestEffect, Rms(*c.clip));
    }
    ASSERT_TRUE(audio->musicAudioSource);
    ec::AudioClip* music = audio->musicAudioSource->clip;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Problems(*music, true), "") << music->name();
    // Effects play at up to full volume; the music at its source's volume sits at least 3 dB
    // under the quietest of them.
    EXPECT_LT(Rms(*music) * audio->musicAudioSource->volume, quietestEffect * 0.708);
}

// The music starts with the scene, loops and sits below the effects; the manager's sound switch
// (read when the scene starts) stops the music and the effects; the game's own switch (the
// settings') silences the effects and mutes the music, which is heard again when it comes back on.
TEST(SoundContentTest, TheMusicLoopsQuietlyAndTheSoundSwitchesSilenceWhatTheyCover) {
    struct Case {
        const char* name;
        bool managerSoundOn;
        bool gameSoundOn;
        bool musicPlays;
        bool musicMuted;
        bool effectPlays;
    };
    const Case cases[] = {
        {"both switches on", true, true, true, false, true},
        {"the manager's sound switch off", false, true, false, false, false},
        {"the game's sound switch off", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
        game.store.SetInt(AudioManager::SOUND_ENABLED_KEY, c.managerSoundOn ? 1 : 0);
        Storage::SoundEnabled().Set(c.gameSoundOn);
        ASSERT_TRUE(game.Start("Corvex_MainScene"));
        ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
        AudioManager* audio = AudioManager::Instance();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(audio->musicAudioSource);
        ec::AudioSource& music = *audio->musicAudioSource;
        auto& backend = ec::AudioSystem::Current()->nullBackend();

        {
            EXPECT_EQ(music.isPlaying(), c.musicPlays);
            EXPECT_EQ(music.mute, c.musicMuted);
            const auto musicPlays = std::count_if(
                backend.plays.begin(), backend.plays.end(),
                [&](const auto& p) { return music.clip && p.clip == music.clip->name(); });
            EXPECT_EQ(musicPlays, c.musicPlays ? 1 : 0) << "started once, with the scene";
        }
        if (c.musicPlays) {
            const auto& first =
                *std::find_if(backend.plays.begin(), backend.plays.end(),
                              [&](const auto& p) { return p.clip == music.clip->name(); });
            EXPECT_TRUE(first.loop);
            EXPECT_GT(first.volume, 0.f);
            EXPECT_FLOAT_EQ(first.volume, music.volume);
        }

        const size_t before = backend.plays.size();
        audio->Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
        game.Frame();
        const bool ticked =
            backend.plays.size() == before + 1 && backend.plays.back().clip == "ShopTick";
        EXPECT_EQ(ticked, c.effectPlays);
        EXPECT_EQ(backend.plays.size(), before + (c.effectPlays ? 1 : 0));

        // The settings' switch back on: the music is heard again, from where it was.
        if (GameSettings* settings = GameSettings::Instance()) settings->SetSoundEnabled(true);
        game.Frame();
        EXPECT_FALSE(music.mute);
        EXPECT_EQ(music.isPlaying(), c.musicPlays);
    }
}

}  // namespace
