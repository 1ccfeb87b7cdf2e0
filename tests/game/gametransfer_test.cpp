#include "game/gametransfer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/gz_stream.h"
#include "game/delta.h"
#include "game/gamepaths.h"
#include "game/transferhooks.h"
#include "game/transfermsg.h"
#include "game/turn.h"
#include "net/netsession.h"
#include "shell/dialoghooks.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"
#include "support/fake_peer_link.h"
#include "support/game_fixture.h"
#include "support/temp_home.h"
#include "support/virtual_clock.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kScreenWidth = 1024;
constexpr char kSendName[] = "rmtq7zsc.bin";
constexpr char kReceiveName[] = "rmtq7zrc.bin";

Bytes CompressibleBytes(size_t size, uint32_t seed) {
  std::mt19937 engine(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(engine() % 7);  // like a saved game
  return bytes;
}

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  return Bytes(text.begin(), text.end());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  ASSERT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size()));
}

uint32_t Crc(const Bytes& bytes) {
  return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

Bytes Gzip(const Bytes& bytes) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&stream, bytes.size()) + 32);
  stream.next_in = const_cast<uint8_t*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

Bytes Gunzip(const Bytes& bytes) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 31), Z_OK);
  stream.next_in = const_cast<uint8_t*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  Bytes out;
  uint8_t piece[4096];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = piece;
    stream.avail_out = sizeof piece;
    status = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), piece, piece + (sizeof piece - stream.avail_out));
  }
  EXPECT_EQ(status, Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

uint32_t U32At(const Bytes& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
}

// What the recording hooks of the hand-over answer.
struct Scene {
  bool adventureActive = false;
  int musicTrack = -1;
  std::deque<int32_t> answers;  // results of the Yes/No boxes, in order
  int areasDeleted = 0;
};
Scene gScene;

class CountedArea : public TransferSavedArea {
 public:
  ~CountedArea() override { ++gScene.areasDeleted; }
};

void Record(const char* what, std::vector<int64_t> args, const std::string& text = "") {
  gRecorder.calls.push_back({what, std::move(args), text, {}});
}

void InstallTransferRecorders() {
  GameTransferHooks& h = gGameTransferHooks;
  h.nextPlayer = [] { Record("nextPlayer", {}); };
  h.adventureActive = [] { return gScene.adventureActive; };
  h.trimObjectSpriteCache = [](int keep) { Record("trimObjectSpriteCache", {keep}); };
  h.showAdventureMessage = [](const char* text) { Record("showAdventureMessage", {}, text); };
  h.redrawMap = [] { Record("redrawMap", {}); };
  h.showNewTurnPanel = [] { Record("showNewTurnPanel", {}); };
  h.redrawRadar = [] { Record("redrawRadar", {}); };
  h.musicTrack = [] { return gScene.musicTrack; };
  h.replayMusicTrack = [](int track) { Record("replayMusicTrack", {track}); };
  h.openVideo = [](int index, int32_t x, int32_t y, int32_t w, int32_t hgt) {
    Record("openVideo", {index, x, y, w, hgt});
  };
  h.closeVideo = [] { Record("closeVideo", {}); };
  h.screenWidth = [] { return kScreenWidth; };
  h.showDialog = [](CGameTransferDlg& d) { Record("showDialog", {d.x, d.y}); };
  h.hideDialog = [](CGameTransferDlg&) { Record("hideDialog", {}); };
  h.redrawDialog = [](CGameTransferDlg&) { Record("redrawDialog", {}); };
  h.drawProgress = [](TransferProgress& p, float fraction) {
    Record("drawProgress", {std::lround(fraction * 1000), p.sending, p.showText, p.x, p.y});
  };
  h.saveProgressBackground = [](TransferProgress& p) {
    Record("saveProgressBackground", {p.x, p.y});
    if (!p.savedArea) p.savedArea = std::make_unique<CountedArea>();
  };
  h.restoreProgressBackground = [](TransferProgress&) { Record("restoreProgressBackground", {}); };
  gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture*, int) {
    Record("showNormalDialog", {mode}, text);
    if (mode == DIALOG_MODE_YES_NO && !gScene.answers.empty()) {
      gpWindowManager->result = gScene.answers.front();
      gScene.answers.pop_front();
    }
  };
}

std::vector<int64_t> Fractions() {
  std::vector<int64_t> fractions;
  for (const RecordedCall& call : gRecorder.Named("drawProgress")) fractions.push_back(call.args[0]);
  return fractions;
}

std::vector<uint32_t> ChunkIndices(const std::vector<LinkMessage>& chunks) {
  std::vector<uint32_t> indices;
  for (const LinkMessage& m : chunks) indices.push_back(U32At(m.bytes, 20));
  return indices;
}

using Args = std::vector<std::vector<int64_t>>;
// The arguments of every call of one name.
Args ArgsOf(const std::string& what) {
  Args args;
  for (const RecordedCall& call : gRecorder.Named(what)) args.push_back(call.args);
  return args;
}

std::vector<int32_t> DestinationsOf(const std::vector<LinkMessage>& messages) {
  std::vector<int32_t> destinations;
  for (const LinkMessage& m : messages) destinations.push_back(m.destination);
  return destinations;
}

int64_t Fraction(uint32_t index, uint32_t count) {
  return std::lround(static_cast<float>(index) / static_cast<float>(count) * 1000);
}

// The gzip header's extra-flags byte of a file: 2 for the slowest compression, 4 for none.
uint8_t GzipLevelFlag(const Bytes& file) {
  return file.size() > 8 ? file[8] : 0;
}

// The progress of a send of n chunks: one step before each chunk, then the square full.
std::vector<int64_t> SendFractions(uint32_t chunks) {
  std::vector<int64_t> fractions;
  for (uint32_t i = 0; i < chunks; ++i) fractions.push_back(Fraction(i, chunks));
  fractions.push_back(1000);
  return fractions;
}

class GameTransferTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    savedPrefs_ = gPrefs;
    home_ = std::make_unique<TempHome>();
    ASSERT_TRUE(MakeDirectories(PrefFilePath("data")));
    ResetGameTransferForTests();
    gScene = Scene{};
    clock_ = std::make_unique<VirtualClock>();
    link_ = std::make_unique<FakePeerLink>(*clock_);
    gpWindowManager = &windowManager_;
    InstallTransferRecorders();
    strcpy(gPrefs.sendCompleteName, kSendName);
    strcpy(gPrefs.receiveCompleteName, kReceiveName);
    gRecorder.texts[11] = "Cannot use %s";
    gLocalPlayerIndex = 0;
    gLocalNetworkId = 1;
    Seat(0, 1);
  }

  void TearDown() override {
    gpWindowManager = nullptr;
    link_.reset();
    clock_.reset();
    ResetGameTransferForTests();
    ResetNetSessionHooksForTests();
    home_.reset();
    gPrefs = savedPrefs_;
    GameTest::TearDown();
  }

  // A human seat: played here for the local player, on the machine `peer` for the others.
  void Seat(int player, int32_t peer) {
    type_player& p = game->players[player];
    p.humanSeat = 1;
    p.humanControlled = player == gLocalPlayerIndex;
    p.peerId = static_cast<uint32_t>(peer);
  }

  // The machine of a human seat stays silent and leaves while the game is handed to it.
  void LeavesDuringHandOver(int player, int32_t peer) {
    Seat(player, peer);
    leaving_ = std::make_unique<FakeReceiver>(player, peer);
    leaving_->silent = true;
    link().AddPeer(*leaving_);
    std::vector<uint8_t> left = BuildRemovePeerMsg(static_cast<uint32_t>(peer));
    left[8] = NET_MSG_PLAYER_LEFT & 0xFF;
    left[9] = NET_MSG_PLAYER_LEFT >> 8;
    link().Deliver(FromPeer(left, -1, peer));
  }
  // A fresh link for the next run of a test that runs several transfers.
  void NewLink() {
    link_.reset();
    link_ = std::make_unique<FakePeerLink>(*clock_);
  }

  FakePeerLink& link() { return *link_; }
  // The game as the hand-over saved it to send (the save itself, not a delta).
  Bytes Saved() const { return ReadBytes(PrefFilePath(kSendName)); }
  // Each save puts a held hero back first: one call per save.
  size_t Saves() const { return gRecorder.Named("putSelectedHeroOnMap").size(); }

  std::unique_ptr<TempHome> home_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<FakePeerLink> link_;
  std::unique_ptr<FakeReceiver> leaving_;
  heroWindowManager windowManager_;
  Preferences savedPrefs_{};
};

// --- sending ---

TEST_F(GameTransferTest, SendsTheSaveInChunksToOneMachineInTheGame) {
  Seat(3, 7);
  FakeReceiver receiver(3, 7);
  link().AddPeer(receiver);
  gScene.adventureActive = true;
  gMonthEventKind = 1;
  gMonthEventIndex = 4;
  gWeekEventKind = 2;
  gWeekEventIndex = 42;
  gHandOverToAll = true;

  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 1);

  // Saved in the pref folder under the preferences' name, stored, a held hero put back first.
  const Bytes saved = Saved();
  ASSERT_GT(saved.size(), 3u * TRANSFER_CHUNK_SIZE);
  EXPECT_EQ(GzipLevelFlag(saved), 4);
  EXPECT_EQ(ArgsOf("putSelectedHeroOnMap"), (Args{{1}}));
  const uint32_t chunkCount = TransferChunkCount(static_cast<uint32_t>(saved.size()));
  EXPECT_EQ(ArgsOf("trimObjectSpriteCache"), (Args{{4}}));
  EXPECT_EQ(gRecorder.Named("showAdventureMessage")[0].text, "<99>");

  const std::vector<LinkMessage> starts = link().SentWithId(NET_MSG_GAME_STATE);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].destination, 7);
  EXPECT_EQ(starts[0].Header().fromPlayer, 0);
  EXPECT_EQ(starts[0].Header().senderId, 1);
  GameStateStartMsg start;
  ASSERT_TRUE(ReadGameStateStartMsg(starts[0].bytes, start));
  EXPECT_EQ(start.fileSize, saved.size());
  EXPECT_EQ(start.crc, Crc(saved));
  EXPECT_EQ(start.passTurn, 0u);
  EXPECT_EQ(start.deltaFlag, 0);
  EXPECT_EQ(start.keepBase, 0);

  const std::vector<LinkMessage> chunks = link().SentWithId(NET_MSG_STATE_CHUNK);
  std::vector<uint32_t> indices(chunkCount);
  for (uint32_t i = 0; i < chunkCount; ++i) indices[i] = i;
  EXPECT_EQ(ChunkIndices(chunks), indices);
  EXPECT_EQ(DestinationsOf(chunks), std::vector<int32_t>(chunkCount, 7));
  EXPECT_EQ(chunks.back().bytes.size(), 28u + saved.size() - (chunkCount - 1) * TRANSFER_CHUNK_SIZE);
  EXPECT_EQ(chunks.back().Header().senderId, 1);
  EXPECT_EQ(receiver.file, saved);

  const std::vector<LinkMessage> controls = link().SentWithId(NET_MSG_TRANSFER_CONTROL);
  ASSERT_EQ(controls.size(), 1u);
  TransferControlMsg control;
  ASSERT_TRUE(ReadTransferControlMsg(controls[0].bytes, control));
  EXPECT_EQ(control.monthEventKind, 1);
  EXPECT_EQ(control.monthEventIndex, 4);
  EXPECT_EQ(control.weekEventKind, 2);
  EXPECT_EQ(control.weekEventIndex, 42);
  EXPECT_EQ(control.deltaSize, 0);

  EXPECT_FALSE(gHandOverToAll) << "cleared when the transfer starts";
  EXPECT_EQ(ArgsOf("openVideo"), (Args{{49, kScreenWidth - 178, 403, 160, 160}}));
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
  EXPECT_EQ(gRecorder.Named("saveProgressBackground").size(), 1u);
  EXPECT_EQ(gRecorder.Named("drawProgress")[0].args, (std::vector<int64_t>{0, 1, 1, kScreenWidth - 178, 403}));
  EXPECT_EQ(Fractions(), SendFractions(chunkCount));
  // Once before each draw, and once more to put the map back at the end.
  EXPECT_EQ(gRecorder.Named("restoreProgressBackground").size(), chunkCount + 2);
  EXPECT_EQ(gScene.areasDeleted, 1);
  EXPECT_TRUE(gRecorder.Named("showDialog").empty());
  EXPECT_EQ(link().pausePushes, 1);
  EXPECT_EQ(link().pauseDepth, 0);
}

// In the lobby the save is compressed, the base copy is kept, the dialog shows, and with every machine as
// the target the sender finishes only once each remote human has acknowledged; a second acknowledgement
// from the same player, or one that names a player it does not come from, does not count.
TEST_F(GameTransferTest, LobbySendToEveryMachineWaitsForEachHuman) {
  Seat(2, 5);
  Seat(6, 8);
  game->players[4].humanSeat = 0;
  FakeReceiver first(2, 5);
  FakeReceiver second(6, 8);
  second.silent = true;
  link().AddPeer(first);
  link().AddPeer(second);
  int idle = 0;
  bool finishedEarly = false;
  link().onIdle = [&] {
    ++idle;
    if (idle == 1) {
      first.Send(link(), BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE));
      link().Deliver(FromPeer(BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE), 6, 5));
      link().Deliver(FromPeer(BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE), 9, 8));
      link().Deliver(FromPeer(BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE), 4, 0));
    } else if (idle == 2) {
      finishedEarly = gRecorder.Named("hideDialog").size() > 0;
      second.Send(link(), BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE));
    }
  };

  EXPECT_EQ(SendGameState(TRANSFER_TARGET_ALL, TRANSFER_MODE_LOBBY, true), 1);
  EXPECT_EQ(idle, 2);
  EXPECT_FALSE(finishedEarly);
  EXPECT_EQ(first.completions, 1);

  EXPECT_EQ(Saves(), 2u);
  const Bytes saved = Saved();
  EXPECT_EQ(GzipLevelFlag(saved), 2) << "compressed in the lobby";
  EXPECT_EQ(GzipLevelFlag(ReadBytes(PrefFilePath("orig.dat"))), 4) << "the base copy is stored";
  const uint32_t chunkCount = TransferChunkCount(static_cast<uint32_t>(saved.size()));

  GameStateStartMsg start;
  ASSERT_TRUE(ReadGameStateStartMsg(link().SentWithId(NET_MSG_GAME_STATE)[0].bytes, start));
  EXPECT_EQ(start.keepBase, 1);
  EXPECT_EQ(DestinationsOf(link().SentWithId(NET_MSG_GAME_STATE)), (std::vector<int32_t>{-1}));
  EXPECT_EQ(DestinationsOf(link().SentWithId(NET_MSG_STATE_CHUNK)), std::vector<int32_t>(chunkCount, -1));
  EXPECT_EQ(second.file, saved);

  const int32_t boxX = (kScreenWidth - 160) / 2;
  const int32_t boxY = (600 - 160) / 2;
  EXPECT_EQ(ArgsOf("showDialog"), (Args{{boxX, boxY}}));
  EXPECT_EQ(gRecorder.Named("hideDialog").size(), 1u);
  EXPECT_EQ(ArgsOf("openVideo"), (Args{{49, boxX + 15, boxY + 15, 160, 160}}));
  // Each acknowledgement draws the square full, the duplicate too.
  std::vector<int64_t> fractions = SendFractions(chunkCount);
  fractions.insert(fractions.end(), {1000, 1000});
  EXPECT_EQ(Fractions(), fractions);
  EXPECT_TRUE(gRecorder.Named("saveProgressBackground").empty());
}

