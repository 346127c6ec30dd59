/*
 * Measures level prefabs against what the player can do in them and reports mistakes that would
 * spoil a run. CheckLevels reads the playing figures once from the main scene, then builds a
 * LevelCheck for each distinct listed level. That gathers the active eggs, gates and obstacles as
 * world-space boxes, and its checks compare them with the steering range, the end of the run and
 * one another. Nothing is simulated: a level is judged as it is built, with z along the road and x
 * across it. Pointers turns an object back into its place in the level's JSON, so that a report
 * can name it.
 */
#include "app/ContentCheckLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/boot/InitialScript.h"
#include "game/core/Const.h"
#include "game/core/Level.h"
#include "game/finish/FinishRun.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/Obstacle.h"
#include "game/runner/PlayerController.h"
#include "game/runner/SideToSideMover.h"
#include "game/runner/Upgrade.h"
#include "game/runner/UpgradeType.h"
#include "game/world/Finish.h"

using Corvex::Constants::Const;

namespace {

// Narrower than this, a lane between obstacles is no lane: no finger steers a train through it.
constexpr float kNarrowestLane = 0.1f;

// Road kept clear before the end of the run beyond the longest train's depth: half a second of
// running, for the eggs still swinging in from the sides.
constexpr float kRunEndMargin = 5.f;

// Starts inside out, with lo at the largest float and hi at the lowest, so the first point merged
// in sets both corners. A Box left like this overlaps nothing.
struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{std::numeric_limits<float>::lowest()};
};

// The comparisons are strict, so boxes that merely share a face do not overlap: 0 to 1 and 1 to 2
// on one axis fail at 1 < 1.
bool Overlap(const Box& a, const Box& b) {
    for (int i = 0; i < 3; ++i)
        if (!(a.lo[i] < b.hi[i] && b.lo[i] < a.hi[i])) return false;
    return true;
}

// Transforms all eight corners and keeps their extremes, so a turned collider gets the upright box
// that encloses it, which is larger than the collider: a 1 by 1 footprint turned 45 degrees about
// y comes out about 1.41 wide.
Box WorldBox(const ec::BoxCollider& c) {
    const glm::mat4& m = c.transform().localToWorldMatrix();
    Box b;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks the side on one axis: corner 5 is binary 101, giving +x, -y,
        // +z.
        const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                             (corner & 4) ? 0.5f : -0.5f);
        const glm::vec3 p = glm::vec3(m * glm::vec4(c.center() + sign * c.size(), 1.f));
        b.lo = glm::min(b.lo, p);
        b.hi = glm::max(b.hi, p);
    }
    return b;
}

// A number as a designer reads it: at most two decimals, no trailing zeros.
std::string Num(float v) {
    char text[32];
    // Fixed decimals put a point in every finite number, and the trimming below relies on it: 10
    // becomes "10.00", then "10." and "10". Without the point the zero of 10 itself would be
    // stripped.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 is printed as "-0.00" and trimmed to "-0"; it is shown as
    // plain 0.
    return s == "-0" ? "0" : s;
}

