/*
 * Measures the running turn against its limit and tells the remaining time in the chat log at
 * shrinking intervals. StartTurnTimer records the start and the first delay; each UpdateTurnTimer
 * call past that delay announces the rest and asks NextTurnTimerDelay for the next one. The state
 * lives in gTurnTimer, where a zero start means stopped and a zero warning means nothing more to
 * announce.
 */
#include "net/turntimer.h"

#include <string>

#include "game/game.h"
#include "net/chatlog.h"
#include "platform/ticks.h"

TurnTimer gTurnTimer;
int32_t gHotSeatAnnounce = 0;
void (*gTurnTimerTap)(uint32_t now, const TurnTimerAnnouncement& announcement) = nullptr;

namespace {

// The minutes that are told as "about a minute".
constexpr double kAboutOneMinuteLow = 0.8;
constexpr double kAboutOneMinuteHigh = 1.2;
constexpr int64_t kLastTenSecondsMs = 10000;
constexpr int64_t kEverySecondMs = 1000;
constexpr int64_t kLastAnnouncedMs = 2000;

bool CurrentSeatIsPerson() {
  // With no current player set, the seat counts as a person's.
  return !gpCurrentPlayer || gpCurrentPlayer->IsHuman();
}

bool TimedTurn() {
  return gTurnTimer.limit > 0 && !gInCampaign;
}

int64_t Elapsed(uint32_t now, int32_t since) {
  // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100
  // gives 512 ms. Widening afterwards keeps the result positive.
  return static_cast<int64_t>(static_cast<uint32_t>(now - static_cast<uint32_t>(since)));
}

}  // namespace

TurnTimerAnnouncement TurnTimeAnnouncement(int64_t remaining) {
  if (remaining > TURN_TIMER_MINUTE_MS) {
    const double minutes = static_cast<double>(remaining) / TURN_TIMER_MINUTE_MS;
    // 66000 ms is 1.1 minutes and gets the one-minute line; 90000 ms is told as 1.5 minutes.
    if (minutes >= kAboutOneMinuteLow && minutes <= kAboutOneMinuteHigh) return {TURN_TIMER_ONE_MINUTE_TEXT, 0};
    return {TURN_TIMER_MINUTES_TEXT, minutes};
  }
  const int64_t seconds = remaining / 1000;
  // An announcement a little late still says the round half minute.
  if (seconds == 29) return {TURN_TIMER_SECONDS_TEXT, 30};
  if (seconds == 1) return {TURN_TIMER_LAST_SECOND_TEXT, 0};
  return {TURN_TIMER_SECONDS_TEXT, static_cast<double>(seconds)};
}

// Aims at half the limit, one minute, ten seconds, then every second. With a limit of 240000 and
// 180000 left it returns 120000, at 60000 left 50000, and from 10000 down to 2000 left 1000; below
// that it returns 0 and the countdown ends.
int32_t NextTurnTimerDelay(int32_t limit, int64_t remaining) {
  const int64_t half = limit / 2;
  if (remaining > half && half > TURN_TIMER_MINUTE_MS) return static_cast<int32_t>(half);
  if (remaining > TURN_TIMER_MINUTE_MS) return static_cast<int32_t>(remaining - TURN_TIMER_MINUTE_MS);
  if (remaining > kLastTenSecondsMs) return static_cast<int32_t>(remaining - kLastTenSecondsMs);
  return remaining >= kLastAnnouncedMs ? static_cast<int32_t>(kEverySecondMs) : 0;
}

std::string TurnTimeAnnouncementText(const TurnTimerAnnouncement& said) {
  if (said.text == TURN_TIMER_MINUTES_TEXT) return FormatGeneralText(said.text, {said.value});
  if (said.text == TURN_TIMER_SECONDS_TEXT) return FormatGeneralText(said.text, {static_cast<int>(said.value)});
  const char* line = GeneralText(said.text);
  return line ? line : "";
}

void StartTurnTimer() {
  if (!TimedTurn()) return;
  gTurnTimer.start = gTurnTimer.lastTick = static_cast<int32_t>(vorlix_getTicks());
  gTurnTimer.warning = gTurnTimer.limit <= TURN_TIMER_MINUTE_MS ? gTurnTimer.limit / 2 : gTurnTimer.limit / 4;
}

bool TurnTimeExpired() {
  if (!CurrentSeatIsPerson() || !TimedTurn() || gTurnTimer.pauseCount != 0 || gTurnTimer.start == 0) return false;
  return Elapsed(vorlix_getTicks(), gTurnTimer.start) > gTurnTimer.limit;
}

void UpdateTurnTimer() {
  if (!TimedTurn() || gTurnTimer.start == 0 || gTurnTimer.warning == 0 || gTurnTimer.pauseCount != 0) return;
  if (!CurrentSeatIsPerson()) return;
  const uint32_t now = vorlix_getTicks();
  if (Elapsed(now, gTurnTimer.lastTick) < gTurnTimer.warning) return;
  const int64_t remaining = gTurnTimer.limit - Elapsed(now, gTurnTimer.start);
  // Past the limit there is nothing to tell; the zero warning silences later ticks until
  // StartTurnTimer sets a new one.
  if (remaining < 0) {
    gTurnTimer.warning = 0;
    return;
  }
  const TurnTimerAnnouncement said = TurnTimeAnnouncement(remaining);
  if (gTurnTimerTap) gTurnTimerTap(now, said);
  gChatLog.PrintTimerMessage(TurnTimeAnnouncementText(said).c_str());
  // Counts from the actual announcement; a late tick is made up for because the next delay is
  // worked out from the time really left.
  gTurnTimer.lastTick = static_cast<int32_t>(now);
  gTurnTimer.warning = NextTurnTimerDelay(gTurnTimer.limit, remaining);
}

void ResetTurnTimer() {
  // The pause count is left alone, so holds taken before a reset still need their ResumeTurnTimer.
  gTurnTimer.start = gTurnTimer.lastTick = gTurnTimer.warning = 0;
}

void PauseTurnTimer() {
  ++gTurnTimer.pauseCount;
}

void ResumeTurnTimer() {
  // The count is unsigned, so an unmatched resume at zero would wrap to a huge value and hold the
  // timer for good.
  if (gTurnTimer.pauseCount > 0) --gTurnTimer.pauseCount;
}

bool TurnTimerRunning() {
  return gTurnTimer.start != 0 && gTurnTimer.pauseCount == 0;
}
