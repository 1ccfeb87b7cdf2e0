// The network session: up to eight copies of the program in one game. The host admits clients by game
// name and password, introduces them to each other, relays where no direct link came up, freezes the
// player list when the game starts, pings silent players and drops lost ones. Everything goes as session
// packets (a 12-byte header and a payload) over one link per player; game messages (data packets) reach
// the main thread through a ring buffer. What happens is reported to the game as four-letter events.
//
// A peer is never trusted: a header without the marker, announcing more than the packet buffer holds, or
// a packet whose length, ids or sender do not fit its type drops that player (or that packet) with a log
// line.
//
// Threads: TaskProc and the link handlers run on the timer thread under the process lock; the main thread
// creates, connects, freezes, sends, receives and destroys. The operations that change the player table
// take the process lock themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/sk_linux.h"

constexpr uint32_t SKNP_MARKER = 0x45;
constexpr size_t SKNP_HEADER_SIZE = 12;
constexpr uint32_t SKNP_MAX_PAYLOAD = 65536;
constexpr uint32_t SKNP_SEND_BUFFER_SIZE = SKNP_HEADER_SIZE + SKNP_MAX_PAYLOAD;
constexpr uint32_t SKNP_RING_SIZE = 262156;
// The host's id on a client before the welcome tells it.
constexpr uint32_t SKNP_HOST_UNKNOWN = 0xEEEEEEEE;
constexpr int SKNP_SLOTS = 16;
constexpr int SKNP_PENDING = 14;
constexpr int SKNP_SESSIONS = 8;
constexpr uint16_t SKNP_CHECK_VALUE = 4269;
constexpr size_t SKNP_TEXT = 32;

// Times on the session clock, in milliseconds.
constexpr uint32_t SKNP_CONNECT_TIMEOUT = 15000;
constexpr uint32_t SKNP_PING_STEP = 20000;
constexpr uint32_t SKNP_DROP_SILENCE = 120000;
constexpr uint32_t SKNP_FREEZE_WAIT = 35000;
// A client gives up its direct links well before the host expels those that did not confirm, so that
// the relay fallback's confirmation reaches the host in time.
constexpr uint32_t SKNP_CLIENT_FREEZE_WAIT = 20000;
constexpr uint32_t SKNP_RING_RETRY_MS = 10;
// Waits of one timer pass for room in a full ring before the message waits for the next pass.
constexpr int SKNP_RING_RETRIES = 5;

enum : uint32_t {
  SKNP_PING = 0,
  SKNP_PONG = 1,
  SKNP_DATA = 2,
  SKNP_CREDENTIALS_REQUEST = 3,
  SKNP_CREDENTIALS = 4,
  SKNP_WELCOME = 5,
  SKNP_WRONG_GAME_NAME = 6,
  SKNP_WRONG_PASSWORD = 7,
  SKNP_SESSION_FULL = 8,
  SKNP_PEER_HELLO = 9,
  SKNP_PEER_HELLO_REPLY = 10,
  SKNP_NO_SLOT = 11,
  SKNP_FREEZE = 12,
  SKNP_FREEZE_ACK = 13,
  SKNP_GAME_BEGINS = 14,
  SKNP_EXPELLED = 15,
  SKNP_RELAYED_PEER = 16,
  SKNP_PEER_LEFT = 17,
  SKNP_LEAVING = 18,
};

// Payload sizes of the packet types that carry one of a fixed size.
constexpr uint32_t SKNP_CREDENTIALS_SIZE = 96;
constexpr uint32_t SKNP_WELCOME_SIZE = 320;
constexpr uint32_t SKNP_HELLO_SIZE = 40;

// Session events, the second argument of the game's handler.
constexpr uint32_t SKNP_EVENT_MESSAGE = SkTag('n', 'p', 'm', 's');
constexpr uint32_t SKNP_EVENT_JOINED = SkTag('n', 'p', 'p', 'j');
constexpr uint32_t SKNP_EVENT_ADMITTED = SkTag('n', 'p', 'j', 'n');
constexpr uint32_t SKNP_EVENT_WRONG_GAME = SkTag('n', 'p', 'i', 'g');
constexpr uint32_t SKNP_EVENT_REFUSED = SkTag('n', 'p', 'a', 'd');
constexpr uint32_t SKNP_EVENT_HOSTING = SkTag('n', 'p', 'h', 's');
constexpr uint32_t SKNP_EVENT_GAME_BEGINS = SkTag('n', 'p', 'g', 'b');
constexpr uint32_t SKNP_EVENT_OVER = SkTag('n', 'p', 'g', 'o');
constexpr uint32_t SKNP_EVENT_LEFT = SkTag('n', 'p', 'p', 'l');

