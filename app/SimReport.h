#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the game holds at one moment: what a long session must not pile up.
struct SimResidents {
    int64_t objects = 0;        // live game objects in the world (parked pooled copies included)
    int64_t tweens = 0;         // live tweens (sequences not counted)
    int64_t sequences = 0;      // live tween sequences
    int64_t routines = 0;       // running routines
    int64_t pooled = 0;         // copies made by the game and menu pools
    int64_t pooledInUse = 0;    // of those, the ones handed out and not yet taken back
    int64_t residentBytes = 0;  // the process's resident memory, 0 where it cannot be read
};

// One completed level of a simulated session, as the balance report shows it.
struct SimLevel {
    int level = 0;            // levels completed after this one (the level counter)
    int64_t trackMoney = 0;   // money the run's eggs brought to the finish
    int64_t flightMoney = 0;  // money burnt out of the flight zone
    int64_t total = 0;        // the level's earnings before any multiplier of the reward
    int64_t balance = 0;      // the main currency once the reward was claimed
    float dragonLevel = 0.f;
    float flightTime = 0.f;  // seconds the dragon burnt for
    int eggsMerged = 0;
    int eggsPicked = 0;        // eggs that joined the train
    int eggsLost = 0;          // eggs that left it before the finish (sold, broken, knocked off)
    double gameSeconds = 0.0;  // from the level's load to the landing
    SimResidents residents;    // at the landing
};

// The figures as a plain-text table, one row per level and a totals row.
std::string SimTable(const std::vector<SimLevel>& levels);

// The resident counts at the landings of levels 1, 10, 100 and 500 and of the last level (those
// that were played), one line each.
std::string SimResidentsTable(const std::vector<SimLevel>& levels);

// A self-contained SVG page: a line chart of the balance and the dragon level per level, a bar
// chart of money from the track beside money from the flight, and a table of eggs collected and
// lost per level.
std::string SimSvg(const std::vector<SimLevel>& levels, const std::string& title);
