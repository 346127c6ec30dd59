#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/reflect/Codec.h"
#include "game/persistence/DynamicBoolProperty.h"
#include "game/persistence/IntProperty.h"

enum class SkinType : int32_t { PLAYER_HELMET = 0 };

EC_ENUM(SkinType, {"PLAYER_HELMET", SkinType::PLAYER_HELMET});

// The saved state of one collection of skins: which are unlocked ("skin_unlocked_<TYPE><index>")
// and which is selected ("skin_selected_<TYPE>"). The shop and the previews work on it.
class Skin {
public:
    struct SkinResult {
        int32_t id = 0;
        Skin* skin = nullptr;
    };

    static constexpr int32_t SKIN_COST_NORMAL = 1000;
    static constexpr int32_t SKIN_COST_EPIC = 2500;
    static constexpr int32_t SKIN_COUNT = 15;

    explicit Skin(SkinType type);
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    SkinType Type() const { return type_; }

    // Stores the selection, then raises OnSelectedSkinChanged (if anyone listens).
    int32_t Selected() const { return selected_.Get(); }
    void SetSelected(int32_t index);

    // One of the still-locked skins 0..14, drawn uniformly; none when every skin is unlocked.
    std::optional<SkinResult> GetRandomSkinToUnlock();

    Corvex::PersistenceStorage::DynamicBoolProperty<int32_t> Unlocked;
    ec::Event<> OnSelectedSkinChanged;

private:
    SkinResult RollSkin(const std::vector<int32_t>& ids);

    SkinType type_;
    Corvex::PersistenceStorage::IntProperty selected_;
};
