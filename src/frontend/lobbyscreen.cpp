// The selection screen as the lobby of a network game: its dispatcher of lobby messages, the host's list
// senders, the mirrored choices, chat and ping, and the start of the game on both sides.
#include <strings.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "base/byte_reader.h"
#include "base/log.h"
#include "frontend/lobby.h"
#include "frontend/optionspage.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/gametransfer.h"
#include "game/savegame_fields.h"
#include "game/transfermsg.h"
#include "net/chatlog.h"
#include "net/netcompress.h"
#include "net/netgame.h"
#include "net/netmsg.h"
#include "net/netplay.h"
#include "net/netsession.h"
#include "net/netwaitdlg.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/herowindow.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"

namespace fs = std::filesystem;

// Runs the selection screen as a network lobby. LobbyPass is the entry: on the host it first
// advances the list senders, then on either side it takes at most one queued message into
// HandleLobbyMessage, which filters by phase and by sender before a handler changes the screen. A
// newcomer goes from hello through list header, entries and held report to the lobby's state.
// Roster and list flags in lobby are shared by nearly all handlers, and drawing goes through
// LobbyRedraw, which an open pop-up postpones. BeginScenario starts the game on the host; guests
// follow through LOBBY_MSG_STARTING and StartReceivedGame.
LobbyHooks gLobbyHooks;

namespace {

constexpr int32_t kAllPeers = LOBBY_ALL_PEERS;
constexpr int32_t kListToggle = 126;
constexpr int32_t kOptionsToggle = 127;
// The messages the lobby takes before its list is complete.
constexpr int32_t kBeforeListReady[] = {
    NET_MSG_GAME_STATE, NET_MSG_CHAT,          NET_MSG_PLAYER_LEFT,     NET_MSG_TURN_OWNER_LEFT,
    LOBBY_MSG_ENTRY,    LOBBY_MSG_LIST_HEADER, LOBBY_MSG_LIST_COMPLETE, LOBBY_MSG_ANNOUNCE,
    LOBBY_MSG_TABLES,   LOBBY_MSG_LIST_SENT,   LOBBY_MSG_STARTING,      LOBBY_MSG_VERSION_REJECT,
    LOBBY_MSG_PING,     LOBBY_MSG_PING_REPLY,  NET_MSG_FATAL_ERROR};
// The messages a pop-up's handler takes for the screen.
constexpr int32_t kPopupIds[] = {NET_MSG_CHAT,           LOBBY_MSG_HERO_CYCLE,  LOBBY_MSG_HERO_CHOICE,
                                 LOBBY_MSG_BONUS_CHOICE, LOBBY_MSG_TOWN_CHOICE, LOBBY_MSG_PING,
                                 LOBBY_MSG_PING_REPLY};
// What the host sends and a guest takes only from it.
constexpr int32_t kHostOnly[] = {NET_MSG_GAME_STATE,      LOBBY_MSG_ENTRY,          LOBBY_MSG_LIST_HEADER,
                                 LOBBY_MSG_LIST_COMPLETE, LOBBY_MSG_SETUP,          LOBBY_MSG_SELECT_ROW,
                                 LOBBY_MSG_NEW_SCENARIO,  LOBBY_MSG_ANNOUNCE,       LOBBY_MSG_SORT,
                                 LOBBY_MSG_SIZE_FILTER,   LOBBY_MSG_HERO_CHOICE,    LOBBY_MSG_RETURN_TO_LIST,
                                 LOBBY_MSG_TABLES,        LOBBY_MSG_LIST_SENT,      LOBBY_MSG_REPLAY_CLICK,
                                 LOBBY_MSG_STARTING,      LOBBY_MSG_VERSION_REJECT, NET_MSG_FATAL_ERROR};
// What a guest asks and only the host takes.
constexpr int32_t kGuestRequests[] = {LOBBY_MSG_ENTRY_REQUEST, LOBBY_MSG_LIST_HELD, LOBBY_MSG_HERO_CYCLE};

// The table's length is deduced from the array itself, so an id can be added to a table without a
// separate count to keep in step.
template <size_t N>
bool Among(int32_t id, const int32_t (&ids)[N]) {
  for (int32_t x : ids)
    if (x == id) return true;
  return false;
}

// The result is passed on as the handler's own: the dispatcher returns it to mean that the screen
// stays open, and lengthIs uses it as its failed answer. Both rely on it being false.
bool Drop(const std::vector<uint8_t>& message, const std::string& reason) {
  return DropPeerMessage(message, "lobby: " + reason);
}

bool SizeIs(const std::vector<uint8_t>& message, size_t size) {
  return message.size() == size;
}

// Sends while a network game runs and its session exists; the sender fields are filled on the way.
bool Send(std::vector<uint8_t> message, int32_t destination, bool compress = false) {
  // Without a network game or a session this is a quiet no-op, and the callers here ignore the
  // result. Handlers shared with local play can therefore send without testing first.
  if (!gNetworkGame || !gpRemoteSession) return false;
  return SendNetMsgToNetId(message, destination, compress);
}

std::string Text(int line) {
  const char* text = GeneralText(line);
  // Building a std::string from a null pointer is undefined, so a missing text line becomes an
  // empty string here and callers need no test of their own.
  return text ? text : "";
}

void Notice(const std::string& text) {
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
}

}  // namespace

// ---- the handler a pop-up of the screen runs ----

CSingleSelectionNetMsgHandler::CSingleSelectionNetMsgHandler(TSingleSelectionWindow& owner) : owner(owner) {}

// The pop with false only peeks, and HandleMsg removes the message once it has recognised its id.
// A message that is not one of the pop-up's therefore stays queued for LobbyPass, which handles it
// after the pop-up has closed.
int CSingleSelectionNetMsgHandler::Poll(bool /*deferring*/, bool* handled) {
  std::vector<uint8_t> message;
  if (handled) *handled = false;
  ReceiveNetMessages();
  if (!PopNetMsg(message, false)) return 0;
  // The caller may pass no handled pointer, so the flag is written only when there is one; the
  // comma expression sets it and still yields 1.
  return HandleMsg(std::move(message)) ? (handled ? (*handled = true, 1) : 1) : 0;
}

int CSingleSelectionNetMsgHandler::HandleMsg(std::vector<uint8_t> message) {
  NetMsgHeader header;
  if (!ReadNetMsgHeader(message, header) || !Among(header.id, kPopupIds)) return 0;
  // Taken here: out of the queue, and handled without drawing under the pop-up.
  std::vector<uint8_t> taken;
  PopNetMsg(taken, true);
  // The old value is restored afterwards instead of simply cleared, because this normally runs
  // while a pop-up is already open and the flag must stay set until PopupClosed.
  const bool was = owner.lobby.popupOpen;
  owner.lobby.popupOpen = true;
  // The leave flag and the dispatcher's answer are both discarded. That holds only as long as no
  // id in kPopupIds has a case that closes the screen; adding such an id would need the result
  // passed on.
  bool leave = false;
  owner.HandleLobbyMessage(std::move(message), leave);
  owner.lobby.popupOpen = was;
  return 1;
}

// ---- state ----

bool TSingleSelectionWindow::IsLobbyHost() const {
  // A machine outside a network game counts as its own host. The answer alone therefore does not
  // mean that there are guests, and code that sends on the host's behalf tests LobbyActive as
  // well.
  return !gNetworkGame || !gpNetPlay || gpNetPlay->IsHost();
}

bool TSingleSelectionWindow::IsMultiHumanSetup() const {
  return gNetworkGame || gGameType == GAME_TYPE_HOT_SEAT;
}

