/*
 * Plays a number of levels with the bot and no window, and reports what each one earned and what
 * the game still held in memory. Two listeners on the game's events gather the figures while
 * StepHeadless runs the frames: a landing appends a SimLevel, and the next level's load corrects
 * its balance. After the loop the list goes to the text tables and, when a path was given, to the
 * SVG report. The exit code tells whether all the levels asked for were completed.
 */
#include "app/SimRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "app/HeadlessRun.h"
#include "app/SimReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GMgr.h"
#include "game/finish/Dragon.h"
#include "game/persistence/Storage.h"
#include "game/pools/GamePool.h"
#include "game/pools/MenuPool.h"

namespace {

constexpr int kDefaultLevels = 50;

// "sim [#########-----------]  23/50 levels, 1 512 s of game" on a terminal, redrawn in place;
// a plain line every tenth of the way when the output is a file or a pipe.
class Progress {
public:
    explicit Progress(int total) : total_(total), tty_(isatty(STDERR_FILENO) != 0) {}

    void Update(int done, double gameSeconds) {
        if (!tty_) {
            const int step = std::max(1, total_ / 10);
            if (done % step != 0 && done != total_) return;
        }
        constexpr int kBar = 30;
        // Integer division rounds down: 23 of 50 levels fill 30 * 23 / 50 = 13 places, and the bar
        // is full only at the end.
        const int filled = total_ > 0 ? kBar * done / total_ : kBar;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(kBar, '-');
        // The count is padded to the width of the total, so the line does not change length when 9
        // turns to 10 and the redraw covers the old one.
        std::fprintf(stderr, "%ssim [%s] %*d/%d levels, %.0f s of game%s", tty_ ? "\r" : "",
                     bar.c_str(), static_cast<int>(std::to_string(total_).size()), done, total_,
                     gameSeconds, tty_ ? "" : "\n");
        std::fflush(stderr);
        drawn_ = true;
    }
    void Finish() {
        // The redrawn line has no line end of its own; without this the next output would continue
        // on it.
        if (tty_ && drawn_) std::fputc('\n', stderr);
    }

private:
    int total_;
    bool tty_;
    bool drawn_ = false;
};

// Takes a snapshot of what is alive now. A tween system or pool that does not exist counts as
// zero.
SimResidents CountResidents(ec::Engine& engine) {
    SimResidents r;
    r.objects = static_cast<int64_t>(engine.world().objectCount());
    r.routines = static_cast<int64_t>(engine.world().routines().RunningCount());
    if (const ec::TweenSystem* tweens = engine.GetSubsystem<ec::TweenSystem>()) {
        r.tweens = tweens->liveTweens();
        r.sequences = tweens->liveSequences();
    }
    // Generic because the two pools are different types that both keep their copies in POOL,
    // grouped by id. A copy that is not ready counts as handed out.
    const auto countPool = [&r](const auto* pool) {
        if (!pool) return;
        for (const auto& [id, copies] : pool->POOL)
            for (const PoolObject& po : copies) {
                ++r.pooled;
                if (!po.ready) ++r.pooledInUse;
            }
    };
    countPool(GamePool::Instance());
    countPool(MenuPool::Instance());
    r.residentBytes = ec::ResidentBytes();
    return r;
}

}  // namespace

