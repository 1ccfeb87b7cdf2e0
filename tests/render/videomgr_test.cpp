// Video playback on the screen: the catalogue, frames of a clip made in the test decoded and drawn into
// the HD screen on time (virtual clock), crops and the doubled page turns, full-window videos through the
// overlay, pausing, loop parts, the skip rules of modal playback, the video's sound on the mixer's music
// hook, and bad files refused without a hang. A watchdog ends a test that hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/preferences.h"
#include "shell/renderanswers.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"
#include "support/fake_mixer.h"
#include "support/graphics_fixture.h"
#include "support/ogg_writer.h"
#include "support/test_watchdog.h"
#include "support/virtual_clock.h"

namespace {

constexpr YuvColour kYuvRed = {81, 90, 240};
constexpr YuvColour kYuvGreen = {145, 54, 34};
constexpr YuvColour kYuvBlue = {41, 240, 110};
constexpr int kTolerance = 24;

YuvColour RedGreenBlue(int frame) {
  const YuvColour colours[] = {kYuvRed, kYuvGreen, kYuvBlue};
  return colours[frame % 3];
}

TEST(VideoCatalogue, RowsByKind) {
  ASSERT_EQ(VIDEO_CATALOGUE_SIZE, 53);
  struct Row {
    int kind;
    const char* name;
    const char* loop;
    bool fade;
    int top, bottom;
  };
  const Row rows[] = {
      {0, "win3", "", false, 0, 0},          {1, "losecstl", "losecslp", false, 0, 0},
      {4, "defendall", "defendloop", false, 0, 0}, {17, "z8intro", "", true, 0, 0},
      {18, "endgame", "", false, 52, 66},    {21, "hsanim", "hsloop", false, 0, 0},
      {29, "neutralc", "", false, 92, 92},   {30, "neutralc", "", false, 92, 92},
      {43, "evil2c", "", false, 92, 92},     {44, "evil2d", "", false, 0, 0},
      {48, "evil2ap1", "evil2ap2", true, 92, 92}, {49, "progressbar", "", false, 0, 0},
      {51, "TAVRUNE_HD25_3sec", "", true, 0, 0},  {52, "vorlix", "", true, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    const type_video_entry& e = gVideoCatalogue[r.kind];
    EXPECT_STREQ(e.name, r.name);
    EXPECT_STREQ(e.loopName, r.loop);
    EXPECT_EQ(e.fadeWhenSkipped, r.fade);
    EXPECT_EQ(e.cropTop, r.top);
    EXPECT_EQ(e.cropBottom, r.bottom);
    EXPECT_EQ(e.cropLeft, 0);
    EXPECT_EQ(e.cropRight, 0);
  }
  std::string names;
  for (const type_video_entry& e : gVideoCatalogue) names += std::string(e.name) + " ";
  EXPECT_EQ(names,
            "win3 losecstl rtstart surrender defendall lbstart tavern cgood1 cgood2 cgood3 cneutral cevil1 "
            "cevil2 csecret testing qrxlogo blvlogo z8intro endgame credits losegame hsanim pgtrnlft pgtrnrgh "
            "good1a good1b good1c neutrala neutralb neutralc neutralc evil1a evil1b evil1c good2a good2b good2c "
            "good2d good3a good3b good3c evil2a evil2b evil2c evil2d secreta secretb secretc evil2ap1 "
            "progressbar TAVRUNE_HD25_6sec TAVRUNE_HD25_3sec vorlix ");
}

class VideoTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    manager = std::make_unique<heroWindowManager>();
    gpWindowManager = manager.get();
    StartGraphics(800, 600, 2);
    ASSERT_EQ(manager->Open(1), 0);
    input = std::make_unique<inputManager>();
    gpInputManager = input.get();
    ASSERT_EQ(input->Open(-1), 0);
    savedPrefs = gPrefs;
    savedConfig = vorlix_config;
    vorlix_config.firstLaunch = 0;
    InstallVideoHooks();
  }
  void TearDown() override {
    CloseVideo();
    input->Close();
    gpInputManager = nullptr;
    input.reset();
    if (manager->open) manager->Close();
    gpWindowManager = nullptr;
    manager.reset();
    gPrefs = savedPrefs;
    vorlix_config = savedConfig;
    gWindowHooks = WindowHooks{};
    vorlix_switchHDSDLocked = false;
    GraphicsTest::TearDown();
  }
  // A clip of red, green and blue frames at 10 a second.
  static void WriteClip(const std::string& path, int width, int height, int frames, int audioRate = 0,
                        int fps = 10) {
    OggClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    spec.fpsNumerator = fps;
    spec.audioRate = audioRate;
    spec.colour = RedGreenBlue;
    WriteBytes(path, BuildOggClip(spec));
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Waits for the decoding thread's next frame and shows it.
  static void ShowNextFrame() {
    ASSERT_TRUE(WaitForCondition(IsVideoFrameReady));
    UpdateVideoFrame(true);
  }
  // The HD screen's colour at a game pixel.
  static uint32_t Hd(int x, int y) { return TexturePixel(backbufferTex, x * 2 + 1, y * 2 + 1); }
  static uint32_t Presented(int x, int y) { return TexturePixel(vorlix_screenTextureHD, x * 2 + 1, y * 2 + 1); }

  TestWatchdog watchdog{90};
  std::unique_ptr<heroWindowManager> manager;
  std::unique_ptr<inputManager> input;
  Preferences savedPrefs;
  VorlixConfig savedConfig;
};

TEST_F(VideoTest, FramesAreDrawnIntoTheScreenOnTime) {
  WriteClip("data/video/tavern.ogv", 32, 24, 3);
  VirtualClock clock;
  OpenVideo(6, 100, 50, 999, 999, false, true, false);
  THEORA_video* v = GetCurrentVideo();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v, GetMainVideoPart());
  EXPECT_EQ(GetLoopVideoPart(), nullptr);
  EXPECT_EQ(v->width, 32) << "the frame's size replaces the one asked for";
  EXPECT_EQ(v->height, 24);
  EXPECT_EQ(GetCurrentVideoKind(), 6);
  EXPECT_TRUE(IsVideoModalUpdate());
  // A window drawn before the first frame keeps its own picture where the video will be.
  DrawVideoFrame();
  EXPECT_COLOUR(Hd(116, 62), kBlack, 0) << "no picture before the first frame";
  ShowNextFrame();
  EXPECT_COLOUR(Hd(116, 62), kRed, kTolerance);
  EXPECT_COLOUR(Presented(116, 62), kRed, kTolerance) << "the area is pushed to the screen";
  EXPECT_COLOUR(Hd(131, 73), kRed, kTolerance);
  EXPECT_COLOUR(Hd(132, 62), kBlack, 0) << "nothing right of the video";
  EXPECT_COLOUR(Hd(116, 74), kBlack, 0) << "nothing below it";
  // The next frame waits for its time.
  EXPECT_FALSE(IsVideoFrameReady());
  clock.Advance(100);
  // The window toolkit's modal loop shows it through its hook.
  ASSERT_TRUE(WaitForCondition(IsVideoFrameReady));
  gWindowHooks.modalVideoStep();
  EXPECT_COLOUR(Hd(116, 62), kGreen, kTolerance);
  clock.Advance(100);
  ShowNextFrame();
  EXPECT_COLOUR(Hd(116, 62), kBlue, kTolerance);
  ASSERT_TRUE(WaitForCondition([] { return !AdvanceVideo(); })) << "the video ends after its last frame";
  CloseVideo();
  EXPECT_EQ(GetCurrentVideo(), nullptr);
  EXPECT_FALSE(IsVideoModalUpdate());
}