type_lobby_player* TSingleSelectionWindow::FindOwnLobbyPlayer() {
  // At one machine (hot seat, single player) the first person is the own one.
  if (gGameType == GAME_TYPE_HOT_SEAT || !gNetworkGame) {
    for (type_lobby_player& p : lobby.roster.players)
      if (p.networkId != 0) return &p;
    return nullptr;
  }
  return lobby.roster.FindPlayer(gLocalNetPlayer.m_dpid);
}

bool TSingleSelectionWindow::LobbyActive() const {
  // A selection window opened to save during a network game is not a lobby: it neither sends lobby
  // messages nor takes any from the queue.
  return gNetworkGame && gpRemoteSession && mode != SELECTION_MODE_SAVE;
}

void TSingleSelectionWindow::LobbyRedraw() {
  // Handlers may call this freely. Under a pop-up the request is only remembered, and however many
  // arrive, PopupClosed answers them with one redraw.
  if (lobby.popupOpen) {
    lobby.redrawPending = true;
    return;
  }
  lobby.redrawPending = false;
  RefreshLobbyNameColumns();
  RefreshLobbyChat();
  ShowRows();
}

void TSingleSelectionWindow::LobbyChatLine(const std::string& line, bool system, bool noRefresh) {
  if (system)
    gChatLog.PrintSystemMessage(line.c_str());
  else
    gChatLog.AddLine(line.c_str());
  lobby.chatLines.push_back(line);
  // Callers on the message path pass popupOpen here. The line is already stored in both the chat
  // log and the panel's own list, so skipping the redraw delays the line but does not lose it.
  if (noRefresh)
    lobby.redrawPending = true;
  else
    LobbyRedraw();
}

void TSingleSelectionWindow::PopupClosed() {
  // The flag has to be cleared before the redraw, since LobbyRedraw would otherwise see the pop-up
  // as still open and only mark the redraw as pending again.
  lobby.popupOpen = false;
  if (lobby.redrawPending) LobbyRedraw();
}

// ---- opening ----

void TSingleSelectionWindow::OpenLobby() {
  // The reset comes first because everything below fills the state it clears. Local play then gets
  // its roster and stops at the LobbyActive test; a host enters itself; a guest announces itself
  // and waits for the host's list header.
  lobby.Reset();
  lobby.savedGameList = loadMode;
  if (!gNetworkGame) FillLocalRoster(lobby.roster);
  if (!LobbyActive()) return;
  if (IsLobbyHost()) {
    type_lobby_player* own = lobby.roster.AddLobbyPlayer(gLocalNetPlayer.m_dpid, gLocalNetPlayer.storeName);
    if (own) own->SetName(gLocalNetPlayer.storeName);
    return;
  }
  // A guest never scans its own scenarios: its list comes from the host.
  gpGame->ResetForNewGame();
  lobby.listBuilt = true;
  // The hello goes to every machine, not only the host: the host answers it with the list, while
  // the other guests use it to enter the newcomer in their own rosters.
  Send(NetMsg::InitPlayerHello(lobby.version), kAllPeers);
  std::vector<CDPlayPlayer> present;
  ListSessionPlayers(present, false);
  // Players who joined earlier sent their hellos before this machine was there, so they are taken
  // from the session's own list. An id that is already entered is answered with its existing
  // entry, so no player appears twice.
  for (const CDPlayPlayer& p : present)
    if (p.id != 0) lobby.roster.AddLobbyPlayer(p.id, p.name);
}

// Returns true when the screen should close, with result filled in; otherwise result is left
// untouched. One message is handled per pass, so a long queue does not keep the screen from
// running between messages.
bool TSingleSelectionWindow::LobbyPass(bool& leave, int32_t& result) {
  if (!LobbyActive()) return false;
  // Every pass, not only a redraw: a script may wait for the seats long after the last one was taken.
  AutopilotStage("lobby", lobby.roster.PlayersWithSlots());
  if (listPageShown) AutopilotStage("lobbylist", lobby.roster.PlayersWithSlots());
  if (lobby.optionsPageShown) AutopilotStage("lobbyoptions", lobby.roster.PlayersWithSlots());
  if (IsLobbyHost()) {
    AutopilotStage("lobbyheld", lobby.listsHeld);
    RunListSenders();
  }
  std::vector<uint8_t> message;
  if (!PopNetMsg(message, true)) return false;
  // The header is copied out before the message is moved into the dispatcher, because the
  // message's bytes can no longer be read here when the result is chosen from the id.
  NetMsgHeader header;
  ReadNetMsgHeader(message, header);
  const bool close = HandleLobbyMessage(std::move(message), leave);
  if (close)
    result = leave ? DIALOG_RESULT_CANCEL : header.id == NET_MSG_GAME_STATE ? SELECTION_ID_ACTION : header.id;
  return close;
}

// ---- the dispatcher ----

bool TSingleSelectionWindow::LobbyMessageAllowed(const std::vector<uint8_t>& message, const NetMsgHeader& h) {
  // Checks the sender's role only. Ids in neither table, such as hello, bonus, town, chat and
  // ping, pass through, and their handlers check the sender themselves where it matters, as
  // OnPlayerHello and MayChangeSlot do.
  const bool host = IsLobbyHost();
  if (Among(h.id, kHostOnly)) {
    if (host) return Drop(message, "a host's message on the host");
    if (h.senderId != NET_HOST_NETWORK_ID) return Drop(message, "a host's message from another machine");
  }
  if (Among(h.id, kGuestRequests)) {
    if (!host) return Drop(message, "a guest's request on a guest");
    if (h.senderId == gLocalNetPlayer.m_dpid) return Drop(message, "a guest's request from the host");
  }
  // This message is one the host gives itself. ReturnToListState then tells the guests with
  // LOBBY_MSG_RETURN_TO_LIST, so a copy arriving from any other machine is refused.
  if (h.id == NET_MSG_TURN_OWNER_LEFT && (!host || h.senderId != gLocalNetPlayer.m_dpid))
    return Drop(message, "a return to the list not of this host's own");
  return true;
}

