#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace ec {

// Per-renderer overrides of material properties, keyed by shader property name. The renderer reads
// the tint from "_Color" or "_BaseColor" (whichever was set last), so code written for either
// naming works; other names are kept for code that reads them back.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& color);
    void SetFloat(std::string_view name, float value);
    // False (and `out` untouched) when the block has no such property.
    bool GetColor(std::string_view name, Color& out) const;
    bool GetFloat(std::string_view name, float& out) const;
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    bool isEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear();

    // The tint "_Color"/"_BaseColor" asks for, if either is set.
    bool Tint(Color& out) const;

private:
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    int tintSlot_ = -1;  // index in colors_ of the tint property set last
};

}  // namespace ec
