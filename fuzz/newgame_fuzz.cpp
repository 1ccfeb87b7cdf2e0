// A new game from arbitrary map bytes. The first byte seeds the rule generator and names the human seats
// (bit i: player i); the rest is the map file, inflated when it is gzip and read as it stands otherwise.
// A game that starts must hold together: the players' heroes and towns are theirs, the gates are paired
// both ways, the grail lies on the map.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "block_cache.h"
#include "base/gz_stream.h"
#include "fuzz_support.h"
#include "base/random.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/herotables.h"
#include "game/quest.h"
#include "input_digest.h"
#include "support/map_fixture.h"

namespace {

std::string gMapBytes;

void Check(bool holds) {
  if (!holds) abort();
}

void CheckGame(const type_game& game) {
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    const type_player& player = game.players[p];
    Check(player.heroCount >= 0 && player.heroCount <= PLAYER_MAX_HEROES);
    for (int i = 0; i < player.heroCount; ++i) {
      int hero = player.heroes[i];
      Check(hero >= 0 && hero < HERO_COUNT && game.heroes[hero].owner == p && game.heroOwners[hero] == p);
    }
    for (int i = 0; i < player.townCount; ++i) {
      int town = player.towns[i];
      Check(town >= 0 && static_cast<size_t>(town) < game.towns.size() && game.towns[town].owner == p);
    }
    for (int32_t hero : player.tavernHeroes) Check(hero == -1 || game.heroOwners[hero] == HERO_IN_TAVERN);
  }
  Check(game.gatePartners.size() == game.gatePositions.size());
  for (size_t i = 0; i < game.gatePartners.size(); ++i) {
    int32_t partner = game.gatePartners[i];
    Check(partner == -1 || game.gatePartners[static_cast<size_t>(partner)] == static_cast<int32_t>(i));
  }
  if (game.grailPlaced) Check(game.map.Contains(game.grailX, game.grailY, game.grailLevel));
  for (int32_t artifact : game.merchantArtifacts) Check(artifact == -1 || IsArtifactId(artifact));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // Hero h of class h / 8, classes 2f and 2f + 1 of faction f, on offer in every tavern.
    for (int h = 0; h < HERO_TRAITS_COUNT; ++h) gHeroTraitsTable[h].heroClass = h < HERO_COUNT ? h / 8 : 0;
    for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
      gHeroClassTable[c].faction = c / 2;
      for (int8_t& chance : gHeroClassTable[c].tavernChances) chance = 1;
    }
    for (int a = 0; a < ARTIFACT_COUNT; ++a) gArtifactTable[a].artifactClass = 1 << (a % 5);
    return OpenSampleMasks();
  }();
  fuzzsupport::InputDigest digest(data, size);
  if (!ready || size < 1) return 0;
  // The game is made afresh in the same memory every input, as the other game targets make theirs.
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  gMapSizeSet = 0;
  // The quests' message numbers come from a pool that lives as long as the program, across games: each
  // input starts from a full one, as the first game of a run does.
  ResetQuestMessagePoolForTests();
  SRand(data[0]);
  game->ResetForNewGame();
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    game->players[p].humanSeat = game->players[p].humanControlled = (data[0] >> p) & 1;
    game->setup.townChoice[p] = p;
  }
  SetCurrentPlayer(0);
  gMapBytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  int result = StartNewGameWith("fuzz.z8m", nullptr, [] {
    return ReadBytesWith(gMapBytes, [](GzReader& in) { return gpGame->ReadMapFile(in); });
  });
  if (result == 0) {
    SelectFirstHumanPlayer();
    CheckGame(*game);
  } else {
    Check(game->towns.empty() && game->map.cells.empty() && gStartingNewGame == 0);
  }
  // What the start left: its result, and the started game as its saved form holds it.
  digest.Add(result);
  if (result == 0 && digest.Wanted()) {
    std::string bytes;
    digest.Add(fuzzsupport::SavedBytes(*game, bytes));
    digest.Add(bytes);
  }
  gpGame = nullptr;
  fuzzsupport::Release<type_game>();
  return 0;
}
