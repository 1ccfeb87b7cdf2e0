// The battle's chat line: a game chat line over the status line of the command bar. Tab opens it (the
// status line hides and takes no texts meanwhile), Enter sends it to the other players, Escape closes
// it. Outside network and hot-seat games a finished line is first compared with the battle's three
// cheat codes, held only in the chat lines' scrambled form; a match acts on the battle and is sent as
// the cheat line of the general texts instead of what was typed.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "net/chatedit.h"

constexpr int32_t COMBAT_ID_CHAT = 2011;
constexpr int32_t COMBAT_CHAT_MAX_CHARS = 127;
constexpr int COMBAT_CHEAT_CODE_COUNT = 3;

// The battle code (1..3) whose scrambled form the typed text matches, ignoring case; 0 for none.
int MatchCombatCheatCode(const char* typed);
// The check of a finished line: a matching code acts (the third only when the side to act has a hero)
// and then replaces the text by the cheat line, logs, unlocks the achievement and marks the game. True
// when the text was replaced.
bool CheckCombatCheatCode(std::string& text);

class CCombatChatEdit : public CGameChatEdit {
 public:
  // At (214, 563) of the battle window, 400 x 32, "smalfont.fnt" colour 4 over "cRollovr.pcx"; closed.
  CCombatChatEdit();

  // Closed: only Tab (which opens the line) is taken. Open: Enter sends, Escape closes, other keys edit.
  int HandleKey(EventMessage& msg) override;
  // The cheat check (outside network and hot-seat games), the text submitted, the line closed and the
  // status line back.
  void SendText(const char* line, int32_t target) override;
  // Closes without sending. Answers 1.
  int Cancel() override;
  // Draws an open line and puts it on the screen.
  void Redraw() override;

  uint8_t open = 0;

 private:
  void CloseLine(bool drawLine);
};

// The entry points of the battle's input: every key of a shown battle goes here first (1 when the chat
// line took it); a chat line received from another player (1004) goes to the chat log and the
// battlefield's overlay.
int HandleCombatChatKey(EventMessage& msg);
void ReceiveCombatChat(const char* text, int fromPlayer);
