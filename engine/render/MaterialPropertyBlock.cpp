/*
 * Stores named colour and float overrides in two small vectors that are searched linearly by exact
 * name. Setting a name again overwrites its entry in place, so entries keep their positions until
 * Clear empties both vectors. That stability lets the tint be remembered as a plain index, which
 * SetColor updates and Tint reads without a search.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace ec {

namespace {
bool IsTintName(std::string_view name) { return name == "_Color" || name == "_BaseColor"; }
}  // namespace

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& color) {
    int slot = -1;
    for (size_t i = 0; i < colors_.size(); ++i)
        if (colors_[i].first == name) {
            colors_[i].second = color;
            slot = static_cast<int>(i);
        }
    if (slot < 0) {
        colors_.emplace_back(std::string(name), color);
        slot = static_cast<int>(colors_.size() - 1);
    }
    // Runs for overwrites as well as appends: with _Color in slot 0 and _BaseColor in slot 1,
    // setting _Color again moves the tint back to slot 0.
    if (IsTintName(name)) tintSlot_ = slot;
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    for (auto& [n, v] : floats_)
        if (n == name) {
            v = value;
            return;
        }
    floats_.emplace_back(std::string(name), value);
}

bool MaterialPropertyBlock::GetColor(std::string_view name, Color& out) const {
    for (const auto& [n, c] : colors_)
        if (n == name) {
            out = c;
            return true;
        }
    return false;
}

bool MaterialPropertyBlock::GetFloat(std::string_view name, float& out) const {
    for (const auto& [n, v] : floats_)
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    // A missing name yields the clear colour, since the lookup leaves c untouched.
    Color c = Color::clear();
    GetColor(name, c);
    return c;
}

bool MaterialPropertyBlock::HasColor(std::string_view name) const {
    Color ignored;
    return GetColor(name, ignored);
}

void MaterialPropertyBlock::Clear() {
    colors_.clear();
    floats_.clear();
    // Must be reset along with colors_, or Tint would index an empty vector.
    tintSlot_ = -1;
}

bool MaterialPropertyBlock::Tint(Color& out) const {
    if (tintSlot_ < 0) return false;
    out = colors_[static_cast<size_t>(tintSlot_)].second;
    return true;
}

}  // namespace ec
