// The windows ardent_screens can open, one table entry per family: a family's file (screens_town.cpp for
// the town screen, one file for each later family) registers an opener for the WHAT names that start with
// its prefix ("town:"), with its own dump lines. The tool runs the program on a saved game to the first
// human turn's map, opens the window through the autopilot's open step, runs the user's script inside it,
// saves and dumps it, and leaves it with the opener's own steps.
//
// Game thread only: every opener runs inside the program's own loop.
#pragma once

#include <string>

class heroWindow;

struct ScreenOpener {
  const char* prefix;  // "town:"
  // Opens the window for what (the prefix included) and runs it until it closes. False with a reason when
  // what names nothing it can open.
  bool (*open)(const std::string& what, std::string& error);
  // Appends the window's dump lines (key=value) while it is up.
  void (*dump)(std::string& text);
  // The autopilot steps that wait for the window once the open step has run (e.g. "stage town"), and
  // those that leave it; one a line.
  const char* ready;
  const char* leave;
  // Refuses what, with a reason, when its words alone name nothing the family opens (a malformed or
  // out-of-range number, a missing part), so that the tool refuses it before the program starts; null
  // when only the game can tell. The opener refuses the same words again, and what only the game tells.
  bool (*check)(const std::string& what, std::string& error) = nullptr;
};

// Adds an opener to the table (from a file-scope initializer); answers true.
bool RegisterScreenOpener(const ScreenOpener& opener);
// The opener whose prefix starts what; null when none.
const ScreenOpener* FindScreenOpener(const std::string& what);
// The registered prefixes, for the usage line.
std::string ScreenOpenerPrefixes();

// What openers share. The number after the prefix, or -2 for "first", or -1 for anything else.
int ScreenTargetNumber(const std::string& what, const std::string& prefix);
// The current player's first town or hero (game ids), -1 when it has none.
int FirstTownOfCurrentPlayer();
int FirstHeroOfCurrentPlayer();
// The dump lines every window shares: "widget=ID x=X y=Y w=W h=H flags=F" for each widget of the
// window in drawing order (screen coordinates), with " frame=N" for a picture of a sprite and
// " text=TEXT" for a label.
void DumpWindowWidgets(const heroWindow& window, std::string& text);
// "manager=NAME" and "type=T" of the running manager.
void DumpManagerLines(const char* name, int type, std::string& text);