// Chunks asked for again are sent again, to the target, with this machine's sender fields; requests for
// chunks the file does not have, or from machines the transfer does not go to, are not answered.
TEST_F(GameTransferTest, ResendsTheChunksAReceiverAsksFor) {
  Seat(3, 7);
  FakeReceiver receiver(3, 7);
  receiver.lose = {1, 2};
  link().AddPeer(receiver);
  const uint32_t past = 100000;  // no save is that many chunks long
  receiver.Send(link(), BuildChunkRequestMsg(past));
  link().Deliver(FromPeer(BuildChunkRequestMsg(0), 3, 9));

  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 1);
  EXPECT_EQ(receiver.requested, (std::vector<uint32_t>{1, 2}));
  const std::vector<LinkMessage> chunks = link().SentWithId(NET_MSG_STATE_CHUNK);
  const uint32_t chunkCount = TransferChunkCount(static_cast<uint32_t>(Saved().size()));
  std::vector<uint32_t> indices(chunkCount);
  for (uint32_t i = 0; i < chunkCount; ++i) indices[i] = i;
  indices.insert(indices.end(), {1, 2});
  EXPECT_EQ(ChunkIndices(chunks), indices);
  EXPECT_EQ(DestinationsOf(chunks), std::vector<int32_t>(chunkCount + 2, 7));
  EXPECT_EQ(chunks[chunkCount].Header().fromPlayer, 0);
  EXPECT_EQ(chunks[chunkCount].Header().senderId, 1);
  EXPECT_EQ(receiver.file, Saved());
  EXPECT_EQ(receiver.completions, 1);
}

// The target's machine leaving ends the transfer at once with the hand-over-to-all flag; another
// machine leaving is handled and the transfer goes on. Chat is passed on and the map redrawn.
TEST_F(GameTransferTest, TargetLeavingEndsTheTransfer) {
  Seat(3, 7);
  Seat(5, 8);
  FakeReceiver receiver(3, 7);
  receiver.silent = true;
  link().AddPeer(receiver);
  link().Deliver(FromPeer(BuildNetMsg(NET_MSG_CHAT, {'h', 'e', 'y', 0}), 5, 8));
  link().Deliver(FromPeer(BuildRemovePeerMsg(8), -1, 8));
  std::vector<uint8_t> left = BuildRemovePeerMsg(7);
  left[8] = NET_MSG_PLAYER_LEFT & 0xFF;
  left[9] = NET_MSG_PLAYER_LEFT >> 8;
  std::vector<uint8_t> otherLeft = left;
  otherLeft[20] = 8;
  link().Deliver(FromPeer(otherLeft, -1, 8));
  // Machine 8 cannot say that the target's machine left.
  link().Deliver(FromPeer(left, -1, 8));
  link().Deliver(FromPeer(left, -1, 7));

  testing::internal::CaptureStdout();
  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("message 1014 from player -1 (machine 8) dropped: only the host or machine 7 says it left"),
            std::string::npos)
      << log;
  EXPECT_TRUE(gHandOverToAll);
  EXPECT_EQ(link().sessionCalls,
            (std::vector<std::string>{"chat 5 hey", "handlePlayerDrop 8", "handlePlayerDrop 7"}));
  EXPECT_EQ(gRecorder.Named("redrawMap").size(), 1u);
  EXPECT_TRUE(link().SentWithId(NET_MSG_REMOVE_PEER).empty());
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
  EXPECT_TRUE(game->players[3].humanSeat) << "the seat is the drop handling's to change";
  EXPECT_EQ(link().pauseDepth, 0);
}

// A silent target: after 30 seconds message 1003 goes again to every remote human seat not yet done;
// from the second time the player is asked (text 82), and No drops the target: its seat becomes a
// computer player, message 1079 tells every machine, and the hand-over-to-all flag is set.
TEST_F(GameTransferTest, SilentTargetIsAskedAboutThenDropped) {
  Seat(3, 7);
  Seat(5, 11);
  FakeReceiver receiver(3, 7);
  receiver.silent = true;
  link().AddPeer(receiver);
  gScene.answers = {DIALOG_RESULT_NO};
  const uint32_t start = clock_->Now();

  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 0);
  EXPECT_GT(clock_->Now() - start, 60000u);
  EXPECT_LT(clock_->Now() - start, 64000u);
  EXPECT_EQ(DestinationsOf(link().SentWithId(NET_MSG_TRANSFER_CONTROL)), (std::vector<int32_t>{7, 7, 11}));
  const std::vector<RecordedCall> boxes = gRecorder.Named("showNormalDialog");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "<82>");
  EXPECT_EQ(boxes[0].args[0], DIALOG_MODE_YES_NO);
  EXPECT_EQ(link().sessionCalls, (std::vector<std::string>{"removeLocalPlayerName 7", "handlePlayerDrop 7"}));
  EXPECT_FALSE(game->players[3].humanSeat);
  EXPECT_EQ(game->players[3].peerId, 0u);
  EXPECT_TRUE(game->players[5].humanSeat) << "only the target is dropped";
  const std::vector<LinkMessage> removals = link().SentWithId(NET_MSG_REMOVE_PEER);
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0].destination, -1);
  EXPECT_EQ(U32At(removals[0].bytes, 20), 7u);
  EXPECT_EQ(removals[0].Header().senderId, 1);
  EXPECT_TRUE(gHandOverToAll);
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
}

