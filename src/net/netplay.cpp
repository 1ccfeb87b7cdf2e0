/*
 * Runs a peer-to-peer game session: it links the machines, admits players, watches over the player
 * table and carries game messages. A timer task calls Pass, which reads packets from the links,
 * lets HandlePacket act on them, and puts game messages into a ring that the game empties through
 * DrainNetPlayRing. Link events arrive at static handlers, which find their session through a
 * packed user value. Slot 0 is the local player; the state goes from 0 (lobby) to 1 (freezing) to
 * 2 (in game). A session must be created before it connects, and dropping a player may end it.
 */
#include "net/netplay.h"

#include <cstring>

#include "base/byte_reader.h"
#include "net/Vorlix_SteamMultiplayer/storepeertransport.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "shell/vorlix.h"

skNetPlay* gpNetPlay = nullptr;

namespace {

skNetPlay* gSessions[SKNP_SESSIONS] = {};
// Goes into each new session and its link user values, so that a late event of an earlier session
// in the same table entry is not taken for the new one's.
uint8_t gNextSerial = 1;
int gSessionCount = 0;
skTask* gTask = nullptr;
uint32_t gStartTick = 0;
PeerTransport* gProcessTransport = nullptr;

const char kSessionType[] = "QRX/ARDENT/1";
const uint32_t kTagLinkConnected = SkTag('n', 'l', 'c', 't');
const uint32_t kTagLinkBroken = SkTag('n', 'l', 'b', 'k');
const uint32_t kTagHostReady = SkTag('n', 'h', 'r', 'd');
const uint32_t kTagHostTick = SkTag('n', 'h', 'k', 'n');

void NotReady(const char* operation) {
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] %s: %s\n", operation, "Object is not ready!");
}

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t U64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A fixed-width text field from the wire, always terminated within its 32 bytes.
void CopyText(char (&out)[SKNP_TEXT], const uint8_t* field) {
  memcpy(out, field, SKNP_TEXT);
  out[SKNP_TEXT - 1] = 0;
}

// At most 31 bytes of the text and a zero after them; the rest of the field zero.
void PutText(uint8_t* field, const char* text) {
  memset(field, 0, SKNP_TEXT);
  if (text) memcpy(field, text, strnlen(text, SKNP_TEXT - 1));
}

bool IsPlayerId(uint32_t id) {
  return id >= 1 && id <= PEER_MAX_POSITIONS;
}

// The payload length each packet type must carry; -1 for any (game messages).
int64_t PayloadSize(uint32_t type) {
  // HandlePacket compares this with the header's length before any payload is read, so the
  // handlers can use fixed offsets. A type without a case must come with an empty payload.
  switch (type) {
    case SKNP_DATA:
      return -1;
    case SKNP_CREDENTIALS:
      return SKNP_CREDENTIALS_SIZE;
    case SKNP_WELCOME:
      return SKNP_WELCOME_SIZE;
    case SKNP_PEER_HELLO:
      return SKNP_HELLO_SIZE;
    case SKNP_PEER_HELLO_REPLY:
      return SKNP_TEXT;
    case SKNP_FREEZE:
      return 1;
    case SKNP_PEER_LEFT:
    case SKNP_LEAVING:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// --- header ---------------------------------------------------------------------------------------------

sknetplayheader sknetplayheader::Make(uint32_t type, uint32_t length, uint32_t to, uint32_t from) {
  sknetplayheader header;
  // The marker sits in the low 7 bits, the type in the next 5 and the length from bit 12 up. Type
  // 5 with 32 bytes adds 0x280 and 0x20000 to the marker. The length has 20 bits, so 0xFFFFF is
  // the largest that fits.
  header.word = SKNP_MARKER | ((type & 0x1F) << 7) | (length << 12);
  header.to = to;
  header.from = from;
  return header;
}

void sknetplayheader::Write(uint8_t* out) const {
  PutU32(out, word);
  PutU32(out + 4, to);
  PutU32(out + 8, from);
}

sknetplayheader sknetplayheader::Read(const uint8_t* in) {
  sknetplayheader header;
  header.word = U32(in);
  header.to = U32(in + 4);
  header.from = U32(in + 8);
  return header;
}

// --- process-wide parts ---------------------------------------------------------------------------------

PeerTransport* PeerTransportForProcess() {
  return gProcessTransport ? gProcessTransport : StoreTransportForProcess();
}

void SetPeerTransportForProcess(PeerTransport* transport) {
  gProcessTransport = transport;
}

void skNetPlay::StartTask() {
  if (gTask) return;
  gStartTick = vorlix_getTicks();
  // The timer's pass waits on the registry lock until the task is whole.
  skRegistryLock registry;
  gTask = new skTask(&skNetPlay::TaskProc);
}

uint32_t skNetPlay::Now() {
  return vorlix_getTicks() - gStartTick;
}

void skNetPlay::TaskProc() {
  for (skNetPlay* session : gSessions)
    if (session && session->ready_) session->Pass();
}

void skNetPlay::ResetForTests() {
  VORLIX_ASSERT(gSessionCount == 0);
  delete gTask;
  gTask = nullptr;
  gNextSerial = 1;
  gProcessTransport = nullptr;
}

// Packs into one number what a link event needs to find its way back: marker in bits 0-6, a
// has-slot flag in bit 7, table index in bits 8-10, serial in 11-18 and slot in 19-22. Table index
// 2, serial 5 and slot 3 add 0x200, 0x2800 and 0x180000, with 0x80 for the flag. Slot -1 stands
// for the listener.
uint32_t skNetPlay::LinkUserValue(int slot) const {
  uint32_t value =
      SKNP_MARKER | (static_cast<uint32_t>(tableIndex_ & 7) << 8) | (static_cast<uint32_t>(serial_) << 11);
  if (slot >= 0) value |= 0x80 | (static_cast<uint32_t>(slot & 0xF) << 19);
  return value;
}

// The reverse of LinkUserValue. Null for a value without the marker, an empty table entry, a
// session not ready or another serial; the slot is written only on success, as -1 when the value
// names none.
skNetPlay* skNetPlay::FromUserValue(uint32_t userValue, int* slot) {
  if ((userValue & 0x7F) != SKNP_MARKER) return nullptr;
  skNetPlay* session = gSessions[(userValue >> 8) & 7];
  if (!session || !session->ready_ || session->serial_ != ((userValue >> 11) & 0xFF)) return nullptr;
  *slot = (userValue & 0x80) ? static_cast<int>((userValue >> 19) & 0xF) : -1;
  return session;
}

// --- life cycle -----------------------------------------------------------------------------------------

skNetPlay::skNetPlay() {
  for (int i = 0; i < SKNP_SLOTS; ++i) players_[i] = skNetPlayerInfo{};
}

skNetPlay::~skNetPlay() {
  Destroy();
}

PeerTransport* skNetPlay::Transport() const {
  return transport_ ? transport_ : PeerTransportForProcess();
}

int skNetPlay::CreateTCP() {
  return Create(0);
}

int skNetPlay::CreateAppleTalk() {
  // That carrier does not exist in this program: no session is made on it.
  NotReady("skNetPlay::CreateAppleTalk()");
  return 5;
}

// Takes a free table entry and leaves the session unconnected in the lobby state. Returns 0, 12
// when it already exists and 10 when the table is full.
int skNetPlay::Create(uint32_t kind) {
  if (ready_) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] %s: %s\n",
                      kind ? "skNetPlay::CreateAppleTalk()" : "skNetPlay::CreateTCP()",
                      "Object already exists!");
    return 12;
  }
  StartTask();
  skProcessLock lock;
  int entry = -1;
  for (int i = 0; i < SKNP_SESSIONS && entry < 0; ++i)
    if (!gSessions[i]) entry = i;
  if (entry < 0) return 10;
  serial_ = gNextSerial++;
  check_ = SKNP_CHECK_VALUE;
  memset(sessionType_, 0, sizeof sessionType_);
  strncpy(sessionType_, kSessionType, sizeof sessionType_ - 1);
  transportKind_ = kind;
  isHost_ = 0;
  state_ = 0;
  playerCount_ = 0;
  waitingLength_ = waitingSource_ = 0;
  ring_ = std::make_unique<skRingBuffer>(SKNP_RING_SIZE);
  tableIndex_ = static_cast<uint8_t>(entry);
  gSessions[entry] = this;
  // Set once the ring and the table entry exist: FromUserValue and TaskProc ignore the session
  // until then.
  ready_ = 1;
  if (++gSessionCount == 1) gTask->enabled = 1;
  return 0;
}

