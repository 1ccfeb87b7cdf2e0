// Counts the draws of the rules' random source, so that a test checks how many a rule makes (each draw
// changes every later one, and network peers must make the same). Game thread only.
#pragma once

extern int gDraws;
// Install with gRandom.SetDrawObserver(CountDraw); set gDraws to 0 where counting starts.
void CountDraw(int);
