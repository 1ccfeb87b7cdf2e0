// The computer player's turns on the largest crowded map: a new game of Eightfold (144 x 144 on two levels,
// eight kingdoms of a town and two heroes, an object on every fifth cell), seed 1, a person on seat 0 and
// the computer on the other seven, and the seven computer turns of its first day one after the other, as
// the program plays them between the person's turns. Each iteration starts from the same new game, made
// outside the figure; the figure is the seven turns together, against their budget of one second, and each
// kingdom's share is its own counter (kingdomN_ms, CPU time of the game thread).
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <memory>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "ai/aibattle.h"
#include "ai/aitactics.h"
#include "ai/aiturn.h"
#include "base/random.h"
#include "bench_data.h"
#include "bench_globals.h"
#include "bench_pairs.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"

namespace {

constexpr int kPeople = 1;  // seat 0; the computer plays seats 1..7
constexpr uint32_t kSeed = 1;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const std::string& EightfoldBytes() {
  static const std::string bytes = [] {
    MapFileSpec spec;
    BuildMapFixture("Eightfold", spec);
    return GzipBytes(BuildMapFile(spec));
  }();
  return bytes;
}

int ReadEightfold() {
  return ReadBytesWith(EightfoldBytes(), [](GzReader& in) { return gpGame->ReadMapFile(in); });
}

// The program's rules and computer player, as the world tool and the program install them at their start,
// with the other kingdoms' moves unseen and no autosave. The benchmark's BenchGlobalsScope puts back what
// was there before.
void InstallComputerTurn() {
  InstallGameRules();
  SetBattleComputerPlayer(&GetTacticsBattleComputerPlayer());
  InstallComputerTurnHooks();
  gPrefs.hideOtherMoves = 1;
  gPrefs.autosave = 0;
}

// The new game, seated as the scenario options seat it: every slot the map offers is in the game with the
// first town it allows, the first kPeople of them people.
std::unique_ptr<type_game> NewEightfoldGame() {
  auto game = std::make_unique<type_game>();
  gpGame = game.get();
  game->ResetForNewGame();
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  if (ReadBytesWith(EightfoldBytes(), [](GzReader& in) { return gpGame->header.Read(in); }) != 0)
    return nullptr;
  SRand(kSeed);
  ResetGameState();
  type_game_setup& setup = game->setup;
  setup.Reset();
  setup.difficulty = 1;
  int people = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const type_map_player_slot& slot = game->header.slots[i];
    const bool present = slot.humanMayPlay || slot.computerMayPlay;
    const bool person = present && slot.humanMayPlay && people < kPeople;
    int town = 0;
    while (town < 8 && !((slot.allowedTowns >> town) & 1)) ++town;
    setup.townChoice[i] = present ? (town < 8 ? town : 0) : -1;
    setup.handicap[i] = present ? 0 : 255;
    setup.humanSeat[i] = static_cast<uint8_t>(person ? people : present ? 10 : 255);
    game->players[i].humanSeat = game->players[i].humanControlled = person ? 1 : 0;
    people += person;
  }
  setup.humanPlayerCount = static_cast<uint8_t>(people);
  gHumanPlayerCount = people;
  gLocalPlayerIndex = 0;
  if (StartNewGameWith("Eightfold.z8m", nullptr, ReadEightfold) != 0) return nullptr;
  SelectFirstHumanPlayer();
  return game;
}

int gStepsReported[MAX_PLAYERS] = {};
int gReportingPlayer = -1;
void CountStep(const char* line) {
  if (gReportingPlayer >= 0 && std::string(line).rfind("step ", 0) == 0) ++gStepsReported[gReportingPlayer];
}

// The day's turns from the person's end of turn to the last computer seat's end: each computer seat plays
// through AIPlayerTurn with a map manager and search of its own as in the program, then the turn passes on.
// Only the computer turns are timed, each into its kingdom's share.
void PlayComputerTurns(benchmark::State* state, type_game& game, searchArray& search,
                       std::array<double, MAX_PLAYERS>& seconds) {
  gLocalTurn = 1;
  for (int turn = 0; turn < MAX_PLAYERS && !gGameOver; ++turn) {
    const int player = gCurrentPlayerIndex;
    if (IsPlayerIndex(player) && !game.eliminated[player] && !game.players[player].IsHuman()) {
      gpSearchArray = &search;
      auto manager = std::make_unique<advManager>();
      gpAdvManager = manager.get();
      gReportingPlayer = player;
      if (state) state->ResumeTiming();
      const double start = ThreadCpuSeconds();
      AIPlayerTurn(player);
      seconds[static_cast<size_t>(player)] += ThreadCpuSeconds() - start;
      if (state) state->PauseTiming();
      gReportingPlayer = -1;
      gpAdvManager = nullptr;
    }
    if (gGameOver || player == MAX_PLAYERS - 1) break;
    SetCurrentPlayer(player);
    game.NextPlayer();
  }
  gpSearchArray = nullptr;
}

void BM_AiTurn(benchmark::State& state) {
  // The sample data set's rule tables, the program's hooks and what the turns leave (the last unseen
  // step) are this benchmark's alone: the benchmarks after it find the ones they had.
  const BenchGlobalsScope kept;
  std::string error;
  if (!OpenBenchSampleData(error) || !LoadTextTables()) {
    state.SkipWithError(("the sample data set's tables do not load: " + error).c_str());
    return;
  }
  // After the archives opened: the map's objects take no sprites (no screen here).
  const NoSpritesScope rules;
  InstallComputerTurn();
  auto search = std::make_unique<searchArray>();
  std::array<double, MAX_PLAYERS> seconds{};
  {
    // Once, outside the figure: every computer kingdom walks in its turn, and a second day from the same
    // start walks the same steps (the turn is the seed's, so every iteration times the same work).
    std::array<int, MAX_PLAYERS> first{};
    for (int run = 0; run < 2; ++run) {
      std::unique_ptr<type_game> game = NewEightfoldGame();
      if (!game) {
        state.SkipWithError("the new game of Eightfold does not start");
        return;
      }
      std::fill(std::begin(gStepsReported), std::end(gStepsReported), 0);
      gAITurnReport = CountStep;
      PlayComputerTurns(nullptr, *game, *search, seconds);
      gAITurnReport = nullptr;
      gpGame = nullptr;
      for (int p = 1; p < MAX_PLAYERS; ++p) {
        if (gStepsReported[p] == 0) {
          state.SkipWithError(
              ("computer kingdom " + std::to_string(p) + " took no step in its turn").c_str());
          return;
        }
        if (run == 1 && gStepsReported[p] != first[static_cast<size_t>(p)]) {
          state.SkipWithError("the same start and seed did not repeat the computer turns");
          return;
        }
        first[static_cast<size_t>(p)] = gStepsReported[p];
      }
    }
  }
  seconds.fill(0);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<type_game> game = NewEightfoldGame();
    PlayComputerTurns(&state, *game, *search, seconds);
    gpGame = nullptr;
    game.reset();
    state.ResumeTiming();
  }
  for (int p = 1; p < MAX_PLAYERS; ++p)
    state.counters["kingdom" + std::to_string(p) + "_ms"] =
        benchmark::Counter(seconds[static_cast<size_t>(p)] * 1e3, benchmark::Counter::kAvgIterations);
  state.SetLabel("ai_turn: 7 computer kingdoms of Eightfold");
}
BENCHMARK(BM_AiTurn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_BUDGET("BM_AiTurn", 1000, BenchClock::kCpu,
             "the seven computer turns of a new Eightfold game (ai_turn)");
