/*
 * Loads a content folder and decides whether the game could start from it, giving an exit code and
 * a list of problems. Control runs from the folder search through engine loading to a walk over
 * the scenes from the boot scene, then to the level checks. These steps append to shared lists of
 * errors and warnings, which are printed at the end. Errors make the result 2; warnings alone are
 * shown and leave it at 0.
 */
#include "app/ContentCheck.h"

#include "app/ContentCheckLevels.h"

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/content/LoadSceneOnStart.h"
#include "engine/content/SceneAsset.h"
#include "game/boot/InitialScript.h"
#include "game/boot/ResolutionScript.h"
#include "game/core/Const.h"

namespace {

// A scene the game goes on to from a scene: the object that hands over, and the scene's name.
struct HandOver {
    // Borrowed from the scene asset's tree and read for the name in an error message, so a
    // HandOver must not outlive the asset database.
    const ec::GameObject* from;
    std::string scene;
};

// Every scene handed over to from within `tree`: by a LoadSceneOnStart, or by the boot chain's
// scripts, which name the scene that follows theirs.
void CollectHandOvers(const ec::GameObject& go, std::vector<HandOver>& out) {
    for (const auto* load : go.GetComponents<ec::LoadSceneOnStart>())
        out.push_back({&go, load->scene});
    if (go.GetComponent<ResolutionScript>())
        out.push_back({&go, ResolutionScript::NEXT_SCENE_NAME});
    if (go.GetComponent<InitialScript>()) out.push_back({&go, InitialScript::NEXT_SCENE_NAME});
    // Active flags are not looked at, so a hand-over on a switched-off object is followed too.
    for (const ec::Transform* child : go.transform().children())
        CollectHandOvers(child->gameObject(), out);
}

}  // namespace

void CheckGameCanStart(const ec::AssetDatabase& assets, ec::ContentErrors& errors) {
    if (!assets.FindFirstOfType<Corvex::Constants::Const>())
        errors.push_back(ec::ContentError{
            "Const.json", "",
            "the game needs its constants asset (an asset of type \"Const\"), and there is none"});
    if (!assets.Find<ec::SceneAsset>(kBootScene)) {
        errors.push_back(ec::ContentError{
            std::string("scenes/") + kBootScene + ".json", "",
            std::string("the game starts from the scene '") + kBootScene + "', and there is none"});
        // Without the boot scene there is no chain to follow. A missing constants asset has been
        // reported by now, so one run shows both problems.
        return;
    }
    // Follow the chain the way the game will: each scene's hand-overs must lead to a scene.
    std::set<std::string> seen{kBootScene};
    std::vector<const ec::SceneAsset*> todo{assets.Find<ec::SceneAsset>(kBootScene)};
    while (!todo.empty()) {
        const ec::SceneAsset* scene = todo.back();
        todo.pop_back();
        std::vector<HandOver> handOvers;
        for (const ec::GameObject* root : scene->tree().roots()) CollectHandOvers(*root, handOvers);
        for (const HandOver& handOver : handOvers) {
            // The name goes in before the lookup. Scenes that lead back to each other therefore
            // end the walk (Boot to A to Boot stops at the second Boot), and a missing scene named
            // by several objects is reported once, for the first one met.
            if (!seen.insert(handOver.scene).second) continue;
            if (const auto* next = assets.Find<ec::SceneAsset>(handOver.scene)) {
                todo.push_back(next);
            } else {
                errors.push_back(ec::ContentError{scene->contentPath(), "",
                                                  "object '" + handOver.from->name() +
                                                      "' loads the scene '" + handOver.scene +
                                                      "', and there is none"});
            }
        }
    }
}

int RunContentCheck(const std::string& dir) {
    const auto folder = ec::FindContentFolder(dir);
    if (folder.empty()) {
        std::cerr << "emberclutch: content folder '" << (dir.empty() ? std::string("content") : dir)
                  << "' not found\n";
        return 2;
    }
    ec::Engine engine;
    ec::ContentErrors errors, warnings;
    if (engine.LoadContent(folder, errors)) {
        CheckGameCanStart(engine.assets(), errors);
        // CheckLevels takes its level list from Const::Templates(), so it is skipped without the
        // asset; CheckGameCanStart has already added the error for that.
        if (engine.assets().FindFirstOfType<Corvex::Constants::Const>())
            CheckLevels(engine.assets(), errors, warnings);
    }
    for (const auto& w : warnings) std::cerr << "warning: " << w.ToString() << "\n";
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << e.ToString() << "\n";
        std::cerr << errors.size() << (errors.size() == 1 ? " problem" : " problems") << " in "
                  << folder.string() << "\n";
        return 2;
    }
    std::cout << "content OK: " << engine.assets().assets().size() << " assets in "
              << folder.string();
    if (!warnings.empty())
        std::cout << " (" << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings")
                  << ")";
    std::cout << "\n";
    return 0;
}