TEST_F(GameTransferTest, AnsweringYesKeepsTheSenderWaiting) {
  Seat(3, 7);
  FakeReceiver receiver(3, 7);
  receiver.silent = true;
  link().AddPeer(receiver);
  gScene.answers = {DIALOG_RESULT_YES};
  link().onIdle = [&] {
    if (!gRecorder.Named("showNormalDialog").empty() && receiver.completions == 0) {
      ++receiver.completions;
      receiver.Send(link(), BuildTransferReplyMsg(NET_MSG_TRANSFER_COMPLETE));
    }
  };
  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 1);
  EXPECT_TRUE(link().sessionCalls.empty());
  EXPECT_FALSE(gHandOverToAll);
}

// Giving up on a transfer to every machine drops only the human seats that did not acknowledge, each with
// message 1079 sent as it stands.
TEST_F(GameTransferTest, GivingUpOnEveryMachineDropsTheSilentSeats) {
  Seat(2, 5);
  Seat(6, 8);
  FakeReceiver answering(2, 5);
  FakeReceiver silent(6, 8);
  silent.silent = true;
  link().AddPeer(answering);
  link().AddPeer(silent);
  gScene.answers = {DIALOG_RESULT_NO};

  EXPECT_EQ(SendGameState(TRANSFER_TARGET_ALL, TRANSFER_MODE_GAME, false), 0);
  EXPECT_EQ(DestinationsOf(link().SentWithId(NET_MSG_TRANSFER_CONTROL)), (std::vector<int32_t>{-1, 8}));
  EXPECT_EQ(link().sessionCalls, (std::vector<std::string>{"removeLocalPlayerName 8", "handlePlayerDrop 8"}));
  EXPECT_TRUE(game->players[2].humanSeat);
  EXPECT_FALSE(game->players[6].humanSeat);
  const std::vector<LinkMessage> removals = link().SentWithId(NET_MSG_REMOVE_PEER);
  ASSERT_EQ(removals.size(), 1u);
  EXPECT_EQ(removals[0].destination, -1);
  EXPECT_EQ(U32At(removals[0].bytes, 20), 8u);
  EXPECT_EQ(removals[0].Header().senderId, 0) << "sent as built";
  EXPECT_TRUE(gHandOverToAll);
}

// Outside the game's single-target case, giving up drops every remote human seat that has not
// acknowledged, not only the target.
TEST_F(GameTransferTest, GivingUpInTheLobbyDropsEverySilentSeat) {
  Seat(3, 7);
  Seat(5, 11);
  FakeReceiver silent(3, 7);
  silent.silent = true;
  link().AddPeer(silent);
  gScene.answers = {DIALOG_RESULT_NO};
  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_LOBBY, false), 0);
  EXPECT_EQ(link().sessionCalls, (std::vector<std::string>{"removeLocalPlayerName 7", "handlePlayerDrop 7",
                                                            "removeLocalPlayerName 11", "handlePlayerDrop 11"}));
  EXPECT_FALSE(game->players[3].humanSeat);
  EXPECT_FALSE(game->players[5].humanSeat);
  const std::vector<LinkMessage> removals = link().SentWithId(NET_MSG_REMOVE_PEER);
  ASSERT_EQ(removals.size(), 2u);
  EXPECT_EQ(U32At(removals[0].bytes, 20), 7u);
  EXPECT_EQ(U32At(removals[1].bytes, 20), 11u);
  EXPECT_TRUE(gHandOverToAll);
}

// In the game, with a base copy in <pref>/data, the delta travels: gzip level 6 in diff.dat, its size
// before gzip (with its seal) in message 1003, and it rebuilds the new save from the base.
TEST_F(GameTransferTest, SendsTheDeltaAgainstTheBaseCopy) {
  Seat(3, 7);
  FakeReceiver receiver(3, 7);
  link().AddPeer(receiver);
  // The base: the game as saved before its current player gained some gold.
  ASSERT_TRUE(game->SaveGame("base.bin", false, true, false, true));
  const Bytes base = ReadBytes(PrefFilePath("base.bin"));
  WriteBytes(PrefFilePath("data/orig.dat"), base);
  game->players[0].resources[6] += 12345;

  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 1);
  GameStateStartMsg start;
  ASSERT_TRUE(ReadGameStateStartMsg(link().SentWithId(NET_MSG_GAME_STATE)[0].bytes, start));
  EXPECT_EQ(start.deltaFlag, 1);
  EXPECT_EQ(receiver.file, ReadBytes(PrefFilePath("data/diff.dat")));
  EXPECT_EQ(start.crc, Crc(receiver.file));
  const Bytes delta = Gunzip(receiver.file);
  const Bytes saved = Saved();
  EXPECT_NE(saved, base);
  Bytes sealed = DeltaEncode(base.data(), base.size(), saved.data(), saved.size());
  DeltaSeal(sealed, saved.data(), saved.size());
  EXPECT_EQ(delta, sealed) << "the delta, sealed with the CRC-32 of the save it rebuilds";
  TransferControlMsg control;
  ASSERT_TRUE(ReadTransferControlMsg(link().SentWithId(NET_MSG_TRANSFER_CONTROL)[0].bytes, control));
  EXPECT_EQ(control.deltaSize, static_cast<int32_t>(delta.size()));
  Bytes rebuilt;
  ASSERT_TRUE(DeltaDecode(delta.data(), delta.size(), base.data(), base.size(), 1u << 20, rebuilt));
  EXPECT_EQ(rebuilt, saved);
  EXPECT_LT(receiver.file.size(), 1000u);
}

// A delta that cannot be written costs only bytes on the wire: the whole save goes instead, and the log
// says so; the program goes on.
TEST_F(GameTransferTest, AnUnwritableDeltaSendsTheWholeSave) {
  Seat(3, 7);
  FakeReceiver receiver(3, 7);
  link().AddPeer(receiver);
  ASSERT_TRUE(game->SaveGame("base.bin", false, true, false, true));
  WriteBytes(PrefFilePath("data/orig.dat"), ReadBytes(PrefFilePath("base.bin")));
  game->players[0].resources[6] += 12345;
  // A folder where the delta's file should be: it cannot be written.
  ASSERT_TRUE(MakeDirectories(PrefFilePath("data/diff.dat")));
  testing::internal::CaptureStdout();
  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 1);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("the whole saved game is sent"), std::string::npos) << log;
  GameStateStartMsg start;
  ASSERT_TRUE(ReadGameStateStartMsg(link().SentWithId(NET_MSG_GAME_STATE)[0].bytes, start));
  EXPECT_EQ(start.deltaFlag, 0);
  EXPECT_EQ(receiver.file, Saved());
}

