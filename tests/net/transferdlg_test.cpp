// The game-state hand-over on the screen, with the drawings the program installs at its start: a game
// received in the lobby shows the transfer dialog with its square, one received in the game shows the
// square alone over the map; either way the percentage and the caption are drawn in the square while
// the chunks come, over the map put back before each draw; the lobby's dialog leaves the screen as it
// found it (also when the transfer is given up).
//
// With ARDENT_SHOT_DIR set, the tests keep pictures of both at 800 and 1066 wide.
#include "net/transferdlg.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/files.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "game/gametransfer.h"
#include "game/texttables.h"
#include "game/transferhooks.h"
#include "game/transfermsg.h"
#include "net/netmsg.h"
#include "net/remotesession.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/winmgr.h"
#include "support/sample_screen.h"
#include "support/temp_home.h"

void InstallProgramHooks();

namespace {

constexpr int kSender = 3;
constexpr int32_t kSenderPeer = 7;
constexpr uint16_t kGround = 0x2945;

// What the square showed at each draw: the pixels of its area that differ from the ground.
struct SquareSeen {
  float fraction;
  int inked;
};
std::vector<SquareSeen> gSquares;
// The pixels the dialog's box covered at the first draw of the lobby's square.
int gDialogCovered = -1;
const char* gShotName = nullptr;
void (*gDrawInstalled)(TransferProgress&, float) = nullptr;
void (*gShoot)(const char* name) = nullptr;

int Differing(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t ground) {
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  int n = 0;
  for (int32_t j = y; j < y + h; ++j)
    for (int32_t i = x; i < x + w; ++i) n += screen->Pixel(i, j) != ground;
  return n;
}

// What the square's area held after each restore: the pixels that differ from the ground.
std::vector<int> gRestores;
void (*gRestoreInstalled)(TransferProgress&) = nullptr;

void WatchRestore(TransferProgress& progress) {
  gRestoreInstalled(progress);
  gRestores.push_back(Differing(progress.x, progress.y, TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE, kGround));
}

void WatchDraw(TransferProgress& progress, float fraction) {
  gDrawInstalled(progress, fraction);
  gSquares.push_back(
      {fraction, Differing(progress.x, progress.y, TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE, kGround)});
  if (gDialogCovered < 0 && progress.x == (vorlix_getEnlargedWidth() - TRANSFER_BOX_SIZE) / 2 + 15)
    gDialogCovered =
        Differing(progress.x - 15, progress.y - 15, TRANSFER_BOX_SIZE, TRANSFER_BOX_SIZE, kGround);
  if (gShotName && fraction > 0.4f && fraction < 0.6f) {
    gShoot((std::string(gShotName) + "_" + std::to_string(vorlix_getEnlargedWidth())).c_str());
    gShotName = nullptr;
  }
}

class TransferScreenTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(LoadTextTablesQuietly());
    savedPrefs_ = gPrefs;
    // The received game goes to a user folder of the test's own; the sample set's data stay where the
    // fixture wrote them.
    const std::filesystem::path data = std::filesystem::current_path();
    home_ = std::make_unique<TempHome>();
    std::filesystem::current_path(data);
    ASSERT_TRUE(MakeDirectories(PrefFilePath("data")));
    strcpy(gPrefs.receiveCompleteName, "received.gm1");
    gpGame = &game_;
    gLocalPlayerIndex = 0;
    gLocalNetworkId = 2;
    game_.players[0].humanSeat = game_.players[0].humanControlled = 1;
    game_.players[0].peerId = 2;
    game_.players[kSender].humanSeat = 1;
    game_.players[kSender].peerId = kSenderPeer;
    gNetworkGame = 1;
    gpRemoteSession = &session_;
    savedHooks_ = gGameTransferHooks;
    InstallProgramHooks();
    gGameTransferHooks.screenWidth = vorlix_getEnlargedWidth;  // as the start-up sets it
    gDrawInstalled = gGameTransferHooks.drawProgress;
    gGameTransferHooks.drawProgress = WatchDraw;
    gRestoreInstalled = gGameTransferHooks.restoreProgressBackground;
    gGameTransferHooks.restoreProgressBackground = WatchRestore;
    gSquares.clear();
    gDialogCovered = -1;
    gShotName = nullptr;
    gShoot = Shoot;
  }
  static void Shoot(const char* name) { SaveHdScreenShotWhenAsked(name); }
  void TearDown() override {
    gGameTransferHooks = savedHooks_;
    gpRemoteSession = nullptr;
    gNetworkGame = 0;
    gLocalNetworkId = 0;
    gpGame = nullptr;
    gPrefs = savedPrefs_;
    home_.reset();
    ResetGameGlobalsForTests();
    ForgetTextTablesForTests();
    SampleScreenTest::TearDown();
  }

  // The ground the transfer draws over: one colour, pushed to the screen.
  static std::vector<uint16_t> PaintGround() {
    gpWindowManager->screenBitmap->FillRect(0, 0, vorlix_getEnlargedWidth(), 600, kGround);
    gpWindowManager->UpdateScreenRegion(0, 0, vorlix_getEnlargedWidth(), 600);
    return Screen();
  }
  static std::vector<uint16_t> Screen() {
    Bitmap16Bit* screen = gpWindowManager->screenBitmap;
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < vorlix_getEnlargedWidth(); ++x) pixels.push_back(screen->Pixel(x, y));
    return pixels;
  }

  // A file of the size in chunks, then the control message, queued as the sender's machine sends them.
  void QueueFile(uint32_t size) {
    file_.assign(size, 0);
    for (uint32_t i = 0; i < size; ++i) file_[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t i = 0; i < TransferChunkCount(size); ++i)
      Arrive(BuildStateChunkMsg(i, file_.data() + size_t{i} * TRANSFER_CHUNK_SIZE,
                                TransferChunkLength(size, i)));
    Arrive(BuildTransferControlMsg({-1, -1, -1, -1, 0}));
  }
  void Arrive(std::vector<uint8_t> message) {
    PutU32At(message, 0, kSender);
    PutU32At(message, 4, kSenderPeer);
    ASSERT_TRUE(session_.Receive(message));
  }
  uint32_t Crc() const {
    return static_cast<uint32_t>(crc32(0, file_.data(), static_cast<uInt>(file_.size())));
  }

  void TakePictures() {
    PaintGround();
    QueueFile(10 * TRANSFER_CHUNK_SIZE);
    gShotName = "transfer_lobby";
    ASSERT_TRUE(
        ReceiveGameState(static_cast<uint32_t>(file_.size()), kSender, TRANSFER_MODE_LOBBY, false, Crc()));
    PaintGround();
    QueueFile(10 * TRANSFER_CHUNK_SIZE);
    gShotName = "transfer_game";
    ASSERT_TRUE(
        ReceiveGameState(static_cast<uint32_t>(file_.size()), kSender, TRANSFER_MODE_GAME, false, Crc()));
  }

  type_game game_;
  RemoteSession session_;
  std::vector<uint8_t> file_;
  GameTransferHooks savedHooks_{};
  Preferences savedPrefs_{};
  std::unique_ptr<TempHome> home_;
};

