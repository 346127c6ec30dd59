#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/input/InputEvent.h"

class IncrementalButton;
class Level;
class Obstacle;
class Upgrade;

namespace ec {
class GameObject;
class InputSystem;
class World;
}  // namespace ec

// Plays the game as a player would, with one finger: it looks at the scene the way a player looks
// at the screen (reading, never writing) and acts only through the input layer, with mouse
// button 0, which drives touch 0 in phone mode. It is polled as an input source at every input
// step, so what it does applies in that same frame, and a recording of the run holds it like any
// other input.
//
// A run: wait until the level stands and its start button shows, press it, then keep the finger
// down and drag the runner along the track inside its steering range, now and then lifting and
// touching down elsewhere. It plans the runner's line a few seconds ahead: it reads where every
// carried egg stands and plays the train forward the way it is seen to move (each egg drifting
// after the one in front of it, slower and slower along the file), tries lines of a few lanes in
// a row and keeps the one whose train gathers the most: free eggs, gates that pay each egg
// (an amber gate is worth most while eggs wear amber, which blocks every other gate), against the
// eggs an obstacle would knock off, a sell gate would take or a healthy gate would break. A moving
// bar is watched until its turns show its beat, and then met where it will be. With nothing in
// sight it weaves.
//
// Before pressing start it buys whatever upgrade the start screen shows it can afford: it reads
// the prices on the upgrade buttons and the balance on the coin counter, and taps the cheapest
// affordable button (the egg level first on a tie) until none is left. Then, once the balance
// covers a roll on a shop page that still has locked skins, it opens the shop with the start
// screen's shop button, swipes to that page if need be, presses the unlock button, watches the
// roll until its skin has landed, taps the skin it won (or another unlocked one) and closes the
// shop: one roll per start screen.
//
// At the finish it watches the launch meter and taps the launch button when the sweeping arrow
// nears the centre, puts the finger down while the dragon rises and steers it over the scenery
// that still stands unburned ahead, then claims the reward of the level-completed dialog, and the
// next level begins.
class AutoplayBot final : public ec::InputBackend {
public:
    enum class State {
        WaitForStart,  // until the start button can be pressed
        Steer,         // finger down, weaving the runner
        Lifted,        // finger up for a moment between two holds
        RunnerEnded,   // the runner stretch is over: finger up, waiting for the launch meter
        Launching,     // the launch button is down, released at the next step
        Flying,        // finger down, steering the dragon
        Claiming,      // waiting to tap the level-completed dialog's claim button
        Shopping,      // in the skin shop, from the tap on its button until it has closed
        Settings,      // in the settings dialog, switching the sound off and on again
    };
    static const char* StateName(State state);

    // How it plays: a calm weave a test can follow, and a smooth hand on the runner.
    struct Tuning {
        float reactionTime = 0.4f;    // s from the start button being pressable to pressing it
        float weavePeriod = 5.f;      // s for one side-to-side sweep of the weave
        float weaveAmplitude = 0.8f;  // of the runner's steering half-width
        float fingerSpeed = 10.f;     // world units per second the finger drags the dragon at most
        float steerSpeed = 6.f;     // world units per second the runner is dragged sideways at most
        float steerAccel = 30.f;    // and how fast that drag speeds up or slows down
        float holdTime = 3.5f;      // s of holding before lifting the finger
        float liftTime = 0.25f;     // s the finger stays up
        float lookAhead = 50.f;     // world units ahead of the runner it plans for
        float replanEvery = 0.25f;  // s between two plans of the line
        // What an egg on the train is worth to the rest of the run beyond its money: the gates
        // still to pay it and its share of the dragon. An egg in amber is worth less: it is thrown
        // off at the end of the track unless an amber gate frees it.
        float eggValue = 30.f;
        float amberEggValue = 15.f;
        // A sale takes every egg through it but the last: only a very long train is worth selling.
        int longTrain = 40;
        float launchWindow = 70.f;     // |arrow x| (meter units) under which it may tap launch
        float claimDelay = 1.8f;       // s of watching the reward count up before claiming it
        float flameReach = 1.5f;       // half-width of what the fire burns, as the bot judges it
        float flightLookAhead = 24.f;  // world units ahead of the dragon it plans for
        // Every this many levels the bot goes to the shop before buying upgrades (0: only with
        // what the upgrades leave).
        int shopEveryLevels = 3;
    };