// Returns true to close the screen; leave then tells a departure from a started game. The checks
// run from cheap to specific: header, phase, sender's role, exact length, then the single fields.
// A case must check the length before it reads with LobbyI32, which does no bounds check of its
// own.
bool TSingleSelectionWindow::HandleLobbyMessage(std::vector<uint8_t> message, bool& leave) {
  CNetMsgGuard guard(std::move(message));
  std::vector<uint8_t>& m = guard.Get();
  NetMsgHeader h;
  std::string why;
  if (!ReadNetMsgHeader(m, h, &why)) return Drop(m, why);
  // Messages outside the table are passed over here without a log line, since they are normal
  // traffic for a guest still receiving its list. It loses nothing by this: SendLobbyState sends
  // the filter, row, set-up and page once the guest holds the list.
  if (!lobby.listReady && !Among(h.id, kBeforeListReady)) return false;
  if (!LobbyMessageAllowed(m, h)) return false;
  auto lengthIs = [&](size_t size) {
    // Drop runs only when the length differs, because the right side of the or is skipped on a
    // match. One call thus both tests the length and logs the failure.
    return SizeIs(m, size) || Drop(m, "length " + std::to_string(m.size()));
  };
  switch (h.id) {
    case NET_MSG_GAME_STATE: {
      lobby.listReady = true;
      const type_lobby_player* own = FindOwnLobbyPlayer();
      // A guest without a slot has no player to control, so it leaves before any of the game state
      // is received.
      if (own && own->slot < 0) {
        EndNetworkGame();
        Notice(Text(LOBBY_NO_SLOT_TEXT));
        leave = true;
        return true;
      }
      if (StartReceivedGame(m)) return true;
      EndNetworkGame();
      Notice(Text(LOBBY_NETWORK_ERROR_TEXT));
      leave = true;
      return true;
    }
    case NET_MSG_CHAT:
      ShowLobbyChatLine(h.senderId, ChatMessageText(m), lobby.popupOpen);
      return false;
    case NET_MSG_PLAYER_LEFT:
      if (h.senderId == NET_HOST_NETWORK_ID && !IsLobbyHost()) {
        EndNetworkGame();
        Notice(Text(LOBBY_HOST_LEFT_TEXT));
        leave = true;
        return true;
      }
      OnLobbyPlayerLeft(h.senderId);
      return false;
    case NET_MSG_TURN_OWNER_LEFT:
      ReturnToListState();
      return false;
    case LOBBY_MSG_ENTRY: {
      if (!lengthIs(LOBBY_ENTRY_MSG_SIZE)) return false;
      // The index follows the 20-byte header and the entry's image starts at 24: 20 + 4 + 1480
      // gives the 1504 bytes checked above.
      const int32_t index = LobbyI32(m, 20);
      if (index < 0 || index >= static_cast<int32_t>(entries.size()))
        return Drop(m, "entry index " + std::to_string(index));
      // The image is read into a local entry, so a field that fails its check halfway leaves the
      // list's row as it was. The row is marked as received only after the copy.
      type_scenario_entry entry;
      if (!ReadScenarioEntry(m.data() + 24, entry, &why)) return Drop(m, why);
      entries[static_cast<size_t>(index)] = entry;
      MarkEntryReceived(index);
      return false;
    }
    case LOBBY_MSG_LIST_HEADER:
      if (!OnListHeader(m)) {
        leave = true;
        return true;
      }
      return false;
    case LOBBY_MSG_LIST_COMPLETE:
      OnListComplete();
      return false;
    case LOBBY_MSG_SETUP: {
      if (!lengthIs(LOBBY_SETUP_MSG_SIZE)) return false;
      ByteReader reader(m.data() + NET_MSG_HEADER_SIZE, m.size() - NET_MSG_HEADER_SIZE);
      // Decoded and checked apart from the game, so that a refused set-up changes nothing. The
      // file name must also match an entry of this guest's list, which keeps the host from naming
      // a file outside it.
      type_game_setup setup;
      if (!DeserializeSetup(reader, setup)) return Drop(m, "set-up: " + reader.Error());
      if (setup.turnDuration > TURN_DURATION_NO_LIMIT) return Drop(m, "turn duration");
      if (!IsPlainFileField(setup.mapFileName, sizeof setup.mapFileName) || !ListHoldsFile(setup.mapFileName))
        return Drop(m, "a file name that is not an entry of the list");
      gpGame->setup = setup;
      turnDuration = setup.turnDuration;
      LobbyRedraw();
      return false;
    }
    case LOBBY_MSG_SELECT_ROW: {
      if (!lengthIs(28)) return false;
      const int32_t row = LobbyI32(m, 20), top = LobbyI32(m, 24);
      const int32_t count = static_cast<int32_t>(rowIndex.size());
      // Row -1 means no selection. With three rows, rows -1 to 2 and tops 0 to 2 pass; with an
      // empty list only row -1 with top 0 does.
      if (row < -1 || row >= count || top < 0 || (count > 0 && top >= count) || (count == 0 && top != 0))
        return Drop(m, "row " + std::to_string(row) + " top " + std::to_string(top));
      topRow = top;
      SelectRow(row);
      return false;
    }
    case LOBBY_MSG_NEW_SCENARIO:
      if (!lengthIs(LOBBY_NEW_SCENARIO_SIZE)) return false;
      gpGame->ResetForNewGame();
      return false;
    case LOBBY_MSG_ENTRY_REQUEST: {
      if (!lengthIs(24)) return false;
      const int32_t index = LobbyI32(m, 20);
      if (index < 0 || index >= static_cast<int32_t>(entries.size()))
        return Drop(m, "requested entry " + std::to_string(index));
      QueueEntryRequest(h.senderId, index);
      return false;
    }
    case LOBBY_MSG_ANNOUNCE:
      OnScenarioAnnounce(m);
      return false;
    case LOBBY_MSG_SORT: {
      if (!lengthIs(28)) return false;
      const int32_t key = LobbyI32(m, 20), direction = LobbyI32(m, 24);
      if (key < SORT_BY_NAME || key > SORT_BY_LOSS || (direction != 0 && direction != 1))
        return Drop(m, "sort " + std::to_string(key) + "/" + std::to_string(direction));
      descending = direction;
      SortList(key);
      // Sorting moves the entries to other rows, so the old row number would point at a different
      // scenario. The selection goes to the first row, or to none when a filter has emptied the
      // list.
      SelectRow(rowIndex.empty() ? -1 : 0);
      return false;
    }
    case LOBBY_MSG_SIZE_FILTER: {
      if (!lengthIs(24)) return false;
      const int32_t size = LobbyI32(m, 20);
      if (!IsListSizeFilter(size)) return Drop(m, "size filter " + std::to_string(size));
      SetSizeFilter(size);
      return false;
    }
    case LOBBY_MSG_HERO_CYCLE:
      OnHeroCycleRequest(m);
      return false;
    case LOBBY_MSG_HERO_CHOICE: {
      if (!lengthIs(28)) return false;
      OnHeroChoice(m, LobbyI32(m, 20), LobbyI32(m, 24));
      return false;
    }
    case LOBBY_MSG_BONUS_CHOICE:
      if (!lengthIs(28)) return false;
      OnBonusChoice(m, h.senderId, LobbyI32(m, 20), LobbyI32(m, 24));
      return false;
    case LOBBY_MSG_RETURN_TO_LIST:
      if (!lengthIs(24)) return false;
      OnReturnToList(LobbyI32(m, 20));
      return false;
    case LOBBY_MSG_TABLES:
      OnLobbyTables(m);
      return false;
    case LOBBY_MSG_HELLO:
      OnPlayerHello(m, h.senderId);
      return false;
    case LOBBY_MSG_LIST_SENT:
      OnListSent(h.senderId);
      return false;
    case LOBBY_MSG_LIST_HELD:
      if (type_list_sender* sender = lobby.FindSender(h.senderId)) {
        // The sender is only flagged here, because SendLobbyState still needs it; RunListSenders
        // frees it on a later pass. Once it is gone, a further report from the same guest finds no
        // sender and is dropped.
        sender->acknowledged = true;
        ++lobby.listsHeld;
        SendLobbyState(*sender);
      } else {
        Drop(m, "a complete list reported by a guest that receives none");
      }
      return false;
    case LOBBY_MSG_REPLAY_CLICK: {
      if (!lengthIs(24)) return false;
      const int32_t id = LobbyI32(m, 20);
      if (!IsReplayableClick(id)) return Drop(m, "widget " + std::to_string(id));
      // The command's wish to close is ignored, so a replayed click can change the guest's page or
      // settings but cannot close its screen.
      bool close = false;
      HandleCommand(id, close, true);
      return false;
    }
    case LOBBY_MSG_TOWN_CHOICE:
      if (!lengthIs(28)) return false;
      OnTownChoice(m, h.senderId, LobbyI32(m, 20), LobbyI32(m, 24));
      return false;
    case LOBBY_MSG_STARTING: {
      if (!lengthIs(20)) return false;
      std::vector<uint8_t> next;
      // The wait blocks until the host's next message, which then goes through this same
      // dispatcher with all its checks. For a new scenario the host sends LOBBY_MSG_NEW_SCENARIO,
      // the tables and the game state in that order; what the wait does not take arrives through
      // later passes.
      if (!RunHostWait(next)) {
        EndNetworkGame();
        Notice(Text(LOBBY_NETWORK_ERROR_TEXT));
        leave = true;
        return true;
      }
      return HandleLobbyMessage(std::move(next), leave);
    }
    case LOBBY_MSG_VERSION_REJECT:
      if (!lengthIs(LOBBY_REJECT_SIZE)) return false;
      ShowIncompatibleVersion(m);
      leave = true;
      return true;
    case LOBBY_MSG_PING:
      if (!lengthIs(24)) return false;
      ReplyLobbyPing(h.senderId, static_cast<uint32_t>(LobbyI32(m, 20)));
      return false;
    case LOBBY_MSG_PING_REPLY:
      if (!lengthIs(24)) return false;
      ShowLobbyPingResult(h.senderId, static_cast<uint32_t>(LobbyI32(m, 20)));
      return false;
    case NET_MSG_FATAL_ERROR:
      EndNetworkGame();
      Notice(Text(LOBBY_NETWORK_ERROR_TEXT));
      leave = true;
      return true;
    default:
      return false;
  }
}

