#pragma once

#include "engine/core/Component.h"

// Marks a chest of the chests dialog. A chest does nothing yet: there is no rule for opening one.
class ChestButton final : public ec::Component {};
