// What ardent_screens' town screen and its garrison and join windows dump about the army exchange: the
// status line with the table and entry it came from, the action a press would take, the selection and
// both rows' armies while a screen is up; afterwards the armies of the game that it changed.
#pragma once

#include <string>

// "status=TABLE:ENTRY text=...", "action=", "selected=ROW,SLOT", "upper=" and "lower=" (kind:count per slot).
void DumpExchangeLines(std::string& text);
// Keeps every army of the game (heroes, towns' garrisons, map garrisons) to compare with later.
void RememberGameArmies();
// "changed=hero:H ..." / "changed=town:T ..." / "changed=garrison:G ..." for each army that differs from
// the one remembered.
void DumpChangedArmies(std::string& text);