// Switched on as the level will be created: the object and every ancestor.
bool ActiveInLevel(const ec::GameObject& go) {
    for (const ec::Transform* t = &go.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Keeps the order in which the components are found and drops those on objects that ActiveInLevel
// rules out, so a switched-off egg, gate or obstacle is not checked.
template <class T>
std::vector<T*> ActiveComponents(const ec::GameObject& root) {
    std::vector<T*> out;
    for (T* c : root.GetComponentsInChildren<T>(true))
        if (ActiveInLevel(c->gameObject())) out.push_back(c);
    return out;
}

// A disabled collider gives null just like a missing one, so callers treat both as having no
// extent.
const ec::BoxCollider* EnabledBox(const ec::GameObject& go) {
    const auto* box = go.GetComponent<ec::BoxCollider>();
    return box && box->enabled() ? box : nullptr;
}

// What the levels are played with, read from the main scene: how far the runner steers, what it
// and a carried egg reach, and where the run ends relative to the finish spawner. Without the
// scene, the components' own defaults.
struct Play {
    float steer = 2.f;  // PlayerController's own ClampingWidth
    float runnerHalf = 0.5f;
    glm::vec3 eggHalf{0.45f};
    float runEndOffset = 0.f;
    float eggDepth = 1.1f;  // how far ahead of the one before it a carried egg runs
    // Points into the main scene's tree, which the asset database holds; stays null when there is
    // no main scene or no train with a main egg.
    const Egg* mainEgg = nullptr;
};

// Each figure keeps its default until a matching component is found, and if the scene has several,
// the last one visited wins.
Play ReadPlay(const ec::AssetDatabase& assets) {
    Play play;
    const auto* scene = assets.Find<ec::SceneAsset>(InitialScript::NEXT_SCENE_NAME);
    if (!scene) return play;
    for (const ec::GameObject* root : scene->tree().roots()) {
        for (const PlayerController* runner :
             root->GetComponentsInChildren<PlayerController>(true)) {
            play.steer = runner->ClampingWidth;
            // The collider's radius is in local units, so the scale turns it into a world size:
            // radius 0.5 at scale 2 reaches 1.
            if (const auto* s = runner->GetComponent<ec::SphereCollider>())
                play.runnerHalf = s->radius * runner->transform().lossyScale().x;
        }
        for (const EggController* train : root->GetComponentsInChildren<EggController>(true)) {
            play.mainEgg = train->mainEgg.get();
            play.eggDepth = std::abs(train->zOffset);
            // With no main egg, or none with an enabled box, eggHalf keeps the value it had.
            if (const ec::BoxCollider* box =
                    play.mainEgg ? EnabledBox(play.mainEgg->gameObject()) : nullptr) {
                const Box b = WorldBox(*box);
                play.eggHalf = (b.hi - b.lo) * 0.5f;
            }
        }
        for (const FinishRun* end : root->GetComponentsInChildren<FinishRun>(true)) {
            const Finish* finish = end->GetComponentInParent<Finish>();
            if (!finish) continue;
            const ec::BoxCollider* box = EnabledBox(end->gameObject());
            // The run ends at the near face of the trigger's box, since the runner comes from
            // lower z; without an enabled box the object's position stands in.
            const float z = box ? WorldBox(*box).lo.z : end->transform().position().z;
            // Stored relative to the Finish because each level puts the finish at its own spawner.
            // A face at z = 95 with the Finish at 100 gives -5, so a level whose spawner is at 200
            // ends at 195.
            play.runEndOffset = z - finish->transform().position().z;
        }
    }
    return play;
}

// JSON pointers of a level's objects, found by walking the file beside the built tree: an
// object a prefab instance brought along takes the pointer of the instance.
class Pointers {
public:
    Pointers(const ec::AssetDatabase& assets, const ec::Prefab& level) : assets_(assets) {
        if (assets.root().empty() || !level.root()) return;
        std::ifstream in(assets.root() / level.contentPath());
        // Exceptions are turned off, so an unreadable or malformed file yields a discarded value
        // that fails the is_object test. The map then stays empty and reports carry an empty
        // pointer.
        const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
        if (file.is_object() && file.contains("root") && file["root"].is_object())
            Map(file["root"], *level.root(), "/root");
    }

    // Climbs to the nearest ancestor that has an entry. Objects that came with a prefab instance
    // have none of their own, so they end at the instance that the level file does list.
    std::string Of(const ec::GameObject& go) const {
        for (const ec::Transform* t = &go.transform(); t; t = t->parent())
            if (auto it = pointers_.find(&t->gameObject()); it != pointers_.end())
                return it->second;
        return "";
    }

private:
    void Map(const nlohmann::json& node, const ec::GameObject& go, const std::string& pointer) {
        pointers_[&go] = pointer;
        const auto& kids = go.transform().children();
        // Index in the built tree of the first child that the file itself lists. An instance has
        // its source prefab's children first: with 3 of those, the file's child 0 is kids[3] but
        // keeps the pointer "/children/0".
        size_t first = 0;
        if (node.contains("prefab") && node["prefab"].is_string()) {
            const auto* source = assets_.Find<ec::Prefab>(node["prefab"].get<std::string>());
            // Clamped so that an instance with fewer children than its source cannot push the
            // start past the end of kids.
            if (source && source->root())
                first = std::min(kids.size(), source->root()->transform().children().size());
        }
        if (!node.contains("children") || !node["children"].is_array()) return;
        const nlohmann::json& children = node["children"];
        // Stops at the shorter of the two lists. An entry that is not an object is passed over but
        // still uses up its index, which keeps later entries lined up with the tree.
        for (size_t i = 0; i < children.size() && first + i < kids.size(); ++i)
            if (children[i].is_object())
                Map(children[i], kids[first + i]->gameObject(),
                    pointer + "/children/" + std::to_string(i));
    }

    const ec::AssetDatabase& assets_;
    // Keyed by address, so the entries hold only while the level's prefab tree stays in place.
    std::map<const ec::GameObject*, std::string> pointers_;
};

struct Placed {
    const ec::GameObject* go;
    Box box;
    // False means that box is a single point at the object's position; checks that need a real
    // extent skip such objects.
    bool hasBox;
    float x, z;  // where it stands
};

// Checks one level. The prefab must have a root, which the constructor dereferences, and
// everything passed in is kept by reference, so it must outlive the check.
class LevelCheck {
public:
    LevelCheck(const ec::AssetDatabase& assets, const ec::Prefab& prefab, const Play& play,
               ec::ContentErrors& errors, ec::ContentErrors& warnings)
        : prefab_(prefab),
          root_(*prefab.root()),
          play_(play),
          pointers_(assets, prefab),
          errors_(errors),
          warnings_(warnings) {}

    void Run() {
        // Must come first, as it fills the lists the other steps read. Those steps leave the lists
        // alone, so their order decides just the order of the reports.
        Gather();
        CheckFinish();
        CheckOnTheRoad();
        CheckEggsClearOfObstacles();
        CheckLanes();
        CheckPairs();
        CheckIndices();
        CheckEggSpots();
    }

private:
    std::string Name(const ec::GameObject& go) const {
        if (&go == &root_) return "'" + go.name() + "'";
        return "'" + prefab_.tree().PathOf(go) + "'";
    }
    void Report(ec::ContentErrors& out, const ec::GameObject& go, const std::string& reason) {
        out.push_back(ec::ContentError{prefab_.contentPath(), pointers_.Of(go), reason});
    }
    void Error(const ec::GameObject& go, const std::string& reason) { Report(errors_, go, reason); }
    void Warn(const ec::GameObject& go, const std::string& reason) {
        Report(warnings_, go, reason);
    }

    static Placed Place(const ec::GameObject& go) {
        const ec::BoxCollider* box = EnabledBox(go);
        const glm::vec3 p = go.transform().position();
        Placed placed{&go, box ? WorldBox(*box) : Box{}, box != nullptr, p.x, p.z};
        // Replaces the inside-out default box, so that range tests on x and z still give sensible
        // answers for an object without a collider.
        if (!box) placed.box = Box{p, p};
        return placed;
    }

    void Gather() {
        for (const Egg* egg : ActiveComponents<Egg>(root_))
            eggs_.push_back(Place(egg->gameObject()));
        for (const Upgrade* gate : ActiveComponents<Upgrade>(root_)) {
            // gateComponents_ and gates_ grow together, so one index means the same gate in both;
            // CheckPairs depends on that. obstacles_ and moving_ are paired in the same way below.
            gateComponents_.push_back(gate);
            gates_.push_back(Place(gate->gameObject()));
        }
        for (const Obstacle* obstacle : ActiveComponents<Obstacle>(root_)) {
            Placed placed = Place(obstacle->gameObject());
            // A mover on the obstacle or on an object carrying it sweeps it sideways, there and
            // back.
            float sweep = 0.f;
            for (const ec::Transform* t = &obstacle->transform(); t; t = t->parent())
                if (const auto* mover = t->gameObject().GetComponent<SideToSideMover>())
                    sweep += mover->distance * (t->parent() ? t->parent()->lossyScale().x : 1.f);
            // The sign of the sweep decides which side grows. A box from 1 to 2 with a sweep of 3
            // covers 1 to 5, and with a sweep of -3 it covers -2 to 2.
            placed.box.lo.x = std::min(placed.box.lo.x, placed.box.lo.x + sweep);
            placed.box.hi.x = std::max(placed.box.hi.x, placed.box.hi.x + sweep);
            obstacles_.push_back(placed);
            moving_.push_back(sweep != 0.f);
        }
    }

    void CheckFinish() {
        const Level* level = root_.GetComponent<Level>();
        const ec::Transform* spawner = level ? level->FinishSpawnerTransform.get() : nullptr;
        if (!spawner) {
            Error(root_,
                  "the level has no finish spawner (Level.FinishSpawnerTransform is not set): the "
                  "finish area would stay where the previous level left it");
        }
        // Needs no finish, so it runs for eggs and gates even when the spawner is missing; the
        // checks after the early return all need the end of the run.
        const auto behindStart = [&](const Placed& p, const char* what) {
            if (p.z < 0.f)
                Error(*p.go, std::string(what) + " " + Name(*p.go) +
                                 " stands behind the start (z = " + Num(p.z) +
                                 "): the runner starts at z = 0 and only runs forward");
        };
        for (const Placed& p : eggs_) behindStart(p, "egg");
        for (const Placed& p : gates_) behindStart(p, "gate");
        if (!spawner) return;
        const float finishZ = spawner->position().z;
        const float end = finishZ + play_.runEndOffset;
        const std::string endText = "the run ends at z = " + Num(end) +
                                    " (the finish spawner's z = " + Num(finishZ) +
                                    (play_.runEndOffset < 0.f ? " less " : " plus ") +
                                    Num(std::abs(play_.runEndOffset)) + ")";
        // The z to test is passed in because eggs and gates count from where they stand, while an
        // obstacle counts from the near face of its box.
        const auto pastEnd = [&](const Placed& p, float z, const char* what, const char* why) {
            if (z >= end)
                Error(*p.go, std::string(what) + " " + Name(*p.go) + " at z = " + Num(z) +
                                 " lies past the end of the run: " + endText + ", " + why);
        };
        for (const Placed& p : eggs_) pastEnd(p, p.z, "egg", "so it is never collected");
        for (const Placed& p : gates_)
            pastEnd(p, p.z, "gate", "so the train never steers through it");
        for (const Placed& p : obstacles_)
            pastEnd(p, p.box.lo.z, "obstacle", "where the train can no longer steer round it");

        // Egg i runs i egg depths ahead of the runner, the main egg on it. Once the front egg
        // reaches the end of the run every egg steers to the middle, so an obstacle anywhere
        // along the longest train the level builds takes whatever is still behind it.
        const size_t longest = eggs_.size() + (play_.mainEgg ? 1 : 0);
        // The guard matters because longest is unsigned, and 0 - 1 would wrap to a huge length.
        // Nine eggs and the main egg at 1.1 apart make a train of 9 * 1.1 = 9.9.
        const float train = play_.eggDepth * static_cast<float>(longest > 0 ? longest - 1 : 0);
        // With the end at 100 and a train of 9.9, the road must be free from 100 - 9.9 - 5 = 85.1
        // onwards.
        const float clearFrom = end - train - kRunEndMargin;
        std::set<std::string> reported;  // the bars of one swinging obstacle are one mistake
        for (const Placed& p : obstacles_) {
            // Obstacles starting at or past the end are left out here because pastEnd has already
            // reported them. One reaching from 80 to 86 counts against a limit of 85.1, since its
            // far face is inside.
            if (!p.hasBox || p.box.hi.z <= clearFrom || p.box.lo.z >= end) continue;
            // Objects brought in by one prefab instance share its pointer, so they give a single
            // error. The pointer is recorded after the range test, so a bar outside the stretch
            // does not silence one inside it.
            if (!reported.insert(pointers_.Of(*p.go)).second) continue;
            Error(*p.go, "obstacle " + Name(*p.go) + " at z = " + Num(p.box.lo.z) +
                             " stands in the last stretch before the end of the run; " + endText +
                             ": a train of all " + std::to_string(longest) + " eggs runs " +
                             Num(train) +
                             " ahead of the runner, and once its front reaches the end every egg "
                             "steers to the middle; keep z = " +
                             Num(clearFrom) + " to " + Num(end) + " free of obstacles");
        }
    }

    void CheckOnTheRoad() {
        // A free egg is collected by the runner or by any carried egg touching it; the front of
        // the train keeps within the runner's steering range.
        const float collectorHalf = std::max(play_.runnerHalf, play_.eggHalf.x);
        // With steering 2, a runner half of 0.5 and an egg half of 0.45, the reach is 2.5: an egg
        // whose box starts at x = 2.4 can be touched, one starting at 2.5 cannot.
        const float reach = play_.steer + collectorHalf;
        for (const Placed& p : eggs_) {
            if (p.box.hi.x > -reach && p.box.lo.x < reach) continue;
            Error(*p.go, "egg " + Name(*p.go) + " lies off the road (x from " + Num(p.box.lo.x) +
                             " to " + Num(p.box.hi.x) +
                             "): nothing the runner steers reaches past |x| = " + Num(reach) +
                             ", so it is never collected");
        }
        // Leaves out the runner's own width, because a gate works on eggs: the same figures give
        // 2.45 here.
        const float trainReach = play_.steer + play_.eggHalf.x;
        for (const Placed& p : gates_) {
            if (p.box.hi.x > -trainReach && p.box.lo.x < trainReach) continue;
            Error(*p.go, "gate " + Name(*p.go) + " stands off the road (x from " + Num(p.box.lo.x) +
                             " to " + Num(p.box.hi.x) + "): the train keeps within |x| < " +
                             Num(trainReach) + ", so no egg ever passes it");
        }
    }

    void CheckEggsClearOfObstacles() {
        for (const Placed& egg : eggs_) {
            if (!egg.hasBox) continue;
            for (size_t i = 0; i < obstacles_.size(); ++i) {
                const Placed& o = obstacles_[i];
                // A moving obstacle's box already covers its whole sweep, so an egg anywhere along
                // the path counts, even if the obstacle stands clear of it at the start.
                if (!o.hasBox || !Overlap(egg.box, o.box)) continue;
                Error(*egg.go, "egg " + Name(*egg.go) +
                                   (moving_[i] ? " lies in the path of moving obstacle "
                                               : " lies inside obstacle ") +
                                   Name(*o.go) + ": collecting it knocks the train");
                // One error per egg is enough, for the first obstacle found.
                break;
            }
        }
    }

    // Obstacles standing at one depth (closer than an egg's depth) must leave a lane where a
    // carried egg fits within the steering range.
    void CheckLanes() {
        std::vector<size_t> order;
        for (size_t i = 0; i < obstacles_.size(); ++i)
            if (obstacles_[i].hasBox) order.push_back(i);
        // Sorting by near face lets the loop below build the rows in a single pass. Indices are
        // sorted instead of the obstacles, so moving_ still matches obstacles_.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return obstacles_[a].box.lo.z < obstacles_[b].box.lo.z;
        });
        const float depth = 2.f * play_.eggHalf.z;
        for (size_t start = 0; start < order.size();) {
            size_t stop = start + 1;
            float rowEnd = obstacles_[order[start]].box.hi.z;
            // A row grows as long as the next obstacle begins within one egg depth of the farthest
            // face so far. With a depth of 0.9, obstacles at 0 to 1, 1.5 to 2.5 and 3 to 4 form
            // one row, because 1.5 < 1.9 and 3 < 3.4.
            while (stop < order.size() && obstacles_[order[stop]].box.lo.z < rowEnd + depth) {
                // The maximum is needed because an earlier, longer obstacle may reach beyond a
                // later one.
                rowEnd = std::max(rowEnd, obstacles_[order[stop]].box.hi.z);
                ++stop;
            }
            std::vector<std::pair<float, float>> blocked;  // egg centres that touch an obstacle
            for (size_t k = start; k < stop; ++k) {
                const Box& b = obstacles_[order[k]].box;
                // Widening each obstacle by half an egg lets the egg be treated as a point, so a
                // lane is simply a gap between these intervals.
                blocked.emplace_back(b.lo.x - play_.eggHalf.x, b.hi.x + play_.eggHalf.x);
            }
            std::sort(blocked.begin(), blocked.end());
            // from is the right edge of what has been covered so far, beginning at the left
            // steering limit. The walk relies on blocked being sorted by left edge.
            float widest = 0.f, from = -play_.steer;
            for (const auto& [lo, hi] : blocked) {
                // Overlapping intervals give a negative gap, which the maximum ignores. With
                // steering 2 and an egg half of 0.45, obstacles at -2 to -0.6 and 0.6 to 2 block
                // up to -0.15 and from 0.15, leaving a lane of 0.3; moved in to -0.4 and 0.4 they
                // leave none.
                widest = std::max(widest, std::min(lo, play_.steer) - from);
                // Never moves back, since an interval can lie wholly within an earlier one.
                from = std::max(from, hi);
            }
            // The stretch between the last obstacle and the right steering limit is a lane too.
            widest = std::max(widest, play_.steer - from);
            if (widest < kNarrowestLane) {
                const ec::GameObject& first = *obstacles_[order[start]].go;
                std::string names;
                for (size_t k = start; k < stop; ++k)
                    names += (k == start      ? ""
                              : k + 1 == stop ? " and "
                                              : ", ") +
                             Name(*obstacles_[order[k]].go);
                Error(first,
                      std::string(stop - start == 1 ? "obstacle " : "obstacles ") + names +
                          " close the whole road at z = " + Num(obstacles_[order[start]].box.lo.z) +
                          ": no lane is left where a carried egg (" + Num(2.f * play_.eggHalf.x) +
                          " wide) passes within the steering range |x| <= " + Num(play_.steer));
            }
            start = stop;
        }
    }

    void CheckPairs() {
        for (size_t i = 0; i < gateComponents_.size(); ++i) {
            const Upgrade& gate = *gateComponents_[i];
            // A gate without a partner is allowed and has nothing to verify here.
            const Upgrade* partner = gate.referencedGate.get();
            if (!partner) continue;
            const std::string name = Name(gate.gameObject());
            if (partner == &gate) {
                // Tested before the mutual check, which a gate paired with itself would pass.
                Error(gate.gameObject(),
                      "gate " + name +
                          " is paired with itself: it takes every egg for one its "
                          "partner has already had, so it gives nothing");
            } else if (partner->referencedGate.get() != &gate) {
                // May be null when the partner names no gate, and the message then says so. Each
                // gate is judged from its own side, so if A names B and B names nothing, the error
                // falls on A alone.
                const Upgrade* back = partner->referencedGate.get();
                Error(gate.gameObject(),
                      "gate " + name + " is paired with gate " + Name(partner->gameObject()) +
                          ", but " + Name(partner->gameObject()) + " is paired with " +
                          (back ? "gate " + Name(back->gameObject()) : std::string("no gate")) +
                          ": an egg that enters " + name + " first gets the upgrades of both");
            }
        }
        // Two gates one egg can touch at once, not paired: an egg between them gets both.
        for (size_t i = 0; i < gates_.size(); ++i) {
            for (size_t j = i + 1; j < gates_.size(); ++j) {
                const Placed &a = gates_[i], &b = gates_[j];
                if (!a.hasBox || !b.hasBox) continue;
                // A link in one direction is enough to skip the pair, because the loop above has
                // already reported a link that is not returned.
                if (gateComponents_[i]->referencedGate.get() == gateComponents_[j] ||
                    gateComponents_[j]->referencedGate.get() == gateComponents_[i])
                    continue;
                // Distance between the boxes along one axis, negative when they overlap there: 0
                // to 1 and 1.5 to 2.5 give 0.5. An egg 0.9 wide spans that, so it can touch both
                // gates if the gap in z is small enough as well. Height is not compared.
                const float gapX = std::max(a.box.lo.x - b.box.hi.x, b.box.lo.x - a.box.hi.x);
                const float gapZ = std::max(a.box.lo.z - b.box.hi.z, b.box.lo.z - a.box.hi.z);
                if (gapX < 2.f * play_.eggHalf.x && gapZ < 2.f * play_.eggHalf.z)
                    Warn(*a.go, "gates " + Name(*a.go) + " and " + Name(*b.go) +
                                    " stand side by side and one egg can touch both, but they are "
                                    "not paired: an egg between them gets both upgrades");
            }
        }
    }

    // A pool or stand gate gives the egg's elemental or stand of its index: every egg of the
    // level, and the main egg, must have it, or the gate never applies.
    void CheckIndices() {
        std::vector<const Egg*> eggs;
        // The main egg goes first, so it is the one named when it lacks the item too.
        if (play_.mainEgg) eggs.push_back(play_.mainEgg);
        for (const Egg* egg : ActiveComponents<Egg>(root_)) eggs.push_back(egg);
        for (const Upgrade* gate : gateComponents_) {
            const bool pool = gate->upgradeType == UpgradeType::Pool;
            if (!pool && gate->upgradeType != UpgradeType::Stand) continue;
            const int32_t index = pool ? gate->poolUpgradeIndex : gate->EggStandIndex;
            for (const Egg* egg : eggs) {
                const auto& list = pool ? egg->elementalsObjects : egg->standObjects;
                // A negative index is refused before the cast to an unsigned size, and an entry
                // that exists but is empty counts as missing.
                if (index >= 0 && static_cast<size_t>(index) < list.size() &&
                    list[static_cast<size_t>(index)].get())
                    continue;
                const std::string eggName = egg == play_.mainEgg ? std::string("the main egg")
                                                                 : "egg " + Name(egg->gameObject());
                Error(gate->gameObject(),
                      std::string(pool ? "pool" : "stand") + " gate " + Name(gate->gameObject()) +
                          " gives " + (pool ? "elemental " : "stand ") + std::to_string(index) +
                          ", which " + eggName + " does not have (it has " +
                          std::to_string(list.size()) + "): the gate never applies");
                // The first egg that lacks the item settles it, so a gate gives at most one error.
                break;
            }
        }
    }

    void CheckEggSpots() {
        for (size_t i = 0; i < eggs_.size(); ++i)
            for (size_t j = i + 1; j < eggs_.size(); ++j) {
                const glm::vec2 d(eggs_[i].x - eggs_[j].x, eggs_[i].z - eggs_[j].z);
                // Measured between positions on the ground plane, so eggs without a collider count
                // and height does not. With an egg half of 0.45, eggs 0.3 apart in x and 0.2 in z
                // are about 0.36 apart and are reported.
                if (glm::length(d) < play_.eggHalf.x)
                    Warn(*eggs_[j].go, "eggs " + Name(*eggs_[i].go) + " and " + Name(*eggs_[j].go) +
                                           " lie on one spot");
            }
    }

    const ec::Prefab& prefab_;
    const ec::GameObject& root_;
    const Play& play_;
    Pointers pointers_;
    ec::ContentErrors& errors_;
    ec::ContentErrors& warnings_;
    std::vector<Placed> eggs_, gates_, obstacles_;
    // Same index as obstacles_; true where a mover gives the obstacle a sweep other than zero.
    std::vector<bool> moving_;
    std::vector<const Upgrade*> gateComponents_;
};

}  // namespace

void CheckLevels(const ec::AssetDatabase& assets, ec::ContentErrors& errors,
                 ec::ContentErrors& warnings) {
    const Play play = ReadPlay(assets);
    std::set<const ec::Prefab*> listed;
    for (const auto& level : Const::Templates().levels) {
        const ec::Prefab* prefab = level.prefab();
        // An unset entry is dropped before it reaches the set, and a level listed several times is
        // checked once, so its mistakes are not repeated.
        if (!level || !listed.insert(prefab).second) continue;
        LevelCheck(assets, *prefab, play, errors, warnings).Run();
    }
    for (const ec::Prefab* prefab : assets.LoadAll<ec::Prefab>("levels")) {
        // A prefab in this folder without a Level on its root is not taken for a level, so being
        // unlisted is no mistake for it.
        if (listed.count(prefab) || !prefab->root() || !prefab->root()->GetComponent<Level>())
            continue;
        warnings.push_back(ec::ContentError{
            prefab->contentPath(), "",
            "level '" + prefab->name() +
                "' is not listed in Const.Templates.levels (Const.json): the game never plays it"});
    }
}
