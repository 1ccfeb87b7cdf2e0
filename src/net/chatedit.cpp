/*
 * Turns key presses into chat lines, and finished lines into log entries and network messages. A
 * key reaches HandleKey; Enter leads through SubmitToAll and SubmitToPlayer to the virtual
 * SendText, which calls SubmitChatText and empties the entry. CGameChatEdit puts an open and a
 * closed state in front of that path and keeps the state in the widget's WIDGET_DRAWN flag.
 * SubmitChatText needs no entry: it works from the player table, the chat log and the network
 * globals.
 */
#include "net/chatedit.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "base/byte_reader.h"
#include "game/game.h"
#include "net/chatlog.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "shell/herowindow.h"
#include "shell/keycodes.h"
#include "shell/manager.h"
#include "shell/vorlix.h"

namespace {

}  // namespace

int CChatEdit::HandleKey(EventMessage& msg) {
  if (!active) return MSG_NOT_HANDLED;
  if (msg.subtype == kKeyReturn) return SubmitToAll();
  if (msg.subtype == kKeyEscape && HasText()) return Cancel();
  const int answer = textEntryWidget::HandleKey(msg);
  Redraw();
  return answer;
}

void CChatEdit::Redraw() {
  RedrawIfVisible();
}

int CChatEdit::SubmitToAll() {
  return SubmitToPlayer(CHAT_TARGET_ALL);
}

int CChatEdit::SubmitToPlayer(int32_t player) {
  // The line is copied first: sending may empty or close this entry.
  const std::string line = text;
  SendText(line.c_str(), player);
  return MSG_HANDLED;
}

int CChatEdit::Cancel() {
  SetText("");
  Redraw();
  return MSG_HANDLED;
}

// A null or empty line sends nothing, but the entry is still emptied and drawn.
void CChatEdit::SendText(const char* line, int32_t target) {
  if (line && *line) SubmitChatText(line, target);
  SetText("");
  Redraw();
}

int CGameChatEdit::HandleKey(EventMessage& msg) {
  if (!IsOpen()) {
    if (msg.subtype != CHAT_KEY_TAB) return MSG_NOT_HANDLED;
    Open();
    return MSG_HANDLED;
  }
  if (msg.subtype == kKeyEscape && !HasText()) {
    Redraw();
    return MSG_HANDLED;
  }
  return CChatEdit::HandleKey(msg);
}

int CGameChatEdit::Cancel() {
  Close();
  return MSG_HANDLED;
}

bool CGameChatEdit::IsOpen() const {
  return (flags & WIDGET_DRAWN) != 0;
}

void CGameChatEdit::Open() {
  SetText("");
  // The drawn flag is set before the focus moves, so IsOpen already answers true to whatever the
  // focus change calls.
  flags = static_cast<uint16_t>(flags | WIDGET_DRAWN);
  SetVisible(true);
  if (parent)
    parent->SetFocusWidget(id);
  else
    SetActive(true);
  Redraw();
}

void CGameChatEdit::Close() {
  SetText("");
  // Only a focus this line holds is given up; one that has moved to another widget stays there.
  if (parent && parent->focusId == id) parent->SetFocusWidget(-1);
  if (active) SetActive(false);
  textEntryWidget::SetVisible(false);
  flags = static_cast<uint16_t>(flags & ~WIDGET_DRAWN);
  // Comes after the drawn flag is cleared, so the parent's widgets are drawn without the line.
  if (parent) parent->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

namespace {

std::string PlayerName(int player) {
  const char* name = gpGame ? gpGame->GetPlayerName(player) : nullptr;
  return name ? name : "";
}

std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}

// The ping word: the round trip comes back as a line from each machine that answers.
void Ping(int32_t target) {
  if (target == CHAT_TARGET_ALL)
    PrintSystemMessage(Text(CHAT_PING_ALL_TEXT).c_str());
  else
    PrintSystemMessage(FormatGeneralText(CHAT_PING_PLAYER_TEXT, {PlayerName(target)}).c_str());
  if (!gNetworkGame) return;
  std::vector<uint8_t> tick(4, 0);
  PutU32At(tick, 0, vorlix_getTicks());
  std::vector<uint8_t> ping = BuildNetMsg(NET_MSG_PING, tick);
  if (target == CHAT_TARGET_ALL)
    SendNetMsgToAllPeers(ping);
  else
    SendNetMsgToPlayer(ping, target);
}

}  // namespace

void SubmitChatText(const char* text, int32_t target) {
  // The target indexes the player table further down, so anything but a seat or 127 is turned away
  // first.
  if (!text || (target != CHAT_TARGET_ALL && !IsPlayerIndex(target))) return;
  const std::string pingWord = Text(CHAT_PING_WORD_TEXT);
  // Case is ignored. An empty ping word is passed over, since it would otherwise match an empty
  // line and ping.
  if (!pingWord.empty() && strcasecmp(text, pingWord.c_str()) == 0) {
    Ping(target);
    return;
  }
  const int local = gpGame ? gpGame->GetLocalPlayer() : gLocalPlayerIndex;
  const std::string name = PlayerName(local);
  std::string sent = text;
  if (target == CHAT_TARGET_ALL) {
    // Shown here as every other machine shows it.
    ShowChatMessage(text, local);
  } else {
    // Only a person's seat shows its name; a computer's stays unknown.
    const std::string to = gpGame && gpGame->IsHumanSeat(target) ? std::string(gpGame->players[target].name) : "???";
    gChatLog.AddLine((name + ": (" + Text(CHAT_TO_TEXT) + ":" + to + ") " + text).c_str());
    sent = "(" + Text(CHAT_PRIVATE_TEXT) + ") " + text;
  }
  if (!gNetworkGame || !gpRemoteSession) return;
  std::vector<uint8_t> message = NetMsg::InitChat(sent.c_str());
  if (target == CHAT_TARGET_ALL) {
    SendNetMsgToAllPeers(message);
  } else if (gpGame && gpGame->players[target].peerId != 0) {
    // A seat with peer id 0 has no machine to send to: its private line is only echoed here.
    SendNetMsgToNetId(message, static_cast<int32_t>(gpGame->players[target].peerId));
  }
}