int skNetPlay::Destroy() {
  if (!ready_) return 0;
  skProcessLock lock;
  // Done while ready_ is still set, because Disconnect refuses to work without it.
  Disconnect();
  ring_.reset();
  if (tableIndex_ < SKNP_SESSIONS && gSessions[tableIndex_] == this) gSessions[tableIndex_] = nullptr;
  tableIndex_ = 255;
  ready_ = 0;
  if (--gSessionCount == 0 && gTask) gTask->enabled = 0;
  if (gpNetPlay == this) gpNetPlay = nullptr;
  return 0;
}

// Leaves whatever it was connected to, starts the listener and only then fills slot 0 as player 1.
// When the listener does not start, it is deleted and its result handed back.
int skNetPlay::ConnectAsHost(const char* playerName, const char* password) {
  if (!ready_) {
    NotReady("skNetPlay::ConnectAsHost()");
    return 5;
  }
  if (transportKind_ == 1) VORLIX_HALT();
  skProcessLock lock;
  Disconnect();
  ResetGameState();
  listener_ = new skNetHost();
  const int result = listener_->Start(&skNetPlay::HostHandler, LinkUserValue(-1));
  if (result != 0) {
    DeleteListener();
    return result;
  }
  memset(password_, 0, sizeof password_);
  if (password) strncpy(password_, password, sizeof password_ - 1);
  ClearPlayerInfo(0);
  skNetPlayerInfo& self = players_[0];
  self.inUse = self.self = 1;
  self.id = 1;
  self.counted = 1;
  if (playerName) strncpy(self.name, playerName, SKNP_TEXT - 1);
  playerCount_ = 1;
  maxPlayers_ = PEER_MAX_POSITIONS;
  isHost_ = 1;
  state_ = 0;
  return 0;
}

// Only opens the link to the host; admission follows in packets. The local player keeps id 0 until
// Join takes one from the welcome, and the host sits in slot 1 with SKNP_HOST_UNKNOWN as its id.
int skNetPlay::ConnectAsClient(const char* playerName, const char* password) {
  if (!ready_) {
    NotReady("skNetPlay::ConnectAsClient()");
    return 5;
  }
  skProcessLock lock;
  Disconnect();
  ResetGameState();
  if (transportKind_ == 1) return 1;
  isHost_ = 0;
  memset(password_, 0, sizeof password_);
  if (password) strncpy(password_, password, sizeof password_ - 1);
  state_ = 0;
  ClearPlayerInfo(0);
  skNetPlayerInfo& self = players_[0];
  self.inUse = self.self = 1;
  self.counted = 1;
  if (playerName) strncpy(self.name, playerName, SKNP_TEXT - 1);
  ClearPlayerInfo(1);
  skNetPlayerInfo& host = players_[1];
  host.inUse = 1;
  host.id = SKNP_HOST_UNKNOWN;
  host.lastReceipt = Now();
  host.link = NewLink(1);
  host.linkUserValue = LinkUserValue(1);
  const int result = host.link->Open(&skNetPlay::ClientHandler, host.linkUserValue);
  if (result != 0) {
    Disconnect();
    return result;
  }
  return 0;
}

// Says goodbye, then takes down the listener, the links, slots 1 and up and the pending list. Slot
// 0 stays filled until the next connect clears it. The session itself remains and can connect
// again.
int skNetPlay::Disconnect() {
  if (!ready_) {
    NotReady("skNetPlay::Disconnect()");
    return 5;
  }
  skProcessLock lock;
  // An id of 0 means this player was not admitted and has no id to sign off with. The farewell has
  // to go out before the links below are deleted.
  if (players_[0].id != 0) {
    uint8_t payload[4];
    PutU32(payload, players_[0].id);
    SendPacket(-1, SKNP_LEAVING, payload, sizeof payload);
  }
  DeleteListener();
  // Relayed slots go too: the link they borrowed is deleted with the host's slot.
  for (int slot = 1; slot < SKNP_SLOTS; ++slot) {
    if (!players_[slot].inUse && !players_[slot].link) continue;
    if (!players_[slot].relayed) DeleteLink(slot);
    ClearPlayerInfo(slot);
  }
  for (PendingPeer& entry : pending_) entry = PendingPeer{};
  playerCount_ = 0;
  state_ = 0;
  return 0;
}

// Closes the lobby and asks the players to confirm. The packet carries the full player count, but
// the host waits for one fewer, itself excluded: with 4 players it sends 4 and waits for 3
// confirmations, until the deadline in Freezing.
int skNetPlay::Freeze() {
  if (!ready_) {
    NotReady("skNetPlay::Freeze()");
    return 5;
  }
  if (!isHost_) return 2;
  skProcessLock lock;
  if (PeerTransport* transport = Transport()) transport->StopHosting();
  if (listener_ && listener_->started) listener_->Stop();
  const uint8_t count = static_cast<uint8_t>(playerCount_);
  SendPacket(-1, SKNP_FREEZE, &count, 1);
  state_ = 1;
  // The count is read again after the send, because a failed link may have dropped a player
  // meanwhile, and DropPeer lowers freezeCount_ only in state 1.
  freezeCount_ = static_cast<uint8_t>(playerCount_ > 0 ? playerCount_ - 1 : 0);
  freezeDeadline_ = Now() + SKNP_FREEZE_WAIT;
  return 0;
}

int skNetPlay::GetPlayerInfo(skNetPlayerInfo* out, int slot) {
  if (!ready_) {
    NotReady("skNetPlay::GetPlayerInfo()");
    return 5;
  }
  if (slot < 0 || slot >= SKNP_SLOTS) {
    vorlix_logMessage(6, "[STEAM_MULTIPLAYER] %s: %s\n", "skNetPlay::GetPlayerInfo",
                      "i_player_number out of range!");
    return 3;
  }
  skProcessLock lock;
  if (!players_[slot].inUse) return 11;
  if (out) *out = players_[slot];
  return 0;
}