// ---- joining and the list on a guest ----

void TSingleSelectionWindow::OnPlayerHello(const std::vector<uint8_t>& m, int32_t senderId) {
  // Two lengths are valid: 20 + 48 = 68 bytes without a version, and 88 with the 20-byte version
  // field behind the player record. The short form is treated as LOBBY_NO_VERSION.
  if (!SizeIs(m, LOBBY_HELLO_SIZE) && !SizeIs(m, NET_MSG_HEADER_SIZE + LOCAL_NET_PLAYER_SIZE)) {
    Drop(m, "hello of " + std::to_string(m.size()) + " bytes");
    return;
  }
  const int32_t id = LobbyI32(m, 20);
  // A machine may announce only itself, so the id in the body must equal the sender's. The range
  // test keeps ids that the roster cannot hold away from the steps below.
  if (id != senderId || id < 1 || id > MAX_PLAYERS) {
    Drop(m, "a hello for machine " + std::to_string(id));
    return;
  }
  // The buffer is zeroed and one byte longer than the copy, so the name ends in a null even if the
  // peer filled its field completely. The version below is copied one byte short for the same
  // reason.
  char storeName[21] = {};
  std::memcpy(storeName, m.data() + 20 + 25, 20);
  char version[LOBBY_VERSION_SIZE] = {};
  if (m.size() == LOBBY_HELLO_SIZE)
    std::memcpy(version, m.data() + 20 + LOCAL_NET_PLAYER_SIZE, LOBBY_VERSION_SIZE - 1);
  else
    std::snprintf(version, sizeof version, "%s", LOBBY_NO_VERSION);
  const bool host = IsLobbyHost();
  if (host && !IsPeerVersionCompatible(lobby.version, version)) {
    vorlix_logMessage(6, "New Player has incompatible version #%s\n", version);
    Send(NetMsg::InitVersionReject(lobby.version, Text(LOBBY_VERSION_TEXT).c_str()), id);
    return;
  }
  // This must be asked before the entry is added: AddLobbyPlayer also returns an existing entry,
  // so afterwards a repeated hello could not be told from a first one and would announce the
  // player again.
  const bool known = lobby.roster.FindPlayer(id) != nullptr;
  type_lobby_player* added = lobby.roster.AddLobbyPlayer(id, storeName);
  if (!added) return;
  if (host) {
    AddListSender(id);
    // On the page the newcomer takes the first free colour; otherwise the colours are given again.
    if (lobby.optionsPageShown) {
      if (GiveFreeColour(id)) RefreshOptionsPage();
    } else {
      AssignColours();
    }
    // The tables go to every guest, not just the newcomer, because giving out colours can move
    // players who were already seated.
    SendLobbyTables(kAllPeers);
  }
  if (!known)
    LobbyChatLine(FormatGeneralText(LOBBY_JOINED_TEXT, {added->displayName}), true, lobby.popupOpen);
}

// False means that the versions do not fit and the guest must leave. A malformed header answers
// true: it is dropped and the guest stays in the lobby.
bool TSingleSelectionWindow::OnListHeader(const std::vector<uint8_t>& m) {
  if (m.size() < 28) {
    Drop(m, "a list header of " + std::to_string(m.size()) + " bytes");
    return true;
  }
  char version[LOBBY_VERSION_SIZE] = {};
  if (m.size() == LOBBY_LIST_HEADER_SIZE)
    std::memcpy(version, m.data() + 28, LOBBY_VERSION_SIZE - 1);
  else
    std::snprintf(version, sizeof version, "%s", LOBBY_NO_VERSION);
  if (!IsPeerVersionCompatible(lobby.version, version)) {
    // The host's version is packed into a reject message built on the spot, so
    // ShowIncompatibleVersion finds it in the same place as in a reject that came over the
    // network.
    ShowIncompatibleVersion(NetMsg::InitVersionReject(version, Text(LOBBY_VERSION_TEXT).c_str()));
    return false;
  }
  const int32_t count = LobbyI32(m, 20);
  if (count < 0 || count > static_cast<int32_t>(SCAN_MAX_NAMES)) {
    Drop(m, "a list of " + std::to_string(count) + " entries");
    return true;
  }
  lobby.listReady = false;
  lobby.helloPending = true;
  lobby.listHeldReported = false;
  lobby.savedGameList = m[24] != 0;
  entries.assign(static_cast<size_t>(std::max(count, 1)), type_scenario_entry{});
  // During the transfer a row of -1 means that its entry has not arrived. MarkEntryReceived
  // replaces it with the entry's own index, and OnListSent asks again for whatever is still -1.
  rowIndex.assign(entries.size(), -1);
  visibleRows = std::min(static_cast<int32_t>(entries.size()), SELECTION_LIST_ROWS);
  return true;
}

void TSingleSelectionWindow::MarkEntryReceived(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(rowIndex.size()))
    rowIndex[static_cast<size_t>(index)] = index;
}

bool TSingleSelectionWindow::ListHoldsFile(const char* name) const {
  for (const type_scenario_entry& e : entries)
    if (strncasecmp(e.setup.mapFileName, name, sizeof e.setup.mapFileName) == 0) return true;
  return false;
}

void TSingleSelectionWindow::OnScenarioAnnounce(const std::vector<uint8_t>& m) {
  if (!SizeIs(m, LOBBY_ANNOUNCE_SIZE)) {
    Drop(m, "an announcement of " + std::to_string(m.size()) + " bytes");
    return;
  }
  // Announcements count only between a list header and the list's completion, the time in which
  // helloPending is set; at other times they are ignored without a log line.
  if (entries.empty() || !lobby.helloPending) return;
  const int32_t index = LobbyI32(m, 20);
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) {
    Drop(m, "announced entry " + std::to_string(index));
    return;
  }
  char name[61] = {};
  std::memcpy(name, m.data() + 24, 60);
  if (!IsPlainFileField(name, sizeof name)) {
    Drop(m, "an announced file name that is not a plain name");
    return;
  }
  int32_t towns[MAX_PLAYERS];
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    // The eight towns lie at 88 to 119 and the time stamp's halves at 120 and 124, which fills the
    // 128 bytes. A bad town ends the handler before any entry is touched.
    towns[i] = LobbyI32(m, 88 + 4 * static_cast<size_t>(i));
    if (towns[i] < -1 || towns[i] >= TOWN_FACTIONS) {
      Drop(m, "announced town " + std::to_string(towns[i]));
      return;
    }
  }
  const uint32_t low = static_cast<uint32_t>(LobbyI32(m, 120)),
                 high = static_cast<uint32_t>(LobbyI32(m, 124));
  const std::string own =
      lobby.savedGameList || saveMode ? GetPrefFolderPath() + "/games/" + name : FindMapFile(name);
  type_scenario_entry entry;
  std::error_code ec;
  const bool readable = !own.empty() && fs::is_regular_file(own, ec) && ReadEntry(name, entry) == 0;
  const uint64_t time = static_cast<uint64_t>(entry.fileTime);
  // The local copy is used only when both halves of its 64-bit time equal the host's. An absent,
  // unreadable or differently dated file leads to a request for the whole entry instead.
  if (readable && static_cast<uint32_t>(time) == low && static_cast<uint32_t>(time >> 32) == high) {
    // The file yields its own town settings, so the host's announced choices are laid over them;
    // otherwise a reused local copy could show other towns than the host does.
    for (int i = 0; i < MAX_PLAYERS; ++i) entry.setup.townChoice[i] = towns[i];
    entries[static_cast<size_t>(index)] = entry;
    MarkEntryReceived(index);
    return;
  }
  Send(NetMsg::InitEntryRequest(index), NET_HOST_NETWORK_ID);
}