int RunSim(CommandLine cl) {
    cl.headless = true;
    cl.autoplay = true;
    // Without a save path the run is a fresh one, so its analytics are only recorded and no file
    // is written beside the player's default save.
    if (cl.savePath.empty()) cl.fresh = true;
    // Set here for good, so later code can read *cl.levels unchecked. It also bounds the run:
    // without a time limit, 50 levels may take at most 50 * 600 = 30000 s of game time.
    if (!cl.levels) cl.levels = kDefaultLevels;

    // The report's file is opened before the run, so a bad path fails at once, not after it.
    std::ofstream report;
    if (!cl.reportPath.empty()) {
        report.open(cl.reportPath, std::ios::binary | std::ios::trunc);
        if (!report) {
            std::cerr << "emberclutch: cannot write the report to '" << cl.reportPath << "'\n";
            return 2;
        }
    }

    // The progress bar owns the terminal: the game's log lines only with --verbose (errors are
    // always shown).
    if (!cl.verbose) ec::Log::SetEnabled(false);
    GameSession session;
    if (auto code = session.Open(cl, true)) return *code;
    AutoplayBot bot;
    if (ec::InputSystem* input = session.engine().GetSubsystem<ec::InputSystem>())
        bot.Attach(*input);

    std::vector<SimLevel> levels;
    levels.reserve(static_cast<size_t>(*cl.levels));
    double levelLoadedAt = 0.0;
    bool awaitingBalance = false;  // the last level's reward is paid before the next load
    int pickedBefore = 0, lostBefore = 0;
    Progress progress(*cl.levels);

    const auto loaded = GMgr::OnLevelLoaded.Add([&] {
        // Replaces the balance noted at the landing, which was read before the reward was claimed.
        if (awaitingBalance) levels.back().balance = Storage::CurrencyMain();
        awaitingBalance = false;
        levelLoadedAt = ec::Time::timeAsDouble();
    });
    const auto landed = GMgr::OnDragonLand.Add([&] {
        SimLevel l;
        // The level counter goes up right after the landing is announced.
        l.level = Storage::LevelTotal().Get() + 1;
        if (const GMgr* gm = GMgr::Instance()) {
            l.trackMoney = gm->CollectedCurrencyDuringRun();
            l.flightMoney = gm->CollectedCurrencyDuringFinish();
            l.total = gm->CollectedCurrencyTotal();
            l.eggsMerged = gm->EggsMerged();
            if (const ec::GameObject* d = gm->dragon.get())
                if (const Dragon* dragon = d->GetComponent<Dragon>()) {
                    l.dragonLevel = dragon->dragonLevel;
                    l.flightTime = dragon->flyTime;
                }
        }
        const AutoplayBot::Report& r = bot.report();
        // The bot counts over the whole session, so a level's share is the difference from the
        // last landing: totals of 12 and then 20 give the second level 8.
        l.eggsPicked = r.eggsPickedUp - pickedBefore;
        l.eggsLost = r.eggsLost - lostBefore;
        pickedBefore = r.eggsPickedUp;
        lostBefore = r.eggsLost;
        l.gameSeconds = ec::Time::timeAsDouble() - levelLoadedAt;
        l.balance = Storage::CurrencyMain();
        l.residents = CountResidents(session.engine());
        ec::Trace::Record("residents", {{"level", l.level},
                                        {"objects", l.residents.objects},
                                        {"tweens", l.residents.tweens},
                                        {"sequences", l.residents.sequences},
                                        {"routines", l.residents.routines},
                                        {"pooled", l.residents.pooled},
                                        {"pooledInUse", l.residents.pooledInUse},
                                        {"residentBytes", l.residents.residentBytes}});
        // The entry must be in the list before awaitingBalance is set, because the load listener
        // writes to levels.back() whenever that flag is true.
        levels.push_back(l);
        awaitingBalance = true;
        progress.Update(static_cast<int>(levels.size()), ec::Time::timeAsDouble());
    });

    StepHeadless(session, cl);
    progress.Finish();
    // When the run stops before another level loads, no listener has updated the last balance, so
    // it is read once more here.
    if (awaitingBalance) levels.back().balance = Storage::CurrencyMain();
    // Both callbacks refer to local variables of this function and must not outlive it.
    GMgr::OnLevelLoaded.Remove(loaded);
    GMgr::OnDragonLand.Remove(landed);

    // With the trace on stdout, stdout is for the trace alone.
    std::ostream& out = cl.tracePath == "-" ? std::cerr : std::cout;
    out << SimTable(levels);
    out << "\nResident at the landing:\n" << SimResidentsTable(levels);
    out << bot.Summary() << "\n";
    if (report.is_open()) {
        report << SimSvg(levels, "Emberclutch balance report");
        // Closing writes out what is still buffered, so the check after it also catches a disk
        // that filled up at the end.
        report.close();
        if (!report) {
            std::cerr << "emberclutch: could not write the report to '" << cl.reportPath << "'\n";
            return 2;
        }
        out << "Report written to " << cl.reportPath << "\n";
    }
    // A run cut short by the time limit still prints its tables and writes its report; only the
    // exit code and this message mark it as incomplete.
    if (static_cast<int>(levels.size()) < *cl.levels) {
        std::cerr << "emberclutch: stopped after " << std::fixed << std::setprecision(2)
                  << ec::Time::timeAsDouble() << " s of game time with " << levels.size() << " of "
                  << *cl.levels << " levels completed\n";
        return 1;
    }
    return 0;
}
