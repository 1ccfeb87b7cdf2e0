/*
 * Drives one copy's part in a store game as a state machine stepped by update(). Hosting, it
 * starts a game server, waits for its logon and then connects to it like a guest; from there the
 * path is connect request, server info, ticket, acceptance with a position. receivePackets splits
 * incoming datagrams by sender: those from serverId_ go to the handshake and player table code,
 * the rest are checked as peer data and queued per position for readFromPlayer. Two fields track
 * progress: state_ for the phase and connection_ for the seat (0 none, 1 ticket sent, 2 accepted).
 * setHosting has to come before the first update(), which is where a host's server is started.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "platform/messagebox.h"
#include "platform/ticks.h"

namespace {
constexpr int kLog = LOG_PORT | LOG_PUBLISHER;
constexpr uint32_t kSleepStep = 10;
// Set by the latest init(). The destructor clears it only if it still points at the dying client,
// so a newer client keeps its place.
Vorlix__SteamClient* gCurrentClient = nullptr;
// The platform's failure notices are acted on once per run.
bool gIpcFailureSeen = false;
bool gShutdownSeen = false;

// Sleeps in steps of 10 ms and so rounds up: 500 gives 50 sleeps, 15 gives two sleeps or 20 ms.
// The calling thread is blocked throughout.
void Wait(uint32_t ms) {
  for (uint32_t waited = 0; waited < ms; waited += kSleepStep) vorlix_sleep(kSleepStep);
}
}  // namespace

// --- peer transport and peer authentication ------------------------------------------------------------

Vorlix__SteamP2P::Vorlix__SteamP2P(StorePlatform& platform) : platform_(platform) {
  platform_.Register(this, false);
}

Vorlix__SteamP2P::~Vorlix__SteamP2P() {
  platform_.Unregister(this);
}

void Vorlix__SteamP2P::OnStoreEvent(const StoreEvent& event) {
  // Every player's session is accepted, even before the player is in the client's table: its updates are
  // dropped until it is.
  if (event.type == P2PSessionRequest_t) platform_.AcceptP2PSessionWithUser(STORE_NET_USER, event.id);
}

// The transport registers itself as a listener in its constructor, so other players' sessions are
// accepted from the moment this manager exists, which for a client is from init() on.
CPeerAuthManager::CPeerAuthManager(StorePlatform& platform) : transport_(new CNetworkTransport(platform)) {}

CPeerAuthManager::~CPeerAuthManager() {
  // The transport is reference counted and its destructor is protected, so it is given up with
  // release() and not with delete.
  transport_->release();
}

// True means the datagram is used up and handlePeerMessage stops there. With false, the caller
// goes on to judge the message by its type.
bool CPeerAuthManager::HandleMessage(const uint8_t* bytes, uint32_t size) {
  if (size < 4 || StoreGetU32(bytes) != k_EMsgPeerTicket) return false;
  // No player authenticator exists: the message is counted into a queue slot and goes no further.
  if (queued_ >= kSlots) return false;
  // The count only grows, since Reset() leaves it alone. Once kSlots tickets have been taken,
  // further ones return false and end up in handlePeerMessage as unknown messages, logged and
  // counted as dropped.
  ++queued_;
  vorlix_logMessage(kLog, "[STEAM_P2P_AUTH] HandleMessage queueing message.\n");
  return true;
}

void CPeerAuthManager::Reset() {
  // Nothing is in progress: no authentication runs between players.
}

void CPeerAuthManager::Check() {}

// --- the client -----------------------------------------------------------------------------------------

Vorlix__SteamClient::Vorlix__SteamClient(StorePlatform& platform) : platform_(platform) {
  platform_.Register(this, false);
}

Vorlix__SteamClient* vorlix_currentClient() {
  return gCurrentClient;
}

// Meant to run once per object: server_ and auth_ are overwritten without releasing what they
// held. The state is written directly instead of through setState, so no presence is published
// yet.
bool Vorlix__SteamClient::init() {
  // This is the one place ownId_ is filled. Without a logon here it stays 0 for the client's life,
  // and peers compare the id sent in each update with the real sender.
  if (platform_.BLoggedOn()) ownId_ = platform_.GetSteamID();
  state_ = STEAM_CLIENT_INITIALISED;
  gCurrentClient = this;
  stateTime_ = vorlix_getTicks();
  lastHeard_ = lastSuccess_ = pingSent_ = lastAttempt_ = 0;
  server_ = nullptr;
  ownPosition_ = 0;
  connection_ = 0;
  // Makes the first update() see a change while the state is INITIALISED, which is what triggers
  // startServer for a host.
  stateChanged_ = 1;
  serverIP_ = 0;
  serverPort_ = 0;
  auth_ = new CPeerAuthManager(platform_);
  return true;
}

Vorlix__SteamClient* vorlix_newSteamClient(StorePlatform& platform) {
  auto* client = new Vorlix__SteamClient(platform);
  if (!client->init()) {
    client->release();
    return nullptr;
  }
  return client;
}

Vorlix__SteamClient::~Vorlix__SteamClient() {
  // A guest released while seated (its window closed, the program ending) tells the server at once, so
  // that the others hear of its leaving now rather than when the server times it out. A host's server goes
  // with it and says so itself.
  if (connection_ && !hosting_) leaveServer();
  // Must follow leaveServer, which still calls auth_->Reset().
  delete auth_;
  auth_ = nullptr;
  if (gCurrentClient == this) gCurrentClient = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(serverLock_);
    if (server_) server_->release();
    server_ = nullptr;
  }
  if (configuration_) configuration_->release();
  configuration_ = nullptr;
  {
    std::lock_guard<std::mutex> guard(queueLock_);
    for (auto& queue : queues_) queue.clear();
  }
  // Gives data still queued to the other players a second to go out before their sessions are
  // closed below.
  Wait(STEAM_CLIENT_DESTROY_WAIT_MS);
  for (const Player& player : players_)
    if (player.inUse && StoreIdIsValid(player.id))
      platform_.CloseP2PSessionWithUser(STORE_NET_USER, player.id);
  platform_.ClearRichPresence();
  platform_.Unregister(this);
}

void Vorlix__SteamClient::setHosting(__ServerConf* configuration) {
  hosting_ = 1;
  // The new reference is taken before the old one is dropped, so passing the configuration already
  // held cannot bring its count to zero in between.
  if (configuration) configuration->addRef();
  if (configuration_) configuration_->release();
  configuration_ = configuration;
}

// The caller gets no reference of its own. The pointer is good only as long as the client keeps
// the server, which stopServer and the destructor end.
Vorlix__SteamServer* Vorlix__SteamClient::server() {
  std::lock_guard<std::recursive_mutex> guard(serverLock_);
  return server_;
}

// Setting the current state again does nothing, so stateTime_ keeps the moment the state was
// entered and a running timeout is not restarted. Presence is refreshed last and reads
// connection_, so callers that change connection_ should do it before calling this.
void Vorlix__SteamClient::setState(uint32_t state) {
  if (state == state_) return;
  stateChanged_ = 1;
  stateTime_ = vorlix_getTicks();
  state_ = state;
  updateRichPresence();
}

void Vorlix__SteamClient::updateRichPresence() {
  // A friend joins the host's game through the invitation in "connect"; the status says what the player
  // does.
  const bool accepted = connection_ == 2 && StoreIdIsValid(serverId_);
  // Only an accepted host with a configuration publishes an invitation. A guest shows "Waiting..."
  // with an empty "connect", and anyone not accepted has both values emptied.
  const bool advertised = accepted && hosting_ && configuration_;
  const char* status = !accepted ? "" : advertised ? "Hosting..." : "Waiting...";
  const std::string invitation =
      advertised ? vorlix_encodeInvitation(serverId_, configuration_->newGame != 0, configuration_->gameName,
                                           configuration_->password)
                 : std::string();
  platform_.SetRichPresence("status", status);
  platform_.SetRichPresence("connect", invitation.c_str());
}

// Starts the handshake. True says only that the request was handed to the platform; the outcome
// arrives later through handleServerMessage or the connect timeout in update().
bool Vorlix__SteamClient::connectToServer(CSteamID server) {
  if (!StoreIdIsValid(server)) return false;
  // receivePackets passes server messages on while connection_ is 0 only in this state, so without
  // it the server's first answer would be ignored. It also starts the clock for the connect
  // timeout.
  setState(STEAM_CLIENT_CONNECTING);
  serverId_ = server;
  connectStart_ = lastHeard_ = vorlix_getTicks();
  const auto message = StoreMsgTypeOnly(k_EMsgClientConnect);
  return sendToServer(message.data(), static_cast<uint32_t>(message.size()));
}

bool Vorlix__SteamClient::sendToServer(const void* bytes, uint32_t count) {
  if (!StoreIdIsValid(serverId_)) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Failed sending data to server, because of invalid SteamID.\n");
    return false;
  }
  // lastAttempt_ moves on every try, lastSuccess_ only when the platform took the packet. The
  // keep-alive in update() measures from lastSuccess_, so any successful message to the server
  // postpones the next ping, while a failed ping is tried again on the next pass.
  lastAttempt_ = vorlix_getTicks();
  if (!platform_.SendP2PPacket(STORE_NET_USER, serverId_, static_cast<const uint8_t*>(bytes), count, true)) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Failed sending data to server.\n");
    return false;
  }
  lastSuccess_ = vorlix_getTicks();
  return true;
}

// Leaves lastSuccess_ alone: traffic between players must not hold back the pings that keep the
// server connection alive.
bool Vorlix__SteamClient::sendToClient(CSteamID player, const void* bytes, uint32_t count) {
  lastAttempt_ = vorlix_getTicks();
  if (!platform_.SendP2PPacket(STORE_NET_USER, player, static_cast<const uint8_t*>(bytes), count, true)) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Failed sending data to Client.\n");
    return false;
  }
  return true;
}

// Second step of the handshake, taken when the server has named itself. connection_ becomes 1
// here, and from then on leaveServer has a farewell to send and a ticket to cancel.
void Vorlix__SteamClient::sendAuthTicket(CSteamID server) {
  serverId_ = server;
  connection_ = 1;
  StoreP2PState session;
  if (platform_.GetP2PSessionState(STORE_NET_USER, server, &session)) {
    serverIP_ = session.remoteIP;
    serverPort_ = session.remotePort;
  }
  updateRichPresence();
  uint8_t ticket[STORE_TICKET_ROOM] = {};
  uint32_t length = 0;
  // A repeated server info brings the client here again. The earlier ticket is cancelled first,
  // because its handle is about to be overwritten and could not be cancelled afterwards.
  if (ticketHandle_) platform_.CancelAuthTicket(ticketHandle_);
  ticketHandle_ = platform_.GetAuthSessionTicket(ticket, sizeof ticket, &length);
  if (length == 0)
    vorlix_logMessage(
        kLog, "[STEAM_CLIENT] Warning: Looks like GetAuthSessionTicket didn't give us a good ticket.\n");
  // Has to be built before the wipe below, which zeroes the buffer it is made from.
  const auto message = StoreMsgAuth(ticket, length);
  // The ticket leaves no copy on the stack.
  volatile uint8_t* wipe = ticket;
  // Writing through a volatile pointer keeps the compiler from dropping these stores as dead,
  // since the buffer is not read again.
  for (uint32_t i = 0; i < sizeof ticket; ++i) wipe[i] = 0;
  sendToServer(message.data(), static_cast<uint32_t>(message.size()));
}

void Vorlix__SteamClient::onAccepted(uint32_t position) {
  // A repeated acceptance for the same position is ignored and causes no extra ping. A different
  // position is taken over.
  if (connection_ == 2 && ownPosition_ == position) return;
  ownPosition_ = position;
  // Set ahead of the two calls below: the presence refresh inside setState and sendPing both
  // require connection_ to be 2.
  connection_ = 2;
  setState(STEAM_CLIENT_ACCEPTED);
  sendPing();
}

void Vorlix__SteamClient::sendPing() {
  if (connection_ != 2 || !StoreIdIsValid(serverId_)) return;
  vorlix_logMessage(kLog, "[STEAM_CLIENT] Sending Ping request.\n");
  pingSent_ = vorlix_getTicks();
  const auto message = StoreMsgTypeOnly(k_EMsgClientPing);
  sendToServer(message.data(), static_cast<uint32_t>(message.size()));
}

// Leaves state_ alone, so callers set it themselves. It can block for up to about 1.5 seconds: 500
// ms after the farewell, then up to 1000 ms while the session drains.
void Vorlix__SteamClient::leaveServer() {
  if (connection_) {
    const auto message = StoreMsgTypeOnly(k_EMsgClientLeaving);
    sendToServer(message.data(), static_cast<uint32_t>(message.size()));
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Telling server that I'm leaving.\n");
    // The farewell needs time to leave before the ticket is cancelled and the session closed.
    Wait(STEAM_CLIENT_LEAVE_WAIT_MS);
    if (ticketHandle_) platform_.CancelAuthTicket(ticketHandle_);
    ticketHandle_ = 0;
    connection_ = 0;
  }
  if (auth_) auth_->Reset();
  // Outside the block above because a client still waiting for the server's first answer has a
  // serverId_ but connection_ 0. Its session is closed too, without a farewell.
  if (StoreIdIsValid(serverId_)) {
    vorlix_closeP2PSession(platform_, serverId_, false);
    serverId_ = 0;
  }
}

void Vorlix__SteamClient::onServerGone(const uint8_t* message, uint32_t size) {
  if (auth_) auth_->Reset();
  if (ticketHandle_) platform_.CancelAuthTicket(ticketHandle_);
  ticketHandle_ = 0;
  // Cleared before setState so that the presence refresh inside it withdraws the status and the
  // invitation.
  connection_ = 0;
  // A game already running peer to peer no longer depends on the server, so losing it changes
  // nothing there.
  if (state_ != STEAM_CLIENT_PEER_TO_PEER) {
    // The size is checked before byte 4 is read. Byte 4 equal to 1 lets the players go on without
    // the server; any other value, or the null message passed by onP2PFail, ends in SERVER_LOST.
    const bool goesOn = message && size >= STORE_MSG_EXITING_SIZE && message[4] == 1;
    setState(goesOn ? STEAM_CLIENT_PEER_TO_PEER : STEAM_CLIENT_SERVER_LOST);
  }
  if (StoreIdIsValid(serverId_)) platform_.CloseP2PSessionWithUser(STORE_NET_USER, serverId_);
  serverId_ = 0;
}

// Empties the platform's queue in one call. A failed read ends the loop and leaves the rest for
// the next pass.
void Vorlix__SteamClient::receivePackets() {
  uint32_t size = 0;
  while (platform_.IsP2PPacketAvailable(STORE_NET_USER, &size)) {
    // The minimum size keeps the buffer non-empty even when the platform announces a packet of 0
    // bytes.
    std::vector<uint8_t> data(std::max<uint32_t>(size, STORE_TICKET_ROOM));
    uint32_t got = 0;
    CSteamID from = 0;
    if (!platform_.ReadP2PPacket(STORE_NET_USER, data.data(), static_cast<uint32_t>(data.size()), &got,
                                 &from))
      break;
    got = std::min<uint32_t>(got, static_cast<uint32_t>(data.size()));
    // Once serverId_ is 0, after leaving or losing the server, nothing matches here and every
    // datagram is judged as coming from a player.
    if (StoreIdIsValid(serverId_) && from == serverId_) {
      lastHeard_ = vorlix_getTicks();
      if (connection_ || state_ == STEAM_CLIENT_CONNECTING) handleServerMessage(data.data(), got);
    } else {
      handlePeerMessage(from, data.data(), got);
    }
  }
  if (hosting_) {
    std::lock_guard<std::recursive_mutex> guard(serverLock_);
    if (server_) server_->receivePackets();
  }
}

void Vorlix__SteamClient::handleServerMessage(const uint8_t* bytes, uint32_t size) {
  // The message type takes the first four bytes, so anything shorter cannot be read.
  if (size <= 3) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Got garbage on client socket, too few data.\n");
    return;
  }
  switch (StoreGetU32(bytes)) {
    case k_EMsgServerInfo:
      if (size == STORE_MSG_SERVER_INFO_SIZE) {
        const CSteamID server = StoreGetU64(bytes + 4);
        // The server speaks for itself only: an info naming another id would move the client elsewhere.
        if (server == serverId_)
          sendAuthTicket(server);
        else
          vorlix_logMessage(kLog, "[STEAM_CLIENT] Bad server info msg.\n");
      } else {
        vorlix_logMessage(kLog, "[STEAM_CLIENT] Bad server info msg.\n");
      }
      break;
    case k_EMsgServerRefused:
      setState(STEAM_CLIENT_DISCONNECTED);
      leaveServer();
      break;
    case k_EMsgServerAccepted:
      // The position is later compared with indexes into players_, so only values below
      // MAX_PLAYERS_PER_SERVER are accepted.
      if (size == STORE_MSG_ACCEPTED_SIZE && StoreGetU32(bytes + 4) < MAX_PLAYERS_PER_SERVER)
        onAccepted(StoreGetU32(bytes + 4));
      else
        vorlix_logMessage(kLog, "[STEAM_CLIENT] Bad accept connection msg.\n");
      break;
    case k_EMsgServerExiting:
      if (size != STORE_MSG_EXITING_SIZE) vorlix_logMessage(kLog, "[STEAM_CLIENT] Bad server exiting msg.\n");
      onServerGone(bytes, size);
      break;
    case k_EMsgServerPingReply:
      // A ping sent at tick 5000 and answered at 5080 is logged as 80 ms.
      vorlix_logMessage(kLog, "[STEAM_CLIENT] Round-trip ping time to server %d ms\n",
                        static_cast<int>(vorlix_getTicks() - pingSent_));
      pingSent_ = 0;
      break;
    case k_EMsgPlayerStatusUpdate:
      onPlayerStatusUpdate(bytes, size);
      break;
    default:
      vorlix_logMessage(kLog, "[STEAM_CLIENT] Unhandled message from server\n");
      break;
  }
}

// Accepts only game data from seated players. The checks build on each other: the head must be
// complete before its length and sender fields are read, and the sender must match before the
// table is searched.
void Vorlix__SteamClient::handlePeerMessage(CSteamID from, const uint8_t* bytes, uint32_t size) {
  if (auth_ && auth_->HandleMessage(bytes, size)) return;
  // Each refusal names the sender by its store id, as the service's tap writes it, and counts.
  auto drop = [from](const char* what) {
    CountDroppedPeerMessage();
    vorlix_logMessage(kLog, "[STEAM_CLIENT] %s from %016llx.\n", what, static_cast<unsigned long long>(from));
  };
  // A datagram too short to hold a type counts as type 0 and is dropped below as unknown.
  const uint32_t type = size >= 4 ? StoreGetU32(bytes) : 0;
  if (type == k_EMsgPlayerStatusUpdate) {
    // Only the server says who joined or left: a player could otherwise clear another from the table.
    drop("Dropped a MsgPlayerStatusUpdate_t from a player, not the server,");
    return;
  }
  if (type != k_EMsgClientLocalUpdate) {
    drop("Received unknown message on our listen socket");
    return;
  }
  if (size < STORE_MSG_UPDATE_HEAD) {
    drop("Bad client update msg");
    return;
  }
  const uint32_t length = StoreGetU32(bytes + 4);
  // The size check above keeps this subtraction from wrapping. If 40 bytes follow the head, a
  // length of 100 is dropped, while a length of 30 passes and only those 30 bytes are queued.
  if (length > size - STORE_MSG_UPDATE_HEAD) {
    drop("Dropped a ClientLocalUpdate longer than its datagram");
    return;
  }
  if (StoreGetU64(bytes + 16) != from) {
    drop("Dropped a ClientLocalUpdate speaking for another player");
    return;
  }
  for (int position = 0; position < MAX_PLAYERS_PER_SERVER; ++position) {
    const Player& player = players_[position];
    if (!player.inUse || player.id != from || !StoreIdIsValid(from)) continue;
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Received ClientLocalUpdate from player #%d.\n", position);
    queueReceived(position, bytes + STORE_MSG_UPDATE_HEAD, length);
    return;
  }
  // A sender not (yet) in the table: dropped without a word.
}

void Vorlix__SteamClient::onPlayerStatusUpdate(const uint8_t* message, uint32_t size) {
  if (size != STORE_MSG_STATUS_SIZE) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Bad player status msg.\n");
    return;
  }
  const uint32_t playerState = StoreGetU32(message + 4);
  const CSteamID id = StoreGetU64(message + 8);
  const uint32_t position = StoreGetU32(message + 24);
  // Any other state value is ignored without a log line, before the position and id are looked at.
  if (playerState != k_EClientLeft && playerState != k_EClientJoined) return;
  if (position >= MAX_PLAYERS_PER_SERVER || StoreIdType(id) != STORE_ACCOUNT_INDIVIDUAL ||
      !StoreIdIsValid(id)) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Bad player status msg.\n");
    return;
  }
  Player& entry = players_[position];
  if (playerState == k_EClientLeft) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Received a MsgPlayerStatusUpdate_t, Player(#%d) left.\n",
                      static_cast<int>(position));
    if (entry.inUse && StoreIdIsValid(entry.id)) platform_.CloseP2PSessionWithUser(STORE_NET_USER, entry.id);
    // Resets the whole entry, taken included, so the position is free for the next player.
    entry = Player();
    return;
  }
  vorlix_logMessage(kLog, "[STEAM_CLIENT] Received a MsgPlayerStatusUpdate_t, Player(#%d) joined.\n",
                    static_cast<int>(position));
  entry.inUse = 1;
  entry.id = id;
  // Makes takeNewPlayer report this position again, also when the slot was used before.
  entry.taken = 0;
}

// Called from update() when a host is freshly initialised. If it succeeds, the HOSTING branch
// further down the same pass can already connect, provided the server is logged on by then.
void Vorlix__SteamClient::startServer() {
  std::lock_guard<std::recursive_mutex> guard(serverLock_);
  if (server_) return;
  auto* server = new Vorlix__SteamServer(platform_, this);
  if (!server->start()) {
    server->release();
    // No recovery exists for a host without its server: the client stops where the window sees it.
    vorlix_logMessage(kLog, "[STEAM_CLIENT] The game server did not start.\n");
    setState(STEAM_CLIENT_DISCONNECTED);
    return;
  }
  server_ = server;
  setState(STEAM_CLIENT_HOSTING);
}

void Vorlix__SteamClient::stopServer() {
  std::lock_guard<std::recursive_mutex> guard(serverLock_);
  if (!server_) return;
  // Has to be set before release(), after which the server may no longer exist.
  server_->gameGoesOn = 1;
  server_->release();
  server_ = nullptr;
}

void Vorlix__SteamClient::queueReceived(int position, const uint8_t* bytes, uint32_t count) {
  VORLIX_ASSERT(position >= 0 && position < MAX_PLAYERS_PER_SERVER);
  std::lock_guard<std::mutex> guard(queueLock_);
  // Each update becomes a chunk with its own copy of the bytes, so the caller's receive buffer can
  // go as soon as this returns.
  queues_[position].push_back(Chunk{std::vector<uint8_t>(bytes, bytes + count), 0});
}

// Counts waiting chunks, not bytes: two updates of 100 bytes give 2.
int Vorlix__SteamClient::playerHasData(int position) {
  VORLIX_ASSERT(position >= 0 && position < MAX_PLAYERS_PER_SERVER);
  std::lock_guard<std::mutex> guard(queueLock_);
  return static_cast<int>(queues_[position].size());
}

// Reads from the oldest chunk only and never joins two. With a 100-byte chunk and a count of 60,
// the first call returns 60, the second 40 and removes the chunk. An empty chunk is removed too
// and returns 0, so 0 does not prove that the queue is empty.
uint32_t Vorlix__SteamClient::readFromPlayer(int position, uint8_t* destination, uint32_t count) {
  VORLIX_ASSERT(position >= 0 && position < MAX_PLAYERS_PER_SERVER);
  std::lock_guard<std::mutex> guard(queueLock_);
  auto& queue = queues_[position];
  if (queue.empty()) return 0;
  Chunk& chunk = queue.front();
  const uint32_t left = static_cast<uint32_t>(chunk.data.size()) - chunk.readPosition;
  const uint32_t k = std::min(count, left);
  if (k) memcpy(destination, chunk.data.data() + chunk.readPosition, k);
  chunk.readPosition += k;
  if (chunk.readPosition >= chunk.data.size()) queue.pop_front();
  return k;
}

// Position -1 sends to every other seated player; 0 and up names one. Sending to oneself or to an
// empty position is refused.
bool Vorlix__SteamClient::sendToPlayer(int position, const void* bytes, uint32_t count) {
  if (!((connection_ == 2 && state_ == STEAM_CLIENT_ACCEPTED) || state_ == STEAM_CLIENT_PEER_TO_PEER)) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Can't send data, yet.\n");
    return false;
  }
  VORLIX_ASSERT_TEXT(position >= -1 && position < MAX_PLAYERS_PER_SERVER, "toWho < MAX_PLAYERS_PER_SERVER");
  // ownId_ travels in the message because the receiving client drops an update whose stated sender
  // differs from the platform's.
  const auto message = StoreMsgUpdate(position, ownId_, static_cast<const uint8_t*>(bytes), count);
  const uint32_t size = static_cast<uint32_t>(message.size());
  if (position == -1) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Sending ClientLocalUpdate to all players, if any.\n");
    bool all = true;
    for (int p = 0; p < MAX_PLAYERS_PER_SERVER; ++p) {
      const Player& player = players_[p];
      if (!player.inUse || !StoreIdIsValid(player.id) || p == static_cast<int>(ownPosition_) ||
          player.id == ownId_)
        continue;
      vorlix_logMessage(kLog, "[STEAM_CLIENT] Sending ClientLocalUpdate to player #%d\n", p);
      // The send stands left of && so that it still runs after an earlier failure; one unreachable
      // player must not cut off the rest. With nobody to send to, the result stays true.
      all = sendToClient(player.id, message.data(), size) && all;
    }
    return all;
  }
  const Player& player = players_[position];
  if (!player.inUse || !StoreIdIsValid(player.id)) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Tryed to send ClientLocalUpdate to invalid player #%d.\n",
                      position);
    return false;
  }
  if (position == static_cast<int>(ownPosition_) || player.id == ownId_) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Tryed to send ClientLocalUpdate to myself.\n");
    return false;
  }
  vorlix_logMessage(kLog, "[STEAM_CLIENT] Sending ClientLocalUpdate to player #%d\n", position);
  return sendToClient(player.id, message.data(), size);
}

bool Vorlix__SteamClient::isPlayerValid(int position) {
  if (position < 0 || position >= MAX_PLAYERS_PER_SERVER) return false;
  const Player& player = players_[position];
  return player.inUse && StoreIdIsValid(player.id) && !StoreIdIsLobby(player.id);
}

// Hands out each seated position once, lowest first, and -1 when none is new. The client's own
// position is not skipped.
int Vorlix__SteamClient::takeNewPlayer() {
  for (int position = 0; position < MAX_PLAYERS_PER_SERVER; ++position) {
    if (!isPlayerValid(position) || players_[position].taken) continue;
    players_[position].taken = 1;
    return position;
  }
  return -1;
}

uint64_t Vorlix__SteamClient::getPlayerStoreId(int sessionId) {
  // Session ids start at 1, so session 3 is players_[2]. Ids out of range and empty positions give
  // 0.
  if (sessionId < 1 || sessionId > MAX_PLAYERS_PER_SERVER) return 0;
  const Player& player = players_[sessionId - 1];
  return player.inUse && StoreIdIsValid(player.id) ? player.id : 0;
}

void Vorlix__SteamClient::update() {
  receivePackets();
  // Read after receivePackets, which may have just moved lastHeard_. An earlier reading could lie
  // behind lastHeard_, and the unsigned difference below would wrap to a huge value and look like
  // a long silence.
  const uint32_t now = vorlix_getTicks();
  // A guest that has heard nothing for 600000 ms, ten minutes, gives up its seat. Hosts are
  // exempt, and so are peer-to-peer games, which have no server to hear from.
  if (!hosting_ && connection_ && state_ != STEAM_CLIENT_PEER_TO_PEER &&
      now - lastHeard_ > STEAM_CLIENT_SILENCE_MS) {
    leaveServer();
    setState(STEAM_CLIENT_DISCONNECTED);
  }
  platform_.RunCallbacks();
  if (stateChanged_) {
    // Cleared before startServer, whose own setState raises it again.
    stateChanged_ = 0;
    if (state_ == STEAM_CLIENT_INITIALISED && hosting_) startServer();
  }
  if (state_ == STEAM_CLIENT_HOSTING) {
    std::lock_guard<std::recursive_mutex> guard(serverLock_);
    // Tried on each pass until the server is logged on, since its id is needed to connect.
    // connectToServer then moves the state to CONNECTING, which ends the retries.
    if (server_ && server_->loggedOn()) connectToServer(platform_.GameServerSteamID());
  } else if (state_ == STEAM_CLIENT_CONNECTING && vorlix_getTicks() - stateTime_ > STEAM_CLIENT_SILENCE_MS) {
    if (auth_) auth_->Reset();
    if (connection_ == 2) platform_.TerminateGameConnection(serverIP_, serverPort_);
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Timed out while connecting to game server.\n");
    setState(STEAM_CLIENT_DISCONNECTED);
  }
  if (connection_ == 2 && StoreIdIsValid(serverId_) &&
      vorlix_getTicks() - lastSuccess_ > STEAM_CLIENT_KEEP_ALIVE_MS) {
    vorlix_logMessage(kLog, "[STEAM_CLIENT] Server connection keep alive.\n");
    sendPing();
  }
  if (auth_) auth_->Check();
  if (hosting_) {
    std::lock_guard<std::recursive_mutex> guard(serverLock_);
    if (server_) server_->update();
  }
}

// Reacts only to the session with the server; a failed session with another player changes nothing
// here.
void Vorlix__SteamClient::onP2PFail(CSteamID remote) {
  if (!StoreIdIsValid(serverId_) || remote != serverId_ || state_ == STEAM_CLIENT_PEER_TO_PEER) return;
  vorlix_logMessage(kLog, "[STEAM_CLIENT] Failed to make P2P connection, quiting server.\n");
  // Has to read the state before onServerGone replaces it.
  if (state_ == STEAM_CLIENT_ACCEPTED) gPendingDepartedPeer = 1;
  onServerGone(nullptr, 0);
}

// Of these events only a failed session can change the client's state. The others are logged, and
// an IPC failure also shows a message box.
void Vorlix__SteamClient::OnStoreEvent(const StoreEvent& event) {
  switch (event.type) {
    case SteamServersConnected_t:
      if (!platform_.BLoggedOn())
        vorlix_logMessage(kLog, "[STEAM_CLIENT] Got SteamServersConnected_t, but not logged on?\n");
      break;
    case SteamServersDisconnected_t:
      vorlix_logMessage(kLog, "[STEAM_CLIENT] Got SteamServersDisconnected_t.\n");
      break;
    case SteamServerConnectFailure_t:
      vorlix_logMessage(kLog, "[STEAM_CLIENT] SteamServerConnectFailure_t: %d\n", event.result);
      break;
    case GameOverlayActivated_t:
      vorlix_logMessage(kLog, event.result ? "[STEAM_CLIENT] Steam overlay active.\n"
                                           : "[STEAM_CLIENT] Steam overlay inactive.\n");
      break;
    case IPCFailure_t:
      if (gIpcFailureSeen) break;
      gIpcFailureSeen = true;
      vorlix_logMessage(kLog, "[STEAM_CLIENT] Steam IPC Failure, shutting down.\n");
      vorlix_showMessageBox("Steam Connection Error", "Connection to Steam Lost, Exiting");
      break;
    case SteamShutdown_t:
      if (gShutdownSeen) break;
      gShutdownSeen = true;
      vorlix_logMessage(kLog, "[STEAM_CLIENT] Steam shutdown request, shutting down.\n");
      break;
    case P2PSessionConnectFail_t:
      onP2PFail(event.id);
      break;
    default:
      break;
  }
}

void vorlix_closeP2PSession(StorePlatform& platform, CSteamID id, bool atOnce) {
  if (!StoreIdIsValid(id)) return;
  if (!atOnce) {
    StoreP2PState session;
    for (uint32_t waited = 0; waited < STEAM_CLOSE_SESSION_WAIT_MS; waited += kSleepStep) {
      // Polls every 10 ms and stops early when the platform knows no session, when it is still
      // connecting, or when both queues are empty.
      if (!platform.GetP2PSessionState(STORE_NET_USER, id, &session) || session.connecting ||
          (session.bytesQueued == 0 && session.packetsQueued == 0))
        break;
      vorlix_sleep(kSleepStep);
    }
  }
  platform.CloseP2PSessionWithUser(STORE_NET_USER, id);
}

void vorlix_closeServerP2PSession(StorePlatform& platform, CSteamID id) {
  if (!StoreIdIsValid(id)) return;
  StoreP2PState session;
  for (uint32_t waited = 0; waited < STEAM_CLOSE_SESSION_WAIT_MS; waited += kSleepStep) {
    if (!platform.GetP2PSessionState(STORE_NET_SERVER, id, &session) ||
        (session.bytesQueued == 0 && session.packetsQueued == 0))
      break;
    vorlix_sleep(kSleepStep);
  }
  // The session is the server's own: closing it on the user's networking would cut the host's player.
  platform.CloseP2PSessionWithUser(STORE_NET_SERVER, id);
}

void vorlix_resetStoreClientNoticesForTests() {
  // The flags belong to the process and not to a client, so creating a new client does not clear
  // them.
  gIpcFailureSeen = gShutdownSeen = false;
}