// --- sending --------------------------------------------------------------------------------------------

int skNetPlay::SendPacket(int32_t destination, uint32_t type, const uint8_t* payload, uint32_t length) {
  // Sends one packet to a player id, to -1 for every player with a working link, or to -2 for the
  // host. Results decided here: 5 not ready, 4 too long, 2 addressed to this machine, 11 unknown
  // id, 1 no link, 20 when part of a broadcast failed; a send to one player otherwise returns the
  // link's own result.
  if (!ready_) return 5;
  if (length > SKNP_MAX_PAYLOAD) return 4;
  // The process lock first (the lock order): a failed send's handler deletes links under the registry lock.
  skProcessLock lock;
  std::lock_guard<std::recursive_mutex> sending(sendLock_);
  // A frame of its own for each call: a failed send's handler sends again while a broadcast is half done.
  std::vector<uint8_t> frame(SKNP_HEADER_SIZE + length);
  sknetplayheader::Make(type, length, 0, players_[0].id).Write(frame.data());
  if (length) memcpy(frame.data() + SKNP_HEADER_SIZE, payload, length);
  if (destination == -2) {
    if (isHost_) return 2;
    destination = static_cast<int32_t>(players_[1].id);
  }
  if (destination == -1) {
    int result = 0;
    for (int slot = 1; slot < SKNP_SLOTS; ++slot) {
      skNetPlayerInfo& s = players_[slot];
      // Players still being admitted are left out of a broadcast; a relayed player is included and
      // gets its own copy through the host's link. The slots are tested afresh each time, since a
      // failed send may have dropped some.
      if (!s.linkUp || s.connecting || !s.link) continue;
      PutU32(frame.data() + 4, s.id);
      if (s.link->Snd(frame.data(), frame.size()) != 0) result = 20;
    }
    return result;
  }
  const int slot = FindPeer(destination);
  if (slot < 0) return 11;
  if (slot == 0) return 2;
  if (!players_[slot].link) return 1;
  PutU32(frame.data() + 4, static_cast<uint32_t>(destination));
  return players_[slot].link->Snd(frame.data(), frame.size());
}

bool skNetPlay::SendMsg(const std::vector<uint8_t>& message, int32_t destination) {
  if (!ready_) {
    NotReady("skNetPlay::SendMsg()");
    return false;
  }
  if (message.size() > SKNP_MAX_PAYLOAD) return false;
  return SendPacket(destination, SKNP_DATA, message.data(), static_cast<uint32_t>(message.size())) == 0;
}

// --- the ring -------------------------------------------------------------------------------------------

uint32_t skNetPlay::WaitingLength() {
  if (!ready_ || !ring_) return 0;
  std::lock_guard<std::recursive_mutex> guard(ring_->Mutex());
  return waitingLength_;
}

// Takes the waiting payload out of the ring and lets PeekMessage prepare the next one. A message
// that does not fit the buffer is taken out too and lost, with result 4; 11 means none was
// waiting.
int skNetPlay::RecieveMessage(uint32_t* source, uint8_t* buffer, uint32_t capacity) {
  if (!ready_) {
    NotReady("skNetPlay::RecieveMessage()");
    return 5;
  }
  std::lock_guard<std::recursive_mutex> guard(ring_->Mutex());
  if (waitingLength_ == 0) return 11;
  const uint32_t length = waitingLength_;
  int result = 0;
  if (length > capacity || !buffer) {
    std::vector<uint8_t> discard(length);
    ring_->Read(discard.data(), length);
    result = 4;
  } else {
    ring_->Read(buffer, length);
  }
  if (source) *source = waitingSource_;
  waitingLength_ = waitingSource_ = 0;
  PeekMessage();
  return result;
}

// Reads one header ahead: it moves from the ring into waitingLength_ and waitingSource_, leaving
// its payload in front. Does nothing while a message already waits, so it can be called after a
// write as well as after a read.
void skNetPlay::PeekMessage() {
  std::lock_guard<std::recursive_mutex> guard(ring_->Mutex());
  while (waitingLength_ == 0 && ring_->GetUsed() > 0) {
    VORLIX_ASSERT(ring_->GetUsed() >= SKNP_HEADER_SIZE);
    uint8_t bytes[SKNP_HEADER_SIZE];
    ring_->Read(bytes, SKNP_HEADER_SIZE);
    const sknetplayheader header = sknetplayheader::Read(bytes);
    // An empty game message is taken out with its header and never reported.
    if (header.Length() == 0) continue;
    VORLIX_ASSERT(ring_->GetUsed() >= header.Length());
    waitingLength_ = header.Length();
    waitingSource_ = header.from;
  }
}

// --- the player table -----------------------------------------------------------------------------------

int skNetPlay::FindPeer(int32_t id) {
  if (id == -2) return isHost_ ? 0 : 1;
  for (int slot = 0; slot < SKNP_SLOTS; ++slot)
    if (players_[slot].inUse && players_[slot].id == static_cast<uint32_t>(id)) return slot;
  return -1;
}

int skNetPlay::AllocPeer() {
  for (int slot = 0; slot < SKNP_SLOTS; ++slot)
    if (!players_[slot].inUse && !players_[slot].link) return slot;
  return -1;
}

// Empties the slot but does not delete its link; a caller whose slot owns one calls DeleteLink
// first. The name is kept by id, so that MachineName can still name the player after it left.
void skNetPlay::ClearPlayerInfo(int slot) {
  if (slot < 0 || slot >= SKNP_SLOTS) return;
  const skNetPlayerInfo& player = players_[slot];
  if (player.inUse && player.id != 0 && player.name[0])
    departedNames_[player.id] = std::string(player.name, strnlen(player.name, SKNP_TEXT));
  players_[slot] = skNetPlayerInfo{};
}

std::string skNetPlay::MachineName(uint32_t id) const {
  for (const skNetPlayerInfo& player : players_)
    if (player.inUse && player.id == id) return std::string(player.name, strnlen(player.name, SKNP_TEXT));
  const auto departed = departedNames_.find(id);
  return departed == departedNames_.end() ? "" : departed->second;
}

void skNetPlay::AddPendingPeer(int slot) {
  for (PendingPeer& entry : pending_) {
    if (entry.id != 0) continue;
    entry.id = players_[slot].id;
    memcpy(entry.peerAddress, players_[slot].peerAddress, sizeof entry.peerAddress);
    entry.slot = slot;
    return;
  }
}

void skNetPlay::RemovePendingPeer(uint32_t id) {
  pendingScan_ = -1;
  for (PendingPeer& entry : pending_)
    if (entry.id == id && id != 0) entry = PendingPeer{};
}

skNetLink* skNetPlay::NewLink(int32_t peerId) {
  skNetLink* link = new skNetLink(Transport());
  link->peerId = peerId;
  return link;
}