    // What it did and saw so far.
    struct Report {
        std::optional<float> startPressedAt;  // game time of the press on the start button
        int touchDowns = 0;                   // every finger down, the start press included
        float runnerX = 0.f, runnerZ = 0.f;   // where the runner was at the last input step
        bool steered = false;                 // whether minX and maxX hold anything yet
        float minX = 0.f, maxX = 0.f;         // the runner's x while the bot steered
        float clampingWidth = 0.f;
        float maxSteerError =
            0.f;  // largest gap between where it dragged the runner and where it went
        // The train, counted while the bot steered: eggs that joined, eggs that left (sold,
        // broken or knocked off), and the eggs carried past the end of the track.
        int eggsPickedUp = 0;
        int eggsLost = 0;
        int trainLength = 0;  // eggs carried at the last input step
        bool reachedTrackEnd = false;
        int eggsCarriedToEnd = 0;     // with reachedTrackEnd
        int64_t tallyAtEnd = 0;       // the run's money tally then
        int64_t trainMoneyAtEnd = 0;  // the carried eggs' money then
        // The finish: launches (with where the arrow stood at the last), and levels claimed.
        int launches = 0;
        float lastLaunchArrowX = 0.f;  // where the arrow stopped at the last launch (0: the centre)
        int levelsClaimed = 0;
        int upgradesBought = 0;  // taps on an affordable upgrade button
        int skinRolls = 0;       // taps on the shop's unlock button with the price covered
        int skinsChosen = 0;     // taps on an unlocked skin in the shop
        int soundToggles = 0;    // taps on the sound switch in the settings
    };

    AutoplayBot() = default;
    ~AutoplayBot() override;
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // Plays through `input` from its next input step on, beside its device; until Detach or
    // destruction.
    void Attach(ec::InputSystem& input);
    void Detach();

    void Poll(std::vector<ec::InputEvent>& out) override;

    // Wall seconds spent deciding what to press, summed over every poll: a benchmark takes it
    // off a frame to time the game apart from the player.
    double thinkingSeconds() const { return thinkingSeconds_; }

    State state() const { return state_; }
    const Report& report() const { return report_; }
    // One line for the end of a run, e.g. "Autoplay: pressed start at 0.93 s, ...".
    std::string Summary() const;
    // The report as a trace record of kind "autoplay".
    void TraceSummary() const;

    // A button as a player sees it: whether a tap would reach it now, and where.
    struct StartButton {
        bool pressable = false;
        glm::vec2 centre{0.f};
    };
    // The start screen's button that begins the run.
    static StartButton LookAtStartButton();

private:
    void Think(std::vector<ec::InputEvent>& out);
    struct Runner {
        float x = 0.f, z = 0.f, clampingWidth = 0.f;
        bool steerable = false;  // the run is on and the finger steers it
    };
    // A carried egg as the planner plays it forward.
    struct PlanEgg {
        float x = 0.f;
        int32_t money = 0;
        bool amber = false, nest = false, stand = false, healthy = false, pool = false;
    };
    // What the train will meet ahead: a free egg, a gate or an obstacle, across the track at z.
    struct PlanItem {
        enum class Kind : uint8_t { FreeEgg, Gate, Obstacle };
        Kind kind = Kind::FreeEgg;
        float z = 0.f, x = 0.f, halfWidth = 0.f, halfDepth = 0.f;
        int32_t type = 0;  // a gate's UpgradeType
        int32_t worth = 0;
        int partner = -1;    // a paired gate's item
        int bar = -1;        // a moving obstacle's watch in bars_
        bool amber = false;  // a free egg in amber
    };
    // An obstacle as watched over time: a moving bar's ends, its last turn and how long a sweep
    // from one end to the other takes.
    struct BarWatch {
        int32_t id = 0;
        float lastX = 0.f, lastTime = 0.f, lo = 0.f, hi = 0.f;
        float turnTime = 0.f, turnX = 0.f, halfPeriod = 0.f;
        int direction = 0, turns = 0;
    };
    static constexpr int kSegments = 10;  // lanes in a row of one planned line

