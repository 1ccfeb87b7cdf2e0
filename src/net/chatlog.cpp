/*
 * Keeps a fixed ring of chat lines and turns it into the text of a screen's widget. The Print
 * methods and AddLine put a line at the end through Add and play a sound; they draw nothing and
 * only raise the changed flag. The drawing side is RefreshWidget: it stamps new lines, expires old
 * ones and composes when needed, so a line's life starts at the first unpaused draw, not when it
 * was added. Indices count from the oldest line held, so head, count and newestVisible have to be
 * kept in step.
 */
#include "net/chatlog.h"

#include <algorithm>
#include <cstring>

#include "game/game.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "shell/textwidget.h"

ChatLog gChatLog;
bool (*gChatLogMapInFront)() = nullptr;
void (*gChatLogSound)(int sound) = nullptr;

namespace {

constexpr int kSystemPrefixText = 54;
// Below this much of a running turn, timer lines show only over the adventure map.
constexpr int64_t kTimerLinesShownAboveMs = 59000;

}  // namespace

void ChatLog::Add(const char* text, bool system) {
  // Read before the count changes. An empty log counts as following: -1 equals 0 - 1.
  const bool following = newestVisible == count - 1;
  // A full ring gives its oldest slot to the new line: with head 0 the head moves to 1, and At(19)
  // is then slot 0.
  if (count == CHAT_LOG_LINES) {
    At(0) = Line_{};
    head = (head + 1) % CHAT_LOG_LINES;
    --count;
  }
  Line_& line = At(count);
  line = Line_{};
  // The line was zeroed just above and holds 128 characters, so the 127 copied at most stay
  // terminated.
  std::strncpy(line.text, text ? text : "", CHAT_LOG_LINE_CHARS);
  line.system = system;
  ++count;
  if (following) newestVisible = count - 1;
  changed = true;
}

namespace {

void Sound(int kind) {
  if (gChatLogSound) gChatLogSound(kind);
}

}  // namespace

void ChatLog::AddLine(const char* text) {
  Add(text, false);
  Sound(CHAT_SOUND_CHAT);
}

void ChatLog::AddSystem(const char* text) {
  // The text first: it may live in the buffer the prefix's lookup reuses.
  const std::string said = text ? text : "";
  const char* prefix = GeneralText(kSystemPrefixText);
  const std::string line = std::string(prefix ? prefix : "") + said;
  Add(line.c_str(), true);
}

void ChatLog::PrintSystemMessage(const char* text) {
  AddSystem(text);
  Sound(CHAT_SOUND_SYSTEM);
}

void ChatLog::PrintTimerMessage(const char* text) {
  const bool running = gTurnTimer.limit > 0 && !gInCampaign && TurnTimerRunning();
  if (running) {
    // Subtracting in 32 bits keeps the time right when the tick counter wraps. With a limit of
    // 120000, 30000 spent leaves 90000 and the line is shown; 70000 spent leaves 50000 and it
    // depends on the map.
    const int64_t spent = static_cast<uint32_t>(vorlix_getTicks() - static_cast<uint32_t>(gTurnTimer.start));
    const bool early = gTurnTimer.limit - spent > kTimerLinesShownAboveMs;
    // The countdown is heard even when its line is held back.
    if (!early && !(gChatLogMapInFront && gChatLogMapInFront())) {
      Sound(CHAT_SOUND_TIMER);
      return;
    }
  }
  AddSystem(text);
  Sound(CHAT_SOUND_TIMER);
}

void ChatLog::PrintPlayerJoinedMessage(const char* text) {
  AddSystem(text);
  Sound(CHAT_SOUND_JOINED);
}

void ChatLog::PrintPlayerLeftMessage(const char* text) {
  AddSystem(text);
  Sound(CHAT_SOUND_LEFT);
}

void ChatLog::Init() {
  // A fresh log is the one place its state starts from; its constructor allocates.
  *this = ChatLog();
}

