/*
 * Registers the chest marker under its content name, with no fields.
 */
#include "game/ui/ChestButton.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(ChestButton, "ChestButton") {}
