// The turn timer of a network or hot-seat game: the turn limit, the times of the running turn and the
// countdown it tells in the chat log. The turn start sets it going (StartTurnTimer), the idle tick
// announces what remains (UpdateTurnTimer), the screens ask whether the turn is up (TurnTimeExpired), and
// a battle, the level-up window and the town screen hold it (PauseTurnTimer) while they run. It never
// runs in a campaign. Game thread only.
#pragma once

#include <cstdint>
#include <string>

struct TurnTimer {
  int32_t limit = 0;     // milliseconds, 0 for none
  int32_t start = 0;     // tick of the turn's start, 0 while not running
  int32_t lastTick = 0;  // tick of the last announcement
  int32_t warning = 0;   // delay from the last announcement to the next, 0 for none
  uint32_t pauseCount = 0;
};

extern TurnTimer gTurnTimer;

// Above this limit the first announcement comes after a quarter of it, else after half; at or below this
// remaining time the countdown speaks in seconds.
constexpr int32_t TURN_TIMER_MINUTE_MS = 60000;
// General text lines of the countdown: a number of seconds, the last second, about one minute, a number
// of minutes.
constexpr int TURN_TIMER_SECONDS_TEXT = 628;
constexpr int TURN_TIMER_LAST_SECOND_TEXT = 627;
constexpr int TURN_TIMER_ONE_MINUTE_TEXT = 629;
constexpr int TURN_TIMER_MINUTES_TEXT = 630;

// What the countdown says with this much of the turn left: the general text line and the number it is
// formatted with (whole seconds, or minutes as a fraction; 0 for the lines without one).
struct TurnTimerAnnouncement {
  int text = 0;
  double value = 0;
};
TurnTimerAnnouncement TurnTimeAnnouncement(int64_t remaining);
// The announcement's line of the general text, formatted.
std::string TurnTimeAnnouncementText(const TurnTimerAnnouncement& announcement);
// The delay from an announcement with this much left to the next one (0: none comes).
int32_t NextTurnTimerDelay(int32_t limit, int64_t remaining);

// Starts the running turn's timer when turns are timed and this is no campaign: both ticks now, the
// first announcement after a quarter of a limit above a minute, else after half of it. The game run
// starts it for the first turn, the turn sequence for each human turn.
void StartTurnTimer();
// Whether the running turn is up: false for a current player who is not a person at this machine (both
// human flags), without a limit, in a campaign or while held; true once more than the limit has passed
// since the timer started.
bool TurnTimeExpired();
// The idle tick's countdown: with a limit, outside a campaign, the timer running and not held, a person
// playing the current seat and the delay passed since the last announcement, tells what remains as a
// timer line of the chat log and sets the next delay.
void UpdateTurnTimer();
// Clears the running turn's times (the limit stays): the timer stops until the next turn start.
void ResetTurnTimer();
// Holds the timer (nested) and lets it go again: a held timer neither announces nor runs out.
void PauseTurnTimer();
void ResumeTurnTimer();
// Whether the timer runs: started and not held.
bool TurnTimerRunning();

// Sees every announcement (the world tool prints them). Null: none.
extern void (*gTurnTimerTap)(uint32_t now, const TurnTimerAnnouncement& announcement);

// Set by the hot-seat set-up: each human seat's turn is announced with a message when more than one
// person plays at one machine.
extern int32_t gHotSeatAnnounce;
