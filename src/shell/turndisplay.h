// The program's presenter of the turn sequence (game/turnpresenter.h): message boxes and the hand-back
// question through the general message box, the computer's theme music, the sounds of the week's
// announcement and of the hot-seat turn message, the resource bar and the map view through the adventure
// map's hooks. What only the adventure screen can draw (status line, radar, panels, the shield over the
// map, the view and the cursor's hover) is left to the adventure map, marked at each place. Game thread
// only.
#pragma once

// Installs the program's presenter; run once at start-up.
void InstallTurnDisplay();
