// The renderer lock, the one GL context moving between threads with it, and the window-to-game mapping.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdint>
#include <string>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "support/shell_fixture.h"

namespace {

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
      {"GL without the lock", [] { vorlix_makeMainContextCurrent(); },
       "VORLIX_ASSERT(vorlix_rendererIsLocked) failed"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(c.misuse(), testing::ExitedWithCode(1), "Assert Failed") << c.what;
    EXPECT_THAT(CrashReport(), testing::HasSubstr(c.assertion)) << c.what;
  }
}

TEST_F(RendererLock, BeforeTheScreenExistsMakingTheContextCurrentDoesNothing) {
  ASSERT_EQ(vorlix_getWindow(), nullptr);
  ASSERT_EQ(vorlix_getMainContext(), nullptr);
  for (int i = 0; i < 3; ++i) {
    vorlix_lockRenderer();
    EXPECT_TRUE(vorlix_rendererIsLocked);
    vorlix_assertRendererLocked();
    vorlix_makeMainContextCurrent();
    vorlix_unlockRenderer();
    EXPECT_FALSE(vorlix_rendererIsLocked);
  }
}

TEST(WindowToGame, ScalesAndClampsToThePicture) {
  struct Case {
    vorlix_ScreenMapping mapping;
    int32_t windowX, windowY;
    int32_t gameX, gameY;
  };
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
  };
  for (const Case& c : cases) {
    int32_t x = -7, y = -7;
    vorlix_windowToGameWith(c.mapping, c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.gameX) << c.mapping.windowWidth << "x" << c.mapping.windowHeight << " at " << c.windowX
                          << "," << c.windowY;
    EXPECT_EQ(y, c.gameY) << c.mapping.windowWidth << "x" << c.mapping.windowHeight << " at " << c.windowX
                          << "," << c.windowY;
  }
}

TEST(WindowToGame, UsesTheScreensMappingOnceSet) {
  int32_t x = 0, y = 0;
  vorlix_windowToGame(1000, 1000, &x, &y);
  EXPECT_EQ(x, 800) << "an 800 x 600 window until the screen says otherwise";
  EXPECT_EQ(y, 600);
  vorlix_setScreenMapping({1920, 1080, 1066, 0});
  vorlix_windowToGame(960, 540, &x, &y);
  EXPECT_EQ(x, 533);
  EXPECT_EQ(y, 300);
  vorlix_setScreenMapping({800, 600, 800, 0});
}

TEST_F(RendererLock, AMappingThatCannotBeRightHalts) {
  const vorlix_ScreenMapping bad[] = {
      {0, 600, 800, 0}, {800, 0, 800, 0}, {800, 600, 640, 0}, {800, 600, 800, 300}, {800, 600, 800, -1}};
  for (const vorlix_ScreenMapping& m : bad)
    EXPECT_EXIT(vorlix_setScreenMapping(m), testing::ExitedWithCode(1), "Assert Failed")
        << m.windowWidth << "x" << m.windowHeight << " " << m.enlargedWidth << " " << m.letterboxTop;
}

// Keeps every library loaded now (Mesa's among them) for the life of the process, so that LeakSanitizer
// does not report what the GL driver keeps until it unloads.
void KeepLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOLOAD | RTLD_NODELETE | RTLD_LAZY);
        return 0;
      },
      nullptr);
}

// The game thread and a second thread take turns with the lock; each makes the context current, draws a
// colour of its own and reads back what the other drew. Mesa refuses a context current on another thread,
// so this only runs when the unlock gives the context back each time.
class RendererLockThreads : public ShellTest {};

struct Turn {
  uint8_t clear;     // the red value this side clears to
  uint8_t seen = 0;  // the red value it found before clearing
};

void DrawTurn(Turn& turn) {
  vorlix_lockRenderer();
  vorlix_makeMainContextCurrent();
  vorlix_makeMainContextCurrent();  // already current here: nothing to do
  uint8_t pixel[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  turn.seen = pixel[0];
  glClearColor(turn.clear / 255.0f, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  VORLIX_ASSERT(glGetError() == GL_NO_ERROR);
  vorlix_unlockRenderer();
}

TEST_F(RendererLockThreads, TheContextMovesWithTheLock) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("lock", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  KeepLoadedLibraries();
  // The new context is current on this thread: hand it over under the lock, and the unlock releases it.
  vorlix_lockRenderer();
  vorlix_setWindowAndContext(window, context);
  vorlix_unlockRenderer();
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

  for (uint8_t round = 1; round <= 20; ++round) {
    Turn game{static_cast<uint8_t>(round * 10)};
    DrawTurn(game);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "released at the unlock";
    Turn other{static_cast<uint8_t>(round * 10 + 5)};
    SDL_Thread* thread = SDL_CreateThread(
        [](void* data) {
          DrawTurn(*static_cast<Turn*>(data));
          return 0;
        },
        "other", &other);
    ASSERT_NE(thread, nullptr);
    SDL_WaitThread(thread, nullptr);
    EXPECT_EQ(other.seen, round * 10) << "the other thread sees what the game thread drew";
    if (round > 1) {
      EXPECT_EQ(game.seen, (round - 1) * 10 + 5) << "and the game thread what the other drew";
    }
  }

  vorlix_lockRenderer();
  vorlix_makeMainContextCurrent();
  vorlix_setWindowAndContext(nullptr, nullptr);
  SDL_GL_MakeCurrent(window, nullptr);
  vorlix_unlockRenderer();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