// Closes the transfer by repetition. If rows 1 and 3 are still -1, both are requested; the host
// sends them followed by another LOBBY_MSG_LIST_SENT, and this runs again. The report goes out
// once nothing is missing. A row may be requested twice, as OnScenarioAnnounce also asks, but the
// second copy merely overwrites the first.
void TSingleSelectionWindow::OnListSent(int32_t senderId) {
  if (lobby.listHeldReported) return;
  bool missing = false;
  for (size_t i = 0; i < rowIndex.size(); ++i) {
    if (rowIndex[i] >= 0) continue;
    missing = true;
    Send(NetMsg::InitEntryRequest(static_cast<int32_t>(i)), senderId);
  }
  if (missing) return;
  Send(BuildNetMsg(LOBBY_MSG_LIST_HELD, {}), senderId);
  lobby.listHeldReported = true;
}

void TSingleSelectionWindow::OnListComplete() {
  lobby.listReady = true;
  lobby.helloPending = false;
  topRow = 0;
  selectedRow = 0;
  // A list of no entries came as one empty entry: it shows nothing.
  if (rowIndex.size() == 1 && rowIndex[0] < 0) rowIndex.clear();
  // From here on rowIndex is no longer a record of arrivals but the map from shown row to entry,
  // so rows still at -1 must go before one of them is used as an index.
  rowIndex.erase(std::remove(rowIndex.begin(), rowIndex.end(), -1), rowIndex.end());
  if (!rowIndex.empty()) ApplySelectedEntry();
  LobbyRedraw();
}

void TSingleSelectionWindow::OnReturnToList(int32_t hostId) {
  // Puts the guest back into the receiving phase: most messages are passed over until the host's
  // new list is complete, and announcements are accepted again after the coming header.
  lobby.listReady = false;
  lobby.helloPending = true;
  topRow = 0;
  selectedRow = 0;
  descending = 1;
  sortKind = 0;
  const type_lobby_player* host = lobby.roster.FindPlayer(hostId);
  LobbyChatLine(FormatGeneralText(LOBBY_HOST_BACK_TO_LIST_TEXT, {host ? host->displayName : "????????????"}),
                true, lobby.popupOpen);
}

void TSingleSelectionWindow::OnLobbyTables(const std::vector<uint8_t>& m) {
  // The size is the 20-byte header and sixteen images of 140 bytes: 20 + 2240 = 2260. All sixteen
  // are read and checked before the roster changes, so a bad image or a doubly held slot leaves
  // the old tables whole.
  if (!SizeIs(m, LOBBY_TABLES_SIZE)) {
    Drop(m, "tables of " + std::to_string(m.size()) + " bytes");
    return;
  }
  type_lobby_player humans[LOBBY_MAX_PLAYERS], computers[LOBBY_MAX_PLAYERS];
  std::string why;
  bool slotTaken[MAX_PLAYERS] = {};
  for (int i = 0; i < LOBBY_MAX_PLAYERS; ++i) {
    if (!ReadLobbyPlayer(m.data() + 20 + LOBBY_PLAYER_SIZE * i, humans[i], &why) ||
        !ReadLobbyPlayer(m.data() + 20 + LOBBY_PLAYER_SIZE * (LOBBY_MAX_PLAYERS + i), computers[i], &why)) {
      Drop(m, why);
      return;
    }
    if (humans[i].networkId == 0 || humans[i].slot < 0) continue;
    if (slotTaken[humans[i].slot]) {
      Drop(m, "two players in slot " + std::to_string(humans[i].slot));
      return;
    }
    slotTaken[humans[i].slot] = true;
  }
  // Slots are cleared for every local player first, so someone the host's tables do not mention
  // ends up without a slot and cannot share one with its new holder.
  for (type_lobby_player& p : lobby.roster.players) p.slot = -1;
  for (type_lobby_player& received : humans) {
    if (received.networkId == 0) continue;
    type_lobby_player* local = lobby.roster.AddLobbyPlayer(received.networkId, received.storeName);
    if (!local) continue;
    // The index belongs to this machine's roster, where players may stand in another order than on
    // the host, so it is kept while the rest of the entry is replaced.
    const int32_t index = local->index;
    *local = received;
    local->index = index;
    local->SetName(received.storeName);
  }
  for (int i = 0; i < LOBBY_MAX_PLAYERS; ++i) {
    lobby.roster.computerSlots[i] = computers[i];
    // A network id of 0 marks an entry that no person holds. It is forced here, whatever the
    // message carried, so that a computer slot is not taken for a player.
    lobby.roster.computerSlots[i].networkId = 0;
    lobby.roster.computerSlots[i].index = -1;
  }
  // The rows' names come from these tables: a guest on the options page would else keep the names it
  // had before the host's seats arrived.
  if (lobby.optionsPageShown) RefreshRowNames();
  if (!lobby.helloPending) LobbyRedraw();
}

// ---- the host's list senders ----

void TSingleSelectionWindow::AddListSender(int32_t id) {
  for (auto& sender : lobby.senders) {
    if (sender) continue;
    sender = std::make_unique<type_list_sender>();
    sender->networkId = id;
    // The header goes out before any entry because the guest sizes its list from the count. The
    // entries themselves follow in RunListPass, starting from index 0.
    Send(BuildListHeaderMsg(static_cast<int32_t>(entries.size()), loadMode, lobby.version), id);
    return;
  }
}

void TSingleSelectionWindow::RemoveListSender(int32_t id) {
  for (auto& sender : lobby.senders)
    if (sender && sender->networkId == id) sender.reset();
}

void TSingleSelectionWindow::QueueEntryRequest(int32_t id, int32_t index) {
  if (type_list_sender* sender = lobby.FindSender(id)) sender->requests.push_back(index);
}

void TSingleSelectionWindow::RunListSenders() {
  for (auto& sender : lobby.senders)
    if (sender) RunListPass(*sender);
  // Finished senders are freed in a loop of their own, after the passes and outside the message
  // handlers, so no sender disappears while a function still holds a reference to it.
  for (auto& sender : lobby.senders)
    if (sender && sender->acknowledged) sender.reset();
}

