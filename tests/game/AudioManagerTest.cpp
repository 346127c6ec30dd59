// The sound-effect manager: switches, the two play modes, the per-frame queue and the music switch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameSettings.h"
#include "game/persistence/Storage.h"
#include "support/ContentFixture.h"
#include "support/LogCapture.h"

namespace {

// The sample count sets the length: 0.1 s gives 800 zero samples, mono at 8000 Hz. The fixture has
// to keep the returned owner alive, because the players and the manager receive raw pointers from
// it.
std::unique_ptr<ec::AudioClip> MakeClip(const std::string& name, float seconds) {
    auto clip = std::make_unique<ec::AudioClip>();
    clip->SetName(name);
    clip->SetSamples(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 0), 1, 8000);
    return clip;
}

// Each test calls Create, makes requests with Play, then steps engine.Frame so that the queue
// reaches the recording audio backend. Tests read the waiting requests from queue() and the played
// ones from Effects() or PlayedClips(). Game time moves only through these frames, so a count of
// 1/60 s steps fixes which requests fall within a clip's length.
class AudioManagerTest : public ::testing::Test {
protected:
    // Builds the manager the way a scene would: players and clips set before its start-up.
    AudioManager& Create(bool withClips = true) {
        ec::GameObject* settingsObject = engine.world().CreateGameObject("Settings");
        settings = settingsObject->AddComponent<GameSettings>();
        ec::GameObject* go = engine.world().CreateGameObject("Audio");
        // The object stays inactive while its fields are filled in; SetActive(true) below then
        // starts the manager with its players and clips in place.
        go->SetActive(false);
        fx = go->AddComponent<ec::AudioSource>();
        fx->playOnAwake = false;
        music = go->AddComponent<ec::AudioSource>();
        music->clip = musicClip.get();
        music->loop = true;
        manager = go->AddComponent<AudioManager>();
        manager->fxAudioSource = fx;
        manager->musicAudioSource = music;
        // Without clips the map stays as constructed, so a request that gets past the switches
        // ends in a "Requested clip not found" log line. Two tests rely on that.
        if (withClips)
            manager->fxAudioClips = {{FxType::SHOP_TICK, tick.get()},
                                     {FxType::SHOP_WIN, win.get()},
                                     {FxType::DOUBLE_COINS, coins.get()}};
        go->SetActive(true);
        return *manager;
    }
    // The backend records each play in a list that keeps growing across frames, so a test sees
    // what was played since its engine started, not just in the last frame.
    ec::NullAudioBackend& sound() { return ec::AudioSystem::Current()->nullBackend(); }
    // The one-shots played, leaving out the music.
    std::vector<ec::NullAudioBackend::PlayRecord> Effects() {
        // Returns a copy, so later frames don't change a result already taken. The filter goes by
        // clip name: music can start during Create and would otherwise shift the indexes, and an
        // effect clip named "music" would be hidden too.
        std::vector<ec::NullAudioBackend::PlayRecord> out;
        for (const auto& p : sound().plays)
            if (p.clip != "music") out.push_back(p);
        return out;
    }
    // Keeps the play order, so one comparison checks order, count and identity together.
    std::vector<std::string> PlayedClips() {
        std::vector<std::string> names;
        for (const auto& p : Effects()) names.push_back(p.clip);
        return names;
    }

    // Declaration order matters: current refers to store, and both, like log, are built before the
    // engine and destroyed after it.
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ec::Engine engine;
    std::unique_ptr<ec::AudioClip> tick = MakeClip("tick", 0.1f), win = MakeClip("win", 1.f),
                                   coins = MakeClip("coins", 0.5f),
                                   musicClip = MakeClip("music", 2.f);
    GameSettings* settings = nullptr;
    AudioManager* manager = nullptr;
    ec::AudioSource* fx = nullptr;
    ec::AudioSource* music = nullptr;
};

