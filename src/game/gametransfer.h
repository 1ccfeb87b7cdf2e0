// The game-state hand-over between network peers. In a network game only the machine of the player whose
// turn it is runs the game; when the turn passes to a player on another machine, and when the lobby
// starts the game, the sender saves the game and sends the file in chunks of 2020 bytes (messages 1000 to
// 1003, transfermsg.h), and the receiver reassembles it into a file of its own that the adventure map then
// loads. In the game a delta against the base copy <pref>/data/orig.dat (delta.h, gzip level 6 in
// <pref>/data/diff.dat) may travel instead. Lost chunks are asked for again (1002), the receiver
// acknowledges as it goes (1080, 1081), and either side gives up on a peer that stays silent, dropping it
// (1079) or ending network play. A progress square with a video shows the transfer on both sides, and
// both keep answering chat and player-drop messages while they wait.
//
// Files, all in the user folder's pref folder: the sender's save under the preferences' send name, the
// receiver's file under their receive name, "orig.dat" (the base copy kept after a transfer),
// "data/orig.dat" (the delta base) and "data/diff.dat" (the delta).
//
// Game thread only; both routines poll the session's received-message queue, with a pause handler in
// front of the screens' handler for their whole run.
#pragma once

#include <cstdint>
#include <memory>

constexpr int TRANSFER_TARGET_ALL = 127;
enum : int { TRANSFER_MODE_LOBBY = 0, TRANSFER_MODE_GAME = 1 };
// The catalogue video of the progress square and the square's side.
constexpr int TRANSFER_VIDEO = 49;
constexpr int32_t TRANSFER_BOX_SIZE = 160;
// General text lines of the sending and receiving captions (the square's and the map panel's).
constexpr int TRANSFER_SENDING_TEXT = 99;
constexpr int TRANSFER_RECEIVING_TEXT = 100;
// Silence after which a side asks again or gives up, and the receiver's acknowledgement interval.
constexpr uint32_t TRANSFER_TIMEOUT_MS = 30000;
constexpr uint32_t TRANSFER_ACK_INTERVAL = 30;

// The screen area saved under a progress square: made by the drawing on the first save (a copy of the
// 160 x 160 area), owned and deleted by the progress.
class TransferSavedArea {
 public:
  virtual ~TransferSavedArea() = default;
};

// The lobby dialog's window on the screen: made by the drawing when the dialog is shown, owned and
// deleted by the dialog (which may go without being hidden when a transfer is given up).
class TransferDialogWindow {
 public:
  virtual ~TransferDialogWindow() = default;
};

// The progress square: its position, whether it plays the transfer video, the sending or receiving
// caption (general text 99 or 100), whether the percentage shows, and the saved area under it.
class TransferProgress {
 public:
  TransferProgress() = default;
  // Stops the video it plays and deletes the saved area.
  ~TransferProgress();
  TransferProgress(const TransferProgress&) = delete;
  TransferProgress& operator=(const TransferProgress&) = delete;

  // The fraction done (outside 0..1 counts as 0) with the video's next frame, drawn and updated on screen.
  void Draw(float fraction);
  void SaveBackground();
  void RestoreBackground();
  // CloseVideo when this square plays the video, and the flag cleared.
  void StopVideo();

  int32_t x = 0;
  int32_t y = 0;
  bool videoPlaying = false;
  bool sending = false;
  bool showText = false;
  std::unique_ptr<TransferSavedArea> savedArea;
};

// The transfer dialog of the lobby: a 160 x 160 box centred on the enlarged screen with its progress
// square 15 pixels inside, built in place on the stack of each routine.
class CGameTransferDlg {
 public:
  explicit CGameTransferDlg(bool sending);
  // When its progress plays the video, CloseVideo and the flag cleared; the saved area deleted.
  ~CGameTransferDlg();
  CGameTransferDlg(const CGameTransferDlg&) = delete;
  CGameTransferDlg& operator=(const CGameTransferDlg&) = delete;

  int32_t x = 0;
  int32_t y = 0;
  TransferProgress progress;
  std::unique_ptr<TransferDialogWindow> window;
};

// Set when a transfer ended by dropping players, so that the turn sequence's next hand-over goes to every
// machine; SendGameState clears it when it starts, the turn sequence reads and clears it.
extern bool gHandOverToAll;
// The player the game state was last handed to by the turn sequence; -1 none.
extern int32_t gLastHandOverPlayer;

// Sends the game state to a player's machine (target 0..7) or to every peer (127). mode: 0 in the lobby
// before the game starts (the save compressed), 1 in the game (stored, and a delta when a base lies in
// <pref>/data). keepBase: save "orig.dat" after the transfer save and tell the receivers to do the same.
// Answers 1 when every receiver acknowledged, 0 when nothing was sent or the transfer failed (a dropped
// peer sets gHandOverToAll).
int SendGameState(int target, int mode, bool keepBase);

// Receives a game state announced by message 1000 (its file size, CRC-32 and delta flag) from the sender
// player, and writes it to <pref>/ + the preferences' receive name. true when the file was received,
// checked against the CRC and written; false when the transfer was given up (network play ended in the
// game, the sender dropped in the lobby) or the host left.
bool ReceiveGameState(uint32_t fileSize, int sender, int mode, bool deltaFlag, uint32_t crc);

// The hand-over at a turn change, when the new player is a human seat on another machine in a network
// game: clears gLocalTurn and sends the state to the new player, or to every machine when gHandOverToAll
// was set or no human seat follows this machine's seat (in hot seat: the new player's) in index order;
// that last hand-over of a round also keeps the base. Answers true when the hand-over failed with
// gHandOverToAll set: the turn must then pass again from the player whose turn ended (the caller makes it
// current again and reruns the end of its turn); the flag is cleared.
bool HandOverGameState(int newPlayer);

// Puts the globals and hooks above back. Tests only.
void ResetGameTransferForTests();
