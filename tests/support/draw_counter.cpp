/*
 * Keeps a running count that rises by one per call.
 */
#include "support/draw_counter.h"

int gDraws = 0;

void CountDraw(int) {
  ++gDraws;
}
