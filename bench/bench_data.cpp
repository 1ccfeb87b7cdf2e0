/*
 * Keeps one set of graphics, a list of temporary folders and snapshots of game state alive across
 * benchmarks that run in one process. StartBenchGraphics makes the graphics at the chosen size and
 * starts them again when that size changes. Each start raises a generation number, by which
 * fixtures kept between benchmarks learn that they must be made again, and their registered
 * release functions run before the old graphics go. Measuring helpers wait for the driver and turn
 * the renderer's running totals into counts per iteration.
 */
#include "bench_data.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/vorlix.h"
#include "support/presenter.h"
#include "support/sample_data.h"
#include "support/sample_hd.h"
#include "support/widget_demo.h"

namespace {

std::vector<std::string>& Folders() {
  static std::vector<std::string> folders;
  return folders;
}

std::vector<void (*)()>& Releasers() {
  static std::vector<void (*)()> releasers;
  return releasers;
}

// Zero until the first start makes it 1, so a fixture whose own number begins at 0 counts as stale
// at its first use, provided the graphics were started before it asks.
int gGeneration = 0;
// Stays true after a switch there and back: only a fresh start clears it.
bool gSwitchedSinceStart = false;
// The size the graphics start at, and the one they were started at.
int gSizeIndex = 0;
int gStartedAt = -1;

std::set<std::string>& OnGraphics() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

std::string MakeBenchFolder(const char* name) {
  static bool cleanupAtExit = (atexit(RemoveBenchFolders), true);
  (void)cleanupAtExit;
  // mkdtemp replaces the six X's in place, so afterwards the pattern holds the real path.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string("ardent-bench-") + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    fprintf(stderr, "benchmarks: cannot make a folder for %s\n", name);
    exit(1);
  }
  Folders().push_back(pattern);
  return pattern;
}

void RemoveBenchFolder(const std::string& folder) {
  std::vector<std::string>& folders = Folders();
  const auto made = std::find(folders.begin(), folders.end(), folder);
  // Only a listed folder is ever deleted; any other path, or one already removed, is left alone.
  if (made == folders.end()) return;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  folders.erase(made);
}

void RemoveBenchFolders() {
  if (Folders().empty()) return;
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  for (const std::string& folder : Folders()) std::filesystem::remove_all(folder, ec);
  Folders().clear();
}

void EnterBenchDataFolder() {
  static std::string folder;
  if (folder.empty()) {
    folder = MakeBenchFolder("data");
    std::string error;
    if (!WriteStartupHdAssets(folder, {"EN"}, {2, 3}, error)) {
      fprintf(stderr, "benchmarks: no data folder: %s\n", error.c_str());
      exit(1);
    }
  }
  // Entered at each call, not just the first, since other benchmarks move the working folder in
  // between.
  if (chdir(folder.c_str()) != 0) {
    fprintf(stderr, "benchmarks: cannot enter %s\n", folder.c_str());
    exit(1);
  }
}

const BenchScreenSize& BenchScreenSizeAt(int index) {
  static const BenchScreenSize kSizes[kBenchScreenSizes] = {{1280, 720, 2, "1280x720 x2"},
                                                            {1920, 1080, 3, "1920x1080 x3"}};
  // An index out of range gives the first size: 2 or -1 yields 1280x720 x2.
  return kSizes[index < 0 || index >= kBenchScreenSizes ? 0 : index];
}

void UseBenchScreenSize(int index) {
  gSizeIndex = index;
}

int BenchScreenSizeIndex() {
  return gSizeIndex;
}

const std::set<std::string>& BenchmarksOnGraphics() {
  return OnGraphics();
}

namespace {

// Ends the graphics running, after what the benchmarks keep on them was released.
void StopBenchGraphics() {
  FinishGL();
  // The list is not emptied here, so each release runs at every later restart too, and must bear
  // having made nothing since the last one.
  for (void (*release)() : Releasers()) release();
  // What is cached was made on these graphics too (fonts with their HD glyphs, sprites with their sheets).
  ResourceManager::ReleaseAll();
  ShutdownGraphics();
  vorlix_resetGraphicsForTests();
}

}  // namespace

void StartBenchGraphics() {
  // Noted before the early return below, so that a benchmark which finds the graphics already
  // running also counts as using them and is run again at the larger size.
  if (*RunningBenchmark()) OnGraphics().insert(RunningBenchmark());
  const BenchScreenSize& size = BenchScreenSizeAt(gSizeIndex);
  if (vorlix_graphicsInitialized() && gStartedAt != gSizeIndex) StopBenchGraphics();
  if (vorlix_graphicsInitialized()) return;
  // The last argument 0 keeps a video driver that the environment already names.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  EnterBenchDataFolder();
  // Window size and HD factor have to be set before InitGraphicsOnce, as does the working folder
  // it loads from.
  vorlix_config.windowWidth = size.windowWidth;
  vorlix_config.windowHeight = size.windowHeight;
  vorlix_hdFactor = size.hdFactor;
  InitGraphicsOnce();
  // A presented frame is measured with its drawing, though nobody sees the offscreen window.
  vorlix_drawEveryPresent(true);
  ++gGeneration;
  gStartedAt = gSizeIndex;
  gSwitchedSinceStart = false;
}

