// The world tool's player-row command (worldtool.cpp lists it).
#pragma once

#include <string>
#include <vector>

// setuprows cycle --heroes N --steps K [--backward] [--taken I]: the hero choice's walk over a list of N
// heroes, K steps from random (-1), passing over the entry I another person holds: "-1 0 1 2 -1".
int CommandSetupRows(const std::vector<std::string>& args);