TEST_F(VideoTest, CropsAndDoublingShapeTheDrawnArea) {
  // The endgame lies in the language folder and loses 52 rows at the top and 66 at the bottom.
  WriteClip("data/LOC/EN/endgame.ogv", 40, 160, 1);
  OpenVideo(18, 10, 20, 40, 160, false, false, false);
  ASSERT_NE(GetCurrentVideo(), nullptr);
  ShowNextFrame();
  EXPECT_COLOUR(Hd(10, 20), kRed, kTolerance);
  EXPECT_COLOUR(Hd(49, 20 + 41), kRed, kTolerance);
  EXPECT_COLOUR(Hd(10, 20 + 42), kBlack, 0) << "160 - 52 - 66 = 42 rows drawn";
  CloseVideo();
  // A page turn in HD opens its "_HD" file, twice the size of its area.
  WriteClip("data/video/pgtrnlft_HD.ogv", 64, 48, 1);
  manager->screenBitmap->FillRect(0, 0, 800, 600, 0);
  OpenVideo(VIDEO_PAGE_TURN_LEFT, 200, 100, 32, 24, false, false, false);
  THEORA_video* v = GetCurrentVideo();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->doubled);
  ShowNextFrame();
  EXPECT_COLOUR(Hd(231, 123), kRed, kTolerance);
  EXPECT_COLOUR(Hd(232, 100), kBlack, 0);
  EXPECT_COLOUR(Hd(200, 124), kBlack, 0);
  CloseVideo();
  // Its "_SD" file is not the one asked for in HD.
  std::filesystem::rename("data/video/pgtrnlft_HD.ogv", "data/video/pgtrnlft_SD.ogv");
  OpenVideo(VIDEO_PAGE_TURN_LEFT, 200, 100, 32, 24, false, false, false);
  EXPECT_EQ(GetCurrentVideo(), nullptr);
}

