// The renderer lock and the window-to-game mapping that the event timer and the input manager use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "support/shell_fixture.h"

namespace {

// Checks that the renderer lock halts on misuse and works before a window exists, and that window
// positions map to game pixels by a given geometry or by the current one. Misuse runs in a death
// test's child process, so the halt and the lock left taken there do not reach the test itself;
// what comes back is the exit code, the error output and the crash report file. The mapping tests
// need neither the lock nor a window, but the last one changes the shared screen geometry and
// depends on its starting value.
class RendererLock : public ShellTest {
 protected:
  std::string CrashReport() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }
};

TEST_F(RendererLock, MisuseHaltsWithTheAssertionThatNamesIt) {
  struct Case {
    const char* what;
    void (*misuse)();
    const char* assertion;
  };
  const Case cases[] = {
      {"taken twice",
       [] {
         vorlix_lockRenderer();
         vorlix_lockRenderer();
       },
       "VORLIX_ASSERT(!vorlix_rendererIsLocked) failed"},
      {"released unheld", [] { vorlix_unlockRenderer(); }, "VORLIX_ASSERT(vorlix_rendererIsLocked) failed"},
      {"released twice",
       [] {
         vorlix_lockRenderer();
         vorlix_unlockRenderer();
         vorlix_unlockRenderer();
       },
       "VORLIX_ASSERT(vorlix_rendererIsLocked) failed"},
      {"a draw path without the lock", [] { vorlix_assertRendererLocked(); },
       "VORLIX_ASSERT(vorlix_rendererIsLocked) failed"},
      {"released by a thread that does not hold it",
       [] {
         SDL_Thread* holder = SDL_CreateThread(
             [](void*) {
               vorlix_lockRenderer();
               return 0;
             },
             "holder", nullptr);
         // Waiting for the holder to end makes sure the lock is already taken, so the release
         // below fails on the owner check and not on the check that the lock is held.
         SDL_WaitThread(holder, nullptr);
         vorlix_unlockRenderer();
       },
       "VORLIX_ASSERT(the renderer lock is released by the thread that holds it) failed"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(c.misuse(), testing::ExitedWithCode(1), "Assert Failed") << c.what;
    EXPECT_THAT(CrashReport(), testing::HasSubstr(c.assertion)) << c.what;
  }
}

TEST_F(RendererLock, BeforeTheScreenExistsTheLockNeedsNoContext) {
  ASSERT_EQ(vorlix_getWindow(), nullptr);
  // A second round passes only if the release before it really freed the lock, since taking a held
  // lock halts.
  for (int i = 0; i < 3; ++i) {
    vorlix_lockRenderer();
    EXPECT_TRUE(vorlix_rendererIsLocked);
    vorlix_assertRendererLocked();
    EXPECT_TRUE(vorlix_tryAcquireGLContext()) << "no window: nothing to make current";
    vorlix_unlockRenderer();
    EXPECT_FALSE(vorlix_rendererIsLocked);
  }
}

TEST(WindowToGame, ScalesAndClampsToThePicture) {
  struct Case {
    VorlixScreenGeometry geometry;
    int windowX, windowY;
    int gameX, gameY;
  };
  // Each geometry is window width, window height, game width and top bar. With 1280 x 1024 and
  // bars of 32, the picture has 960 rows, so window row 512 gives (512 - 32) x 600 / 960 = 300.
  // Fractions are dropped: column 1919 of 1920 gives 1065.
  const Case cases[] = {
      {{800, 600, 800, 0}, 0, 0, 0, 0},
      {{800, 600, 800, 0}, 400, 300, 400, 300},
      {{800, 600, 800, 0}, 800, 600, 800, 600},
      {{800, 600, 800, 0}, 801, 9000, 800, 600},
      {{800, 600, 800, 0}, -1, -300, 0, 0},
      {{1920, 1080, 1066, 0}, 960, 540, 533, 300},
      {{1920, 1080, 1066, 0}, 1920, 1080, 1066, 600},
      {{1920, 1080, 1066, 0}, 1919, 1079, 1065, 599},
      {{1920, 1080, 1066, 0}, 1, 1, 0, 0},
      {{2560, 1080, 1364, 0}, 2560, 540, 1364, 300},
      // An 800-wide screen on a window narrower than 4:3: black bars of 32 rows above and below.
      {{1280, 1024, 800, 32}, 640, 512, 400, 300},
      {{1280, 1024, 800, 32}, 0, 32, 0, 0},
      {{1280, 1024, 800, 32}, 0, 10, 0, 0},
      {{1280, 1024, 800, 32}, 1280, 992, 800, 600},
      {{1280, 1024, 800, 32}, 1280, 1024, 800, 600},
      // A geometry with no picture maps everything to the origin rather than dividing by zero.
      {{0, 0, 800, 0}, 10, 10, 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects -7, so an output left unwritten fails.
    int x = -7, y = -7;
    vorlix_mapWindowToGame(c.geometry, c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.gameX) << c.geometry.windowWidth << "x" << c.geometry.windowHeight << " at " << c.windowX
                          << "," << c.windowY;
    EXPECT_EQ(y, c.gameY) << c.geometry.windowWidth << "x" << c.geometry.windowHeight << " at " << c.windowX
                          << "," << c.windowY;
  }
}

TEST(WindowToGame, UsesTheScreensGeometryOnceSet) {
  int x = 0, y = 0;
  // This must come before the geometry is set below, as it reads the default one.
  vorlix_windowToGame(1000, 1000, &x, &y);
  EXPECT_EQ(x, 800) << "an 800 x 600 window until the screen says otherwise";
  EXPECT_EQ(y, 600);
  vorlix_setScreenGeometryForTests({1920, 1080, 1066, 0});
  vorlix_windowToGame(960, 540, &x, &y);
  EXPECT_EQ(x, 533);
  EXPECT_EQ(y, 300);
  // The geometry outlives the test, so the 800 x 600 one is put back for tests that run later in
  // the same process.
  vorlix_setScreenGeometryForTests({800, 600, 800, 0});
}

}  // namespace
