// What the benchmarks share: the folders they write (each removed when the run ends), the graphics under
// the offscreen driver at one of two screen sizes, and the way every GL benchmark waits for the driver.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_checks.h"
#include "game/game.h"
#include "game/savegame.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "support/shell_managers.h"

// A new empty folder under the temporary folder, removed with the others when the run ends.
std::string MakeBenchFolder(const char* name);
// Removes every folder made by MakeBenchFolder (the working folder moves out of them first). The run's
// main calls it last; it runs at exit too.
void RemoveBenchFolders();
// Removes one folder MakeBenchFolder made, before the run's end.
void RemoveBenchFolder(const std::string& folder);

// The screen sizes the GL benchmarks run at, both a 1066 x 600 game screen: the program's default, a
// 1280 x 720 window at HD factor 2 (2132 x 1200 HD pictures), and a 1920 x 1080 window at factor 3
// (3198 x 1800). The run's main runs every benchmark at the first and then those that started the
// graphics again at the second; the targets hold at the first.
struct BenchScreenSize {
  int windowWidth;
  int windowHeight;
  int hdFactor;
  const char* label;
};
constexpr int kBenchScreenSizes = 2;
const BenchScreenSize& BenchScreenSizeAt(int index);
// The size the graphics start at from now on; graphics running at another size start again at the next
// StartBenchGraphics (what the benchmarks keep on them is released first, see OnBenchGraphicsRestart).
void UseBenchScreenSize(int index);
int BenchScreenSizeIndex();
// The benchmarks (by function name) that started the graphics in this run.
const std::set<std::string>& BenchmarksOnGraphics();

// The folder holding what InitGraphics loads (the sample data set's HD images and fonts), made and entered
// once per run.
void EnterBenchDataFolder();
// The graphics, started once in that folder at the size in use.
void StartBenchGraphics();
// The graphics as they are before any HD/SD switch: started afresh when one has run since they were made.
void StartBenchGraphicsWithoutSwitch();
// Counts the starts of the graphics: textures a benchmark keeps must be made again when it changes.
int BenchGraphicsGeneration();
// What a benchmark keeps on the graphics (textures, a font, the shell's managers and the sprites and
// buffers they hold) goes with them: release is called before the graphics are made again, on the graphics
// it was made on, and the benchmark makes it again at its next use (BenchGraphicsGeneration tells). Kept
// past that, it would name GL objects of a context that is gone, which in the new one are another
// texture's or nothing, and point into the screen buffers the restart freed. Registered once. After the
// releases the resource cache is emptied: a game a benchmark keeps gives its sprites back in its release.
void OnBenchGraphicsRestart(void (*release)());
// For a benchmark fixture kept across benchmarks: true when it was made on the graphics running now (its
// generation matches); otherwise release is registered for the next restart, the generation becomes the
// current one and false says the caller makes the fixture now.
bool KeptOnTheseGraphics(int& generation, void (*release)());
// Switches the presented picture, with a presenting thread running as the event timer does.
void SwitchBenchScreen(bool hd);

// Waits until the GL driver has done everything submitted so far (Mesa's llvmpipe queues draws and
// runs them on its own threads). Every GL benchmark calls FinishGLUntimed at the start of each
// iteration, outside its timed region, so that no figure pays for work queued by anything before it;
// a benchmark whose figure includes the driver's work also calls FinishGL inside it.
void FinishGL();
void FinishGLUntimed(benchmark::State& state);

// The shader renderer's draws over a benchmark's timed loop (render/vorlix_shader.h): made before the
// loop, Report after it gives the draws, the target pixels they cover and the whole-target clears as
// counters per iteration, so that a figure of the driver's work says how much work was asked of it.
class BenchDrawCount {
 public:
  BenchDrawCount();
  void Report(benchmark::State& state) const;

 private:
  VorlixDrawStats start_;
};

// The sample data set, written into a folder of its own once for the run, its archives (pictures,
// sprites and sounds) opened and its folder entered: again after a restart of the graphics, which emptied
// what was loaded from them. False with the reason in error.
bool OpenBenchSampleData(std::string& error);

// The shell's managers a screen of the game runs under (support/shell_managers.h).
struct BenchShell {
  std::unique_ptr<inputManager> input;
  std::unique_ptr<mouseManager> mouse;
  std::unique_ptr<heroWindowManager> windows;
  bool Open() { return OpenShellManagers({input, mouse, windows}); }
  // Makes them the running ones again (the benchmarks in between set their own), the mouse the screen's
  // cursor as in the program: a cursor benchmark in between leaves none.
  void Enter() {
    EnterShellManagers({input, mouse, windows});
    vorlix_setScreenCursor(mouse.get());
  }
  void Close() { CloseShellManagers({input, mouse, windows}); }
};

// A game a benchmark keeps for the run: each use makes it the running one again with the globals that go
// with it (its map size, fog, current and viewing player, saved-game header and seats, campaign flag),
// which the benchmarks in between set for their own games.
struct KeptBenchGame {
  type_game* game = nullptr;
  std::vector<uint16_t> fog;
  int32_t mapSize = 0;
  int32_t currentPlayer = 0;
  int32_t viewingPlayer = 0;
  int32_t inCampaign = 0;
  type_save_header header{};
  uint32_t humanSeats[8] = {};
  // Keeps made, the running game, with the globals that go with it now.
  void Keep(type_game* made);
  type_game& Enter();
};

// The rules of a map read, a load or a new day without the screen's sprites: while it lives the sprite
// archives count as closed, so that the objects read take none, whatever a screen benchmark opened before
// (the figure is then the same in any order of the benchmarks, as when each runs alone).
class NoSpritesScope {
 public:
  NoSpritesScope();
  ~NoSpritesScope();
  NoSpritesScope(const NoSpritesScope&) = delete;
  NoSpritesScope& operator=(const NoSpritesScope&) = delete;

 private:
  bool saved_;
};
