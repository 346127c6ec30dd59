#pragma once

#include "app/CommandLine.h"

// Opens the window and plays the game in it. Without a display: a one-line hint about --headless
// and exit code 1.
int RunWindowedPlayer(const CommandLine& cl);
