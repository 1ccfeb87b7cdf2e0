// What the autopilot's dump step writes while a front-end window is up: the top window of the front end
// and its state, as key=value lines. Game thread only.
#pragma once

#include <string>

// Takes the autopilot's dump while a front-end window is up (the hook it found serves the other times).
void InstallFrontEndDump();
// "window=mainmenu|gametype|selection|campaign|briefing mode=M", "result=R" (the window manager's last result),
// "highlight=H" (the button under the pointer, or the selection's row), and for the selection
// "rows=N" with "file=F" a row, for the campaign choice "open=" (the campaigns that can be chosen), for
// the briefing "campaign=", "name=", "scenario=" and "bonus=" (-1: none chosen yet), for a network game's selection
// "chatpanel=shown|hidden" and "chat=LINE" a chat log line; "popup=KIND size=WxH at=X,Y" while a set-up pop-up
// is up (setuppopups.h); then the lines of the dump it replaced (the adventure manager's, which
// says whether the map is still open). False when the file cannot be written, or when no front-end window is up
// and no other dump was installed.
bool DumpFrontEnd(const std::string& file);
