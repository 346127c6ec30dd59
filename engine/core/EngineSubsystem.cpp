/*
 * Keeps the process-wide factory list and a pointer that each newly made host takes over.
 */
#include "engine/core/EngineSubsystem.h"

namespace ec {

namespace {
SubsystemHost* g_host = nullptr;

// Built on first use, so static initialisers in other source files can register in whatever order
// they run.
std::vector<SubsystemFactory>& Factories() {
    static std::vector<SubsystemFactory> factories;
    return factories;
}
}  // namespace

SubsystemHost::SubsystemHost() {
    g_host = this;
}

SubsystemHost::~SubsystemHost() {
    if (g_host == this) g_host = nullptr;
}

SubsystemHost* SubsystemHost::Current() {
    return g_host;
}

bool RegisterSubsystem(SubsystemFactory factory) {
    Factories().push_back(std::move(factory));
    return true;
}

const std::vector<SubsystemFactory>& SubsystemFactories() {
    return Factories();
}

}  // namespace ec
