// The save-game dialog: the player names the running game in the saved-game selection window (save
// mode) and it is written to the saved-games folder under that name and the default extension (".cgm"
// in a campaign, else ".gm" and the count of human seats still in the game), then confirmed.
//
// Game thread only.
#pragma once

#include <string>

// outside: 1 between two campaign scenarios, 0 from the adventure screen (buttons disabled around it, the
// screen redrawn after it, a held hero put back before the write). True when the game was written.
bool SaveGameDialog(bool outside);

// The default extension for the human seats still in the game (0 outside the adventure screen).
std::string DefaultSaveExtension(int humanSeats);
// Whether a typed name may be used: not empty before its first ".", no "/", "\" or "..", and room for
// the extension within the selection window's buffer. The reason when not.
bool CheckTypedSaveName(const char* name, const std::string& extension, std::string& reason);