// A slot that borrows the host's link only forgets the pointer; an owner deletes the link. So a
// slot must give up its own link before its relayed flag is set, or that link would not be
// deleted.
void skNetPlay::DeleteLink(int slot) {
  skNetPlayerInfo& s = players_[slot];
  if (!s.link || s.relayed) {
    s.link = nullptr;
    return;
  }
  skRegistryLock registry;
  skNetLink* link = s.link;
  s.link = nullptr;
  s.linkUp = 0;
  s.assembling = false;
  // Relayed players borrowed it: they are unreachable now.
  for (skNetPlayerInfo& other : players_)
    if (other.relayed && other.link == link) {
      other.link = nullptr;
      other.linkUp = 0;
    }
  delete link;
}

void skNetPlay::DeleteListener() {
  if (!listener_) return;
  skRegistryLock registry;
  delete listener_;
  listener_ = nullptr;
}

void skNetPlay::Event(uint32_t playerId, uint32_t tag) {
  // The handler runs at once, inside the caller, which is why steps that follow an event, as in
  // Pass and Join, test ready_ again.
  if (eventHandler_) eventHandler_(eventValue_, playerId, tag, 0);
}

// Takes a player out of the table with its link, its pending entry and its share in the counts. It
// reports only the borrowers' departure; the player's own is left to the caller, which must save
// the id first because the slot is empty afterwards.
void skNetPlay::DropPeer(int slot) {
  if (slot <= 0 || slot >= SKNP_SLOTS || !players_[slot].inUse) return;
  skNetPlayerInfo& s = players_[slot];
  // Relayed players that borrowed this player's link leave with it.
  std::vector<int> borrowers;
  // Collected now, because DeleteLink clears the borrowers' link pointers and they could not be
  // found by them later.
  if (!s.relayed && s.link)
    for (int other = 1; other < SKNP_SLOTS; ++other)
      if (other != slot && players_[other].relayed && players_[other].link == s.link)
        borrowers.push_back(other);
  if (!s.relayed) DeleteLink(slot);
  RemovePendingPeer(s.id);
  // In a freeze an unconfirmed player is no longer waited for. On a client this lowers the
  // expected total: 4 expected with one gone becomes 3, to be matched by playerCount_.
  if (state_ == 1 && !s.freezeConfirmed && freezeCount_ > 0) --freezeCount_;
  const bool counted = s.counted;
  ClearPlayerInfo(slot);
  if (counted && playerCount_ > 0) --playerCount_;
  for (int other : borrowers) {
    const uint32_t id = players_[other].id;
    const bool otherCounted = players_[other].counted;
    RemovePendingPeer(id);
    ClearPlayerInfo(other);
    if (otherCounted && playerCount_ > 0) --playerCount_;
    Event(id, SKNP_EVENT_LEFT);
  }
  // A host in the lobby stays up alone.
  if (playerCount_ <= 1 && (!isHost_ || state_ == 2)) {
    Event(0, SKNP_EVENT_OVER);
    Disconnect();
  }
}

// Called on connecting, with the ring in place: unread messages of the previous game are read out
// and dropped, so that they do not turn up in the new one.
void skNetPlay::ResetGameState() {
  for (PendingPeer& entry : pending_) entry = PendingPeer{};
  pendingScan_ = 0;
  state_ = 0;
  freezeCount_ = 0;
  freezeDeadline_ = 0;
  playerCount_ = 0;
  std::lock_guard<std::recursive_mutex> guard(ring_->Mutex());
  std::vector<uint8_t> unread(ring_->GetUsed());
  if (!unread.empty()) ring_->Read(unread.data(), static_cast<uint32_t>(unread.size()));
  waitingLength_ = waitingSource_ = 0;
}

void skNetPlay::DropMalformed(int slot, const char* what) {
  const uint32_t id = players_[slot].id;
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Player #%u sent %s.\n", id, what);
  DropPeer(slot);
  Event(id, SKNP_EVENT_LEFT);
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Network Sync Failure: An invalid packet has been received!\n");
}

// --- the timer pass -------------------------------------------------------------------------------------

void skNetPlay::Pass() {
  // Reading comes before Timing, so that data already waiting renews lastReceipt before silence is
  // judged. ready_ is tested at each step because an event handler may destroy the session in
  // between.
  for (int slot = 1; slot < SKNP_SLOTS && ready_; ++slot) {
    const skNetPlayerInfo& s = players_[slot];
    if (s.inUse && !s.self && s.linkUp && s.link && !s.relayed) ReadFrom(slot);
  }
  for (int slot = 1; slot < SKNP_SLOTS && ready_; ++slot) Timing(slot);
  if (!ready_) return;
  const uint32_t now = Now();
  // A client tries again the direct links to other players that broke while connecting, as
  // PeerLinkEvent leaves those slots in use without a link. Each new attempt restarts the time
  // allowed for connecting.
  if (!isHost_ && state_ <= 1) {
    for (PendingPeer& entry : pending_) {
      if (entry.id == 0 || entry.slot < 0) continue;
      const int slot = entry.slot;
      if (players_[slot].link || !players_[slot].inUse) continue;
      players_[slot].lastReceipt = now;
      players_[slot].link = NewLink(static_cast<int32_t>(entry.id));
      if (transportKind_ == 0)
        players_[slot].link->Open(&skNetPlay::WelcomedPeerHandler, players_[slot].linkUserValue);
    }
  }
  if (state_ == 1) Freezing();
}

void skNetPlay::ReadFrom(int slot) {
  skNetPlayerInfo& s = players_[slot];
  // A game message the full ring could not take goes first; nothing more is read from the player until
  // it went.
  if (s.deliveryWaits) {
    HandlePacket(slot);
    if (!s.inUse || s.deliveryWaits) return;
  }
  // At most 8 reads for a player in one pass, so that a busy link does not hold up the others; a
  // packet left half read is continued in the next pass.
  int reads = 0;
  while (reads < 8) {
    if (!s.inUse || s.relayed || !s.link || !s.link->open || s.packet.empty() || !s.link->transport ||
        s.link->transport->PlayerHasData(s.link->peerId - 1) == 0)
      return;
    if (!s.assembling) {
      s.assembling = true;
      s.received = 0;
      // A packet is read in two parts: first the header alone, then, once its length is known, the
      // payload. With a length of 100, expected grows from SKNP_HEADER_SIZE to SKNP_HEADER_SIZE +
      // 100.
      s.expected = SKNP_HEADER_SIZE;
      continue;
    }
    ++reads;
    s.lastReceipt = Now();
    s.pingCount = 0;
    size_t got = 0;
    s.link->Rcv(s.packet.data() + s.received, s.expected - s.received, &got);
    // A read that brings nothing must not reach the header test: with only the header in, it would
    // add the payload length to expected a second time.
    if (got) {
      s.received += static_cast<uint32_t>(got);
      if (s.received == SKNP_HEADER_SIZE) {
        const sknetplayheader header = sknetplayheader::Read(s.packet.data());
        if (header.Marker() != SKNP_MARKER) {
          DropMalformed(slot, "a header without the packet marker");
          return;
        }
        if (SKNP_HEADER_SIZE + static_cast<size_t>(header.Length()) > s.packet.size()) {
          DropMalformed(slot, "a header announcing more than a packet holds");
          return;
        }
        s.expected += header.Length();
      }
    }
    if (s.received == s.expected) {
      s.assembling = false;
      HandlePacket(slot);
      if (s.deliveryWaits) return;
    }
  }
}