// Nothing is sent when the save fails (it has shown its own message) or leaves a file too large to send
// (the file is named in general text 11), and the lobby never sends a delta.
TEST_F(GameTransferTest, SendsNothingWithoutAFreshSave) {
  Seat(3, 7);
  gRecorder.texts[10] = "Cannot save %s";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string notice;
  } cases[] = {
      // A folder where the file should be: the save cannot replace it.
      {"save failed", [] { ASSERT_TRUE(MakeDirectories(PrefFilePath(kSendName))); },
       std::string("Cannot save ") + kSendName + "\n\nThe file cannot be created (Is a directory)."},
      // Rumours that make the stored save larger than a transfer may be.
      {"file too large",
       [this] {
         std::filesystem::remove_all(PrefFilePath(kSendName));
         const size_t rumours = TRANSFER_MAX_FILE_SIZE / GZ_STRING_LIMIT + 1;
         game->rumours.assign(rumours, type_rumour{std::string(GZ_STRING_LIMIT, 'r'), 0});
       },
       "Cannot use " + PrefFilePath(kSendName)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewLink();
    gRecorder.calls.clear();
    c.arrange();
    EXPECT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 0);
    EXPECT_TRUE(link().sent.empty());
    EXPECT_TRUE(gRecorder.Named("openVideo").empty());
    const std::vector<RecordedCall> boxes = gRecorder.Named("showNormalDialog");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.notice);
    EXPECT_EQ(link().pauseDepth, 0);
  }
  game->rumours.clear();
  WriteBytes(PrefFilePath("data/orig.dat"), Bytes(100, 1));
  NewLink();
  FakeReceiver receiver(3, 7);
  link().AddPeer(receiver);
  gScene = Scene{};
  EXPECT_EQ(SendGameState(3, TRANSFER_MODE_LOBBY, false), 1);
  EXPECT_EQ(receiver.file, Saved());
}

// --- receiving ---

class GameTransferReceiveTest : public GameTransferTest {
 protected:
  void SetUp() override {
    GameTransferTest::SetUp();
    gLocalNetworkId = 2;
    game->players[0].peerId = 2;
    Seat(3, 7);
  }
  Bytes Received() const { return ReadBytes(PrefFilePath(kReceiveName)); }
};

TEST_F(GameTransferReceiveTest, ReassemblesTheFileAndAcknowledges) {
  // 31 chunks: the receiver acknowledges chunks 0 and 30.
  FakeSender sender(3, 7, CompressibleBytes(31 * 2020 - 5, 11));
  link().AddPeer(sender);
  sender.Start(link());
  gScene.adventureActive = true;
  gScene.musicTrack = 5;

  EXPECT_TRUE(ReceiveGameState(static_cast<uint32_t>(sender.file.size()), 3, TRANSFER_MODE_GAME, false,
                               Crc(sender.file)));
  EXPECT_EQ(Received(), sender.file);
  EXPECT_EQ(sender.replies, (std::vector<int32_t>{NET_MSG_TRANSFER_RECEIVING, NET_MSG_TRANSFER_RECEIVING,
                                                   NET_MSG_TRANSFER_COMPLETE}));
  EXPECT_EQ(DestinationsOf(link().sent), (std::vector<int32_t>{7, 7, 7}));
  EXPECT_EQ(link().sent[0].Header().fromPlayer, 0);
  EXPECT_EQ(link().sent[0].Header().senderId, 2);
  EXPECT_TRUE(sender.requests.empty());
  EXPECT_EQ(gMonthEventKind, 1);
  EXPECT_EQ(gMonthEventIndex, 7);
  EXPECT_EQ(gWeekEventKind, 0);
  EXPECT_EQ(gWeekEventIndex, 12);

  std::vector<int64_t> fractions;
  for (uint32_t i = 0; i < 31; ++i) fractions.push_back(Fraction(i, 31));
  fractions.push_back(1000);
  EXPECT_EQ(Fractions(), fractions);
  EXPECT_EQ(gRecorder.Named("drawProgress")[0].args, (std::vector<int64_t>{0, 0, 1, kScreenWidth - 178, 403}));
  EXPECT_EQ(gRecorder.Named("showAdventureMessage")[0].text, "<100>");
  EXPECT_EQ(gRecorder.Named("showNewTurnPanel").size(), 1u);
  EXPECT_EQ(ArgsOf("replayMusicTrack"), (Args{{5}}));
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
  EXPECT_TRUE(gRecorder.Named("nextPlayer").empty());
  EXPECT_EQ(link().sessionCalls, (std::vector<std::string>{"clearDroppedTurnOwner"}));
  EXPECT_EQ(link().pauseDepth, 0);
}

// In the lobby the dialog shows and hides; only terrain themes are played again; in the game a current
// player who is out of the game passes the turn on.
TEST_F(GameTransferReceiveTest, LobbyDialogMusicAndTheTurnOfAnEliminatedPlayer) {
  FakeSender sender(3, 7, CompressibleBytes(100, 12));
  link().AddPeer(sender);
  sender.Start(link());
  gScene.musicTrack = 12;
  EXPECT_TRUE(ReceiveGameState(100, 3, TRANSFER_MODE_LOBBY, false, Crc(sender.file)));
  EXPECT_EQ(gRecorder.Named("showDialog").size(), 1u);
  EXPECT_EQ(gRecorder.Named("hideDialog").size(), 1u);
  EXPECT_TRUE(gRecorder.Named("replayMusicTrack").empty());
  EXPECT_TRUE(gRecorder.Named("nextPlayer").empty());

  NewLink();
  FakeSender again(3, 7, CompressibleBytes(100, 13));
  link().AddPeer(again);
  again.Start(link());
  game->eliminated[0] = 1;
  gScene.musicTrack = 2;
  gRecorder.calls.clear();
  EXPECT_TRUE(ReceiveGameState(100, 3, TRANSFER_MODE_GAME, false, Crc(again.file)));
  EXPECT_EQ(gRecorder.Named("nextPlayer").size(), 1u);
  EXPECT_EQ(ArgsOf("replayMusicTrack"), (Args{{2}}));
  EXPECT_EQ(Received(), again.file);
}

// Chunks lost on the way are asked for exactly, at message 1003, and the file is complete when the last
// of them arrives; chunks that come after a request are not acknowledged one by one.
TEST_F(GameTransferReceiveTest, AsksForExactlyTheLostChunks) {
  FakeSender sender(3, 7, CompressibleBytes(35 * 2020, 14));
  sender.lose = {0, 5};
  link().AddPeer(sender);
  sender.Start(link());
  EXPECT_TRUE(ReceiveGameState(35 * 2020, 3, TRANSFER_MODE_GAME, false, Crc(sender.file)));
  EXPECT_EQ(sender.requests, (std::vector<uint32_t>{0, 5}));
  EXPECT_EQ(sender.replies, (std::vector<int32_t>{NET_MSG_TRANSFER_RECEIVING, NET_MSG_TRANSFER_COMPLETE}));
  EXPECT_EQ(Received(), sender.file);
  EXPECT_EQ(link().sent.back().Header().id, NET_MSG_TRANSFER_COMPLETE);
}

// A receiver that has every chunk before 1003 answers 1081 at 1003.
TEST_F(GameTransferReceiveTest, AnswersAtTheControlMessageWhenNothingIsMissing) {
  FakeSender sender(3, 7, CompressibleBytes(2020, 15));
  link().AddPeer(sender);
  sender.Start(link(), false);
  bool controlSent = false;
  link().onIdle = [&] {
    if (controlSent) return;
    controlSent = true;
    EXPECT_TRUE(link().SentWithId(NET_MSG_TRANSFER_COMPLETE).empty()) << "the chunks alone finish nothing";
    sender.SendControl(link());
  };
  EXPECT_TRUE(ReceiveGameState(2020, 3, TRANSFER_MODE_GAME, false, Crc(sender.file)));
  EXPECT_EQ(sender.replies, (std::vector<int32_t>{NET_MSG_TRANSFER_RECEIVING, NET_MSG_TRANSFER_COMPLETE}));
}