class WideTransferScreenTest : public TransferScreenTest {
 protected:
  void SetUp() override {
    windowWidth = 1280;
    windowHeight = 720;
    TransferScreenTest::SetUp();
  }
};

TEST(TransferPercent, RoundsTheFractionToWholePercents) {
  const struct {
    float fraction;
    const char* text;
  } cases[] = {{0.0f, "0%"}, {0.25f, "25%"}, {0.3333f, "33%"}, {0.996f, "100%"}, {1.0f, "100%"}};
  for (const auto& c : cases) EXPECT_EQ(TransferPercentText(c.fraction), c.text) << c.fraction;
}

// In the game the square stands alone at the lower right over the map: each chunk draws the percentage
// and the caption in it over the map put back first. A second transfer draws as the first.
TEST_F(TransferScreenTest, TheGamesSquareDrawsOverTheMapAndPutsItBack) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    gSquares.clear();
    gRestores.clear();
    const std::vector<uint16_t> before = PaintGround();
    QueueFile(3 * TRANSFER_CHUNK_SIZE + 10);
    ASSERT_TRUE(
        ReceiveGameState(static_cast<uint32_t>(file_.size()), kSender, TRANSFER_MODE_GAME, false, Crc()));
    ASSERT_EQ(gSquares.size(), 5u) << "four chunks and the control message";
    for (const SquareSeen& seen : gSquares)
      EXPECT_GT(seen.inked, 40) << "nothing written at " << seen.fraction;
    EXPECT_EQ(gDialogCovered, -1) << "no dialog in the game";
    EXPECT_EQ(gRestores, (std::vector<int>(5, 0))) << "before each draw the map under the square is back";
    // The receiver leaves its last square for the map's redraw once the game it received is loaded.
    const std::vector<uint16_t> after = Screen();
    const int32_t width = vorlix_getEnlargedWidth(), left = width - 178, top = 403;
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) {
      const int32_t px = static_cast<int32_t>(i) % width, py = static_cast<int32_t>(i) / width;
      const bool inSquare =
          px >= left && px < left + TRANSFER_BOX_SIZE && py >= top && py < top + TRANSFER_BOX_SIZE;
      changed += !inSquare && after[i] != before[i];
    }
    EXPECT_EQ(changed, 0) << "nothing drawn outside the square";
  }
}

// In the lobby the dialog's box comes up around the square and goes again with the transfer; a transfer
// given up at once (a file of no size) leaves nothing on the screen either.
TEST_F(TransferScreenTest, TheLobbysDialogShowsAroundTheSquareAndGoes) {
  const std::vector<uint16_t> before = PaintGround();
  QueueFile(2 * TRANSFER_CHUNK_SIZE);
  ASSERT_TRUE(
      ReceiveGameState(static_cast<uint32_t>(file_.size()), kSender, TRANSFER_MODE_LOBBY, false, Crc()));
  ASSERT_FALSE(gSquares.empty());
  EXPECT_GT(gDialogCovered, TRANSFER_BOX_SIZE * TRANSFER_BOX_SIZE * 9 / 10)
      << "the box's face covers the ground";
  EXPECT_TRUE(Screen() == before) << "the screen under the dialog is back";

  gSquares.clear();
  EXPECT_FALSE(ReceiveGameState(0, kSender, TRANSFER_MODE_LOBBY, false, 0));
  EXPECT_TRUE(Screen() == before) << "the given-up transfer's dialog is gone";
}

TEST_F(TransferScreenTest, Pictures) {
  TakePictures();
}

TEST_F(WideTransferScreenTest, Pictures) {
  ASSERT_EQ(vorlix_getEnlargedWidth(), 1066);
  TakePictures();
}

}  // namespace
