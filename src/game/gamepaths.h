// Paths of the game's own files in the user folder. Game thread only (the user folder is created on
// first use).
#pragma once

#include <string>

// "<user folder>/pref/<name>": the network hand-over's files and the states the player-drop handling
// keeps. name is a plain file name or a path below the pref folder ("data/orig.dat").
std::string PrefFilePath(const std::string& name);

// The base copy of the game as a transfer left it, in the pref folder: the sender and the receivers
// of a hand-over both keep it under this name.
constexpr char BASE_COPY_NAME[] = "orig.dat";
