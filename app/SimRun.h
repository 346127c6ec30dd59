#pragma once

#include "app/CommandLine.h"

// `emberclutch sim`: plays --levels levels (50 by default) headless with the autoplay bot on a
// fresh save (or --save), shows its progress on the terminal, prints a table of each level's
// figures and, with --report, writes them as an SVG report. Exit 1 when the levels were not all
// completed, 2 on a bad command line or content.
int RunSim(CommandLine cl);