// The manager has no clips here, so a request that slipped past a switch would log a missing clip.
// The empty log is the stronger check: in the first round the frame is still 0, where a FRAME
// request is dropped anyway.
TEST_F(AudioManagerTest, EitherSwitchOffOrKindNoneDoesNothingAndLogsNothing) {
    struct Case {
        const char* name;
        bool gameSound, managerSound;
        FxType type;
    } cases[] = {
        {"game sound switch off", false, true, FxType::SHOP_TICK},
        {"manager sound switch off", true, false, FxType::SHOP_TICK},
        {"kind NONE", true, true, FxType::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved before Create, so the manager finds the value at start-up.
        store.SetInt(AudioManager::SOUND_ENABLED_KEY, c.managerSound ? 1 : 0);
        AudioManager& m = Create(false);
        settings->SetSoundEnabled(c.gameSound);
        // Start-up itself logs "AudioManager is disabled", which must not count against the
        // requests below.
        log.lines.clear();
        m.Play(c.type, FxPlayMode::FRAME, 1.f, 1.f);
        m.Play(c.type, FxPlayMode::SINGLE, 1.f, 1.f);
        EXPECT_TRUE(m.queue().empty());
        // The message after << is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        ec::Destroy(&settings->gameObject());
        ec::Destroy(&m.gameObject());
        // Lets the destruction of both objects take effect before the next round creates new ones.
        engine.Frame(1.f / 60);
    }
}

TEST_F(AudioManagerTest, WithoutClipsEveryRequestLogsItsKindOnce) {
    AudioManager& m = Create(false);
    EXPECT_EQ(log.CountContaining("AudioManager is disabled"), 1);
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    m.Play(FxType::DOUBLE_COINS, FxPlayMode::SINGLE, 1.f, 1.f);
    // Two FRAME requests plus one SINGLE give three lines: a missing clip is reported per request,
    // even for the same kind in the same frame, and even in frame 0.
    EXPECT_EQ(log.CountContaining("Requested clip not found: "), 3);
    EXPECT_TRUE(log.Has("Requested clip not found: SHOP_TICK"));
    EXPECT_TRUE(log.Has("Requested clip not found: DOUBLE_COINS"));
    EXPECT_TRUE(m.queue().empty());
    engine.Frame(1.f / 60);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(AudioManagerTest, FrameModeKeepsOnePerKindPerFrameAndTheQueuePlaysInRequestOrder) {
    AudioManager& m = Create();
    EXPECT_EQ(log.CountContaining("AudioManager is disabled"), 1)
        << "said at every start-up, clips or not";
    // Leaves frame 0, in which every kind counts as already played and FRAME requests are dropped.
    engine.Frame(1.f / 60);
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 0.3f, 1.f);
    m.Play(FxType::SHOP_WIN, FxPlayMode::FRAME, 1.f, 1.5f);
    // Dropped as the second tick of this frame. The first request wins: the volume checked below
    // is 0.3, not 1.
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    m.Play(FxType::DOUBLE_COINS, FxPlayMode::FRAME, 0.8f, 0.5f);
    ASSERT_EQ(m.queue().size(), 3u);
    EXPECT_TRUE(Effects().empty()) << "nothing plays before the frame's late step";
    engine.Frame(1.f / 60);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"tick", "win", "coins"}));
    const auto played = Effects();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_FLOAT_EQ(played[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(played[1].pitch, 1.5f);
    EXPECT_FLOAT_EQ(played[2].volume, 0.8f);
    EXPECT_FLOAT_EQ(played[2].pitch, 0.5f);
    EXPECT_FALSE(played[0].loop);
    EXPECT_TRUE(m.queue().empty());

    // The frame count has moved on since the first tick, so the one-per-frame rule no longer
    // blocks it.
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_EQ(m.queue().size(), 1u) << "a new frame takes the kind again";
}

TEST_F(AudioManagerTest, SingleModeWaitsForTheClipToEnd) {
    AudioManager& m = Create();                          // the tick lasts 0.1 s
    // Each kind counts as played at time 0, so the first tick needs 0.1 s to pass: 7/60 = 0.117 s
    // is enough.
    for (int i = 0; i < 7; ++i) engine.Frame(1.f / 60);  // 0.117 s
    m.Play(FxType::SHOP_TICK, FxPlayMode::SINGLE, 1.f, 1.f);
    EXPECT_EQ(m.queue().size(), 1u);
    for (int i = 0; i < 3; ++i) engine.Frame(1.f / 60);  // 0.05 s later
    m.Play(FxType::SHOP_TICK, FxPlayMode::SINGLE, 1.f, 1.f);
    // The empty queue shows two things: the first tick was drained by the frames in between, and
    // this one was refused because 0.05 s is less than 0.1 s.
    EXPECT_TRUE(m.queue().empty()) << "still playing";
    for (int i = 0; i < 4; ++i) engine.Frame(1.f / 60);  // 0.117 s after the first
    m.Play(FxType::SHOP_TICK, FxPlayMode::SINGLE, 1.f, 1.f);
    m.Play(FxType::SHOP_WIN, FxPlayMode::SINGLE, 1.f,
           1.f);  // 1 s long, but 0.23 s of game time have passed
    // The one entry is the tick. The win is refused because 14 frames make 0.233 s, short of its 1
    // s.
    EXPECT_EQ(m.queue().size(), 1u);
    engine.Frame(1.f / 60);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"tick", "tick"}));
}

