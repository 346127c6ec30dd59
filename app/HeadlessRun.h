#pragma once

#include <functional>

#include "app/CommandLine.h"

class GameSession;

// Runs the game without a window at a fixed step until --seconds of game time have passed, or
// --levels levels are complete.
int RunHeadless(const CommandLine& cl);

// The headless frame loop both the headless run and the simulation use: steps the session's engine
// at --dt until it quits, the session's levels are done, or the game-time limit (--seconds, else
// ten minutes per level) is reached. `afterFrame` runs after every frame.
void StepHeadless(GameSession& session, const CommandLine& cl,
                  const std::function<void()>& afterFrame = {});
