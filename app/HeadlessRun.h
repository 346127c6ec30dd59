#pragma once

#include "app/CommandLine.h"

// Runs the game without a window at a fixed step until --seconds of game time have passed.
int RunHeadless(const CommandLine& cl);