void skNetPlay::Timing(int slot) {
  skNetPlayerInfo& s = players_[slot];
  // Relayed players are not timed here: ReadFrom renews lastReceipt only for the slot that owns
  // the link.
  if (!s.inUse || s.self || !s.linkUp || !s.link || s.relayed) return;
  const uint32_t now = Now();
  if (s.connecting) {
    if (now > s.lastReceipt + SKNP_CONNECT_TIMEOUT) {
      DeleteLink(slot);
      ClearPlayerInfo(slot);
    }
    return;
  }
  const int c = s.pingCount;
  const uint32_t silence = now - s.lastReceipt;
  if (c < 3) {
    // With c pings already out the next is due after c + 3 steps of silence, so at 3, 4 and 5
    // steps; after the third only SKNP_DROP_SILENCE counts. Data from the player sets pingCount
    // back to 0.
    if (silence >= static_cast<uint32_t>(c + 3) * SKNP_PING_STEP) {
      s.pingCount = static_cast<int8_t>(c + 1);
      SendPacket(static_cast<int32_t>(s.id), SKNP_PING, nullptr, 0);
    }
  } else if (silence >= SKNP_DROP_SILENCE) {
    const uint32_t id = s.id;
    DropPeer(slot);
    Event(id, SKNP_EVENT_LEFT);
  }
}

// Ends state 1, differently on the two sides. The host waits until nobody is left to confirm; a
// client waits until it has as many players as the freeze announced, or its deadline passes, and
// then confirms.
void skNetPlay::Freezing() {
  const uint32_t now = Now();
  if (isHost_) {
    // Zero when the confirmations are in, and also set by the expulsion below, so that in that
    // case the game begins on the next pass.
    if (freezeCount_ == 0) {
      state_ = 2;
      Event(0, SKNP_EVENT_GAME_BEGINS);
      SendPacket(-1, SKNP_GAME_BEGINS, nullptr, 0);
    } else if (now >= freezeDeadline_) {
      // The game goes on without those that did not confirm: they are told, and leave the table here.
      for (int slot = 1; slot < SKNP_SLOTS && ready_; ++slot) {
        if (!players_[slot].inUse || players_[slot].freezeConfirmed) continue;
        const uint32_t id = players_[slot].id;
        SendPacket(static_cast<int32_t>(id), SKNP_EXPELLED, nullptr, 0);
        DropPeer(slot);
        Event(id, SKNP_EVENT_LEFT);
      }
      freezeCount_ = 0;
    }
    return;
  }
  const bool allHere = freezeCount_ == playerCount_;
  if (!allHere && now < freezeDeadline_) return;
  if (!allHere) RelayFallback();
  // RelayFallback sends packets, and a failed send may have ended the session or taken it out of
  // the freeze.
  if (!ready_ || state_ != 1) return;
  state_ = 2;
  if (listener_ && listener_->started) listener_->Stop();
  SendPacket(-2, SKNP_FREEZE_ACK, nullptr, 0);
}

// Gives up the direct links still pending and reaches those players through the host, by borrowing
// the link of slot 1. Id and slot are copied first, because RemovePendingPeer empties the very
// entry being visited.
void skNetPlay::RelayFallback() {
  for (PendingPeer& entry : pending_) {
    if (entry.id == 0 || entry.slot < 0) continue;
    const uint32_t id = entry.id;
    const int slot = entry.slot;
    skNetPlayerInfo& s = players_[slot];
    if (s.link) DeleteLink(slot);
    s.relayed = 1;
    s.link = players_[1].link;
    s.connecting = 0;
    s.linkUp = s.link ? 1 : 0;
    s.lastReceipt = Now();
    RemovePendingPeer(id);
    // The announcement goes first: it makes the other side enter this player as relayed, and
    // without that entry HandlePacket there would drop the hello as coming from an unknown player.
    SendPacket(static_cast<int32_t>(id), SKNP_RELAYED_PEER, nullptr, 0);
    SendHello(slot);
  }
}

void skNetPlay::SendHello(int slot) {
  uint8_t payload[SKNP_HELLO_SIZE];
  PutU32(payload, players_[0].id);
  PutU32(payload + 4, players_[slot].id);
  PutText(payload + 8, players_[0].name);
  SendPacket(static_cast<int32_t>(players_[slot].id), SKNP_PEER_HELLO, payload, sizeof payload);
}

// --- receiving ------------------------------------------------------------------------------------------

bool skNetPlay::FromHost(int slot) const {
  return !isHost_ && slot == 1;
}

