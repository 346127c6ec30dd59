#pragma once

#include <vector>

namespace ec {

struct UiDrawList;

// Fills `out` with the draw lists of the running UI's enabled canvases, in the order they are drawn
// (empty without a UI system). The renderer knows nothing of canvases; whoever owns it hands it
// these lists each frame. `out` keeps its capacity, so a caller that keeps it allocates nothing
// once the canvas count settles.
void CollectCanvasDrawLists(std::vector<const UiDrawList*>& out);

}  // namespace ec