// The 12-byte packet header. Word 0: bits 0-6 the marker, 7-11 the type, 12-31 the payload length.
struct sknetplayheader {
  uint32_t word = 0;
  uint32_t to = 0;
  uint32_t from = 0;

  static sknetplayheader Make(uint32_t type, uint32_t length, uint32_t to, uint32_t from);
  uint32_t Marker() const { return word & 0x7F; }
  uint32_t Type() const { return (word >> 7) & 0x1F; }
  uint32_t Length() const { return word >> 12; }
  void Write(uint8_t* out) const;
  static sknetplayheader Read(const uint8_t* in);
};

struct skNetPlayerInfo {
  uint8_t inUse = 0;
  uint8_t self = 0;
  uint8_t connecting = 0;
  uint8_t linkUp = 0;
  uint8_t freezeConfirmed = 0;
  uint8_t relayed = 0;
  int8_t pingCount = 0;
  char name[SKNP_TEXT] = {};
  uint32_t id = 0;
  uint32_t linkUserValue = 0;
  uint64_t peerAddress[8] = {};
  // Owned, except on a relayed slot (then the host slot's).
  skNetLink* link = nullptr;
  uint32_t lastReceipt = 0;
  // The packet being reassembled.
  std::vector<uint8_t> packet;
  bool assembling = false;
  uint32_t received = 0;
  uint32_t expected = 0;
  // A whole game message the full ring could not take yet: it stays in the packet buffer.
  uint8_t deliveryWaits = 0;
  // Counted in the player count (admitted, welcomed or introduced), so that a drop uncounts only those.
  uint8_t counted = 0;
};

// (user value 'mnet', player id, event tag, 0).
using skNetPlayEventHandler = void (*)(uint32_t userValue, uint32_t playerId, uint32_t tag, uint32_t zero);

class skNetPlay {
 public:
  skNetPlay();
  ~skNetPlay();
  skNetPlay(const skNetPlay&) = delete;
  skNetPlay& operator=(const skNetPlay&) = delete;

  // The transport the session's links ride on; set before connecting. Null: the process's own
  // (PeerTransportForProcess).
  void SetTransport(PeerTransport* transport) { transport_ = transport; }
  // The game's event handler; the value comes back as its first argument ('mnet' for the program's
  // session; a test running several sessions in one process tells them apart by it).
  void SetEventHandler(skNetPlayEventHandler handler, uint32_t value = SkTag('m', 'n', 'e', 't')) {
    eventHandler_ = handler;
    eventValue_ = value;
  }

  int CreateTCP();
  // A transport without a carrier in this program: answers 5 and makes nothing.
  int CreateAppleTalk();
  int Destroy();
  int ConnectAsHost(const char* playerName, const char* password);
  int ConnectAsClient(const char* playerName, const char* password);
  int Disconnect();
  int Freeze();
  int GetPlayerInfo(skNetPlayerInfo* out, int slot);
  // The session name of the machine with that id, also after it left (the game handles a departure
  // after the session has freed its slot); empty when the session never knew it.
  std::string MachineName(uint32_t id) const;
  int SendPacket(int32_t destination, uint32_t type, const uint8_t* payload, uint32_t length);
  // A game message as one data packet (-1: everyone). True when sent.
  bool SendMsg(const std::vector<uint8_t>& message, int32_t destination);
  // The payload length of the next waiting game message (0: none), under the ring's lock.
  uint32_t WaitingLength();
  // Copies the waiting message's payload (at most capacity bytes are written; a message that does not fit
  // is taken out and refused with 4) and its source. 11 when none waits.
  int RecieveMessage(uint32_t* source, uint8_t* buffer, uint32_t capacity);

  // One timer pass of every session in the table.
  static void TaskProc();
  // Creates the session task once per process and records the start tick.
  static void StartTask();
  // The session clock: ticks since StartTask.
  static uint32_t Now();

  int FindPeer(int32_t id);
  int AllocPeer();
  void DropPeer(int slot);
  void HandlePacket(int slot);
  void ClearPlayerInfo(int slot);
  void AddPendingPeer(int slot);
  void RemovePendingPeer(uint32_t id);

