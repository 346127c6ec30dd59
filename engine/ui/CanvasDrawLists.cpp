/*
 * Gathers pointers to the current UI's canvas draw lists, with an empty result when no UI runs.
 */
#include "engine/ui/CanvasDrawLists.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace ec {

void CollectCanvasDrawLists(std::vector<const UiDrawList*>& out) {
    out.clear();
    const UiSystem* ui = UiSystem::Current();
    if (!ui) return;
    for (Canvas* c : ui->canvases()) out.push_back(&c->drawList());
}

}  // namespace ec