// The history of every kind starts at game time 0 and frame 0, as if each had just played.
TEST_F(AudioManagerTest, AtStartUpTheFirstFrameAndEachClipsLengthAreTakenAsPlaying) {
    AudioManager& m = Create();
    // Guards the premise of the next check: Create must not step a frame.
    ASSERT_EQ(ec::Time::frameCount(), 0);
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_TRUE(m.queue().empty()) << "a FRAME request in frame 0 is dropped";
    engine.Frame(1.f / 60);
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_EQ(m.queue().size(), 1u) << "frame 1 takes it";

    // The win clip lasts 1 s: SINGLE requests are dropped until the game time reaches that.
    m.Play(FxType::SHOP_WIN, FxPlayMode::SINGLE, 1.f, 1.f);
    // Still just the tick from above, so the win was refused at 1/60 s.
    EXPECT_EQ(m.queue().size(), 1u);
    // With the frame already stepped this makes 59/60 = 0.983 s.
    for (int i = 0; i < 58; ++i) engine.Frame(1.f / 60);  // 0.983 s
    m.Play(FxType::SHOP_WIN, FxPlayMode::SINGLE, 1.f, 1.f);
    EXPECT_TRUE(m.queue().empty()) << "still below the clip's length";
    // Two frames give 61/60 = 1.017 s. Stopping at 60 would land right on the 1 s limit, where
    // rounding of the summed time could decide the result.
    for (int i = 0; i < 2; ++i) engine.Frame(1.f / 60);  // 1.017 s
    m.Play(FxType::SHOP_WIN, FxPlayMode::SINGLE, 1.f, 1.f);
    EXPECT_EQ(m.queue().size(), 1u);
}

TEST_F(AudioManagerTest, MutedQueueIsDroppedAndFilteringRemovesOneKind) {
    AudioManager& m = Create();
    engine.Frame(1.f / 60);
    m.fxMutesIn = 10.f;
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    engine.Frame(1.f / 60);
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(m.queue().empty()) << "a muted queue is emptied, not kept for later";

    // The mute is lifted by hand; the tick can be requested again because a frame has passed since
    // the muted one.
    m.fxMutesIn = 0.f;
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    m.Play(FxType::SHOP_WIN, FxPlayMode::FRAME, 1.f, 1.f);
    // Must come before the frame, which empties the queue.
    m.FilterFxQueue(FxType::SHOP_TICK);
    engine.Frame(1.f / 60);
    // The list covers the whole test, so it also confirms that the muted tick was not played late.
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"win"}));
}

TEST_F(AudioManagerTest, SwitchesAreSavedUnderTheirOwnKeysAndDriveThePlayers) {
    // Written before Create because start-up applies the saved switch to the players.
    store.SetInt(AudioManager::SOUND_ENABLED_KEY, 0);
    AudioManager& m = Create();
    EXPECT_FALSE(fx->enabled());
    EXPECT_FALSE(music->enabled()) << "the music player follows the sound switch at start-up";
    EXPECT_FALSE(m.SoundEnabled());
    EXPECT_TRUE(m.MusicEnabled()) << "an unsaved switch reads as on";
    EXPECT_FALSE(music->isPlaying());

    m.SetSoundEnabled(true);
    // The key is spelled out instead of using the constant, so changing the stored name fails
    // here. The default of -1 tells a missing value from a saved 0.
    EXPECT_EQ(store.GetInt("PLAYER_SOUND_ENABLED", -1), 1);
    EXPECT_TRUE(m.SoundEnabled());
    EXPECT_TRUE(Storage::SoundEnabled().Get()) << "the game's own switch is a different key";

    m.SetMusicEnabled(true);
    EXPECT_EQ(store.GetInt("PLAYER_MUSIC_ENABLED", -1), 1);
    EXPECT_TRUE(music->isPlaying());
    m.SetMusicEnabled(false);
    EXPECT_EQ(store.GetInt("PLAYER_MUSIC_ENABLED", -1), 0);
    EXPECT_FALSE(m.MusicEnabled());
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, WithSoundOnTheMusicPlayerStartsByItself) {
    Create();
    // Nothing was saved in the store, so the sound switch also reads as on by default.
    EXPECT_TRUE(fx->enabled());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, WithoutSettingsComponentTheSavedGameSwitchDecides) {
    Storage::SoundEnabled().Set(false);
    AudioManager& m = Create();
    ec::Destroy(&settings->gameObject());
    // Completes the destruction, so that Instance() is null, and also leaves frame 0, where FRAME
    // requests are dropped.
    engine.Frame(1.f / 60);
    ASSERT_EQ(GameSettings::Instance(), nullptr);
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_TRUE(m.queue().empty());
    Storage::SoundEnabled().Set(true);
    // Same frame as the refused request: a request stopped by the switch does not use up the
    // kind's one place per frame, and the saved switch is read again at each request.
    m.Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_EQ(m.queue().size(), 1u);
}

}  // namespace

