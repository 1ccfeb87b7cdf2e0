#include "net/chatedit.h"

#include <bitset>
#include <cstring>
#include <vector>

#include "game/game.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "shell/herowindow.h"
#include "shell/manager.h"
#include "shell/vorlix.h"

namespace {

constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kAchievementCount = 64;

std::bitset<kAchievementCount> gUnlockedAchievements;

}  // namespace

int CChatEdit::HandleKey(EventMessage& msg) {
  if (!active) return MSG_NOT_HANDLED;
  if (msg.subtype == kKeyReturn) {
    SubmitToAll();
    return MSG_HANDLED;
  }
  if (msg.subtype == kKeyEscape) {
    if (text.empty()) return MSG_NOT_HANDLED;
    SetText("");
    RedrawIfVisible();
    return MSG_HANDLED;
  }
  return textEntryWidget::HandleKey(msg);
}

void CChatEdit::SubmitToAll() {
  SubmitToPlayer(CHAT_TARGET_ALL);
}

void CChatEdit::SubmitToPlayer(int32_t player) {
  // The line is copied first: sending may empty or close this entry.
  const std::string line = text;
  SendText(line.c_str(), player);
}

void CChatEdit::SendText(const char* line, int32_t target) {
  if (line && *line) SubmitChatText(line, target);
  SetText("");
  RedrawIfVisible();
}

int CGameChatEdit::HandleKey(EventMessage& msg) {
  if (!IsOpen()) {
    if (msg.subtype != CHAT_KEY_TAB) return MSG_NOT_HANDLED;
    Open();
    return MSG_HANDLED;
  }
  if (msg.subtype == kKeyEscape && text.empty()) {
    Close();
    return MSG_HANDLED;
  }
  return CChatEdit::HandleKey(msg);
}

bool CGameChatEdit::IsOpen() const {
  return (flags & WIDGET_DRAWN) != 0;
}

void CGameChatEdit::Open() {
  SetText("");
  flags = static_cast<uint16_t>(flags | WIDGET_DRAWN);
  SetVisible(true);
  if (parent)
    parent->SetFocusWidget(id);
  else
    SetActive(true);
  RedrawIfVisible();
}

void CGameChatEdit::Close() {
  SetText("");
  if (parent && parent->focusId == id) parent->SetFocusWidget(-1);
  if (active) SetActive(false);
  textEntryWidget::SetVisible(false);
  flags = static_cast<uint16_t>(flags & ~WIDGET_DRAWN);
  if (parent) parent->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void SubmitChatText(const char* text, int32_t target) {
  if (!text) return;
  ShowChatMessage(text, gLocalPlayerIndex);
  if (!gNetworkGame) return;
  std::vector<uint8_t> message = NetMsg::InitChat(text);
  if (target == CHAT_TARGET_ALL)
    SendNetMsgToAllPeers(message);
  else
    SendNetMsgToPlayer(message, target);
}

bool unlock_achievement(int32_t id) {
  if (id < 0 || id >= kAchievementCount) return false;
  if (gUnlockedAchievements.test(static_cast<size_t>(id))) return true;
  gUnlockedAchievements.set(static_cast<size_t>(id));
  vorlix_logMessage(3, "unlock_achievement : %d\n", id);
  return true;
}

bool IsAchievementUnlocked(int32_t id) {
  return id >= 0 && id < kAchievementCount && gUnlockedAchievements.test(static_cast<size_t>(id));
}

void ResetAchievementsForTests() {
  gUnlockedAchievements.reset();
}
