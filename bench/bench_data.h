// The working folder and graphics of the benchmarks: a temporary folder holding what InitGraphics loads (the
// sample data set's HD images and fonts), made and entered once per run.
#pragma once

void EnterBenchDataFolder();
// The graphics of a 1920 x 1080 window at HD factor 3 (a 1066 x 600 game screen) under the offscreen
// driver, started once in that folder.
void StartBenchGraphics();