// Takes a complete packet through its tests in order: is the source allowed on this link, is it
// meant for this machine or to be passed on, which slot does it count for, is the length right,
// and only then what the type asks for.
void skNetPlay::HandlePacket(int slot) {
  skNetPlayerInfo& s = players_[slot];
  const sknetplayheader header = sknetplayheader::Read(s.packet.data());
  const uint32_t length = header.Length();
  const uint32_t type = header.Type();
  // A copy: handling may clear the slot and its buffer.
  const std::vector<uint8_t> packet(s.packet.begin(), s.packet.begin() + SKNP_HEADER_SIZE + length);
  const uint8_t* payload = packet.data() + SKNP_HEADER_SIZE;
  const uint32_t own = players_[0].id;

  // Only the host's link carries packets of other players (relayed); on a player's own link the source
  // is that player (or 0 before its welcome).
  if (header.from != s.id) {
    // A client signs with 0 until it is welcomed, so 0 is accepted while its slot connects. A
    // client in turn accepts any source from a host whose id it does not know yet.
    const bool beforeWelcome = s.connecting && header.from == 0;
    const bool hostUnknown = s.id == SKNP_HOST_UNKNOWN;
    if (!beforeWelcome && !hostUnknown && !FromHost(slot)) {
      CountDroppedPeerMessage();
      vorlix_logMessage(
          6, "[STEAM_MULTIPLAYER] Dropped a packet from player #%u (%s) speaking for player #%u.\n", s.id,
          s.name, header.from);
      return;
    }
  }

  if (header.to != own) {
    // A new client addresses the host as SKNP_HOST_UNKNOWN, so a packet with that value is handled
    // here rather than relayed.
    if (isHost_ && header.to != SKNP_HOST_UNKNOWN) {
      // Relay for an admitted player, unchanged, to a player that has a link of its own.
      if (s.connecting) return;
      const int target = FindPeer(static_cast<int32_t>(header.to));
      if (target <= 0 || !players_[target].link || players_[target].connecting) return;
      std::lock_guard<std::recursive_mutex> sending(sendLock_);
      players_[target].link->Snd(packet.data(), packet.size());
      return;
    }
    // Before the welcome a client does not know its own id and takes what the host sends it,
    // whatever the addressee.
    if (!isHost_ && players_[1].id != SKNP_HOST_UNKNOWN) {
      CountDroppedPeerMessage();
      vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Dropped a packet from player #%u (%s) for player #%u.\n",
                        s.id, s.name, header.to);
      return;
    }
  }

  // slot is the link the packet came over, at the player it speaks for. They differ for relayed
  // packets: player 4's message through the host arrives at slot 1, and at becomes the slot that
  // holds id 4.
  int at = slot;
  // SKNP_RELAYED_PEER is exempt because it is the packet that creates the relayed entry asked for
  // here.
  if (header.from != s.id && s.id != SKNP_HOST_UNKNOWN && s.id != 0 && header.from != 0 &&
      type != SKNP_RELAYED_PEER) {
    at = FindPeer(static_cast<int32_t>(header.from));
    if (at <= 0 || !players_[at].relayed) {
      CountDroppedPeerMessage();
      vorlix_logMessage(
          6, "[STEAM_MULTIPLAYER] Dropped a packet relayed by player #%u (%s) from unknown player #%u.\n",
          s.id, s.name, header.from);
      return;
    }
  }

  if (type > SKNP_LEAVING) return;
  const int64_t size = PayloadSize(type);
  if (size >= 0 && size != length) {
    DropMalformed(slot, "a packet of the wrong length for its type");
    return;
  }

  switch (type) {
    case SKNP_PING:
      SendPacket(static_cast<int32_t>(header.from), SKNP_PONG, nullptr, 0);
      break;
    case SKNP_PONG:
      break;
    case SKNP_DATA: {
      if (players_[at].connecting && !players_[at].relayed) return;
      // The main thread makes room; a few short waits here, then the message waits in its slot for the
      // next pass, so that the timer never holds the process lock long enough to block a send for good.
      for (int tries = 0; ring_->Write(packet.data(), static_cast<uint32_t>(packet.size())) != 0; ++tries) {
        vorlix_logMessage(6, "[STEAM_MULTIPLAYER] Failed to write onto the Ring Buffer, retrying in a bit\n");
        // The write was tried SKNP_RING_RETRIES + 1 times. The mark goes on slot, not at, because
        // the packet lies in the buffer of the link's owner, where ReadFrom picks it up again.
        if (tries == SKNP_RING_RETRIES) {
          players_[slot].deliveryWaits = 1;
          return;
        }
        vorlix_sleep(SKNP_RING_RETRY_MS);
        if (!ready_) return;
      }
      players_[slot].deliveryWaits = 0;
      PeekMessage();
      Event(header.from, SKNP_EVENT_MESSAGE);
      break;
    }
    case SKNP_CREDENTIALS_REQUEST:
      if (FromHost(slot) && own == 0) {
        uint8_t credentials[SKNP_CREDENTIALS_SIZE];
        PutText(credentials, sessionType_);
        PutText(credentials + 32, players_[0].name);
        PutText(credentials + 64, password_);
        SendPacket(-2, SKNP_CREDENTIALS, credentials, sizeof credentials);
      }
      break;
    case SKNP_CREDENTIALS:
      if (isHost_ && s.connecting && state_ == 0) Admit(slot, payload, header.from);
      break;
    case SKNP_WELCOME:
      if (FromHost(slot) && own == 0) Join(slot, payload);
      break;
    case SKNP_WRONG_GAME_NAME:
      if (FromHost(slot) && own == 0) Refused(slot, SKNP_EVENT_WRONG_GAME);
      break;
    case SKNP_WRONG_PASSWORD:
    case SKNP_SESSION_FULL:
      if (FromHost(slot) && own == 0) Refused(slot, SKNP_EVENT_REFUSED);
      break;
    case SKNP_PEER_HELLO:
      if (!isHost_ && at != 1) Hello(at, header, payload);
      break;
    case SKNP_PEER_HELLO_REPLY:
      if (!isHost_ && at != 1) HelloReply(at, payload);
      break;
    case SKNP_NO_SLOT:
      // Only between clients: the host keeps its links to the players it admitted.
      if (!isHost_ && !players_[at].relayed && at != 1) DeleteLink(at);
      break;
    case SKNP_FREEZE:
      if (FromHost(slot) && state_ == 0 && own != 0) {
        // Otherwise the client would wait for a number of players it can never reach.
        if (payload[0] < 1 || payload[0] > PEER_MAX_POSITIONS) {
          DropMalformed(slot, "a freeze with an impossible player count");
          return;
        }
        state_ = 1;
        freezeCount_ = payload[0];
        freezeDeadline_ = Now() + SKNP_CLIENT_FREEZE_WAIT;
      }
      break;
    case SKNP_FREEZE_ACK:
      if (isHost_ && state_ == 1 && !players_[at].freezeConfirmed) {
        players_[at].freezeConfirmed = 1;
        if (freezeCount_ > 0) --freezeCount_;
      }
      break;
    case SKNP_GAME_BEGINS:
      if (FromHost(slot)) Event(0, SKNP_EVENT_GAME_BEGINS);
      break;
    case SKNP_EXPELLED:
      if (FromHost(slot)) {
        Disconnect();
        Event(0, SKNP_EVENT_OVER);
      }
      break;
    case SKNP_RELAYED_PEER:
      if (FromHost(slot)) RelayedPeer(header);
      break;
    case SKNP_PEER_LEFT:
      if (FromHost(slot)) {
        const uint32_t id = U32(payload);
        const int left = IsPlayerId(id) && id != own ? FindPeer(static_cast<int32_t>(id)) : -1;
        // Players with a direct link are left to that link, which reports its own break; only
        // relayed ones depend on the host's word.
        if (left > 1 && players_[left].relayed) {
          DropPeer(left);
          Event(id, SKNP_EVENT_LEFT);
        }
      }
      break;
    case SKNP_LEAVING: {
      const uint32_t id = U32(payload);
      // Only a player's own departure.
      if (id != players_[at].id) return;
      DropPeer(at);
      Event(id, SKNP_EVENT_LEFT);
      break;
    }
    default:
      break;
  }
}

