// Points the map's visits to the altar of sacrifice, the university and the hill fort at their windows
// (gVisitServices); called once from the program's start.
#pragma once

void InstallAltarWindowHooks();
