#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/reflect/ContentPath.h"
#include "engine/text/FontAtlas.h"

namespace ec {

// A font file of the content folder:
//   {"kind": "asset", "type": "Font", "fields": {"file": "fonts/DejaVuSans-Bold.ttf"}}
// The file is read, and its atlas made, the first time text asks for it.
class Font final : public Asset {
public:
    ContentPath file;
    float bakeSize = 64.f;

    // Never null. A font whose file cannot be read logs the reason once and gives an atlas
    // without glyphs (text then draws nothing, shapes still work).
    FontAtlas& atlas();

    // What text without a font of its own uses: the first font asset of the current content
    // (so world text, labels and plain shapes share one atlas), else DejaVu Sans Bold from the
    // content folder.
    static Font& Default();

private:
    std::unique_ptr<FontAtlas> atlas_;
};

}  // namespace ec