void TSingleSelectionWindow::RunListPass(type_list_sender& sender) {
  const uint32_t now = vorlix_getTicks();
  // The unsigned difference stays right when the tick counter wraps: a last pass at 4294967290 and
  // a present tick of 69 give 75, so the pass is due. The passed flag lets a new sender start at
  // once.
  if (sender.passed && now - sender.lastPass < LIST_PASS_MS) return;
  const int32_t count = static_cast<int32_t>(entries.size());
  if (sender.nextIndex < count) {
    // Twelve entries go out as 5, 5 and 2, and the break after the twelfth keeps nextIndex from
    // running past the list. LOBBY_MSG_LIST_SENT then makes the guest look for gaps.
    for (int n = 0; n < LIST_ENTRIES_PER_PASS; ++n) {
      const type_scenario_entry& e = entries[static_cast<size_t>(sender.nextIndex)];
      // Saved games are sent whole, while scenarios are only announced by name and time, so a
      // guest with the same file needs no transfer. Both advance nextIndex in the same way.
      if (loadMode) {
        Send(BuildEntryMsg(sender.nextIndex, e), sender.networkId, true);
      } else {
        const uint64_t time = static_cast<uint64_t>(e.fileTime);
        Send(NetMsg::InitScenarioAnnounce(sender.nextIndex, e.setup.mapFileName, e.setup.townChoice,
                                          static_cast<uint32_t>(time), static_cast<uint32_t>(time >> 32)),
             sender.networkId, true);
      }
      ++sender.nextIndex;
      if (!sender.requests.empty()) SendRequestedEntries(sender);
      if (sender.nextIndex >= count) {
        SendListSent(sender);
        break;
      }
    }
  } else if (!sender.requests.empty()) {
    SendRequestedEntries(sender);
    SendListSent(sender);
  }
  sender.lastPass = now;
  sender.passed = true;
}

void TSingleSelectionWindow::SendRequestedEntries(type_list_sender& sender) {
  for (int32_t index : sender.requests)
    if (index >= 0 && index < static_cast<int32_t>(entries.size()))
      Send(BuildEntryMsg(index, entries[static_cast<size_t>(index)]), sender.networkId, true);
  sender.requests.clear();
}

void TSingleSelectionWindow::SendListSent(type_list_sender& sender) {
  Send(BuildNetMsg(LOBBY_MSG_LIST_SENT, {}), sender.networkId);
}

void TSingleSelectionWindow::SendLobbyState(type_list_sender& sender) {
  const int32_t to = sender.networkId;
  // The completion must come first: the guest ignores the filter, row, set-up and replayed clicks
  // until it has set listReady, and only then are its row numbers the final ones.
  Send(BuildNetMsg(LOBBY_MSG_LIST_COMPLETE, {}), to);
  Send(BuildLobbyIntMsg(LOBBY_MSG_SIZE_FILTER, {sizeFilter}), to);
  Send(BuildLobbyIntMsg(LOBBY_MSG_SELECT_ROW, {selectedRow, topRow}), to);
  SendGameSetup(to);
  if (lobby.optionsPageShown)
    Send(NetMsg::InitReplayClick(kOptionsToggle), to);
  else if (listPageShown)
    Send(NetMsg::InitReplayClick(kListToggle), to);
  Send(NetMsg::InitReplayClick(SELECTION_ID_FIRST_DIFFICULTY + gpGame->setup.difficulty), to);
  SendLobbyTables(to);
  // Settling heroes can change choices that the tables just sent already contain, so the choices
  // are sent out once more afterwards, to all guests.
  Rows().ResolveHeroConflicts();
  BroadcastHeroChoices();
}

void TSingleSelectionWindow::BroadcastHeroChoices() {
  for (int i = 1; i < LOBBY_MAX_PLAYERS; ++i) {
    const type_lobby_player& p = lobby.roster.players[i];
    if (p.networkId != 0 && p.slot >= 0) SendLobbyHeroChoice(p.slot, p.heroChoice);
  }
}

void TSingleSelectionWindow::SendLobbyTownChoice(int32_t slot, int32_t town) {
  Send(NetMsg::InitTownChoice(slot, town), kAllPeers);
}

void TSingleSelectionWindow::SendLobbyHeroCycle(int32_t direction) {
  Send(NetMsg::InitHeroCycle(direction), NET_HOST_NETWORK_ID);
}

void TSingleSelectionWindow::SendLobbyHeroChoice(int32_t slot, int32_t choice) {
  Send(NetMsg::InitHeroChoice(slot, choice), kAllPeers);
}

void TSingleSelectionWindow::SendLobbyBonusChoice(int32_t slot, int32_t bonus) {
  Send(NetMsg::InitBonusChoice(slot, bonus), kAllPeers);
}

void TSingleSelectionWindow::SendGameSetup(int32_t destination) {
  Send(BuildSetupMsg(gpGame->setup), destination);
}

void TSingleSelectionWindow::SendLobbyTables(int32_t destination) {
  Send(NetMsg::InitLobbyTables(lobby.roster.players, lobby.roster.computerSlots), destination, true);
}

void TSingleSelectionWindow::SetTurnDuration(int32_t index) {
  // An index out of range changes nothing. A valid one is kept both on the screen and in the
  // set-up, and the host's guests receive it as part of the whole set-up.
  if (index < 0 || index > TURN_DURATION_NO_LIMIT) return;
  turnDuration = index;
  gpGame->setup.turnDuration = static_cast<uint8_t>(index);
  if (LobbyActive() && IsLobbyHost()) SendGameSetup(kAllPeers);
  LobbyRedraw();
}

void TSingleSelectionWindow::OnHeroCycleRequest(const std::vector<uint8_t>& m) {
  if (!SizeIs(m, 24)) return;
  NetMsgHeader h;
  ReadNetMsgHeader(m, h);
  const int32_t direction = LobbyI32(m, 20);
  if (direction != 1 && direction != -1) {
    Drop(m, "hero cycle direction " + std::to_string(direction));
    return;
  }
  // The row is found from the header's sender id, not from the message body, so a guest can cycle
  // only its own hero. The new choice is sent to all guests, and the one that asked learns its
  // hero from that same message.
  type_lobby_player* player = lobby.roster.FindPlayer(h.senderId);
  if (!player || player->slot < 0) return;
  Rows().CycleHeroChoice(direction, *player);
  Send(NetMsg::InitHeroChoice(player->slot, player->heroChoice), kAllPeers);
  LobbyRedraw();
}

void TSingleSelectionWindow::OnHeroChoice(const std::vector<uint8_t>& m, int32_t slot, int32_t choice) {
  type_lobby_player* player = lobby.roster.HumanInSlot(slot);
  if (slot < 0 || slot >= MAX_PLAYERS) {
    Drop(m, "hero choice for slot " + std::to_string(slot));
    return;
  }
  if (!player) return;
  // The limit is the player's own number of choices: with four heroes, -1 (random) to 3 pass.
  // ChosenHero can then index the list with the stored value.
  if (choice < -1 || choice >= player->heroChoiceCount) {
    Drop(m, "hero choice " + std::to_string(choice));
    return;
  }
  player->heroChoice = choice;
  LobbyRedraw();
}

bool TSingleSelectionWindow::MayChangeSlot(int32_t senderId, int32_t slot) {
  // The host may change any slot, including those of computer players. A guest may change only the
  // slot it holds itself; an empty or computer slot has no human occupant, which counts as a
  // refusal.
  if (senderId == NET_HOST_NETWORK_ID) return true;
  const type_lobby_player* occupant = lobby.roster.HumanInSlot(slot);
  return occupant && occupant->networkId == senderId;
}

