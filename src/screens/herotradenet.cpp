// The network side of the hero trade: the three trade messages, the trade's handler of received
// messages, sending updates, passing control and applying the other side's updates.
//
// What the other machine sends is applied only when it comes from the owner of the hero this side does
// not own, and an update or a control hand-over only while this side does not hold control (only the
// controlling side acts). An update names both trading heroes by the ids inside their images and must be
// the whole 2264 bytes with both images passing their checks; anything else is dropped and logged once.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adventure/advmgr.h"
#include "base/byte_reader.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netcompress.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "screens/herotrade.h"
#include "shell/vorlix.h"

namespace {

constexpr size_t kHero0At = NET_MSG_HEADER_SIZE;
constexpr size_t kHero1At = NET_MSG_HEADER_SIZE + HERO_IMAGE_SIZE;

std::vector<uint8_t> Unsent(int32_t id, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> message = BuildNetMsg(id, payload);
  // Nobody has sent it yet: the from-player reads -1 until the sender's fields are filled.
  for (size_t i = 0; i < 4; ++i) message[i] = 0xFF;
  return message;
}

// Each kind of refusal is said once.
bool DropOnce(const std::vector<uint8_t>& message, const std::string& reason) {
  static std::set<std::string> said;
  if (said.insert(reason).second) DropPeerMessage(message, reason);
  return false;
}

// The network id of the other hero's owner: 0 when his record holds none (nothing is sent then), -1 for
// player 127 (everybody).
int32_t OtherMachine(const swapManager& trade) {
  const type_hero* other = trade.heroes[trade.GetOtherHero()];
  if (!other || !gpGame) return 0;
  if (other->owner == 127) return -1;
  if (!IsPlayerIndex(other->owner)) return 0;
  return static_cast<int32_t>(gpGame->players[other->owner].peerId);
}

bool SendToOther(const swapManager& trade, std::vector<uint8_t>& message) {
  const int32_t destination = OtherMachine(trade);
  if (destination == 0) return false;
  return SendNetMsgToNetId(message, destination);
}

// The sender speaks for the owner of the hero this side does not own.
bool FromOtherOwner(const swapManager& trade, const PeerSender& sender) {
  const type_hero* other = trade.heroes[trade.GetOtherHero()];
  return other && sender.player == other->owner;
}

}  // namespace

namespace NetMsg {

std::vector<uint8_t> InitTradeClosed() {
  return Unsent(NET_MSG_TRADE_CLOSED, {});
}

std::vector<uint8_t> InitTradeUpdate(const type_hero& hero0, const type_hero& hero1) {
  std::string images;
  hero0.WriteImage(images);
  hero1.WriteImage(images);
  return Unsent(NET_MSG_TRADE_UPDATE, std::vector<uint8_t>(images.begin(), images.end()));
}

std::vector<uint8_t> InitTradeControlPassed() {
  return Unsent(NET_MSG_TRADE_CONTROL, {});
}

}  // namespace NetMsg

void swapManager::SendHeroUpdate() {
  if (!gNetworkGame || !networkTrade || !holdsControl) return;
  if (tradeHandler && !tradeHandler->held.empty()) return;
  std::vector<uint8_t> message = NetMsg::InitTradeUpdate(*heroes[0], *heroes[1]);
  const int32_t destination = OtherMachine(*this);
  if (destination == 0) return;
  if (gNetSendTap) gNetSendTap(message);
  FillNetMsgSender(message);
  std::vector<uint8_t> compressed = CompressNetMsg(message);
  SendNetPacket(compressed.empty() ? message : compressed, destination);
}

void swapManager::PassControl() {
  if (!networkTrade || !holdsControl) return;
  holdsControl = 0;
  if (window) window->UpdateControlArrows();
  RedrawWindow();
  std::vector<uint8_t> message = NetMsg::InitTradeControlPassed();
  SendToOther(*this, message);
}

void swapManager::SendTradeClosed() {
  std::vector<uint8_t> message = NetMsg::InitTradeClosed();
  SendToOther(*this, message);
}

bool swapManager::ApplyRemoteHeroUpdate(const std::vector<uint8_t>& message) {
  if (message.size() != TRADE_UPDATE_MSG_SIZE)
    return DropOnce(message, "a trade update that is not 2264 bytes");
  const type_record_bounds bounds = advManager::RecordBounds();
  type_hero first = *heroes[0], second = *heroes[1];
  ByteReader reader(message.data() + kHero0At, 2 * HERO_IMAGE_SIZE);
  if (!first.ReadImage(reader, bounds) || !second.ReadImage(reader, bounds))
    return DropOnce(message, "a trade update whose hero image does not read: " + reader.Error());
  type_hero* a = gpGame ? gpGame->GetHero(first.id) : nullptr;
  type_hero* b = gpGame ? gpGame->GetHero(second.id) : nullptr;
  const bool pair =
      a && b && a != b && (a == heroes[0] || a == heroes[1]) && (b == heroes[0] || b == heroes[1]);
  if (!pair) return DropOnce(message, "a trade update for heroes that are not trading");
  *a = first;
  *b = second;
  if (tradeHandler && tradeHandler->deferring) return true;
  RefreshBackpack(0);
  RefreshBackpack(1);
  RefreshAll();
  RedrawWindow();
  return true;
}

int CSwapMgrNetMsgHandler::HandleMsg(std::vector<uint8_t> message) {
  swapManager* trade = trade_;
  PeerSender sender;
  std::string why;
  if (!IdentifyPeer(message, sender, &why)) {
    DropPeerMessage(message, why);
    return 0;
  }
  switch (sender.id) {
    case NET_MSG_CHAT:
      ShowChatMessage(ChatMessageText(message).c_str(), sender.player);
      return 0;
    case NET_MSG_PLAYER_LEFT: {
      if (deferring) {
        Hold(std::move(message));
        return 0;
      }
      int32_t networkId = 0;
      if (!AcceptPlayerLeft(message, networkId)) return 0;
      const int player = gpGame ? gpGame->FindPlayerByPeer(static_cast<uint32_t>(networkId)) : -1;
      if (trade && player >= 0 && trade->heroes[trade->GetOtherHero()]->owner == player) tradeEnded = 1;
      HandlePlayerDrop(networkId);
      return 0;
    }
    default:
      break;
  }
  if (sender.id != NET_MSG_TRADE_CLOSED && sender.id != NET_MSG_TRADE_UPDATE &&
      sender.id != NET_MSG_TRADE_CONTROL) {
    HandleDefault(message);
    return 0;
  }
  if (!trade || !trade->networkTrade || !FromOtherOwner(*trade, sender)) {
    DropOnce(message, "a trade message from a player who does not trade here");
    return 0;
  }
  if (sender.id == NET_MSG_TRADE_CLOSED) {
    if (deferring)
      Hold(std::move(message));
    else
      tradeEnded = 1;
    return 0;
  }
  if (trade->holdsControl) {
    DropOnce(message, "a trade message from the side that does not hold control");
    return 0;
  }
  if (sender.id == NET_MSG_TRADE_UPDATE) {
    trade->ApplyRemoteHeroUpdate(message);
    return 0;
  }
  trade->holdsControl = 1;
  if (trade->window) trade->window->UpdateControlArrows();
  trade->RedrawWindow();
  return 0;
}