// Checks the game text, the password and the free places in that order, then builds the welcome
// and counts the player in. A refused player gets a packet with the reason, and its slot stays as
// it was, still connecting.
void skNetPlay::Admit(int slot, const uint8_t* payload, uint32_t source) {
  char type[SKNP_TEXT], name[SKNP_TEXT], password[SKNP_TEXT];
  CopyText(type, payload);
  CopyText(name, payload + 32);
  CopyText(password, payload + 64);
  skNetPlayerInfo& s = players_[slot];
  if (strcmp(type, sessionType_) != 0) {
    vorlix_logMessage(
        6, "[STEAM_MULTIPLAYER] <VALIDATE> Command failed. The Client has sent a wrong game name.\n");
    SendPacket(static_cast<int32_t>(s.id), SKNP_WRONG_GAME_NAME, nullptr, 0);
    return;
  }
  if (strcmp(password, password_) != 0) {
    vorlix_logMessage(
        6, "[STEAM_MULTIPLAYER] <VALIDATE> Command failed. The Client has sent a wrong password.\n");
    SendPacket(static_cast<int32_t>(s.id), SKNP_WRONG_PASSWORD, nullptr, 0);
    return;
  }
  if (playerCount_ >= maxPlayers_) {
    SendPacket(static_cast<int32_t>(s.id), SKNP_SESSION_FULL, nullptr, 0);
    return;
  }
  uint8_t welcome[SKNP_WELCOME_SIZE] = {};
  PutU32(welcome, s.id);
  PutU32(welcome + 4, players_[0].id);
  PutText(welcome + 8, players_[0].name);
  int entries = 0;
  for (int other = 1; other < SKNP_SLOTS && entries < SKNP_PENDING; ++other) {
    const skNetPlayerInfo& o = players_[other];
    if (other == slot || !o.inUse || !o.link || o.connecting) continue;
    // Entries are 20 bytes, an id and two 64-bit address parts, behind 40 bytes of ids and host
    // name; the third starts at 40 + 2 * 20 = 80. Unused entries stay zero, and id 0 ends the list
    // for Join.
    uint8_t* entry = welcome + 40 + 20 * entries++;
    PutU32(entry, o.id);
    if (transportKind_ == 0) {
      PutU64(entry + 4, o.peerAddress[0]);
      PutU64(entry + 12, o.peerAddress[1]);
    }
  }
  ++playerCount_;
  s.connecting = 0;
  s.counted = 1;
  memcpy(s.name, name, SKNP_TEXT);
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] <VALIDATE> Command success. Welcome to %s.\n", s.name);
  const uint32_t id = s.id;
  SendPacket(static_cast<int32_t>(id), SKNP_WELCOME, welcome, sizeof welcome);
  Event(source, SKNP_EVENT_JOINED);
}

void skNetPlay::Join(int slot, const uint8_t* payload) {
  const uint32_t newId = U32(payload);
  const uint32_t hostId = U32(payload + 4);
  // Every id in the welcome is a real player, named once: never this copy, never the host.
  bool valid = newId >= 2 && newId <= PEER_MAX_POSITIONS && IsPlayerId(hostId) && hostId != newId;
  bool seen[PEER_MAX_POSITIONS + 1] = {};
  int count = 0;
  for (; valid && count < SKNP_PENDING; ++count) {
    const uint32_t id = U32(payload + 40 + 20 * count);
    if (id == 0) break;
    if (id < 2 || id > PEER_MAX_POSITIONS || id == newId || id == hostId || seen[id])
      valid = false;
    else
      seen[id] = true;
  }
  if (!valid) {
    DropMalformed(slot, "a welcome naming impossible players");
    return;
  }
  if (transportKind_ == 1) VORLIX_HALT();
  players_[0].id = newId;
  // This player and the host; the others are added as their hellos are exchanged.
  playerCount_ = 2;
  skNetPlayerInfo& host = players_[1];
  host.id = hostId;
  CopyText(host.name, payload + 8);
  host.connecting = 0;
  host.counted = 1;
  Event(newId, SKNP_EVENT_ADMITTED);
  Event(hostId, SKNP_EVENT_JOINED);
  if (!ready_ || players_[0].id != newId) return;
  DeleteListener();
  // Players who join later connect to this one, and the listener's events reach ClientHandler,
  // which gives them slots.
  listener_ = new skNetHost();
  listener_->Start(&skNetPlay::ClientHandler, LinkUserValue(-1));
  for (int k = 0; k < count; ++k) {
    const uint8_t* entry = payload + 40 + 20 * k;
    const int free = AllocPeer();
    if (free < 0) break;
    skNetPlayerInfo& peer = players_[free];
    peer = skNetPlayerInfo{};
    peer.inUse = 1;
    peer.connecting = 1;
    peer.lastReceipt = Now();
    peer.id = U32(entry);
    peer.peerAddress[0] = U64(entry + 4);
    peer.peerAddress[1] = U64(entry + 12);
    peer.linkUserValue = LinkUserValue(free);
    peer.link = NewLink(static_cast<int32_t>(peer.id));
    // Entered before the link is opened, so that a failed attempt is already on the list for Pass
    // and RelayFallback.
    AddPendingPeer(free);
    peer.link->Open(&skNetPlay::WelcomedPeerHandler, peer.linkUserValue);
  }
}

// The side that was called learns the caller's name here, counts it and answers with its own; the
// caller does the same in HelloReply. The counted flag keeps a repeated hello from raising
// playerCount_ twice.
void skNetPlay::Hello(int slot, const sknetplayheader& header, const uint8_t* payload) {
  const uint32_t sender = U32(payload);
  const uint32_t target = U32(payload + 4);
  if (sender != header.from || sender != players_[slot].id) return;
  if (target != players_[0].id) {
    SendPacket(static_cast<int32_t>(sender), SKNP_NO_SLOT, nullptr, 0);
    return;
  }
  skNetPlayerInfo& s = players_[slot];
  CopyText(s.name, payload + 8);
  s.connecting = 0;
  if (!s.counted) {
    s.counted = 1;
    ++playerCount_;
  }
  uint8_t reply[SKNP_TEXT];
  PutText(reply, players_[0].name);
  SendPacket(static_cast<int32_t>(sender), SKNP_PEER_HELLO_REPLY, reply, sizeof reply);
  Event(sender, SKNP_EVENT_JOINED);
}

void skNetPlay::HelloReply(int slot, const uint8_t* payload) {
  skNetPlayerInfo& s = players_[slot];
  s.connecting = 0;
  CopyText(s.name, payload);
  if (!s.counted) {
    s.counted = 1;
    ++playerCount_;
  }
  const uint32_t id = s.id;
  RemovePendingPeer(id);
  Event(id, SKNP_EVENT_JOINED);
}

// Another client announces that it now goes through the host. Its slot, known or new, changes over
// to the host's link.
void skNetPlay::RelayedPeer(const sknetplayheader& header) {
  const uint32_t id = header.from;
  if (id < 2 || id > PEER_MAX_POSITIONS || id == players_[0].id || id == players_[1].id) return;
  int slot = FindPeer(static_cast<int32_t>(id));
  if (slot < 0) slot = AllocPeer();
  if (slot <= 1) return;
  skNetPlayerInfo& s = players_[slot];
  if (s.inUse && !s.relayed) DeleteLink(slot);
  const bool counted = s.inUse && s.counted;
  if (!s.inUse) s = skNetPlayerInfo{};
  s.inUse = 1;
  // A player counted before stays joined; a new one waits for its hello, which arrives by the same
  // way.
  s.connecting = counted ? 0 : 1;
  s.linkUp = 1;
  s.relayed = 1;
  s.pingCount = 0;
  s.lastReceipt = Now();
  s.id = id;
  s.link = players_[1].link;
  RemovePendingPeer(id);
}

void skNetPlay::Refused(int slot, uint32_t tag) {
  DeleteLink(slot);
  ClearPlayerInfo(slot);
  Event(0, tag);
}

// --- link events ----------------------------------------------------------------------------------------