// Chunks that cannot be this file's are refused: from another machine, past the last chunk, too long,
// shorter or longer than their place, with a size field the bytes do not match. None of them reaches the
// file (it completes at the first try, with no chunk asked for again).
TEST_F(GameTransferReceiveTest, RefusesChunksThatDoNotFitTheFile) {
  FakeSender sender(3, 7, CompressibleBytes(3 * 2020 + 10, 16));
  link().AddPeer(sender);
  sender.Start(link(), false);
  const Bytes junk(2020, 0xEE);
  auto chunk = [&](uint32_t index, uint32_t size) { return BuildStateChunkMsg(index, junk.data(), size); };
  Bytes lying = chunk(1, 2020);
  lying[24] = 0x10;  // says 16 bytes, carries 2020
  Bytes tooLong = chunk(1, 2020);
  tooLong.insert(tooLong.end(), {1, 2});
  tooLong[12] = static_cast<uint8_t>(tooLong.size());
  tooLong[13] = static_cast<uint8_t>(tooLong.size() >> 8);
  tooLong[24] = static_cast<uint8_t>(2022);
  tooLong[25] = static_cast<uint8_t>(2022 >> 8);
  link().Deliver(FromPeer(chunk(0, 2020), 5, 9));
  sender.Send(link(), chunk(4, 10));
  sender.Send(link(), chunk(3, 11));
  sender.Send(link(), chunk(3, 9));
  sender.Send(link(), chunk(2, 100));
  sender.Send(link(), lying);
  sender.Send(link(), tooLong);
  sender.Send(link(), Bytes(10, 0));
  sender.SendControl(link());
  EXPECT_TRUE(ReceiveGameState(3 * 2020 + 10, 3, TRANSFER_MODE_GAME, false, Crc(sender.file)));
  EXPECT_EQ(Received(), sender.file);
  EXPECT_TRUE(sender.requests.empty());
}