void TSingleSelectionWindow::OnBonusChoice(const std::vector<uint8_t>& m, int32_t senderId, int32_t slot,
                                           int32_t bonus) {
  if (slot < 0 || slot >= MAX_PLAYERS || bonus < 0 || bonus > LOBBY_RANDOM_BONUS) {
    Drop(m, "bonus " + std::to_string(bonus) + " for slot " + std::to_string(slot));
    return;
  }
  if (!MayChangeSlot(senderId, slot)) {
    Drop(m, "a bonus for a slot the sender does not hold");
    return;
  }
  // Occupant needs no null test here: the slot has passed the range check, and within that range a
  // slot no person holds answers with its computer entry.
  lobby.roster.Occupant(slot)->bonus = bonus;
  LobbyRedraw();
}

void TSingleSelectionWindow::OnTownChoice(const std::vector<uint8_t>& m, int32_t senderId, int32_t slot,
                                          int32_t town) {
  if (slot < 0 || slot >= MAX_PLAYERS || town < -1 || town >= TOWN_FACTIONS) {
    Drop(m, "town " + std::to_string(town) + " for slot " + std::to_string(slot));
    return;
  }
  if (!MayChangeSlot(senderId, slot)) {
    Drop(m, "a town for a slot the sender does not hold");
    return;
  }
  SetTownChoice(slot, town, lobby.popupOpen);
  LobbyRedraw();
}

void TSingleSelectionWindow::LobbyRowSelected() {
  // Only the host's selection is mirrored. A guest also comes through SelectRow when it follows
  // the host, and without this test it would send the row back out.
  if (!LobbyActive() || !IsLobbyHost() || !lobby.listReady) return;
  Send(BuildLobbyIntMsg(LOBBY_MSG_SELECT_ROW, {selectedRow, topRow}), kAllPeers);
  SendLobbyTables(kAllPeers);
}

void TSingleSelectionWindow::LobbyHostClicked(int32_t id) {
  if (!LobbyActive() || !IsLobbyHost()) return;
  // Mirrors the difficulties and the two page toggles only. An id added here must also pass
  // IsReplayableClick, or the guests will drop the message.
  if ((id >= SELECTION_ID_FIRST_DIFFICULTY && id < SELECTION_ID_FIRST_DIFFICULTY + 5) || id == kListToggle ||
      id == kOptionsToggle)
    Send(NetMsg::InitReplayClick(id), kAllPeers);
}

// ---- players leaving, the return to the list ----

void TSingleSelectionWindow::OnLobbyPlayerLeft(int32_t id) {
  // The sender goes first, before the roster is consulted, so entries stop being sent to the
  // departed machine even if it has no roster entry.
  RemoveListSender(id);
  type_lobby_player* player = lobby.roster.FindPlayer(id);
  if (!player) return;
  const std::string name = player->displayName;
  // Network id 0 frees the entry for the next newcomer, and slot -1 returns the slot to its
  // computer entry, which Occupant then finds in its place.
  player->networkId = 0;
  player->slot = -1;
  player->town = -1;
  player->heroChoice = -1;
  LobbyChatLine(FormatGeneralText(LOBBY_LEFT_TEXT, {name}), true, lobby.popupOpen);
}

void TSingleSelectionWindow::ReturnToListState() {
  LobbyChatLine(Text(LOBBY_BACK_TO_LIST_TEXT), true, lobby.popupOpen);
  // Guests are told before the new list headers go out, so that the notice does not undo the state
  // which a header has just set up.
  Send(BuildLobbyIntMsg(LOBBY_MSG_RETURN_TO_LIST, {gLocalNetPlayer.m_dpid}), kAllPeers);
  lobby.listBuilt = false;
  listPageShown = false;
  BuildList();
  topRow = 0;
  turnDuration = gpGame->setup.turnDuration;
  SelectRow(0);
  // Senders are created after BuildList, since the header each one sends carries the new entry
  // count. The row that SelectRow may send earlier is passed over by guests in the receiving
  // phase, and SendLobbyState repeats it.
  for (const type_lobby_player& p : lobby.roster.players)
    if (p.networkId != 0 && p.networkId != gLocalNetPlayer.m_dpid) AddListSender(p.networkId);
  LobbyRedraw();
}

// ---- chat and ping ----

void TSingleSelectionWindow::SubmitLobbyChat(const std::string& text) {
  // The ping word is a command: it is matched regardless of case and sends the local tick instead
  // of a chat line. Nothing appears until the replies come in.
  if (strcasecmp(text.c_str(), Text(LOBBY_PING_WORD_TEXT).c_str()) == 0) {
    Send(BuildLobbyIntMsg(LOBBY_MSG_PING, {static_cast<int32_t>(vorlix_getTicks())}), kAllPeers);
    return;
  }
  const type_lobby_player* own = FindOwnLobbyPlayer();
  // Send reaches only the other machines, so the sender's own line has to be shown here.
  LobbyChatLine(std::string(own ? own->displayName : gLocalNetPlayer.displayName) + ": " + text, false,
                false);
  Send(NetMsg::InitChat(text.c_str()), kAllPeers);
}

void TSingleSelectionWindow::ShowLobbyChatLine(int32_t id, const std::string& text, bool noRefresh) {
  const type_lobby_player* player = lobby.roster.FindPlayer(id);
  if (!player) return;
  LobbyChatLine(std::string(player->displayName) + ": " + text, false, noRefresh);
}

void TSingleSelectionWindow::ReplyLobbyPing(int32_t senderId, uint32_t tick) {
  Send(BuildLobbyIntMsg(LOBBY_MSG_PING_REPLY, {static_cast<int32_t>(tick)}), senderId);
}

void TSingleSelectionWindow::ShowLobbyPingResult(int32_t senderId, uint32_t tick) {
  // The tick returned is the one this machine sent, so the two clocks need not agree: sent at 1000
  // and answered at 1045 gives 45. Unsigned arithmetic keeps this right across a wrap of the
  // counter.
  const uint32_t elapsed = vorlix_getTicks() - tick;
  ShowLobbyChatLine(senderId, FormatGeneralText(LOBBY_PING_RESULT_TEXT, {static_cast<unsigned>(elapsed)}),
                    lobby.popupOpen);
}

void TSingleSelectionWindow::ShowIncompatibleVersion(const std::vector<uint8_t>& m) {
  EndNetworkGame();
  // The peer's own text is never a format: the local general text is, with the peer's version as text.
  char peerVersion[LOBBY_VERSION_SIZE] = {};
  // A message too short for the field leaves the version empty. The copy stops one byte short of
  // the buffer, so the text is terminated whatever the peer sent.
  if (m.size() >= NET_MSG_HEADER_SIZE + LOBBY_VERSION_SIZE)
    std::memcpy(peerVersion, m.data() + NET_MSG_HEADER_SIZE, LOBBY_VERSION_SIZE - 1);
  const std::string text = FormatGeneralText(LOBBY_VERSION_TEXT, {lobby.version, peerVersion});
  lobby.lastVersionNotice = text;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
}

// ---- the start ----

bool TSingleSelectionWindow::RunHostWait(std::vector<uint8_t>& next) {
  if (gLobbyHooks.hostWait) return gLobbyHooks.hostWait(next);
  CHostWaitDlg dialog;
  return dialog.Run(next);
}

