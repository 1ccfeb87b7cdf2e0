// The program's presenter of the turn sequence (game/turnpresenter.h): message boxes and the hand-back
// question through the general message box, the computer's theme music, the sounds of the week's
// announcement and of the hot-seat turn message, and what the adventure screen shows of a turn through
// the adventure manager: the status line, the computer-turn marker, the radar and panels, the shield over
// a computer player's map, the view and the new-turn panel at a turn's start, the cursor's hover. With no
// adventure screen in front the screen's parts are skipped. Game thread only.
#pragma once

// Installs the program's presenter; run once at start-up.
void InstallTurnDisplay();
