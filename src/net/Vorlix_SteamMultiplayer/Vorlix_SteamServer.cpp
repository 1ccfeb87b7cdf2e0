/*
 * Runs the server side of a hosted game on the Steam platform. start() brings the platform server
 * up, receivePackets() feeds waiting datagrams to handle(), and update() runs callbacks, publishes
 * the server's details and drops silent players. A joining client first takes a slot in pending_
 * while its ticket is checked; the platform's answer arrives in OnStoreEvent, and a good one moves
 * the slot to players_. The index there is the player's number in the messages to clients.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"

#include <cinttypes>
#include <cstdio>

#include "base/log.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "platform/ticks.h"

namespace {
constexpr int kLog = LOG_PORT | LOG_PUBLISHER;
// The same character, 250, that separates the parts of a game name in the invitations.
constexpr char kTagSeparator = static_cast<char>(0xFA);
}  // namespace

Vorlix__SteamServer::Vorlix__SteamServer(StorePlatform& platform, Vorlix__SteamClient* client)
    : platform_(platform), client_(client) {
  platform_.Register(this, true);
}

// The order matters: players are told first, then given time, and only then are the sessions
// closed and the platform server shut down. If start() did not succeed, that whole part is
// skipped.
Vorlix__SteamServer::~Vorlix__SteamServer() {
  if (started_) {
    platform_.EnableHeartbeats(false);
    const auto exiting = StoreMsgExiting(gameGoesOn != 0);
    for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER; ++p)
      if (players_[p].inUse) sendToPlayer(p, exiting.data(), static_cast<uint32_t>(exiting.size()));
    // Gives the exit messages just handed to the platform time to leave before their sessions are
    // closed.
    for (uint32_t waited = 0; waited < STEAM_SERVER_EXIT_WAIT_MS; waited += 10) vorlix_sleep(10);
    for (Slot& slot : players_) {
      if (slot.inUse) vorlix_closeServerP2PSession(platform_, slot.id);
      slot = Slot();
    }
    platform_.LogOff();
    platform_.GameServerShutdown();
  }
  // Gives back the reference that start() took or, for the server's own configuration, the one it
  // was created with.
  if (configuration_) configuration_->release();
  configuration_ = nullptr;
  platform_.Unregister(this);
}

void Vorlix__SteamServer::clearSlots() {
  for (Slot& slot : players_) slot = Slot();
  for (Slot& slot : pending_) slot = Slot();
  playerCount_ = 0;
}

bool Vorlix__SteamServer::start() {
  __ServerConf* configuration = client_ ? client_->configuration() : nullptr;
  if (configuration) {
    // The client keeps using this object, so the server needs a reference of its own. The
    // configuration created below already starts with one.
    configuration->addRef();
    configuration_ = configuration;
  } else {
    configuration_ = new __ServerConf(1, "", nullptr);
  }
  if (!platform_.GameServerInit(0, STEAM_SERVER_PLATFORM_PORT, STEAM_SERVER_GAME_PORT,
                                STEAM_SERVER_QUERY_PORT, STEAM_SERVER_MODE, STEAM_SERVER_VERSION)) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Failed to initialize server.\n");
    return false;
  }
  if (!platform_.HasGameServer()) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Server interface is invalid.\n");
    // started_ is still false here, so the destructor would not undo the initialization.
    platform_.GameServerShutdown();
    return false;
  }
  started_ = true;
  platform_.SetServerDetail("moddir", STEAM_SERVER_MOD_DIR);
  platform_.SetServerDetail("product", STEAM_SERVER_PRODUCT);
  platform_.SetServerDetail("description", STEAM_SERVER_DESCRIPTION);
  // The outcome arrives later as an event that sets loggedOn_, so a true result from start() does
  // not mean that the server is logged on.
  platform_.LogOnAnonymous();
  platform_.EnableHeartbeats(true);
  clearSlots();
  return true;
}

// A failed send is only logged and reported. The player keeps the slot until it leaves, times out
// or the platform reports the connection as failed.
bool Vorlix__SteamServer::sendToPlayer(uint32_t position, const void* bytes, uint32_t count) {
  if (position >= MAX_PLAYERS_PER_SERVER) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Trying to send data to a player that doesn't exist (#%d).\n",
                      static_cast<int>(position));
    return false;
  }
  const Slot& slot = players_[position];
  if (!StoreIdIsValid(slot.id) ||
      !platform_.SendP2PPacket(STORE_NET_SERVER, slot.id, static_cast<const uint8_t*>(bytes), count, true)) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Failed sending data to client #%d.\n",
                      static_cast<int>(position));
    return false;
  }
  return true;
}

void Vorlix__SteamServer::receivePackets() {
  uint32_t size = 0;
  while (platform_.IsP2PPacketAvailable(STORE_NET_SERVER, &size)) {
    // At least one byte, so that an empty packet still has a buffer to be read into; handle() then
    // rejects it as too short.
    std::vector<uint8_t> data(size ? size : 1);
    uint32_t got = 0;
    CSteamID from = 0;
    // Stops at a failed read, since the same packet could otherwise be reported as available over
    // and over.
    if (!platform_.ReadP2PPacket(STORE_NET_SERVER, data.data(), static_cast<uint32_t>(data.size()), &got,
                                 &from))
      break;
    // The reported count is capped at the buffer's size, so handle() cannot read past it.
    handle(from, data.data(), std::min<uint32_t>(got, static_cast<uint32_t>(data.size())));
  }
}

// The first four bytes give the type. Beyond them, each case that reads further fields checks the
// size first.
void Vorlix__SteamServer::handle(CSteamID sender, const uint8_t* bytes, uint32_t size) {
  if (size < 4) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Got garbage on server socket, too few data.\n");
    return;
  }
  const uint32_t type = StoreGetU32(bytes);
  const uint32_t now = vorlix_getTicks();
  switch (type) {
    case k_EMsgClientConnect: {
      const auto info =
          StoreMsgServerInfo(platform_.GameServerSteamID(), platform_.BSecure(), serverName_.c_str());
      platform_.SendP2PPacket(STORE_NET_SERVER, sender, info.data(), static_cast<uint32_t>(info.size()),
                              true);
      break;
    }
    case k_EMsgClientAuth:
      if (size != STORE_MSG_AUTH_SIZE) {
        vorlix_logMessage(kLog, "[STEAM_SERVER] Bad connection attempt msg.\n");
        break;
      }
      // The ticket's length is passed on as received; onAuthRequest compares it with the room for
      // a ticket.
      onAuthRequest(sender, bytes + 8, StoreGetU32(bytes + 4));
      break;
    case k_EMsgClientLocalUpdate: {
      if (size < STORE_MSG_UPDATE_HEAD) {
        vorlix_logMessage(kLog, "[STEAM_SERVER] Bad client update msg.\n");
        break;
      }
      // This length is compared with what follows the head instead of being added to the head's
      // size: a length of 0xFFFFFFFF would wrap the sum to a small number. The size check above
      // keeps the subtraction from wrapping.
      const uint32_t length = StoreGetU32(bytes + 4);
      int from = -1;
      for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER && from < 0; ++p)
        if (players_[p].inUse && players_[p].id == sender) from = static_cast<int>(p);
      // Relayed only for an admitted player speaking for itself, and never beyond the datagram.
      if (length > size - STORE_MSG_UPDATE_HEAD || StoreGetU64(bytes + 16) != sender || from < 0) {
        vorlix_logMessage(kLog, "[STEAM_SERVER] Dropped a ClientLocalUpdate that is not its sender's own.\n");
        break;
      }
      vorlix_logMessage(kLog, "[STEAM_SERVER] Received ClientLocalUpdate.\n");
      // -1 addresses everyone except the sender. With destination 2 and a message from player 0,
      // player 0 only has its time renewed and player 2 alone gets the data.
      const int32_t destination = static_cast<int32_t>(StoreGetU32(bytes + 12));
      for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER; ++p) {
        if (static_cast<int>(p) == from) {
          players_[p].time = now;
        } else if (players_[p].inUse && (destination == -1 || destination == static_cast<int32_t>(p))) {
          vorlix_logMessage(kLog, "[STEAM_SERVER] Sending ClientLocalUpdate to player #%d\n",
                            static_cast<int>(p));
          // Sends the head and the stated length, so extra bytes at the end of the datagram are
          // not relayed.
          sendToPlayer(p, bytes, STORE_MSG_UPDATE_HEAD + length);
        }
      }
      break;
    }
    case k_EMsgClientLeaving: {
      if (size != STORE_MSG_TYPE_ONLY_SIZE) {
        vorlix_logMessage(kLog, "[STEAM_SERVER] Bad leaving server msg\n");
        break;
      }
      for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER; ++p)
        if (players_[p].inUse && players_[p].id == sender) return removePlayer(p);
      for (Slot& slot : pending_) {
        if (!slot.inUse || slot.id != sender) continue;
        // A pending client was never announced to the players, so ending its authentication needs
        // no notice to them.
        platform_.SendUserDisconnect(sender);
        slot = Slot();
        return;
      }
      vorlix_logMessage(
          kLog, "[STEAM_SERVER] Got a client leaving server msg, but couldn't find a matching client\n");
      break;
    }
    case k_EMsgClientPing: {
      // The reply goes to whoever asked, admitted or not, but only an admitted player's time is
      // renewed below. A player with nothing to send stays connected this way.
      const auto reply = StoreMsgTypeOnly(k_EMsgServerPingReply);
      platform_.SendP2PPacket(STORE_NET_SERVER, sender, reply.data(), static_cast<uint32_t>(reply.size()),
                              false);
      for (Slot& slot : players_)
        if (slot.inUse && slot.id == sender) slot.time = now;
      break;
    }
    default:
      vorlix_logMessage(kLog, "[STEAM_SERVER] Received an invalid message %x\n", type);
      break;
  }
}

void Vorlix__SteamServer::onAuthRequest(CSteamID sender, const uint8_t* ticket, uint32_t length) {
  for (const Slot& slot : players_)
    if (slot.inUse && slot.id == sender) return;
  // A second request while the first is checked would take a second slot for one player.
  for (const Slot& slot : pending_)
    if (slot.inUse && slot.id == sender) return;
  int inUse = 0;
  int freePending = -1;
  for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER; ++p) {
    // Pending clients count as well, so each one has a place reserved among the players. With room
    // for 4, three players and one pending client leave none for a fifth.
    inUse += players_[p].inUse + pending_[p].inUse;
    if (!pending_[p].inUse && freePending < 0) freePending = static_cast<int>(p);
  }
  bool refused = true;
  // The length comes from the wire: one beyond the ticket's field is refused like a bad ticket.
  if (inUse < MAX_PLAYERS_PER_SERVER && freePending >= 0 && length <= STORE_TICKET_ROOM) {
    Slot& slot = pending_[freePending];
    slot.time = vorlix_getTicks();
    if (platform_.BeginAuthSession(ticket, length, sender) == STORE_RESULT_OK) {
      // The slot is taken only after the platform has accepted the ticket for checking; on failure
      // it stays free for the next request. The final verdict follows as an event.
      slot.inUse = 1;
      slot.id = sender;
      refused = false;
    }
  }
  if (refused) {
    const auto message = StoreMsgTypeOnly(k_EMsgServerRefused);
    platform_.SendP2PPacket(STORE_NET_SERVER, sender, message.data(), static_cast<uint32_t>(message.size()),
                            true);
  }
}

void Vorlix__SteamServer::onAuthCompleted(bool success, uint32_t pending) {
  // OnStoreEvent passes MAX_PLAYERS_PER_SERVER when no pending client matches, and that case ends
  // here.
  if (pending >= MAX_PLAYERS_PER_SERVER || !pending_[pending].inUse) {
    vorlix_logMessage(
        kLog, "[STEAM_SERVER] Received <Auth Completed> callback for a client who is not pending (#%d).\n",
        static_cast<int>(pending));
    return;
  }
  Slot& waiting = pending_[pending];
  if (!success) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Auth failed for player #%d.\n", static_cast<int>(pending));
    // The session was begun in onAuthRequest and must be ended here. The id is needed for this and
    // for the refusal, so the slot is cleared last.
    platform_.EndAuthSession(waiting.id);
    const auto message = StoreMsgTypeOnly(k_EMsgServerRefused);
    platform_.SendP2PPacket(STORE_NET_SERVER, waiting.id, message.data(),
                            static_cast<uint32_t>(message.size()), true);
    waiting = Slot();
    return;
  }
  uint32_t p = 0;
  while (p < MAX_PLAYERS_PER_SERVER && players_[p].inUse) ++p;
  // Not reached as long as onAuthRequest keeps players and pending clients together within the
  // limit: one pending client then means at least one free position.
  if (p == MAX_PLAYERS_PER_SERVER) return;
  players_[p] = waiting;
  // The timeout starts at admission, so the time spent on checking the ticket does not count
  // against the player.
  players_[p].time = vorlix_getTicks();
  waiting = Slot();
  const CSteamID self = platform_.GameServerSteamID();
  const CSteamID newcomer = players_[p].id;
  // Introduces both sides to each other. When player 1 joins player 0, player 0 hears of 1, then 1
  // hears of 0 and finally of itself; the acceptance with its position is sent after these
  // notices.
  for (uint32_t j = 0; j < MAX_PLAYERS_PER_SERVER; ++j) {
    if (!players_[j].inUse || !StoreIdIsValid(players_[j].id)) continue;
    if (j != p) {
      const auto notice = StoreMsgStatus(k_EClientJoined, newcomer, self, p);
      vorlix_logMessage(kLog, "[STEAM_SERVER] Notifying Player #%d of incoming Player(#%d).\n",
                        static_cast<int>(j), static_cast<int>(p));
      sendToPlayer(j, notice.data(), static_cast<uint32_t>(notice.size()));
    }
    const auto present = StoreMsgStatus(k_EClientJoined, players_[j].id, self, j);
    vorlix_logMessage(kLog, "[STEAM_SERVER] Notifying new Player(#%d) about already present Player #%d.\n",
                      static_cast<int>(p), static_cast<int>(j));
    sendToPlayer(p, present.data(), static_cast<uint32_t>(present.size()));
  }
  const auto accepted = StoreMsgAccepted(p);
  sendToPlayer(p, accepted.data(), static_cast<uint32_t>(accepted.size()));
  vorlix_logMessage(kLog, "[STEAM_SERVER] Auth success for player #%d.\n", static_cast<int>(p));
}

// Also serves timeouts and failed connections, so it cannot count on the client still answering.
// The leaving player gets no notice itself. playerCount_ changes only at the next update().
void Vorlix__SteamServer::removePlayer(uint32_t position) {
  if (position >= MAX_PLAYERS_PER_SERVER) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Can't remove player from server: invalid player ID (#%d).\n",
                      static_cast<int>(position));
    return;
  }
  Slot& slot = players_[position];
  if (!slot.inUse) {
    vorlix_logMessage(kLog, "[STEAM_SERVER] Can't remove player from server: player #%d doesn't exist.\n",
                      static_cast<int>(position));
    return;
  }
  vorlix_logMessage(kLog, "[STEAM_SERVER] Removing player #%d from server.\n", static_cast<int>(position));
  platform_.EndAuthSession(slot.id);
  vorlix_closeServerP2PSession(platform_, slot.id);
  const auto notice = StoreMsgStatus(k_EClientLeft, slot.id, platform_.GameServerSteamID(), position);
  for (uint32_t j = 0; j < MAX_PLAYERS_PER_SERVER; ++j) {
    if (j == position || !players_[j].inUse || !StoreIdIsValid(players_[j].id)) continue;
    vorlix_logMessage(kLog, "[STEAM_SERVER] Notifying Player #%d of leaving Player(#%d).\n",
                      static_cast<int>(j), static_cast<int>(position));
    sendToPlayer(j, notice.data(), static_cast<uint32_t>(notice.size()));
  }
  // Cleared last, because the session calls and the notice above still read the id through this
  // reference.
  slot = Slot();
}

void Vorlix__SteamServer::update() {
  platform_.GameServerRunCallbacks();
  // Runs before the timeouts below, so a player dropped in this pass disappears from the published
  // count with the next one.
  updateServerDetails();
  // Read after the callbacks: a slot time set during them could be later than an earlier reading,
  // and the unsigned difference would wrap to a huge value and drop the player at once.
  const uint32_t now = vorlix_getTicks();
  uint32_t count = 0;
  // The host's own client (position 0) is never timed out.
  for (uint32_t p = 1; p < MAX_PLAYERS_PER_SERVER; ++p) {
    if (!players_[p].inUse) continue;
    // The unsigned difference stays right when the tick counter wraps: a time of 0xFFFFFFF0 and a
    // now of 0x10 are 32 apart.
    if (now - players_[p].time > STEAM_SERVER_PLAYER_TIMEOUT_MS) {
      vorlix_logMessage(kLog, "[STEAM_SERVER] Timing out player connection (#%d).\n", static_cast<int>(p));
      removePlayer(p);
    } else {
      ++count;
    }
  }
  // Leaves out position 0, unlike the published "players" detail, which counts every used slot.
  playerCount_ = count;
}

// Gives the kind of game, the separator and the host's id in decimal. A missing configuration
// counts as a new game, and without a client the id is 0.
std::string Vorlix__SteamServer::gameTags() const {
  const bool newGame = !configuration_ || configuration_->newGame;
  const CSteamID host = client_ ? client_->ownId() : 0;
  char tags[96];
  snprintf(tags, sizeof tags, "%s%c%" PRIu64, newGame ? "SteamNewGame" : "SteamLoadGame", kTagSeparator,
           host);
  return tags;
}

void Vorlix__SteamServer::updateServerDetails() {
  // The name is also what a connecting client receives in the server info. Without a client the
  // configuration's name would be empty, so a fixed one is used.
  serverName_ = client_ && configuration_ ? configuration_->gameName : "Ardentfall";
  platform_.SetServerDetail("maxplayers", std::to_string(MAX_PLAYERS_PER_SERVER));
  platform_.SetServerDetail("password", configuration_ && configuration_->passwordProtected ? "1" : "0");
  platform_.SetServerDetail("name", serverName_);
  platform_.SetServerDetail("bots", "0");
  platform_.SetServerDetail("tags", gameTags());
  // What the server browser filters and counts: the game's folder and the players present, the host's own
  // client among them.
  platform_.SetServerDetail("gamedir", STEAM_SERVER_MOD_DIR);
  uint32_t present = 0;
  for (const Slot& slot : players_) present += slot.inUse ? 1 : 0;
  platform_.SetServerDetail("players", std::to_string(present));
}

// Reports each admitted player once and one per call; -1 means that there is none at present.
// Clearing a slot also clears its mark, so the next player in that position is reported again.
int Vorlix__SteamServer::takeNewPlayer() {
  for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER; ++p) {
    Slot& slot = players_[p];
    if (!slot.inUse || !StoreIdIsValid(slot.id) || slot.taken) continue;
    // Not marked as taken yet, so a player whom the host's client does not consider valid at this
    // moment is looked at again in a later call.
    if (!client_ || !client_->isPlayerValid(static_cast<int>(p))) continue;
    slot.taken = 1;
    return static_cast<int>(p);
  }
  return -1;
}

void Vorlix__SteamServer::OnStoreEvent(const StoreEvent& event) {
  switch (event.type) {
    case SteamServersConnected_t:
      vorlix_logMessage(kLog, "[STEAM_SERVER] Ardentfall server successfully connected to Steam\n");
      loggedOn_ = 1;
      updateServerDetails();
      break;
    case SteamServerConnectFailure_t:
      loggedOn_ = 0;
      vorlix_logMessage(kLog, "[STEAM_SERVER] Ardentfall server failed to connect to Steam\n");
      break;
    case SteamServersDisconnected_t:
      loggedOn_ = 0;
      vorlix_logMessage(kLog, "[STEAM_SERVER] Ardentfall server got logged out of Steam\n");
      break;
    case GSPolicyResponse_t:
      vorlix_logMessage(kLog, platform_.BSecure() ? "[STEAM_SERVER] Ardentfall is VAC Secure.\n"
                                                  : "[STEAM_SERVER] Ardentfall is not VAC Secure.\n");
      break;
    case ValidateAuthTicketResponse_t: {
      // Finds the pending slot by the user's id. Without a match p ends at MAX_PLAYERS_PER_SERVER,
      // which onAuthCompleted logs and ignores.
      uint32_t p = 0;
      while (p < MAX_PLAYERS_PER_SERVER && !(pending_[p].inUse && pending_[p].id == event.id)) ++p;
      if (p < MAX_PLAYERS_PER_SERVER) {
        vorlix_logMessage(kLog,
                          event.result == STORE_RESULT_OK
                              ? "[STEAM_SERVER] Auth completed for pending client #%d.\n"
                              : "[STEAM_SERVER] Auth failed for pending client #%d.\n",
                          static_cast<int>(p));
      }
      onAuthCompleted(event.result == STORE_RESULT_OK, p);
      break;
    }
    case P2PSessionRequest_t:
      // Accepting a session only lets messages through; a place in the game still depends on the
      // ticket check.
      platform_.AcceptP2PSessionWithUser(STORE_NET_SERVER, event.id);
      break;
    case P2PSessionConnectFail_t:
      for (uint32_t p = 0; p < MAX_PLAYERS_PER_SERVER; ++p) {
        // Only admitted players are looked up here; a pending client whose connection fails keeps
        // its slot until its ticket check ends.
        if (!players_[p].inUse || !StoreIdIsValid(event.id) || players_[p].id != event.id) continue;
        vorlix_logMessage(kLog, "[STEAM_SERVER] Connection dropped by user <%" PRId64 ">\n",
                          static_cast<int64_t>(event.id));
        removePlayer(p);
        break;
      }
      break;
    default:
      break;
  }
}
