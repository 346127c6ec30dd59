/*
 * Registers the constants asset's groups and serves them read-only. Each accessor passes a member
 * pointer to one shared helper, which asks for the loaded asset on every call and falls back to an
 * empty group without one.
 */
#include "game/core/Const.h"

#include "engine/reflect/Codec.h"

namespace Corvex::Constants {

// Registration needs the private members; this friend hands them out.
struct ConstFields {
    // C++ checks access where &Const::materials is named, not where the pointer is used, so code
    // outside the class can use these constants.
    static constexpr auto materials = &Const::materials;
    static constexpr auto templates = &Const::templates;
    static constexpr auto fixedValues = &Const::fixedValues;
    static constexpr auto colors = &Const::colors;
    static constexpr auto meshes = &Const::meshes;
    static constexpr auto fonts = &Const::fonts;
    static constexpr auto sprites = &Const::sprites;
    static constexpr auto curves = &Const::curves;
};

EC_ASSET(Const, "Const") {
    type.Field("materials", ConstFields::materials);
    type.Field("templates", ConstFields::templates);
    type.Field("fixedValues", ConstFields::fixedValues);
    type.Field("colors", ConstFields::colors);
    type.Field("meshes", ConstFields::meshes);
    type.Field("fonts", ConstFields::fonts);
    type.Field("sprites", ConstFields::sprites);
    type.Field("curves", ConstFields::curves);
}

namespace {
// Each group type G has one empty fallback that lives until the program ends, so a reference to it
// stays valid. A reference into a loaded asset lasts only as long as that asset.
template <class G>
const G& GroupOr(G Const::*member) {
    static const G empty{};
    const Const* c = Const::Instance();
    return c ? c->*member : empty;
}
}  // namespace

const Generated::Materials& Const::Materials() { return GroupOr(ConstFields::materials); }
const Generated::Templates& Const::Templates() { return GroupOr(ConstFields::templates); }
const Generated::FixedValues& Const::FixedValues() { return GroupOr(ConstFields::fixedValues); }
const Generated::Colors& Const::Colors() { return GroupOr(ConstFields::colors); }
const Generated::Meshes& Const::Meshes() { return GroupOr(ConstFields::meshes); }
const Generated::Fonts& Const::Fonts() { return GroupOr(ConstFields::fonts); }
const Generated::Sprites& Const::Sprites() { return GroupOr(ConstFields::sprites); }
const Generated::Curves& Const::Curves() { return GroupOr(ConstFields::curves); }

}  // namespace Corvex::Constants
