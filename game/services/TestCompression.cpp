/*
 * Registers the component under its name, with no fields.
 */
#include "game/services/TestCompression.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(TestCompression, "TestCompression") {}