// A file that does not match its CRC-32 is asked for whole once more; a second mismatch gives up.
TEST_F(GameTransferReceiveTest, ChecksTheFileAgainstItsCrc) {
  FakeSender sender(3, 7, CompressibleBytes(3 * 2020, 17));
  sender.corrupt = {1};
  link().AddPeer(sender);
  sender.Start(link());
  EXPECT_TRUE(ReceiveGameState(3 * 2020, 3, TRANSFER_MODE_GAME, false, Crc(sender.file)));
  EXPECT_EQ(sender.requests, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(Received(), sender.file);
  EXPECT_EQ(sender.replies.back(), NET_MSG_TRANSFER_COMPLETE);

  NewLink();
  std::remove(PrefFilePath(kReceiveName).c_str());
  FakeSender wrong(3, 7, CompressibleBytes(3 * 2020, 18));
  link().AddPeer(wrong);
  wrong.Start(link());
  gRecorder.calls.clear();
  EXPECT_FALSE(ReceiveGameState(3 * 2020, 3, TRANSFER_MODE_GAME, false, Crc(wrong.file) + 1));
  EXPECT_EQ(wrong.requests, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_TRUE(link().SentWithId(NET_MSG_TRANSFER_COMPLETE).empty());
  EXPECT_FALSE(FileExists(PrefFilePath(kReceiveName)));
  EXPECT_EQ(link().sessionCalls, (std::vector<std::string>{"clearDroppedTurnOwner", "endNetworkGame"}));
  EXPECT_EQ(gRecorder.Named("showNormalDialog")[0].text, "<329>");
}

// After 30 silent seconds the player is asked (text 15); Yes asks the sender for the missing chunks, and
// the file is complete only once message 1003 has come too, with the week and month events.
TEST_F(GameTransferReceiveTest, SilenceAsksThenRequestsTheMissingChunks) {
  FakeSender sender(3, 7, CompressibleBytes(3 * 2020, 19));
  sender.lose = {1};
  link().AddPeer(sender);
  sender.Start(link(), false);
  gScene.answers = {DIALOG_RESULT_YES};
  bool controlSent = false;
  link().onIdle = [&] {
    if (!sender.requests.empty() && !controlSent) {
      controlSent = true;
      EXPECT_TRUE(link().SentWithId(NET_MSG_TRANSFER_COMPLETE).empty());
      sender.SendControl(link());
    }
  };
  const uint32_t start = clock_->Now();
  EXPECT_TRUE(ReceiveGameState(3 * 2020, 3, TRANSFER_MODE_GAME, false, Crc(sender.file)));
  EXPECT_GT(clock_->Now() - start, 30000u);
  ASSERT_EQ(gRecorder.Named("showNormalDialog").size(), 1u);
  EXPECT_EQ(gRecorder.Named("showNormalDialog")[0].text, "<15>");
  EXPECT_EQ(sender.requests, (std::vector<uint32_t>{1}));
  EXPECT_EQ(Received(), sender.file);
  EXPECT_EQ(gMonthEventIndex, 7);
  EXPECT_EQ(gWeekEventIndex, 12);
}

// Answering No gives up: in the game network play ends (text 329); in the lobby the sender is dropped
// and every machine told with message 1079.
TEST_F(GameTransferReceiveTest, AnsweringNoGivesUp) {
  struct Case {
    int mode;
    std::vector<std::string> calls;
    int removals;
  } cases[] = {
      {TRANSFER_MODE_GAME, {"clearDroppedTurnOwner", "endNetworkGame"}, 0},
      {TRANSFER_MODE_LOBBY, {"clearDroppedTurnOwner", "removeLocalPlayerName 7", "queuePlayerLeft 7"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    NewLink();
    gRecorder.calls.clear();
    gScene.answers = {DIALOG_RESULT_NO};
    EXPECT_FALSE(ReceiveGameState(5000, 3, c.mode, false, 0));
    EXPECT_EQ(link().sessionCalls, c.calls);
    const std::vector<LinkMessage> removals = link().SentWithId(NET_MSG_REMOVE_PEER);
    ASSERT_EQ(static_cast<int>(removals.size()), c.removals);
    if (c.removals) {
      EXPECT_EQ(removals[0].destination, -1);
      EXPECT_EQ(U32At(removals[0].bytes, 20), 7u);
    }
    const std::vector<RecordedCall> boxes = gRecorder.Named("showNormalDialog");
    EXPECT_EQ(boxes.back().text, c.mode == TRANSFER_MODE_GAME ? "<329>" : "<15>");
    EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
    EXPECT_FALSE(FileExists(PrefFilePath(kReceiveName)));
    EXPECT_EQ(link().pauseDepth, 0);
  }
}

// Chat and the turn owner's leaving are shown; another machine leaving is handled; the host leaving
// (network id 1) ends network play with text 432. A machine that says the host left is not believed: only
// the host, or the machine that leaves, says so.
TEST_F(GameTransferReceiveTest, HostLeavingEndsNetworkPlay) {
  std::vector<uint8_t> left = BuildRemovePeerMsg(9);
  left[8] = NET_MSG_PLAYER_LEFT & 0xFF;
  left[9] = NET_MSG_PLAYER_LEFT >> 8;
  std::vector<uint8_t> hostLeftSaysNine = left;
  hostLeftSaysNine[20] = 1;
  link().Deliver(FromPeer(BuildNetMsg(NET_MSG_CHAT, {'g', 'o', 0}), 3, 7));
  link().Deliver(FromPeer(hostLeftSaysNine, -1, 9));
  link().Deliver(FromPeer(BuildNetMsg(NET_MSG_TURN_OWNER_LEFT, {}), 3, 7));
  link().Deliver(FromPeer(left, -1, 9));
  left[20] = 1;
  link().Deliver(FromPeer(left, -1, 1));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReceiveGameState(5000, 3, TRANSFER_MODE_GAME, false, 0));
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("message 1014 from player -1 (machine 9) dropped: only the host or machine 1 says it left"),
            std::string::npos)
      << log;
  EXPECT_EQ(link().sessionCalls, (std::vector<std::string>{"clearDroppedTurnOwner", "chat 3 go", "system <471>",
                                                            "handlePlayerDrop 9", "endNetworkGame"}));
  EXPECT_EQ(gRecorder.Named("showNormalDialog").back().text, "<432>");
  EXPECT_EQ(gRecorder.Named("redrawMap").size(), 1u);
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
}

// An announced size of 0 or above the limit cannot be received: the transfer is given up at once.
TEST_F(GameTransferReceiveTest, RefusesSizesNoSaveCanHave) {
  for (uint32_t size : {0u, TRANSFER_MAX_FILE_SIZE + 1}) {
    SCOPED_TRACE(size);
    NewLink();
    EXPECT_FALSE(ReceiveGameState(size, 3, TRANSFER_MODE_LOBBY, false, 0));
    EXPECT_EQ(link().idlePolls, 0);
    EXPECT_EQ(U32At(link().SentWithId(NET_MSG_REMOVE_PEER).at(0).bytes, 20), 7u);
  }
}

TEST_F(GameTransferReceiveTest, RebuildsTheFileFromADelta) {
  const Bytes base = CompressibleBytes(20000, 20);
  Bytes next = base;
  next.insert(next.begin() + 5000, {1, 2, 3, 4, 5});
  WriteBytes(PrefFilePath("data/orig.dat"), base);
  const Bytes delta = DeltaEncode(base.data(), base.size(), next.data(), next.size());
  FakeSender sender(3, 7, Gzip(delta));
  sender.deltaSize = static_cast<int32_t>(delta.size());
  link().AddPeer(sender);
  sender.Start(link());
  EXPECT_TRUE(ReceiveGameState(static_cast<uint32_t>(sender.file.size()), 3, TRANSFER_MODE_GAME, true,
                               Crc(sender.file)));
  EXPECT_EQ(Received(), next);
  EXPECT_EQ(ReadBytes(PrefFilePath("data/diff.dat")), sender.file);
}

// A delta that does not rebuild the sender's file gives the transfer up: the network game ends with its
// message, nothing is written, and the program goes on. That covers a base missing or other than the
// sender's (the seal does not match), corrupt records, and a well-formed control message whose delta
// size cuts the delta short.
TEST_F(GameTransferReceiveTest, ADeltaThatCannotBeRebuiltGivesTheTransferUp) {
  const Bytes base = CompressibleBytes(3000, 21);
  Bytes next = base;
  next[100] ^= 0x55;
  Bytes sealed = DeltaEncode(base.data(), base.size(), next.data(), next.size());
  DeltaSeal(sealed, next.data(), next.size());
  Bytes otherBase = base;
  otherBase[2000] ^= 0x55;
  Bytes corrupt = DeltaEncode(nullptr, 0, Bytes(50, 3).data(), 50);
  corrupt[4] = 200;  // the literal claims more than the file holds
  struct Case {
    const char* name;
    Bytes base;  // empty: none
    Bytes delta;
    int32_t deltaSize;  // -1: the delta's own
  } cases[] = {
      {"no base", {}, sealed, -1},
      {"another base", otherBase, sealed, -1},
      {"corrupt records", base, corrupt, -1},
      {"a delta size of 8", base, sealed, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewLink();
    gRecorder.calls.clear();
    gNetworkGame = 1;
    std::remove(PrefFilePath("data/orig.dat").c_str());
    std::remove(PrefFilePath(kReceiveName).c_str());
    if (!c.base.empty()) WriteBytes(PrefFilePath("data/orig.dat"), c.base);
    FakeSender sender(3, 7, Gzip(c.delta));
    sender.deltaSize = c.deltaSize >= 0 ? c.deltaSize : static_cast<int32_t>(c.delta.size());
    link().AddPeer(sender);
    sender.Start(link());
    EXPECT_FALSE(ReceiveGameState(static_cast<uint32_t>(sender.file.size()), 3, TRANSFER_MODE_GAME, true,
                                  Crc(sender.file)));
    EXPECT_FALSE(FileExists(PrefFilePath(kReceiveName))) << "no game is written";
    EXPECT_EQ(gNetworkGame, 0);
    const std::vector<RecordedCall> boxes = gRecorder.Named("showNormalDialog");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "<329>");
  }
  // The same delta on the sender's base rebuilds the sender's file.
  NewLink();
  gNetworkGame = 1;
  WriteBytes(PrefFilePath("data/orig.dat"), base);
  FakeSender sender(3, 7, Gzip(sealed));
  sender.deltaSize = static_cast<int32_t>(sealed.size());
  link().AddPeer(sender);
  sender.Start(link());
  EXPECT_TRUE(ReceiveGameState(static_cast<uint32_t>(sender.file.size()), 3, TRANSFER_MODE_GAME, true,
                               Crc(sender.file)));
  EXPECT_EQ(Received(), next);
}

// Chunks that come again after the file is whole (the control message overtook them) end with the
// transfer: none is left waiting for the adventure map's handler.
TEST_F(GameTransferReceiveTest, ChunksComingAfterTheWholeFileAreDrained) {
  FakeSender sender(3, 7, CompressibleBytes(3 * 2020, 17));
  link().AddPeer(sender);
  sender.Start(link());
  sender.SendChunk(link(), 1);
  sender.SendChunk(link(), 0);
  EXPECT_TRUE(ReceiveGameState(3 * 2020, 3, TRANSFER_MODE_GAME, false, Crc(sender.file)));
  EXPECT_EQ(Received(), sender.file);
  EXPECT_EQ(link().Queued(), 0u);
}

// --- both sides ---

// What one machine sends, the other rebuilds: the messages of a real send, delivered to a real receive,
// give back the save byte for byte, plain and as a delta.
TEST_F(GameTransferTest, WhatOneSideSendsTheOtherRebuilds) {
  ASSERT_TRUE(game->SaveGame("base.bin", false, true, false, true));
  const Bytes base = ReadBytes(PrefFilePath("base.bin"));
  for (bool delta : {false, true}) {
    SCOPED_TRACE(delta);
    NewLink();
    gLocalPlayerIndex = 0;
    gLocalNetworkId = 1;
    Seat(3, 7);
    FakeReceiver peer(3, 7);
    link().AddPeer(peer);
    game->players[0].resources[6] = delta ? 777 : 0;
    std::remove(PrefFilePath("data/orig.dat").c_str());
    if (delta) WriteBytes(PrefFilePath("data/orig.dat"), base);
    ASSERT_EQ(SendGameState(3, TRANSFER_MODE_GAME, false), 1);
    GameStateStartMsg start;
    ASSERT_TRUE(ReadGameStateStartMsg(link().SentWithId(NET_MSG_GAME_STATE)[0].bytes, start));
    EXPECT_EQ(start.deltaFlag, delta);
    std::vector<LinkMessage> carried = link().SentWithId(NET_MSG_STATE_CHUNK);
    carried.push_back(link().SentWithId(NET_MSG_TRANSFER_CONTROL)[0]);

    // The other machine: player 3 on network id 7, receiving from player 0 on id 1.
    NewLink();
    gLocalPlayerIndex = 3;
    gLocalNetworkId = 7;
    for (const LinkMessage& m : carried) link().Deliver(m.bytes);
    EXPECT_TRUE(ReceiveGameState(start.fileSize, 0, TRANSFER_MODE_GAME, start.deltaFlag, start.crc));
    EXPECT_EQ(ReadBytes(PrefFilePath(kReceiveName)), Saved());
    EXPECT_EQ(DestinationsOf(link().sent).back(), 1) << "acknowledged to the sender";
  }
}

// --- the turn change ---

// The hand-over at a turn change goes to the new player's machine, or to every machine when the flag
// asks for it or no human seat follows this machine's (in hot seat the new player's); that last one
// keeps the base.
TEST_F(GameTransferTest, TurnChangeChoosesTheTargetAndTheBase) {
  struct Case {
    const char* name;
    int local;
    int newPlayer;
    int gameType;
    bool allFlag;
    int32_t destination;
    uint8_t keepBase;
  } cases[] = {
      {"next human follows", 0, 2, 0, false, 5, 0},
      {"last human seat", 5, 0, 0, false, -1, 1},
      {"flag set", 0, 2, 0, true, -1, 0},
      {"hot seat", 0, 5, GAME_TYPE_HOT_SEAT, false, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewLink();
    gRecorder.calls.clear();
    for (type_player& p : game->players) p.humanSeat = 0;
    gLocalPlayerIndex = c.local;
    gGameType = c.gameType;
    Seat(0, 1);
    Seat(2, 5);
    Seat(5, 8);
    std::vector<std::unique_ptr<FakeReceiver>> peers;
    for (auto [player, id] : {std::pair{0, 1}, std::pair{2, 5}, std::pair{5, 8}}) {
      if (player == c.local) continue;
      peers.push_back(std::make_unique<FakeReceiver>(player, id));
      link().AddPeer(*peers.back());
    }
    gHandOverToAll = c.allFlag;
    gLocalTurn = 1;
    gLastHandOverPlayer = -1;
  
    EXPECT_FALSE(HandOverGameState(c.newPlayer));
    EXPECT_EQ(gLocalTurn, 0);
    EXPECT_FALSE(gHandOverToAll);
    const std::vector<LinkMessage> starts = link().SentWithId(NET_MSG_GAME_STATE);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].destination, c.destination);
    GameStateStartMsg start;
    ASSERT_TRUE(ReadGameStateStartMsg(starts[0].bytes, start));
    EXPECT_EQ(start.keepBase, c.keepBase);
    EXPECT_EQ(Saves(), c.keepBase ? 2u : 1u);
    EXPECT_EQ(gRecorder.Named("redrawRadar").size(), 1u);
    EXPECT_EQ(gLastHandOverPlayer, c.newPlayer);
  }
}

// When the new player's machine leaves during the hand-over, the turn must pass again: the flag that the
// failed transfer set is cleared and nothing is remembered as handed over.
TEST_F(GameTransferTest, TurnChangeToADroppedMachinePassesTheTurnAgain) {
  Seat(5, 8);
  LeavesDuringHandOver(2, 5);
  EXPECT_TRUE(HandOverGameState(2));
  EXPECT_FALSE(gHandOverToAll);
  EXPECT_EQ(gLastHandOverPlayer, -1);
  EXPECT_TRUE(gRecorder.Named("redrawRadar").empty());
}

// The turn sequence over the same hand-over: player 0 ends its turn, player 2's machine drops while the
// game is handed to it (and the drop makes its seat a computer's), so the turn passes again from player
// 0, by a loop and not a call within the call, and reaches the computer now in seat 2.
TEST_F(GameTransferTest, AFailedHandOverPassesTheTurnAgainFromTheSamePlayer) {
  for (int p : {1, 3, 4, 5, 6, 7}) game->eliminated[p] = 1;
  gPrefs.autosave = 0;
  SetCurrentPlayer(0);
  LeavesDuringHandOver(2, 5);
  gNetSessionHooks.handlePlayerDrop = [](int32_t id) {
    Record("handlePlayerDrop", {id});
    gpGame->players[gpGame->FindPlayerByPeer(static_cast<uint32_t>(id))].MakeComputer();
  };
  game->NextPlayer();
  EXPECT_EQ(ArgsOf("handlePlayerDrop"), (Args{{5}}));
  EXPECT_EQ(link().SentWithId(NET_MSG_GAME_STATE).size(), 1u) << "handed over once";
  EXPECT_EQ(gCurrentPlayerIndex, 2);
  EXPECT_EQ(game->players[2].humanSeat, 0);
  EXPECT_EQ(link().SentWithId(NET_MSG_COMPUTER_TURN).size(), 1u) << "the computer's turn announced";
  size_t turnEnds = 0;
  for (const std::vector<int64_t>& args : ArgsOf("putSelectedHeroOnMap")) turnEnds += args == std::vector<int64_t>{0};
  EXPECT_EQ(turnEnds, 2u) << "player 0's turn ended twice";
  EXPECT_FALSE(gHandOverToAll);
  EXPECT_EQ(gLastHandOverPlayer, -1);
}

// The dialog's destructor stops the video its square plays and deletes the saved area; a square that
// plays nothing closes nothing.
TEST_F(GameTransferTest, TransferDialogReleasesItsVideoAndArea) {
  {
    CGameTransferDlg dialog(true);
    EXPECT_EQ(dialog.progress.x, (kScreenWidth - 160) / 2 + 15);
    EXPECT_TRUE(dialog.progress.sending);
    EXPECT_TRUE(dialog.progress.showText);
    dialog.progress.videoPlaying = true;
    dialog.progress.SaveBackground();
  }
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
  EXPECT_EQ(gScene.areasDeleted, 1);
  {
    CGameTransferDlg dialog(false);
    TransferProgress standalone;
    standalone.Draw(-0.5f);
    standalone.Draw(std::nanf(""));
    standalone.Draw(1.5f);
  }
  EXPECT_EQ(gRecorder.Named("closeVideo").size(), 1u);
  EXPECT_EQ(Fractions(), (std::vector<int64_t>{0, 0, 0})) << "fractions outside 0..1 count as 0";
}

}  // namespace