void StartBenchGraphicsWithoutSwitch() {
  if (vorlix_graphicsInitialized() && gSwitchedSinceStart) StopBenchGraphics();
  StartBenchGraphics();
}

int BenchGraphicsGeneration() {
  return gGeneration;
}

void OnBenchGraphicsRestart(void (*release)()) {
  std::vector<void (*)()>& releasers = Releasers();
  if (std::find(releasers.begin(), releasers.end(), release) == releasers.end()) releasers.push_back(release);
}

// Example: a fixture made at generation 1 asks after a restart to 2; it gets false, its number
// becomes 2, and the next call gives true. The number is raised before the caller has made
// anything, so the caller must make the fixture right after a false.
bool KeptOnTheseGraphics(int& generation, void (*release)()) {
  if (generation == gGeneration) return true;
  OnBenchGraphicsRestart(release);
  generation = gGeneration;
  return false;
}

void SwitchBenchScreen(bool hd) {
  StartBenchGraphics();
  // Already in the wanted mode, nothing is switched and the graphics still count as unswitched.
  if (vorlix_isHDMode() == hd) return;
  SwitchHDSDWithPresenter(hd);
  gSwitchedSinceStart = true;
}

void FinishGL() {
  vorlix_lockRenderer();
  glFinish();
  vorlix_unlockRenderer();
}

void FinishGLUntimed(benchmark::State& state) {
  state.PauseTiming();
  FinishGL();
  state.ResumeTiming();
}

namespace {

VorlixDrawStats DrawStatsNow() {
  vorlix_lockRenderer();
  // Copied under the renderer lock, so that no thread drawing under that lock changes the counts
  // halfway through the copy.
  const VorlixDrawStats now = vorlix_drawStats;
  vorlix_unlockRenderer();
  return now;
}

}  // namespace

BenchDrawCount::BenchDrawCount() : start_(DrawStatsNow()) {}

void BenchDrawCount::Report(benchmark::State& state) const {
  const VorlixDrawStats now = DrawStatsNow();
  const auto perIteration = [](uint64_t count) {
    // The library divides by the iterations at the end: 1200 draws over 400 iterations are shown
    // as 3.
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["draws"] = perIteration(now.draws - start_.draws);
  state.counters["pixels"] = perIteration(now.pixels - start_.pixels);
  state.counters["clears"] = perIteration(now.clears - start_.clears);
}

bool OpenBenchSampleData(std::string& error) {
  static std::string folder;
  if (folder.empty()) {
    const std::string made = MakeBenchFolder("sample");
    if (!WriteSampleData(made, error)) return false;
    // Remembered only once the data is written, so a failed write is tried again in a new folder
    // at the next call.
    folder = made;
  }
  if (!OpenSampleArchives(folder, error)) return false;
  // The stacks and the map's objects load their sounds as the program's do.
  if (!OpenSoundArchives()) {
    error = "the sample data set's sound archives do not open";
    return false;
  }
  return true;
}

// The globals are copied by value but the game only by pointer: what a benchmark changes in the
// game itself stays changed at the next Enter.
void KeptBenchGame::Keep(type_game* made) {
  game = made;
  fog = gVisibilityMap;
  mapSize = gMapWidth;
  currentPlayer = gCurrentPlayerIndex;
  viewingPlayer = gViewingPlayerIndex;
  inCampaign = gInCampaign;
  header = gSaveHeader;
  std::copy(std::begin(gSavedHumanSeats), std::end(gSavedHumanSeats), humanSeats);
}

type_game& KeptBenchGame::Enter() {
  gpGame = game;
  SetMapSize(mapSize);
  // Put back after SetMapSize, so that the kept fog stands whatever that call leaves there.
  gVisibilityMap = fog;
  // A game made before any player was chosen keeps none.
  if (IsPlayerIndex(currentPlayer)) SetCurrentPlayer(currentPlayer);
  if (IsPlayerIndex(viewingPlayer)) SetViewingPlayer(viewingPlayer);
  gInCampaign = inCampaign;
  gSaveHeader = header;
  std::copy(std::begin(humanSeats), std::end(humanSeats), gSavedHumanSeats);
  return *game;
}

NoSpritesScope::NoSpritesScope() : saved_(ResourceManager::spriteArchivesOpen) {
  // The former value is saved rather than assumed open, so an inner scope that ends leaves the
  // archives closed for the outer one.
  ResourceManager::spriteArchivesOpen = false;
}

NoSpritesScope::~NoSpritesScope() {
  ResourceManager::spriteArchivesOpen = saved_;
}
