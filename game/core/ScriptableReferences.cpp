/*
 * Registers the constants asset reference so that content can set it.
 */
#include "game/core/ScriptableReferences.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(ScriptableReferences, "ScriptableReferences") {
    type.Field("_const", &ScriptableReferences::_const);
}
