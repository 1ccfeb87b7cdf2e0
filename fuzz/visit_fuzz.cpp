// Object visits from arbitrary map data: a hero visits a cell whose object type, data word and subtype
// come from the input, asked (its boxes answered from the input) or as the computer. Every index a
// data word or subtype carries must be checked before use; the visit must end without a crash, a hang
// or undefined behaviour.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "adventure/travel.h"
#include "adventure/visitobject.h"
#include "fuzz_support.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "shell/dialoghooks.h"
#include "shell/winmgr.h"

namespace {

constexpr int kMapSize = 12;
const uint8_t* gAnswerBytes = nullptr;
size_t gAnswerCount = 0;
heroWindowManager* gWindows = nullptr;
bool gFuzzHeroWins = false;

void AnswerBox(const char*, int, const DialogPicture*, int) {
  static const int32_t kAnswers[] = {30721, 30722, 30725, 30726, 30729, 30730};
  int32_t answer = 30722;
  if (gAnswerCount > 0) {
    answer = kAnswers[*gAnswerBytes % 6];
    ++gAnswerBytes;
    --gAnswerCount;
  }
  if (gWindows) gWindows->result = answer;
}

uint32_t Word(const uint8_t* p) {
  uint32_t w = 0;
  std::memcpy(&w, p, 4);
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHead = 16;
  if (size < kHead) return 0;
  static const bool clock = (fuzzsupport::UseVirtualClock(), true);
  (void)clock;
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  game->ResetForNewGame();
  game->map.Allocate(kMapSize, data[15] & 1);
  for (type_map_cell& cell : game->map.cells) {
    cell.terrainType = data[14] % 10;
    cell.flags = CELL_PASSABLE;
  }
  // A few of each list a data word may index.
  game->signs.resize(2);
  game->signs[1].hasText = 1;
  game->signs[1].text = "A sign";
  game->garrisons.resize(2);
  game->garrisons[1].owner = 1;
  game->blackMarkets.resize(1);
  game->universities.resize(1);
  // Guard records for the guarded pick-ups: guards without a message, a message with guards of which one
  // kind is outside the creature table, a message alone.
  game->map.guardedMessages.resize(3);
  game->map.guardedMessages[0].hasGuards = 1;
  game->map.guardedMessages[0].guardKinds[0] = 5;
  game->map.guardedMessages[0].guardCounts[0] = 10;
  game->map.guardedMessages[1].message = "Guards";
  game->map.guardedMessages[1].hasGuards = 1;
  game->map.guardedMessages[1].guardKinds[2] = data[10];
  game->map.guardedMessages[1].guardCounts[2] = -3;
  game->map.guardedMessages[1].guardKinds[4] = 5;
  game->map.guardedMessages[2].message = "Free";
  // Mines, a dwelling on the visited cell, bank sites and monster records with kinds, counts and
  // artifacts from the input: the visits check each before use.
  game->mines.resize(2);
  game->mines[1].kind = static_cast<int8_t>(data[1] % 9);
  game->mines[1].guardCreature = static_cast<int8_t>(data[10]);
  game->mines[1].guardCount = data[11];
  game->bankSites.resize(2);
  game->bankSites[1].guards.kind[0] = static_cast<int8_t>(data[10]);
  game->bankSites[1].guards.count[0] = data[11];
  game->bankSites[1].rewardCreature = static_cast<int8_t>(data[2]);
  game->bankSites[1].rewardCreatureCount = data[11];
  game->bankSites[1].rewardArtifacts = {static_cast<int8_t>(data[2]), data[1]};
  game->bankSites[1].rewardResources[6] = static_cast<int32_t>(Word(data + 4));
  game->map.monsterMessages.resize(2);
  game->map.monsterMessages[1].message = "Hail";
  game->map.monsterMessages[1].artifact = static_cast<int8_t>(data[2]);
  game->map.monsterMessages[1].resources[0] = static_cast<int32_t>(Word(data + 4));
  SetCurrentPlayer(data[13] % 9 == 8 ? 0 : data[13] % 8);

  type_hero& hero = game->heroes[1];
  hero.id = 1;
  hero.AddToMap(gCurrentPlayerIndex, PackPosition(1, 1, 0), true);
  for (int i = 0; i < 4; ++i) hero.primarySkill[i] = static_cast<int8_t>(data[8 + i]);
  hero.heroLevel = static_cast<int16_t>(data[12] % 40);
  hero.flags = Word(data + 4) & 0xFFFF0000u;
  // The hero's own army is the game's state, which a load has checked: a creature kind or an empty slot.
  // The map's records (guards, dwellings, banks) take the input's kind as it stands.
  if (IsCreatureKind(static_cast<int8_t>(data[10]))) {
    hero.army.kind[0] = static_cast<int8_t>(data[10]);
    hero.army.count[0] = data[11] * 1000;
  }
  hero.spellPoints = static_cast<int16_t>(data[9] * 100);
  game->players[gCurrentPlayerIndex].resources[6] = data[12] * 100;
  // Byte 15: bit 1 a full backpack, bit 2 a spell book, bit 3 the battles from the map are won.
  if (data[15] & 2) {
    while (hero.AddToBackpack({20, -1}, -1)) {
    }
  }
  if (data[15] & 4) hero.worn[WORN_SLOT_SPELL_BOOK] = {ARTIFACT_SPELL_BOOK, -1};
  hero.AddSecondarySkill(SKILL_WISDOM, data[14] % 4);

  const int x = 5 + data[3] % 3, y = 5, level = 0;
  type_map_cell& cell = *game->map.GetCell(x, y, level);
  cell.objectKind = data[0] % 201;
  cell.objectData = static_cast<int32_t>(Word(data + 4));
  cell.subtype = static_cast<int16_t>(data[1] | (data[2] << 8));
  cell.flags |= CELL_ENTRY;
  // A second object of the type on the map, for the visits that look for others of their kind.
  type_map_cell& other = *game->map.GetCell(9, 9, 0);
  other.objectKind = data[3] & 1 ? 27 : cell.objectKind;
  other.objectData = cell.objectData ^ 0x55;
  other.flags |= CELL_ENTRY;
  type_dwelling dwelling;
  dwelling.objectType = static_cast<int8_t>(cell.objectKind);
  dwelling.subtype = static_cast<int8_t>(data[1]);
  dwelling.x = static_cast<uint8_t>(x);
  dwelling.y = static_cast<uint8_t>(y);
  dwelling.level = static_cast<uint8_t>(level);
  dwelling.owner = static_cast<int8_t>(data[13] % 10) - 1;
  for (int i = 0; i < 4; ++i) {
    dwelling.creatures[i] = static_cast<int8_t>(data[8 + i]);
    dwelling.available[i] = static_cast<int16_t>(data[4 + i] | (data[12] << 8));
  }
  dwelling.guards.kind[0] = static_cast<int8_t>(data[10]);
  dwelling.guards.count[0] = data[11];
  game->dwellings.push_back(dwelling);

  heroWindowManager windows;
  gpWindowManager = &windows;
  gWindows = &windows;
  gAnswerBytes = data + kHead;
  gAnswerCount = size - kHead;
  gDialogHooks.showNormalDialog = AnswerBox;
  // A text placed on the screen (the boat builder's blocked water) is a box like the others here.
  gTravelServices.showTextAt = [](const char* text, int32_t, int32_t) { AnswerBox(text, 0, nullptr, 0); };
  gAdventureHooks.refreshMapView = [] {};
  gAdventureHooks.eraseObject = [](type_map_cell& erased, uint32_t, int) { erased.objectKind = 0; };
  // A battle the input decides: won, or lost with half the defenders left.
  gFuzzHeroWins = (data[13] & 0x40) != 0;
  gVisitServices.battleFromMap = [](type_hero&, type_army& defender, int) {
    for (int32_t& count : defender.count) count /= 2;
    return gFuzzHeroWins;
  };
  {
    advManager manager;
    manager.map = &game->map;
    gpAdvManager = &manager;
    static bool won;
    won = (data[15] & 8) != 0;
    gVisitServices.battleFromMap = [](type_hero&, type_army&, int) { return won; };
    // Guard, monster and bank fights go through the battle from the map; with no person the input
    // decides it, the beaten guards keeping half their counts.
    gMapBattleServices.simulateBattle = [](type_hero*, type_army*, type_hero*, type_army* defender,
                                           type_town*, uint32_t) {
      if (won) {
        defender->Clear();
      } else {
        for (int32_t& count : defender->count) count /= 2;
      }
      return won;
    };
    const uint32_t position = PackPosition(x, y, level);
    if (data[3] & 0x80)
      manager.VisitObjectSilently(&cell, &hero, position);
    else
      manager.VisitObject(&hero, &cell, position, true);
    gpAdvManager = nullptr;
  }
  gMapBattleServices = BaselineMapBattleServices();
  gAdventureHooks.eraseObject = nullptr;
  gpWindowManager = nullptr;
  gWindows = nullptr;
  gpGame = nullptr;
  return 0;
}