namespace {

// A mono 16-bit WAV file of silence.
std::string SilentWav(int samples, int rate) {
    std::string out;
    // Writes the low byte first, as WAV requires, whatever the byte order of the host: 1636
    // becomes 64 06 00 00 in hex.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    // Two bytes per 16-bit mono sample, so 800 samples take 1600 bytes.
    const uint32_t bytes = static_cast<uint32_t>(samples) * 2;
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus the
    // sample data.
    u32(36 + bytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    // Bytes per second: the rate times 2 bytes per mono sample, 16000 at 8000 Hz.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(bytes);
    // The count form is needed because the data is zero bytes, which a C string could not carry.
    out.append(bytes, '\0');
    return out;
}

TEST(AudioManagerContentTest, ASceneAuthorsThePlayersAndTheClipOfEachKind) {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ectest::TempFolder folder;
    // 800 samples at 8000 Hz last 0.1 s. The path must match the "file" field of the Tick asset
    // below.
    folder.Write("sounds/tick.wav", SilentWav(800, 8000));
    ec::Engine engine;
    ectest::LoadOrFail(
        engine,
        {{"sounds/Tick.json",
          R"({"kind": "asset", "type": "AudioClip", "fields": {"file": "sounds/tick.wav"}})"},
         {"scenes/Main.json", R"({"kind": "scene", "objects": [
                            {"name": "Settings", "components": [{"type": "GameSettings"}]},
                            {"name": "Audio", "children": [
                                {"name": "Fx", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
                                {"name": "Music", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}],
                             "components": [{"type": "AudioManager", "fields": {
                                "fxAudioSource": "Audio/Fx", "musicAudioSource": "Audio/Music",
                                "fxAudioClips": [{"type": "SHOP_TICK", "clip": "Tick"}]}}]}]})"}},
        folder.path());
    ASSERT_TRUE(engine.StartScene("Main"));
    AudioManager* m = AudioManager::Instance();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->fxAudioSource, nullptr);
    for (int i = 0; i < 7; ++i) engine.Frame(1.f / 60);  // past the clip's 0.1 s since the start
    m->Play(FxType::SHOP_TICK, FxPlayMode::SINGLE, 1.f, 1.f);
    m->Play(FxType::SHOP_TICK, FxPlayMode::SINGLE, 1.f, 1.f);
    // The second request is refused because no time has passed since the first. A clip with a
    // length still at zero would not hold it back.
    EXPECT_EQ(m->queue().size(), 1u) << "the clip is decoded before its length is needed";
    engine.Frame(1.f / 60);
    const auto& plays = ec::AudioSystem::Current()->nullBackend().plays;
    // No music filter is needed, as the Music player in this scene has no clip.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Tick");
    m->Play(FxType::SHOP_TICK, FxPlayMode::SINGLE, 1.f, 1.f);
    // One frame is 0.017 s, well below 0.1 s, so the clip still counts as playing.
    EXPECT_TRUE(m->queue().empty()) << "the decoded clip lasts 0.1 s";
    // The scene maps SHOP_TICK alone, so this kind has no clip.
    m->Play(FxType::SHOP_WIN, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_TRUE(log.Has("Requested clip not found: SHOP_WIN"));
}

TEST(AudioManagerContentTest, AClipThatCannotBeDecodedCountsAsMissing) {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ectest::LogCapture log;
    ec::Engine engine;
    ec::AudioClip broken;
    broken.SetName("Broken");  // no file and no samples
    ec::GameObject* go = engine.world().CreateGameObject("Audio");
    go->SetActive(false);
    ec::AudioSource* fx = go->AddComponent<ec::AudioSource>();
    AudioManager* m = go->AddComponent<AudioManager>();
    m->fxAudioSource = fx;
    // The kind does have an entry with a non-null pointer, so a lookup that tested just the
    // pointer would accept it.
    m->fxAudioClips = {{FxType::WIN, &broken}};
    go->SetActive(true);
    m->Play(FxType::WIN, FxPlayMode::SINGLE, 1.f, 1.f);
    EXPECT_TRUE(m->queue().empty());
    // This is the deciding check: an empty queue at time 0 could also come from the SINGLE rule,
    // but the log line shows that the clip was treated as missing.
    EXPECT_TRUE(log.Has("Requested clip not found: WIN"));
}

}  // namespace