// The checks run before the session is frozen, so a refused start leaves the lobby usable. A saved
// game needs no own slot here, but with several humans both kinds need at least two seated
// players.
bool TSingleSelectionWindow::BeginScenario() {
  if (gpGame->header.formatId != MAP_FORMAT_ID) return false;
  if (rowIndex.empty()) {
    Notice(Text(LOBBY_NO_SCENARIO_TEXT));
    return false;
  }
  const type_lobby_player* own = FindOwnLobbyPlayer();
  if (!loadMode && (!own || own->slot < 0)) {
    Notice(Text(LOBBY_TAKE_A_SLOT_TEXT));
    return false;
  }
  if (IsMultiHumanSetup() && lobby.roster.PlayersWithSlots() < 2) {
    Notice(Text(LOBBY_TOO_FEW_PLAYERS_TEXT));
    return false;
  }
  if (gNetworkGame && gpNetPlay) {
    // Cleared before the freeze, so that a game-begins event raised while freezing is not wiped
    // out afterwards, which would leave the loop below waiting for it.
    gGameBegins = 0;
    gpNetPlay->Freeze();
    while (!gGameBegins) {
      if (gLobbyHooks.waitForBegin) {
        if (!gLobbyHooks.waitForBegin()) return false;
      } else {
        IdleTick();
      }
    }
  }
  ShowLoadingScreen();
  const bool started = loadMode ? StartSavedGameSession() : StartNewScenarioSession();
  lobby.gameStarted = started;
  return started;
}

void TSingleSelectionWindow::SetLobbyTurnTimer() {
  // Converts minutes to milliseconds: two minutes become 120000. An index without a limit yields 0
  // minutes and so a limit of 0.
  gTurnTimer.limit = TurnDurationMinutes(gpGame->setup.turnDuration) * 60000;
  gTurnTimer.start = 0;
}

bool TSingleSelectionWindow::SendStartedGame() {
  // The tables go ahead of the game state because a guest applies its roster to the game as soon
  // as the state message arrives, and must by then hold the final seats.
  SendLobbyTables(kAllPeers);
  gTurnOwnerIndex = gCurrentPlayerIndex;
  const int sent = gLobbyHooks.sendGameState ? gLobbyHooks.sendGameState(TRANSFER_TARGET_ALL)
                                             : SendGameState(TRANSFER_TARGET_ALL, TRANSFER_MODE_LOBBY, false);
  return sent != 0 || gHandOverToAll;
}

bool TSingleSelectionWindow::StartNewScenarioSession() {
  SetLobbyTurnTimer();
  ApplyPlayersToGame(true);
  StepLoadingBar();
  // Sent before the map is loaded, so the guests already wait for the host while the slow steps
  // run.
  if (gNetworkGame) Send(BuildNetMsg(LOBBY_MSG_STARTING, {}), kAllPeers);
  // The set-up is copied after the players were applied to it and put back after the reset, which
  // would otherwise discard the lobby's choices along with the old game.
  const type_game_setup setup = gpGame->setup;
  gpGame->ResetForNewGame();
  gpGame->setup = setup;
  // The list's reading of its entries left the size of the last entry it read: the paths of the game
  // are searched on the chosen map's cells.
  SetMapSize(static_cast<int32_t>(gpGame->header.mapSize));
  StepLoadingBar();
  int32_t heroes[MAX_PLAYERS];
  // Slots without a human player stay at -1, the value that also stands for a random hero, so only
  // a choice actually made in the lobby fixes a hero.
  std::fill(std::begin(heroes), std::end(heroes), -1);
  for (const type_lobby_player& p : lobby.roster.players)
    if (p.networkId != 0 && p.slot >= 0) heroes[p.slot] = p.ChosenHero();
  std::string error;
  if (StartNewGame(setup.mapFileName, heroes, &error) != 0) {
    vorlix_logMessage(3, "The lobby's game did not start: %s\n", error.c_str());
    return false;
  }
  StepLoadingBar();
  if (gNetworkGame) {
    // Only the length of this message counts on the guest, which resets its game and does not read
    // the body; the body is therefore filled with zeros.
    Send(BuildNetMsg(LOBBY_MSG_NEW_SCENARIO,
                     std::vector<uint8_t>(LOBBY_NEW_SCENARIO_SIZE - NET_MSG_HEADER_SIZE, 0)),
         kAllPeers);
    if (!SendStartedGame()) return false;
  }
  StepLoadingBar();
  return true;
}

bool TSingleSelectionWindow::StartSavedGameSession() {
  StepLoadingBar();
  SetLobbyTurnTimer();
  StepLoadingBar();
  if (gNetworkGame) Send(BuildNetMsg(LOBBY_MSG_STARTING, {}), kAllPeers);
  // The name is copied because it lies in the set-up of the very game that LoadGame is about to
  // replace.
  const std::string name = gpGame->setup.mapFileName;
  std::string error;
  if (!gpGame->LoadGame(name.c_str(), &error)) {
    vorlix_logMessage(3, "The lobby's saved game did not load: %s\n", error.c_str());
    return false;
  }
  gTurnOwnerIndex = gCurrentPlayerIndex;
  StepLoadingBar();
  // Applied after the load, so that the seats chosen in the lobby are laid over the players stored
  // in the file; the earlier order would let the load overwrite them.
  ApplyPlayersToGame(false);
  if (gNetworkGame && !SendStartedGame()) return false;
  StepLoadingBar();
  return true;
}

// Takes the announced state as a file and loads it like a saved game. False makes the dispatcher
// end the session with the network error notice, so success is reported only once the game is
// loaded.
bool TSingleSelectionWindow::StartReceivedGame(const std::vector<uint8_t>& m) {
  GameStateStartMsg start;
  std::string error;
  if (!ReadGameStateStartMsg(m, start, &error)) return Drop(m, error);
  ShowLoadingScreen();
  NetMsgHeader h;
  ReadNetMsgHeader(m, h);
  if (h.fromPlayer < 0 || h.fromPlayer >= MAX_PLAYERS) return Drop(m, "a game state from no player");
  SetCurrentPlayer(h.fromPlayer);
  ApplyPlayersToGame(false);
  const bool received = gLobbyHooks.receiveGameState
                            ? gLobbyHooks.receiveGameState(start.fileSize, start.crc)
                            : ReceiveGameState(start.fileSize, h.fromPlayer, TRANSFER_MODE_LOBBY,
                                               start.deltaFlag != 0, start.crc);
  if (!received) {
    ReleaseLoadingScreen();
    return false;
  }
  // The length is bounded by the field's size, so a name that fills it without a terminator is not
  // read past its end.
  const std::string file(gPrefs.receiveCompleteName,
                         strnlen(gPrefs.receiveCompleteName, sizeof gPrefs.receiveCompleteName));
  if (!gpGame->LoadGame(file.c_str(), &error)) {
    vorlix_logMessage(3, "The received game did not load: %s\n", error.c_str());
    ReleaseLoadingScreen();
    return false;
  }
  gpGame->SaveGame("orig.dat", false, false, true, true);
  // These follow the load because it determines the current player. The turn timer is set
  // afterwards too, and so takes its duration from the game just received.
  gTurnOwnerIndex = gCurrentPlayerIndex;
  gViewingPlayerIndex = gLocalPlayerIndex;
  SetLobbyTurnTimer();
  lobby.gameStarted = true;
  return true;
}

// ---- the wait for the host ----

bool TakeHostMessage(std::vector<uint8_t>& next) {
  std::vector<uint8_t> message;
  // Every message popped here is consumed: those from other machines, or with an unreadable
  // header, are logged and not handled later. The caller's next is written only when the host's
  // message is found.
  while (PopNetMsg(message, true)) {
    NetMsgHeader h;
    if (!ReadNetMsgHeader(message, h) || h.senderId != NET_HOST_NETWORK_ID) {
      Drop(message, "a message from another machine than the host while it starts");
      continue;
    }
    next = std::move(message);
    return true;
  }
  return false;
}

bool CHostWaitDlg::Run(std::vector<uint8_t>& next) {
  // The wait leaves the host's message in kept. If it is still empty, the wait ended without one,
  // and the lobby treats that as a lost connection.
  WaitForSender(NET_HOST_NETWORK_ID);
  if (kept.empty()) return false;
  next = std::move(kept);
  return true;
}
