/*
 * Registers the shared number with reflection under the key Value.
 */
#include "game/runner/FloatVariable.h"

#include "engine/reflect/Codec.h"

EC_ASSET(FloatVariable, "FloatVariable") {
    type.Field("Value", &FloatVariable::Value);
}
