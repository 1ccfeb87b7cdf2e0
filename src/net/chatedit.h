// The chat lines: `CChatEdit` is a text entry whose Enter sends its text (to everybody, target 127) and
// whose Escape drops a typed text; `CGameChatEdit` is the closed-until-opened line of a game screen that
// Tab opens and a sent or dropped line closes. What a finished line does is the derived class's SendText.
// SubmitChatText shows a line in the chat log and sends it to the peers; a cheat's line unlocks its store
// achievement (unlock_achievement).
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"

#include "shell/textentry.h"

// Everybody, as a chat target.
constexpr int32_t CHAT_TARGET_ALL = 127;
constexpr int32_t CHAT_KEY_TAB = 9;

class CChatEdit : public textEntryWidget {
 public:
  using textEntryWidget::textEntryWidget;

  // Enter submits to everybody; Escape with a text cancels it (without one the key goes to the entry's
  // own editing, and from there to the window); other keys edit the line.
  int HandleKey(EventMessage& msg) override;
  // The entry drawn and its screen rectangle updated.
  virtual void Redraw();
  // The text, when there is one, to everybody or to one player; then the line is emptied. Answers 1.
  int SubmitToAll();
  int SubmitToPlayer(int32_t player);
  // Drops the typed text.
  virtual int Cancel();
  bool HasText() const { return !text.empty(); }
  bool IsActive() const { return active; }
  // What a finished line does; the base submits it and empties the line.
  virtual void SendText(const char* line, int32_t target);
};

class CGameChatEdit : public CChatEdit {
 public:
  using CChatEdit::CChatEdit;

  // Tab opens the closed line (every other key is left to the window); an open line edits as a chat line,
  // and keeps every key: Escape on an empty open line does nothing.
  int HandleKey(EventMessage& msg) override;
  // Closed, emptied and unfocused. Answers 1.
  int Cancel() override;
  // Shown, emptied, focused and active.
  virtual void Open();
  // Emptied, inactive, hidden; the focus given back.
  virtual void Close();
  bool IsOpen() const;
};

// Shows the line as the local player's in the chat log and, in a network game, sends it as chat (1004) to
// the target (0..7, or 127 for everybody). A private line is echoed as "name: (to:target) text" and goes
// out as "(private) text"; the ping word (general text 73) pings instead (1072 carrying the tick).
void SubmitChatText(const char* text, int32_t target);
// General text lines of the chat.
constexpr int CHAT_PING_WORD_TEXT = 73;
constexpr int CHAT_PING_PLAYER_TEXT = 74;
constexpr int CHAT_PING_ALL_TEXT = 75;
constexpr int CHAT_PRIVATE_TEXT = 474;
constexpr int CHAT_TO_TEXT = 475;

