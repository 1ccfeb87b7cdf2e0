// The program's main: the port start-up, SDL's start, the game-side start-up, the event timer and the
// main driver. Main thread only.
#pragma once

// Answers 1 only when InitGame answers 0; otherwise it ends the process through the orderly exit.
int ProgramMain(int argc, char** argv);