    static std::optional<Runner> LookAtRunner();
    // Whether `button` can be tapped now (shown, not covered, the fade overlay gone), and where.
    static StartButton LookAtButton(const ec::GameObject* button);
    // The launch meter's button and the arrow's distance from the meter's centre.
    static StartButton LookAtLaunchButton(float& arrowX);
    static StartButton LookAtClaimButton();
    // The offline-earnings dialog's collect button, when that dialog is up.
    static StartButton LookAtOfflineCollect();
    // The cheapest upgrade the balance on screen covers, pressable now; `what` names it and
    // `price` is what its button shows.
    struct UpgradeOffer {
        StartButton button;
        const char* what = "";
        int64_t price = 0;
        int64_t balance = 0;
    };
    std::optional<UpgradeOffer> LookAtUpgrades();
    // The start screen's shop button, when the balance covers a roll on a page with locked skins.
    static StartButton LookAtShopButton();
    // The shop's steps, from the tap on its button until it has closed again.
    void PlayShop(std::vector<ec::InputEvent>& out, float now);
    // The runner stretch is over: records what the train carried to the end.
    void EndRunnerStretch(std::vector<ec::InputEvent>& out);
    // The finish after the runner stretch: launch, flight and the result.
    void PlayFinish(std::vector<ec::InputEvent>& out, float now);
    void Tap(std::vector<ec::InputEvent>& out, glm::vec2 at, const char* what,
             std::optional<int64_t> price = std::nullopt);
    // The current level's gates and obstacles, gathered once per level.
    void RefreshLevelCache();
    // Where the dragon should head: the lane ahead that burns the most, or nothing.
    std::optional<float> PlanFlight(float dragonX, float dragonZ) const;

    void Down(std::vector<ec::InputEvent>& out, glm::vec2 at, const Runner& runner,
              const char* what);
    void Up(std::vector<ec::InputEvent>& out);
    void Drag(std::vector<ec::InputEvent>& out, const Runner& runner, float now);
    void Observe(const Runner& runner);
    // Reads the train and what lies on the track; counts the train's comings and goings.
    void LookAtTrack(const Runner& runner, bool counting);
    void WatchObstacle(int32_t id, float x, float now);
    // Where a watched bar's centre will be at game time `t`, or its widest reach while its beat is
    // not known yet (`halfWidth` grows by what it sweeps).
    float PredictBar(const BarWatch& bar, float t, float& halfWidth) const;
    // Picks the line for the next seconds; false with nothing ahead to plan for.
    bool PlanLine(const Runner& runner, float now);
    // Plays the train forward along `lanes` and scores what it gathers and loses.
    float PlayForward(const float* lanes, float clampingWidth, float now);
    // The first `count` eggs of the simulated file follow for `frames` frames while the runner
    // goes from `from` to `to` in even steps.
    void FollowFrames(float from, float to, int frames, size_t count);
    // FollowFrames for `Frames` frames and at least `Frames` - 1 eggs; `leaderAtStart` holds
    // the runner's place in each frame.
    template <int Frames>
    void FollowWaves(const float* leaderAtStart, size_t count);
    // The run's money tally and the carried eggs' money, as the HUD and the train show them.
    void CountMoney(int64_t& tally, int64_t& trainMoney) const;
    void TraceTrackEnd() const;

    const Tuning tuning_{};
    ec::InputSystem* input_ = nullptr;
    State state_ = State::WaitForStart;
    double thinkingSeconds_ = 0.0;
    Report report_;

