#pragma once

#include "engine/core/Component.h"

// Holds nothing and does nothing; kept so that content carrying it still loads.
class TestCompression : public ec::Component {};