void skNetPlay::HostHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t instanceId) {
  // Serves both the listener, whose events carry no slot, and the links to clients. An event for a
  // session that no longer exists stops here.
  int slot = -1;
  skNetPlay* session = FromUserValue(userValue, &slot);
  if (!session) return;
  if (tag == kTagHostReady) {
    session->Event(0, SKNP_EVENT_HOSTING);
  } else if (tag == kTagHostTick) {
    PeerTransport* transport = session->Transport();
    const int i = transport ? transport->TakeNewServerPlayer() : -1;
    // Covers -1 for no newcomer, position 0, which is the host's own, and positions beyond the
    // table. On the host the slot is the position and the id one more: position 2 takes slot 2 and
    // id 3.
    if (i < 1 || i >= static_cast<int>(session->maxPlayers_) || i >= SKNP_SLOTS) return;
    if (session->players_[i].link) session->DeleteLink(i);
    skNetPlayerInfo& s = session->players_[i];
    s = skNetPlayerInfo{};
    s.inUse = 1;
    s.connecting = 1;
    s.id = static_cast<uint32_t>(i + 1);
    s.lastReceipt = Now();
    s.linkUserValue = session->LinkUserValue(i);
    s.link = session->NewLink(i + 1);
    s.link->OpenForHost(&skNetPlay::HostHandler, s.linkUserValue, instanceId);
  } else if (tag == kTagLinkConnected && slot > 0) {
    skNetPlayerInfo& s = session->players_[slot];
    s.linkUp = 1;
    s.packet.assign(SKNP_SEND_BUFFER_SIZE + SKNP_HEADER_SIZE, 0);
    s.freezeConfirmed = 0;
    s.relayed = 0;
    session->SendPacket(static_cast<int32_t>(s.id), SKNP_CREDENTIALS_REQUEST, nullptr, 0);
  } else if (tag == kTagLinkBroken && slot > 0 && session->players_[slot].inUse) {
    const uint32_t id = session->players_[slot].id;
    session->DropPeer(slot);
    uint8_t payload[4];
    PutU32(payload, id);
    // Sent after DropPeer, so the broadcast goes to the remaining players only; those that reached
    // the player through this host learn of it here.
    session->SendPacket(-1, SKNP_PEER_LEFT, payload, sizeof payload);
    session->Event(id, SKNP_EVENT_LEFT);
  }
}

void skNetPlay::ClientHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t instanceId) {
  int slot = -1;
  skNetPlay* session = FromUserValue(userValue, &slot);
  if (!session) return;
  if (tag == kTagHostTick) {
    PeerTransport* transport = session->Transport();
    const int r = transport ? transport->TakeNewPlayer() : -1;
    if (r < 1 || r >= PEER_MAX_POSITIONS || session->FindPeer(r + 1) >= 0) return;
    const int free = session->AllocPeer();
    if (free < 0) return;
    skNetPlayerInfo& s = session->players_[free];
    s = skNetPlayerInfo{};
    s.inUse = 1;
    s.connecting = 1;
    s.lastReceipt = Now();
    s.id = static_cast<uint32_t>(r + 1);
    s.linkUserValue = session->LinkUserValue(free);
    s.link = session->NewLink(r + 1);
    s.link->OpenForHost(&skNetPlay::ArrivingPeerHandler, s.linkUserValue, instanceId);
  } else if (tag == kTagLinkConnected && slot > 0) {
    session->players_[slot].linkUp = 1;
    session->players_[slot].packet.assign(SKNP_SEND_BUFFER_SIZE + SKNP_HEADER_SIZE, 0);
  } else if (tag == kTagLinkBroken && slot > 0 && session->players_[slot].inUse) {
    // The host's link: the host and every player relayed through it (DropPeer takes those along).
    const uint32_t id = session->players_[slot].id;
    session->DropPeer(slot);
    session->Event(id, SKNP_EVENT_LEFT);
  }
}

void skNetPlay::ArrivingPeerHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t) {
  PeerLinkEvent(userValue, tag, false);
}

void skNetPlay::WelcomedPeerHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t) {
  PeerLinkEvent(userValue, tag, true);
}

// Common to links between clients. welcomed tells which end this is: the newcomer, which speaks
// first and may try again, or the player it called.
void skNetPlay::PeerLinkEvent(uint32_t userValue, uint32_t tag, bool welcomed) {
  int slot = -1;
  skNetPlay* session = FromUserValue(userValue, &slot);
  if (!session || slot <= 0) return;
  skNetPlayerInfo& s = session->players_[slot];
  if (tag == kTagLinkConnected) {
    s.linkUp = 1;
    s.packet.assign(SKNP_SEND_BUFFER_SIZE, 0);
    // The newcomer introduces itself.
    if (welcomed) session->SendHello(slot);
  } else if (tag == kTagLinkBroken && s.inUse) {
    if (welcomed && s.connecting) {
      // Tried again on the next pass; the relay takes it over at the freeze.
      session->DeleteLink(slot);
      return;
    }
    const bool joined = !s.connecting;
    const uint32_t id = s.id;
    session->DropPeer(slot);
    if (joined) session->Event(id, SKNP_EVENT_LEFT);
  }
}

// --- the program's session ------------------------------------------------------------------------------

std::string NetMachineName(int32_t networkId) {
  if (!gpNetPlay || networkId <= 0) return "";
  skProcessLock lock;
  return gpNetPlay->MachineName(static_cast<uint32_t>(networkId));
}

// Moves waiting messages from the ring to the remote session. RecieveMessage prepares the next
// one, so the loop ends when the ring has no more. Without a remote session they are taken out and
// discarded.
void DrainNetPlayRing() {
  if (!gpNetPlay || !gpNetPlay->Ready()) return;
  for (uint32_t length = gpNetPlay->WaitingLength(); length != 0; length = gpNetPlay->WaitingLength()) {
    std::vector<uint8_t> message(length);
    uint32_t source = 0;
    if (gpNetPlay->RecieveMessage(&source, message.data(), length) != 0) continue;
    if (!gpRemoteSession) continue;
    // The session vouches for the machine that sent it; the message must not claim another.
    if (message.size() >= 8 && U32(message.data() + 4) != source) {
      CountDroppedPeerMessage();
      vorlix_logMessage(
          6, "[STEAM_MULTIPLAYER] Dropped a message from player #%u (%s) signed as player #%u.\n", source,
          NetMachineName(static_cast<int32_t>(source)).c_str(), U32(message.data() + 4));
      continue;
    }
    gpRemoteSession->Receive(std::move(message));
  }
}

namespace {

bool NetPlaySessionReady() {
  return gpNetPlay && gpNetPlay->Ready() && gpRemoteSession;
}

bool NetPlaySend(const std::vector<uint8_t>& message, int32_t destination) {
  return gpNetPlay && gpNetPlay->SendMsg(message, destination);
}

bool NetPlayPop(std::vector<uint8_t>& message) {
  DrainNetPlayRing();
  return gpRemoteSession && gpRemoteSession->PopReceived(message);
}

}  // namespace

// Until this runs, SendNetPacket finds no hooks unless others were put in, and reports the session
// as not ready.
void InstallNetPlayHooks() {
  gNetHooks.sessionReady = NetPlaySessionReady;
  gNetHooks.sendMsg = NetPlaySend;
  gNetSessionHooks.popMsg = NetPlayPop;
}