    std::optional<float> pressableSince_;
    bool held_ = false;
    glm::vec2 finger_{0.f};
    float fingerOffset_ = 0.f;  // the finger's mapped x minus the runner's x at the touch-down
    float commandedX_ = 0.f;    // where the drag puts the runner
    std::optional<float> expectedX_;  // where the runner must stand at the next step, when steering
    float weaveStart_ = 0.f;
    float holdUntil_ = 0.f;
    float liftedUntil_ = 0.f;
    int retouches_ = 0;

    // Scratch lists refilled at every step; their room is kept, so a steady frame allocates
    // nothing.
    std::vector<int32_t> train_, lastTrain_;
    std::vector<PlanEgg> planEggs_, simEggs_;
    std::vector<PlanItem> items_;
    std::vector<uint8_t> itemDone_;
    std::vector<float> follow_;      // each place in the file: how far an egg closes on its leader
                                     // in one frame of frameTime_
    std::vector<float> followStep_;  // and in one planning step, for places from slowFrom_ on
    size_t slowFrom_ = 0;
    float frameTime_ = 1.f / 60.f;
    // Each level egg at the last look: its money, and whether it was on the train.
    struct EggSeen {
        int32_t money = -1;
        bool attached = false;
    };
    std::vector<EggSeen> eggSeen_;
    std::vector<BarWatch> bars_;  // every obstacle seen this level, by id
    float plan_[kSegments] = {};  // the line being followed: a lane per segment
    bool planned_ = false;
    float nextPlanAt_ = 0.f;
    float commandedV_ = 0.f;    // the runner's sideways speed under the drag
    float runnerSpeed_ = 10.f;  // its forward speed as seen
    float lastRunnerZ_ = 0.f, lastRunnerTime_ = -1.f;
    float zOffset_ = 0.f;  // depth between two eggs of the file
    int32_t eggWorth_ = 0;
    float trainFront_ = 0.f, trainBack_ = 0.f;  // the z the train spans
    float trackEndZ_ = 0.f;
    bool haveTrackEnd_ = false;
    float lastArrowX_ = 0.f;  // the launch arrow at the previous step
    bool haveArrow_ = false;
    bool arrowToRead_ = false;  // a launch was tapped: read where the arrow stopped
    ec::Ref<Level> cachedLevel_;
    std::vector<ec::Ref<Upgrade>> gates_;
    std::vector<ec::Ref<Obstacle>> obstacles_;
    // The upgrade buttons of the scene on screen, inactive ones too, found once per scene and
    // again if one of them has gone.
    std::vector<ec::Ref<IncrementalButton>> upgradeButtons_;
    const ec::World* upgradeButtonsWorld_ = nullptr;
    int upgradeButtonsScene_ = -1;
    std::optional<float> claimableSince_;
    std::optional<float> offlineSince_;
    // The balance shown when it last tapped an upgrade: a tap that bought nothing (the balance
    // did not drop) stops the buying until the next start screen.
    std::optional<int64_t> upgradeTapBalance_;
    bool upgradesGivenUp_ = false;
    glm::vec2 tapAt_{0.f};

    // The shop trip: one per start screen.
    enum class ShopStep { Opening, Unlock, Rolling, Choose, Close, Leaving };
    // One visit to the settings, on the second start screen: the sound off, on again, close.
    enum class SettingsStep { Opening, SoundOff, SoundOn, Close, Leaving };
    SettingsStep settingsStep_ = SettingsStep::Opening;
    bool settingsVisited_ = false;
    float settingsStepSince_ = 0.f;
    void PlaySettings(std::vector<ec::InputEvent>& out, float now);
    ShopStep shopStep_ = ShopStep::Opening;
    bool shopVisited_ = false;
    float shopStepSince_ = 0.f;
    int shopSwipes_ = 0;
    int swipeFrame_ = -1;  // the step of a swipe across the pages under way, or -1
    float swipeDirection_ = 0.f;
    glm::vec2 swipeFrom_{0.f};
};