TEST_F(VideoTest, AFullWindowVideoIsPresentedThroughTheOverlay) {
  WriteClip("data/video/vorlix.ogv", 64, 48, 2);
  OpenVideo(52, 0, 0, 800, 600, false, false, true);
  ASSERT_NE(GetCurrentVideo(), nullptr);
  const unsigned presented = vorlix_presentedFrameCount();
  ShowNextFrame();
  EXPECT_GT(vorlix_presentedFrameCount(), presented) << "presented at once";
  EXPECT_COLOUR(WindowPixel(400, 300), kRed, kTolerance);
  // The clip's own place on the screen (64 x 48 at the corner) stays as it was.
  EXPECT_COLOUR(Hd(10, 10), kBlack, 0) << "not drawn into the screen";
  DrawVideoFrame();
  EXPECT_COLOUR(Hd(10, 10), kBlack, 0);
  EXPECT_COLOUR(Hd(63, 47), kBlack, 0);
}

TEST_F(VideoTest, PausesNestAndAFrameHandedOverMeanwhileShowsOnResume) {
  WriteClip("data/video/tavern.ogv", 32, 24, 3);
  VirtualClock clock;
  OpenVideo(6, 0, 0, 32, 24, false, false, false);
  ShowNextFrame();
  PauseVideo();
  PauseVideo();
  EXPECT_TRUE(GetCurrentVideo()->IsPaused());
  EXPECT_EQ(GetVideoPauseCount(), 2);
  clock.Advance(100);
  ASSERT_TRUE(WaitForCondition(IsVideoFrameReady));
  UpdateVideoFrame(true);
  EXPECT_COLOUR(Hd(10, 10), kRed, kTolerance) << "nothing shown while paused";
  EXPECT_FALSE(IsVideoFrameReady());
  ResumeVideo();
  EXPECT_TRUE(GetCurrentVideo()->IsPaused()) << "paused twice, resumed once";
  ResumeVideo();
  EXPECT_FALSE(GetCurrentVideo()->IsPaused());
  EXPECT_TRUE(IsVideoFrameReady()) << "the waiting frame is offered again";
  UpdateVideoFrame(true);
  EXPECT_COLOUR(Hd(10, 10), kGreen, kTolerance);
  ResumeVideo();
  EXPECT_EQ(GetVideoPauseCount(), 0);
  // The decoding thread was not held up by the pause: the last frame follows.
  clock.Advance(100);
  ShowNextFrame();
  EXPECT_COLOUR(Hd(10, 10), kBlue, kTolerance);
}

