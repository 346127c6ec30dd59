#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/input/InputEvent.h"

class Level;
class Obstacle;
class Upgrade;

namespace ec {
class GameObject;
class InputSystem;
}  // namespace ec

// Plays the game as a player would, with one finger: it looks at the scene the way a player looks
// at the screen (reading, never writing) and acts only through the input layer, with mouse
// button 0, which drives touch 0 in phone mode. It is polled as an input source at every input
// step, so what it does applies in that same frame, and a recording of the run holds it like any
// other input.
//
// A run: wait until the level stands and its start button shows, press it, then keep the finger
// down and drag the runner along the track inside its steering range, now and then lifting and
// touching down elsewhere. It looks ahead of the runner for free eggs, gates and obstacles and
// steers for the lane that gathers the most: eggs and upgrade gates draw it, obstacles (until the
// whole train is past them) and the gates that would cost the train (a sell gate while the train
// is short, a healthy gate while it is long) push it away. With nothing in sight it weaves.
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

    // How it plays: a calm weave a test can follow.
    struct Tuning {
        float reactionTime = 0.4f;    // s from the start button being pressable to pressing it
        float weavePeriod = 5.f;      // s for one side-to-side sweep of the weave
        float weaveAmplitude = 0.8f;  // of the runner's steering half-width
        float fingerSpeed = 10.f;     // world units per second the finger drags the runner at most
        float holdTime = 3.5f;        // s of holding before lifting the finger
        float liftTime = 0.25f;       // s the finger stays up
        float lookAhead = 30.f;       // world units ahead of the runner it plans for
        // A sale takes every egg through it but the last: only a very long train is worth selling.
        int longTrain = 40;
        int healthyRisk = 6;           // from this many eggs a healthy gate breaks too many
        float launchWindow = 70.f;     // |arrow x| (meter units) under which it taps launch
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
        float lastLaunchArrowX = 0.f;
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
    struct Runner {
        float x = 0.f, z = 0.f, clampingWidth = 0.f;
        bool steerable = false;  // the run is on and the finger steers it
    };
    // What lies ahead of the runner, as seen at this input step.
    struct Target {
        float xMin = 0.f, xMax = 0.f, z = 0.f;
        float value = 0.f;  // > 0 draws the bot, < 0 keeps it away
    };
    struct Hazard {
        int32_t id = 0;
        float xMin = 0.f, xMax = 0.f, zMin = 0.f, zMax = 0.f;
        int eggsInTheWay = 0;  // carried eggs still short of it and in its path
    };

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
    static std::optional<UpgradeOffer> LookAtUpgrades();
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
    // Where the runner should head now, or nothing when there is nothing to steer for.
    std::optional<float> PlanLane(const Runner& runner) const;
    // The run's money tally and the carried eggs' money, as the HUD and the train show them.
    void CountMoney(int64_t& tally, int64_t& trainMoney) const;
    void TraceTrackEnd() const;

    const Tuning tuning_{};
    ec::InputSystem* input_ = nullptr;
    State state_ = State::WaitForStart;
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
    std::vector<Target> targets_;
    std::vector<Hazard> hazards_;
    std::vector<Hazard> sweeps_;  // every obstacle's widest reach seen so far, by id (moving bars)
    std::vector<int32_t> train_, lastTrain_;
    int trainAmber_ = 0;  // carried eggs still in amber
    float trainDepth_ = 0.f;
    float trackEndZ_ = 0.f;
    bool haveTrackEnd_ = false;
    ec::Ref<Level> cachedLevel_;
    std::vector<ec::Ref<Upgrade>> gates_;
    std::vector<ec::Ref<Obstacle>> obstacles_;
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