void ChatLog::Allocate() {
  lines = std::make_unique<Line_[]>(CHAT_LOG_LINES);
  // Room for every line and its line feed: composing never grows the buffer.
  composed = std::string();
  composed.reserve(CHAT_LOG_LINES * (CHAT_LOG_LINE_CHARS + 1));
  head = count = 0;
  newestVisible = -1;
  changed = true;
}

void ChatLog::StampLines(uint32_t now) {
  for (int i = 0; i < count; ++i) {
    Line_& line = At(i);
    if (line.stamped) continue;
    line.stamp = now;
    line.stamped = true;
  }
}

void ChatLog::ExpireLines(uint32_t now) {
  expired = false;
  if (OldestLineExpired(now)) {
    At(0) = Line_{};
    head = (head + 1) % CHAT_LOG_LINES;
    --count;
    changed = expired = true;
    // Plain lines already overdue behind the removed one stay a little longer, so that they go one by one.
    for (int i = 0; i < count; ++i) {
      Line_& line = At(i);
      if (!line.stamped || now - line.stamp <= CHAT_LOG_LINE_LIFE_MS) break;
      // Two plain lines stamped 1000: at 21001 the first goes and the second is moved to 11000, so
      // it goes after 31000. System lines get no such delay.
      if (!line.system) line.stamp += CHAT_LOG_GRACE_MS;
    }
  }
  newestVisible = count - 1;
}

bool ChatLog::OldestLineExpired(uint32_t now) const {
  return count > 0 && At(0).stamped && now - At(0).stamp > CHAT_LOG_LINE_LIFE_MS;
}

const std::string& ChatLog::ComposeVisibleText(int maximum, const textWidget* widget) {
  lastWidget = widget;
  composed.clear();
  if (count == 0 || maximum <= 0) return composed;
  if (newestVisible < 0 || newestVisible >= count) newestVisible = count - 1;
  int first = std::max(0, newestVisible - maximum + 1);
  ::font* shape = widget ? widget->font : nullptr;
  const int32_t width = widget ? widget->width : 0;
  auto wrapped = [&](int i) { return shape && width > 0 ? std::max<int32_t>(1, shape->CountLines(Line(i), width)) : 1; };
  // With a maximum of 3 and lines that wrap to 1, 1 and 2 the total is 4, so the oldest is dropped
  // and 3 remain. The newest line is kept even when it alone exceeds the maximum.
  int total = 0;
  for (int i = first; i <= newestVisible; ++i) total += wrapped(i);
  while (total > maximum && first < newestVisible) total -= wrapped(first++);
  for (int i = first; i <= newestVisible; ++i) {
    if (i > first) composed += '\n';
    composed += Line(i);
  }
  return composed;
}

void ChatLog::ScrollTo(int line) {
  newestVisible = line < 0 || line >= count ? count - 1 : line;
  changed = true;
}

bool ChatLog::RefreshWidget(textWidget* widget, int maximum, uint32_t now) {
  if (!paused) {
    StampLines(now);
    ExpireLines(now);
  }
  if (!widget || !NeedsComposing(widget)) return false;
  widget->SetText(ComposeVisibleText(maximum, widget).c_str());
  changed = false;
  return true;
}

void ChatLog::Pause(uint32_t now) {
  paused = true;
  pauseStart = now;
}

void ChatLog::ResumeAfterPause(uint32_t now) {
  if (!paused) return;
  for (int i = 0; i < count; ++i) {
    Line_& line = At(i);
    // Moves the stamp by the pause's length: a line stamped 5 s before the pause still has 15 s
    // left after it.
    if (line.stamped) line.stamp += now - pauseStart;
  }
  paused = false;
  pauseStart = 0;
}

// Unlike Init it keeps the ring, the pause and the remembered widget.
void ChatLog::Clear() {
  for (int i = 0; i < CHAT_LOG_LINES; ++i) lines[i] = Line_{};
  head = count = 0;
  newestVisible = -1;
  changed = true;
}

const char* ChatLog::Line(int i) const {
  return i >= 0 && i < count ? At(i).text : "";
}