TEST_F(VideoTest, ALoopPartFollowsTheMainPartAndKeepsRunning) {
  WriteClip("data/video/rtstart.ogv", 32, 24, 1);
  WriteClip("data/video/rtloop.ogv", 32, 24, 2);
  VirtualClock clock;
  OpenVideo(2, 0, 0, 32, 24, true, false, false);
  THEORA_video* main = GetMainVideoPart();
  THEORA_video* loop = GetLoopVideoPart();
  ASSERT_NE(main, nullptr);
  ASSERT_NE(loop, nullptr);
  EXPECT_FALSE(main->player->loop);
  EXPECT_TRUE(loop->player->loop);
  ShowNextFrame();
  ASSERT_TRUE(WaitForCondition([&] { return !main->IsPlaying(); }));
  EXPECT_TRUE(AdvanceVideo());
  EXPECT_EQ(GetCurrentVideo(), loop);
  for (int turn = 0; turn < 5; ++turn) {
    ShowNextFrame();
    EXPECT_COLOUR(Hd(10, 10), turn % 2 ? kGreen : kRed, kTolerance) << turn;
    clock.Advance(100);
    EXPECT_TRUE(AdvanceVideo());
  }
}

TEST_F(VideoTest, TheSoundGoesThroughTheMusicHook) {
  FakeMixer mixer;
  gNoSound = false;
  gPrefs.soundVolume = 5;
  WriteClip("data/video/tavern.ogv", 32, 24, 3, 44100);
  OpenVideo(6, 0, 0, 32, 24, false, false, false);
  THEORA_video* v = GetCurrentVideo();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->info.hasAudio);
  EXPECT_EQ(mixer.hook, THEORA_audioCallback);
  EXPECT_EQ(mixer.hookData, v->player);
  EXPECT_TRUE(v->player->audioEnabled);
  CloseVideo();
  EXPECT_EQ(mixer.hook, nullptr) << "unhooked at the close";
  // Sound off: no hook, and the player's sound is dropped.
  gPrefs.soundVolume = 0;
  OpenVideo(6, 0, 0, 32, 24, false, false, false);
  ASSERT_NE(GetCurrentVideo(), nullptr);
  EXPECT_EQ(mixer.hook, nullptr);
  EXPECT_FALSE(GetCurrentVideo()->player->audioEnabled);
  CloseVideo();
  // Six channels are more than the hook plays: the video runs silent, with a line that says why.
  gPrefs.soundVolume = 5;
  OggClipSpec surround;
  surround.width = 32;
  surround.height = 24;
  surround.frames = 3;
  surround.audioChannels = 6;
  WriteBytes("data/video/tavern.ogv", BuildOggClip(surround));
  testing::internal::CaptureStdout();
  OpenVideo(6, 0, 0, 32, 24, false, false, false);
  const std::string log = testing::internal::GetCapturedStdout();
  ASSERT_NE(GetCurrentVideo(), nullptr);
  EXPECT_EQ(mixer.hook, nullptr);
  EXPECT_FALSE(GetCurrentVideo()->player->audioEnabled);
  EXPECT_NE(log.find("Video sound of 6 channels at 44100 Hz not played"), std::string::npos) << log;
  CloseVideo();
  gNoSound = true;
}

TEST_F(VideoTest, BadFilesPlayNothingAndNeverHang) {
  OggClipSpec spec;
  spec.frames = 4;
  const std::string clip = BuildOggClip(spec);
  OggClipSpec yuv444 = spec;
  yuv444.headerPixelFormat = 3;
  OggClipSpec noVideo = spec;
  noVideo.frames = 0;
  noVideo.audioSeconds = 0.2;
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
  };
  const Case cases[] = {
      {"junk", std::string(3000, '\x5a'), false},
      {"cut in its headers", clip.substr(0, 300), false},
      {"4:4:4 pictures", BuildOggClip(yuv444), false},
      {"sound without pictures", BuildOggClip(noVideo), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("data/video/tavern.ogv", c.bytes);
    testing::internal::CaptureStdout();
    OpenVideo(6, 0, 0, 32, 24, false, false, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetCurrentVideo() != nullptr, c.opens);
    if (GetCurrentVideo()) {
      EXPECT_EQ(GetCurrentVideo()->textureYUV, nullptr);
    }
    UpdateVideoFrame(true);
    DrawVideoFrame();
    CloseVideo();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(PlayVideoModal(6, 0, 0, 32, 24, false));
    testing::internal::GetCapturedStdout();
  }
  std::filesystem::remove("data/video/tavern.ogv");
  EXPECT_TRUE(PlayVideoModal(6, 0, 0, 32, 24, false)) << "a missing file ends at once";
}

