#pragma once

#include "engine/routine/Routine.h"
#include "game/core/Colors.h"
#include "game/core/Curves.h"
#include "game/core/FixedValues.h"
#include "game/core/Fonts.h"
#include "game/core/Materials.h"
#include "game/core/Meshes.h"
#include "game/core/SingletonAsset.h"
#include "game/core/Sprites.h"
#include "game/core/Templates.h"

namespace Corvex::Constants {

// The constants asset: the game's shared art and tuning references, set in content
// (content/Const.json) and never written by code.
class Const final : public SingletonAsset<Const> {
public:
    // Each returns the group of the loaded asset. Without one (it is loaded from the first scene
    // on, so only tests and tools meet this) they return an empty group.
    static const Generated::Materials& Materials();
    static const Generated::Templates& Templates();
    static const Generated::FixedValues& FixedValues();
    static const Generated::Colors& Colors();
    static const Generated::Meshes& Meshes();
    static const Generated::Fonts& Fonts();
    static const Generated::Sprites& Sprites();
    static const Generated::Curves& Curves();

    // Shared waits for timed routines: `co_await Const::WFS::POINT_FIVE_SECOND;`
    struct WFS {
        static inline const ec::WaitForSeconds POINT_ONE_SECOND{0.1f};
        static inline const ec::WaitForSeconds POINT_TWO_SECOND{0.2f};
        static inline const ec::WaitForSeconds POINT_THREE_SECOND{0.3f};
        static inline const ec::WaitForSeconds POINT_FOUR_SECOND{0.4f};
        static inline const ec::WaitForSeconds POINT_FIVE_SECOND{0.5f};
        static inline const ec::WaitForSeconds POINT_SIX_SECOND{0.6f};
        static inline const ec::WaitForSeconds POINT_SEVEN_SECOND{0.7f};
        static inline const ec::WaitForSeconds POINT_EIGHT_SECOND{0.8f};
        static inline const ec::WaitForSeconds POINT_NINE_SECOND{0.9f};
        static inline const ec::WaitForSeconds SECOND{1.0f};
    };

private:
    friend struct ConstFields;
    Generated::Materials materials;
    Generated::Templates templates;
    Generated::FixedValues fixedValues;
    Generated::Colors colors;
    Generated::Meshes meshes;
    Generated::Fonts fonts;
    Generated::Sprites sprites;
    Generated::Curves curves;
};

}  // namespace Corvex::Constants
