// The world tool's invitation command (worldtool.cpp lists it).
#pragma once

#include <string>
#include <vector>

// invite encode --server N --new 0|1 --name NAME [--password P]: the "+connect " text of a game hosted by
// the store's game server number N. invite decode TEXT: "server=N new=F name=NAME password=P" (N the game
// server's number; the whole id for any other kind of id), or "no invitation".
int CommandInvite(const std::vector<std::string>& args);