// A video's name is joined to the video folder or the language folder: a name that would reach a clip
// elsewhere is refused with a log line and opens nothing.
TEST_F(VideoTest, NamesThatLeaveTheVideoFoldersAreRefused) {
  WriteClip("data/outside.ogv", 16, 16, 2);
  WriteClip("./outside_z8intro.ogv", 16, 16, 2);
  const std::string absolute = std::filesystem::absolute("data/outside").string();
  for (const std::string& name :
       {std::string("../outside"), absolute, std::string("../../../outside_z8intro"), std::string("..")}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    video* v = CreateVideo(6, name.c_str(), 0, 0, 32, 24, 0, 0, 0, 0, false, false);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, nullptr);
    delete v;
    EXPECT_NE(log.find("Video names '" + name + "', not a plain file name: refused"), std::string::npos) << log;
  }
}

// The modal loop waits for each frame's time instead of spinning: on a virtual clock that only its waits
// move, the clip plays whole, every wait stops at a frame's time, and the passes stay few. A loop that
// never waits would leave the clock standing: the idle tick then skips it after many passes.
TEST_F(VideoTest, ModalPlaybackWaitsForEachFrame) {
  WriteClip("data/video/tavern.ogv", 32, 24, 4);
  VirtualClock clock;
  static int passes;
  static inputManager* skipInput;
  passes = 0;
  skipInput = input.get();
  const ShellHooks savedHooks = gShellHooks;
  gShellHooks.idleTick = [] {
    if (++passes == 2000) skipInput->InjectMessage(EventMessage{INPUT_KEY_DOWN, 27, 0, 0, 0, 0, 0, nullptr});
  };
  const bool ended = PlayVideoModal(6, 0, 0, 32, 24, false);
  gShellHooks = savedHooks;
  EXPECT_TRUE(ended) << passes << " passes";
  EXPECT_EQ(clock.SleptMilliseconds(), 300u) << "frames at 0, 100, 200 and 300 ms";
  EXPECT_LT(passes, 2000);
}

TEST_F(VideoTest, ModalPlaybackEndsOrIsSkippedByItsRules) {
  struct Case {
    const char* what;
    int kind;
    bool fill;
    uint8_t firstLaunch;
    EventMessage input;
    bool endedByItself;
    bool fadedOut;
  };
  const EventMessage escape{INPUT_KEY_DOWN, 27, 0, 0, 0, 0, 0, nullptr};
  const EventMessage left{INPUT_LEFT_DOWN, 10, 10, 0, 10, 10, 0, nullptr};
  const EventMessage right{INPUT_RIGHT_DOWN, 10, 10, 0, 10, 10, 0, nullptr};
  const EventMessage key{INPUT_KEY_DOWN, 'a', 0, 0, 0, 0, 0, nullptr};
  const Case cases[] = {
      {"a logo skipped by Escape fades out", 50, true, 0, escape, false, true},
      {"the short logo is never skipped", 51, true, 0, escape, true, false},
      {"a full-window logo on the first launch", 50, true, 1, left, true, false},
      {"an in-screen video on the first launch", 6, false, 1, right, false, false},
      {"other keys do not skip", 6, false, 0, key, true, false},
  };
  int hides = 0, shows = 0;
  static int* hideCount;
  static int* showCount;
  hideCount = &hides;
  showCount = &shows;
  gWindowHooks.hideMouseCursor = [] { ++*hideCount; };
  gWindowHooks.showMouseCursor = [] { ++*showCount; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteClip(std::string("data/video/") + gVideoCatalogue[c.kind].name + ".ogv", 32, 24, 3, 0, 20);
    manager->screenBitmap->FillRect(0, 0, 800, 600, 0xFFFF);
    vorlix_config.firstLaunch = c.firstLaunch;
    input->InjectMessage(c.input);
    EXPECT_EQ(PlayVideoModal(c.kind, 0, 0, 32, 24, c.fill), c.endedByItself);
    EXPECT_EQ(GetCurrentVideo(), nullptr);
    EXPECT_EQ(manager->screenBitmap->Pixel(400, 300), c.fadedOut ? 0 : 0xFFFF);
  }
  EXPECT_EQ(hides, 5);
  EXPECT_EQ(shows, 5);
}

}  // namespace
