// The chat log every long-watched screen of a network game shows over its picture (the battlefield here):
// the last lines typed by the players and the system's notices, each fading out 20 seconds after it was
// first shown. A ring of 20 lines of at most 127 characters; a screen stamps and expires the lines as it
// draws, and composes the newest lines that fit its text widget when the log changed or was last
// composed for another widget. While a pause is recorded (a battle opening) lines are neither stamped
// nor expired, and the pause's length is added to their stamps when it ends.
//
// Each line added plays its sound through gChatLogSound (the main driver's samples). Game thread only.
// A timer line (the turn-timer countdown) is held back in a running turn's last 59 seconds unless the
// adventure map is the screen in front and takes messages (the countdown would cover a dialog's wait).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class textWidget;

constexpr int CHAT_LOG_LINES = 20;
constexpr int CHAT_LOG_LINE_CHARS = 127;
// How long a line stays once stamped, and how much longer a plain line behind a removed one stays.
constexpr uint32_t CHAT_LOG_LINE_LIFE_MS = 20000;
constexpr uint32_t CHAT_LOG_GRACE_MS = 10000;
// The most wrapped lines the adventure map, the battle and the trade screen compose.
constexpr int CHAT_LOG_SCREEN_LINES = 20;

class ChatLog {
 public:
  // Allocated and empty, as Init leaves it.
  ChatLog() { Allocate(); }
  // A plain chat line (cut to 127 characters); the oldest goes when 20 are held.
  void AddLine(const char* text);
  // A system notice: the text after the system prefix (general text entry 54).
  void PrintSystemMessage(const char* text);
  // The system notices of the turn timer, a player who joined and a player who left.
  void PrintTimerMessage(const char* text);
  void PrintPlayerJoinedMessage(const char* text);
  void PrintPlayerLeftMessage(const char* text);
  // Empty, following the newest line, to be composed, not paused, no widget remembered: a new ring and
  // composed buffer (Allocate).
  void Init();
  // A new ring of 20 empty lines and an empty composed buffer (the old ones freed), the view following
  // the newest line, to be composed.
  void Allocate();
  // Every line without a stamp gets now.
  void StampLines(uint32_t now);
  // Removes the oldest line once it is older than 20 s (one per pass); plain lines overdue behind it get
  // 10 s more.
  void ExpireLines(uint32_t now);
  bool OldestLineExpired(uint32_t now) const;
  // The newest lines that fit `maximum` wrapped lines of the widget's font and width, oldest first,
  // joined by line feeds, in the log's composed buffer (valid until the next composing); remembers the
  // widget.
  const std::string& ComposeVisibleText(int maximum, const textWidget* widget);
  // A screen's draw: stamps and expires unless paused, then composes into the widget when the log
  // changed or the widget is another than last time, and clears the changed flag. True when it composed.
  bool RefreshWidget(textWidget* widget, int maximum, uint32_t now);
  // Whether the widget's text must be composed again.
  bool NeedsComposing(const textWidget* widget) const { return changed || widget != lastWidget; }
  void Pause(uint32_t now);
  void ResumeAfterPause(uint32_t now);
  bool Paused() const { return paused; }
  void Clear();

  int Count() const { return count; }
  // The newest line the view shows (-1 before the first line): the lobby's scroll bar moves it.
  int NewestVisible() const { return newestVisible; }
  // The view ends at the line (a line outside the log: the newest); the log is to be composed again.
  void ScrollTo(int line);
  // Line i, 0 the oldest held.
  const char* Line(int i) const;
  bool changed = true;
  bool expired = false;

 private:
  struct Line_ {
    char text[CHAT_LOG_LINE_CHARS + 1] = {};
    uint32_t stamp = 0;
    bool stamped = false;
    bool system = false;
  };
  void Add(const char* text, bool system);
  void AddSystem(const char* text);
  Line_& At(int i) { return lines[(head + i) % CHAT_LOG_LINES]; }
  const Line_& At(int i) const { return lines[(head + i) % CHAT_LOG_LINES]; }

  std::unique_ptr<Line_[]> lines;
  std::string composed;
  int head = 0;
  int count = 0;
  int newestVisible = -1;
  bool paused = false;
  uint32_t pauseStart = 0;
  const textWidget* lastWidget = nullptr;
};

extern ChatLog gChatLog;

// Whether the adventure map is the screen in front and its messages are not deferred (a timer line is
// then shown to the end). Installed by the adventure map; null: no.
extern bool (*gChatLogMapInFront)();
// The log's sounds, in the order of the main driver's samples: a chat line, a player left, a system
// notice, the turn timer, a player joined.
enum ChatLogSound : int { CHAT_SOUND_CHAT = 0, CHAT_SOUND_LEFT, CHAT_SOUND_SYSTEM, CHAT_SOUND_TIMER, CHAT_SOUND_JOINED };
// Plays a log sound unless one still sounds (the chat sample when the kind's own is missing). Null:
// silence. Installed at start by the main driver.
extern void (*gChatLogSound)(int sound);
