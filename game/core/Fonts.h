#pragma once

namespace Corvex::Constants::Generated {

// A group of the constants asset that holds nothing yet.
struct Fonts {};

}  // namespace Corvex::Constants::Generated
