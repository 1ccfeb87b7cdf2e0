// The turn timer of a network or hot-seat game: the turn limit and the times of the running turn. The
// network layer shows and enforces it; the game state clears it. Game thread only.
#pragma once

#include <cstdint>

struct TurnTimer {
  int32_t limit = 0;  // milliseconds, 0 for none
  int32_t start = 0;
  int32_t lastTick = 0;
  int32_t warning = 0;
};

extern TurnTimer gTurnTimer;

// Starts the running turn's timer when turns are timed and this is no campaign: both ticks now, the
// warning at a quarter of a limit above a minute, else at half of it. The game run starts it for the
// first turn, the turn sequence for each human turn.
void StartTurnTimer();

// Whether the running turn has lasted longer than its limit: a limit set, outside a campaign, the turn's
// timer started and now past start + limit (on the tick source). The caller asks it for a local human's
// turn.
bool TurnTimeRanOut();
// Clears the running turn's times (the limit stays).
void ResetTurnTimer();

// Set by the hot-seat set-up: each human seat's turn is announced with a message when more than one
// person plays at one machine.
extern int32_t gHotSeatAnnounce;
