// The working folder of the benchmarks: a temporary folder holding what InitGraphics loads (the sample
// data set's HD images and fonts), made and entered once per run.
#pragma once

void EnterBenchDataFolder();