  bool Ready() const { return ready_ != 0; }
  bool IsHost() const { return isHost_ != 0; }
  uint8_t State() const { return state_; }
  uint32_t PlayerCount() const { return playerCount_; }
  uint32_t OwnId() const { return players_[0].id; }
  const skNetPlayerInfo& Slot(int i) const { return players_[i]; }
  skNetHost* Listener() const { return listener_; }
  skRingBuffer* Ring() const { return ring_.get(); }
  uint8_t TableIndex() const { return tableIndex_; }
  uint8_t Serial() const { return serial_; }
  // The link user value of this session naming the slot (-1: none).
  uint32_t LinkUserValue(int slot) const;

  // Empties the session table, the serial counter and the task (the process back to before its first
  // session). Tests only; no session may exist.
  static void ResetForTests();

 private:
  struct PendingPeer {
    uint32_t id = 0;
    uint64_t peerAddress[8] = {};
    int slot = -1;
  };

  static void HostHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t instanceId);
  static void ClientHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t instanceId);
  static void ArrivingPeerHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t instanceId);
  static void WelcomedPeerHandler(uint32_t userValue, uint32_t, uint32_t tag, int32_t instanceId);
  // The two handlers of links between clients: a link the player opened for a newcomer, or the one a
  // newcomer opened to a player of its welcome.
  static void PeerLinkEvent(uint32_t userValue, uint32_t tag, bool welcomed);
  // The session and slot (-1 for none) a link value names; null when it names no live session.
  static skNetPlay* FromUserValue(uint32_t userValue, int* slot);

  int Create(uint32_t transport);
  // What one game leaves behind (pending introductions, the freeze, unread messages), cleared in one place
  // when the next game starts.
  void ResetGameState();
  void Pass();
  void ReadFrom(int slot);
  void Timing(int slot);
  void Freezing();
  void RelayFallback();
  void Event(uint32_t playerId, uint32_t tag);
  void DeleteLink(int slot);
  void DeleteListener();
  skNetLink* NewLink(int32_t peerId);
  // Drops the player after something malformed from it, with the sync-failure line.
  void DropMalformed(int slot, const char* what);
  void Admit(int slot, const uint8_t* payload, uint32_t source);
  void PeekMessage();
  void Join(int slot, const uint8_t* payload);
  void Hello(int slot, const sknetplayheader& header, const uint8_t* payload);
  void HelloReply(int slot, const uint8_t* payload);
  void RelayedPeer(const sknetplayheader& header);
  void Refused(int slot, uint32_t tag);
  void SendHello(int slot);
  bool FromHost(int slot) const;
  PeerTransport* Transport() const;

  uint8_t ready_ = 0;
  uint8_t isHost_ = 0;
  uint8_t state_ = 0;
  uint8_t freezeCount_ = 0;
  uint32_t freezeDeadline_ = 0;
  uint8_t tableIndex_ = 255;
  uint8_t serial_ = 0;
  uint16_t check_ = 0;
  skNetPlayEventHandler eventHandler_ = nullptr;
  uint32_t eventValue_ = SkTag('m', 'n', 'e', 't');
  skNetPlayerInfo players_[SKNP_SLOTS];
  // The names of the machines that left this session, by their ids.
  std::map<uint32_t, std::string> departedNames_;
  skNetHost* listener_ = nullptr;
  char sessionType_[SKNP_TEXT] = {};
  char password_[SKNP_TEXT] = {};
  std::unique_ptr<skRingBuffer> ring_;
  uint32_t waitingLength_ = 0;
  uint32_t waitingSource_ = 0;
  uint32_t playerCount_ = 0;
  uint32_t maxPlayers_ = 0;
  uint32_t transportKind_ = 0;
  PendingPeer pending_[SKNP_PENDING];
  int32_t pendingScan_ = 0;
  // One send at a time: game messages come from the main thread, the session's own traffic from the
  // timer thread. Recursive: a failed send's handler sends again (the departure notices).
  std::recursive_mutex sendLock_;
  PeerTransport* transport_ = nullptr;
};

// The transport of this process's sessions when none was set: a socket transport when one was started
// (socketpeertransport.h), else none (every send fails, nothing arrives).
PeerTransport* PeerTransportForProcess();
void SetPeerTransportForProcess(PeerTransport* transport);

// The program's session; null outside network play.
extern skNetPlay* gpNetPlay;
// The session name of the machine with the network id in gpNetPlay, kept after the machine left; empty
// when there is no session or it never knew the machine. Main thread (takes the process lock).
std::string NetMachineName(int32_t networkId);
// Moves every waiting game message of gpNetPlay's ring into the running RemoteSession's checks and queue.
void DrainNetPlayRing();
// The program's sends and receipts through gpNetPlay (the send and queue hooks of netmsg.h and
// netsession.h). Installed at the program's start.
void InstallNetPlayHooks();
