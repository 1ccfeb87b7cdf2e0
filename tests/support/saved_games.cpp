/*
 * Builds a complete game in memory from fixed formulas and turns a game into its uncompressed save
 * bytes. The builder clears the old lists, fills header, setup and map lists, then places objects
 * on sites dealt out by one shared counter, stamps them, and only then adds heroes and boats.
 * Records and map objects are tied by index: an object's data word is often its record's place in
 * a list, and its template index is its slot number. Values are mostly loop counters taken modulo
 * a valid range, so the same code serves the small and the largest lists.
 */
#include "support/saved_games.h"

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "game/savegame.h"
#include "game/replay.h"
#include "shell/vorlix.h"
#include "support/replay_records.h"

namespace {

// The kinds of the objects placed, each with its template (one cell, visited from it) but the obstacle's
// (two by two, never visited).
enum TemplateSlot { kTown, kMine, kDwelling, kGarrison, kSign, kMonster, kShipyard, kEvent, kObstacle, kSlots };
// Must stay in the order of TemplateSlot, because the slot picks the kind here and is also stored
// as the object's template index.
constexpr int32_t kTemplateKinds[kSlots] = {OBJECT_KIND_TOWN,    OBJECT_KIND_MINE,   OBJECT_KIND_DWELLING,
                                            OBJECT_KIND_GARRISON, OBJECT_KIND_SIGN,   OBJECT_KIND_MONSTER,
                                            OBJECT_KIND_SHIPYARD, OBJECT_KIND_EVENT,  OBJECT_KIND_OBSTACLE};

// Both constants below fill this by position, so a new count has to go into the same place in each
// of them.
struct Counts {
  int towns, mines, dwellings, garrisons, signs, monsters, shipyards, events, obstacles, boats, blackMarkets;
  int rumours, universities, bankSites, teleporters;
};
constexpr Counts kSmall = {6, 5, 5, 3, 4, 6, 2, 3, 8, 6, 2, 3, 3, 2, 2};
constexpr Counts kAtCeilings = {SAVE_MAX_TOWNS, MAP_MAX_MINES, 2000, MAP_MAX_GARRISONS, MAP_MAX_SIGNS, 3000, 100,
                                MAP_MAX_EVENT_CONTENTS, 6000, MAX_BOATS, 127, 500, 300, 300, 200};

// Sites on land three cells apart, level by level, row by row; the last columns of the map are water.
class Sites {
 public:
  Sites(int size, int levels) : size_(size), levels_(levels) {}
  // Deals the next free site by splitting a running counter. On a map of size 36 a row has (36 -
  // 4) / 3 = 10 sites and a level 10 * 12 = 120, so counter 125 gives level 1, row 0, column 5,
  // which is cell (16, 1, 1). The centre of each three by three block is used, so a two by two
  // object stays inside its own block whichever way it extends.
  uint32_t Next() {
    int perRow = (size_ - kWaterColumns) / 3;
    int perLevel = perRow * (size_ / 3);
    int level = next_ / perLevel;
    int row = next_ % perLevel / perRow;
    int column = next_ % perRow;
    ++next_;
    // Running out of sites stops here; otherwise the position would name a level the map does not
    // have.
    VORLIX_ASSERT_TEXT(level < levels_, "the map holds every site the game description asks for");
    return PackPosition(3 * column + 1, 3 * row + 1, level);
  }
  static constexpr int kWaterColumns = 4;

 private:
  int size_;
  int levels_;
  int next_ = 0;
};

}  // namespace

// The templates come out in slot order, so the index in this list equals the slot. The obstacle
// gets neither an action nor a passability bit.
std::vector<type_map_template> FullGameTemplates() {
  std::vector<type_map_template> templates;
  for (int slot = 0; slot < kSlots; ++slot) {
    type_map_template t;
    t.defName = "full" + std::to_string(slot) + ".def";
    t.kind = kTemplateKinds[slot];
    t.subtype = slot == kMine ? 2 : 0;
    if (slot == kObstacle) {
      t.width = t.height = 2;
    } else {
      t.width = t.height = 1;
      t.action.set(TemplateBit(0, 0));
      t.passability.set(TemplateBit(0, 0));
    }
    t.flat = slot == kEvent;
    templates.push_back(t);
  }
  return templates;
}

namespace {

// Place stores bare slot numbers, which match only if these templates stand first in the map's
// list.
void AddTemplates(type_map& map) {
  for (type_map_template& t : FullGameTemplates()) map.templates.push_back(std::move(t));
}

// A record kept by its position bytes (a town, a mine, a dwelling, a garrison) at a packed position.
template <typename Record>
void PlaceRecord(Record& record, uint32_t at) {
  record.x = static_cast<uint8_t>(PositionX(at));
  record.y = static_cast<uint8_t>(PositionY(at));
  record.level = static_cast<uint8_t>(PositionLevel(at));
}

// The meaning of data depends on the slot: the record's list index for towns, mines, dwellings,
// garrisons, signs and events, a raw word for monsters and shipyards, and 0 for obstacles.
int Place(type_map& map, TemplateSlot slot, uint32_t at, int32_t data) {
  type_map_object object;
  object.x = static_cast<uint8_t>(PositionX(at));
  object.y = static_cast<uint8_t>(PositionY(at));
  object.level = static_cast<uint8_t>(PositionLevel(at));
  object.templateIndex = static_cast<uint16_t>(slot);
  object.objectData = data;
  map.objects.push_back(object);
  return static_cast<int>(map.objects.size() - 1);
}

void FillHeader(type_game& game, const FullGameSpec& spec) {
  type_map_header& h = game.header;
  h.formatId = MAP_FORMAT_ID;
  h.headerFlag = 1;
  h.mapSize = static_cast<uint32_t>(spec.mapSize);
  h.twoLevels = spec.twoLevels ? 1 : 0;
  h.name = "Every list";
  h.description = "A game in play with records in every list of the saved game.";
  h.difficulty = 2;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    type_map_player_slot& slot = h.slots[p];
    slot.humanMayPlay = p % 2 == 0;
    slot.computerMayPlay = 1;
    slot.slotValue = p;
    // Gives every player a different mask that is never zero: 0xFF for player 0, 0x1F for player
    // 3, 0x01 for player 7.
    slot.allowedTowns = static_cast<uint8_t>(0xFF >> p);
    slot.townChoiceFree = p % 3 == 0;
    slot.mainHero = p == 3 ? 40 : -1;
    if (p == 3) {
      slot.mainHeroPortrait = 41;
      strcpy(slot.mainHeroName, "Ardent");
    }
  }
  h.teamCount = 2;
  for (int p = 0; p < MAX_PLAYERS; ++p) h.team[p] = static_cast<int8_t>(p % 2);
  game.loss.kind = 2;
  game.loss.dayLimit = 200;
}

void FillSetup(type_game_setup& setup) {
  setup.Reset();
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    setup.playerOrder[p] = static_cast<uint8_t>(7 - p);
    setup.handicap[p] = static_cast<uint8_t>(p % 3);
    setup.townChoice[p] = p == 7 ? -1 : p;
    // Even players get seats 0, 1, 2 and 3 in turn, so player 4 has seat 2; odd players get 10.
    setup.humanSeat[p] = p % 2 == 0 ? static_cast<uint8_t>(p / 2) : 10;
    setup.startingHero[p] = p < 4 ? static_cast<uint8_t>(10 + p) : 255;
    setup.startingBonus[p] = static_cast<uint8_t>(p % 4);
  }
  setup.difficulty = 3;
  strcpy(setup.mapFileName, "full.z8m");
  setup.keptWord = 0xBEEF;
  setup.humanPlayerCount = 2;
  setup.turnDuration = 4;
}

// Makes n.events events, the same number BuildFullGame later places as objects, so each event
// object's index finds its entry. The other lists get two equal entries each, whatever the counts
// ask for.
void FillMapLists(type_map& map, const Counts& n) {
  for (int i = 0; i < n.events; ++i) {
    type_map_event e;
    e.hasMessage = i % 2;
    e.guarded.message = "Event " + std::to_string(i);
    e.guarded.hasGuards = 1;
    // The modulo keeps the creature valid however long the list is, while the count grows with the
    // index: event 3 has 13 guards.
    e.guarded.guardKinds[0] = i % CREATURE_KIND_COUNT;
    e.guarded.guardCounts[0] = 10 + i;
    e.experience = 100 * i;
    e.spellPoints = 5;
    e.morale = 1;
    e.luck = -1;
    e.resources[6] = 500;
    e.primarySkills[2] = 1;
    e.secondarySkills = {{3, 2}};
    e.artifacts = {5, 6};
    e.spells = {15};
    e.creatureKinds[1] = 7;
    e.creatureCounts[1] = 12;
    map.events.push_back(e);
  }
  type_map_guarded_message guarded;
  guarded.message = "Guarded treasure";
  map.guardedMessages.assign(2, guarded);
  type_map_monster_message monster;
  monster.message = "A monster's treasure";
  monster.resources[0] = 5;
  monster.artifact = 20;
  map.monsterMessages.assign(2, monster);
  type_quest quest;
  quest.wantedArtifact = 30;
  quest.rewardKind = QUEST_REWARD_EXPERIENCE;
  quest.rewardValue = 1500;
  quest.visitedPlayers = 5;
  quest.textSet = 1;
  quest.messageNumber = 7;
  map.quests.assign(2, quest);
  type_timed_event timed;
  timed.message = "Timed event";
  timed.resources[6] = 1000;
  timed.players = 0x0F;
  timed.firstDay = 3;
  timed.repeatInterval = 7;
  map.timedEvents.assign(2, timed);
  type_town_event townEvent;
  townEvent.message = "Town event";
  townEvent.town = 1;
  townEvent.buildings = 0x30;
  townEvent.creatures[2] = 4;
  map.townEvents.assign(2, townEvent);
}

void FillTerrain(type_game& game, int size) {
  for (size_t i = 0; i < game.map.cells.size(); ++i) {
    type_map_cell& cell = game.map.cells[i];
    int x = static_cast<int>(i % static_cast<size_t>(size));
    // Uses the same column count as Sites, so no site falls on water. At size 36, cell 67 has x =
    // 31 and is land, cell 68 has x = 32 and is water.
    bool water = x >= size - Sites::kWaterColumns;
    cell.terrainType = water ? TERRAIN_WATER : static_cast<int32_t>(i % 7);
    cell.terrainPicture = static_cast<uint8_t>(i % 23);
    cell.riverType = static_cast<uint8_t>(i % 5 == 0);
    cell.roadType = static_cast<uint8_t>(i % 11 == 0 ? 2 : 0);
    cell.flags = CELL_PASSABLE;
  }
}

}  // namespace

// The running game must be this one because calls such as CreateBoat take no game argument, yet
// the boat is then looked up in game. The steps depend on their order: lists empty, map allocated,
// objects placed and stamped, heroes and boats added, derived state rebuilt last.
void BuildFullGame(type_game& game, const FullGameSpec& spec) {
  VORLIX_ASSERT(gpGame == &game && spec.mapSize >= 36);
  const Counts& n = spec.listsAtCeilings ? kAtCeilings : kSmall;
  const int levels = spec.twoLevels ? 2 : 1;
  SRand(1917);
  // The lists are built afresh.
  game.towns.clear();
  // The loops below append, while the objects they place carry the loop counter as index. An entry
  // left over here would make object 0 name the old record instead of its own.
  game.mines.clear();
  game.dwellings.clear();
  game.garrisons.clear();
  game.signs.clear();
  game.boats.clear();
  game.blackMarkets.clear();
  game.universities.clear();
  game.bankSites.clear();
  game.rumours.clear();
  for (auto& list : game.twoWayTeleporters) list.clear();
  for (auto& list : game.oneWayExits) list.clear();
  game.seaTeleporters.clear();
  game.gatePositions.clear();
  game.gatePartners.clear();
  game.ClearReplayRecords();
  game.ResetForNewGame();
  for (type_player& player : game.players) player.Reset();
  SetCurrentPlayer(1);
  SetViewingPlayer(1);
  gInCampaign = spec.campaign ? 1 : 0;
  if (spec.campaign) game.campaign = *MakeSampleCampaign();

  FillHeader(game, spec);
  FillSetup(game.setup);
  strcpy(game.saveName, "Every list");
  game.keptValue = 0x1234;
  game.keptByte7 = 7;
  game.keptByte10 = 10;
  game.grailRefusalShown = 20;
  game.eliminated[6] = 1;
  game.day = 3;
  game.week = 2;
  game.month = 4;
  // Repeats one byte four times, so player 2 gets 0x03030303.
  for (int p = 0; p < MAX_PLAYERS; ++p) game.perPlayerWords[p] = 0x01010101u * static_cast<uint32_t>(p + 1);
  for (int i = 0; i < 7; ++i) game.merchantArtifacts[i] = 40 + i;
  game.grailX = 20;
  game.grailY = 21;
  // The lowest level that exists: 1 on a map of two levels, 0 on a map of one.
  game.grailLevel = static_cast<int8_t>(levels - 1);
  game.grailRadius = 4;
  game.grailPlaced = 1;
  game.cheatUsed = 1;
  game.extraTavernHeroes[0] = 120;
  game.extraTavernHeroes[1] = 121;
  // The tavern list and the owner table describe the same heroes and have to agree.
  game.heroOwners[120] = game.heroOwners[121] = HERO_IN_TAVERN;
  game.heroOwners[122] = HERO_IMPRISONED;
  game.teamVisitMarks[3] = 0x5A;
  game.keyMarks[2] = 0x81;
  game.cartographerVisits[1] = 6;
  game.obeliskCount = 5;
  for (int i = 0; i < 5; ++i) game.obeliskVisits[i] = static_cast<uint8_t>(1 << i);
  strcpy(game.currentRumour, "The week of the full list");
  game.tavernRumoursUsed[9] = 1;
  for (int i = 0; i < n.rumours; ++i) game.rumours.push_back({"Rumour " + std::to_string(i), static_cast<uint8_t>(i % 2)});

  // The map and its objects.
  type_map& map = game.map;
  // Allocation comes first because FillTerrain walks the cells it finds, and the lists are cleared
  // before templates and events are added to them.
  map.Allocate(spec.mapSize, spec.twoLevels);
  map.ClearLists();
  FillTerrain(game, spec.mapSize);
  AddTemplates(map);
  FillMapLists(map, n);
  // One counter serves all objects and later the heroes, so no two of them draw the same site.
  // Changing a count or the order of the loops moves everything placed afterwards.
  Sites sites(spec.mapSize, levels);
  std::vector<uint32_t> shipyards;
  for (int t = 0; t < n.towns; ++t) {
    uint32_t at = sites.Next();
    type_town town;
    town.id = static_cast<uint8_t>(t);
    // The first sixteen towns go round the players and the rest have no owner. With eight players,
    // town 10 belongs to player 2.
    town.owner = static_cast<int8_t>(t < 16 ? t % MAX_PLAYERS : -1);
    town.faction = static_cast<int8_t>(t % TOWN_FACTIONS);
    PlaceRecord(town, at);
    snprintf(town.name, sizeof town.name, "Town %d", t);
    town.garrison.Add(t % CREATURE_KIND_COUNT, 20 + t);
    town.built = 0x3F;
    town.allowed = ALL_BUILDING_BITS;
    town.recruitPool[0] = static_cast<int16_t>(t);
    game.towns.push_back(town);
    Place(map, kTown, at, t);
    if (town.owner >= 0) {
      type_player& player = game.players[town.owner];
      // The owner's list must name the town as well as the town naming its owner. The check keeps
      // the append inside the fixed array.
      if (player.townCount < PLAYER_MAX_TOWNS) player.towns[player.townCount++] = static_cast<int8_t>(t);
      player.selectedTown = static_cast<int8_t>(t);
    }
  }
  for (int m = 0; m < n.mines; ++m) {
    uint32_t at = sites.Next();
    type_mine mine;
    // Cycles through -1 for no owner and then players 0 to 7: mine 0 is unowned, mine 4 is player
    // 3's, mine 9 is unowned again.
    mine.owner = static_cast<int8_t>(m % 9 - 1);
    // Each tenth mine is a lighthouse, starting with index 9, which the five mines of the small
    // game do not reach.
    mine.kind = m % 10 == 9 ? MINE_KIND_LIGHTHOUSE : static_cast<int8_t>(m % RESOURCE_COUNT);
    mine.abandoned = m % 4 == 0;
    // Creature and count both hang on the index being odd, so a mine has either both or neither.
    mine.guardCreature = m % 2 ? 17 : -1;
    mine.guardCount = static_cast<uint8_t>(m % 2 ? 30 : 0);
    PlaceRecord(mine, at);
    game.mines.push_back(mine);
    Place(map, kMine, at, m);
  }
  for (int d = 0; d < n.dwellings; ++d) {
    uint32_t at = sites.Next();
    type_dwelling dwelling;
    dwelling.objectType = DWELLING_ONE_CREATURE;
    dwelling.subtype = static_cast<int8_t>(d % DWELLING1_SUBTYPES);
    // Looked up from the subtype just set, so that the two agree.
    dwelling.creatures[0] = kDwellingCreatures[dwelling.subtype];
    dwelling.available[0] = static_cast<int16_t>(d % 9);
    dwelling.owner = static_cast<int8_t>(d % 9 - 1);
    PlaceRecord(dwelling, at);
    // Keeps only the low byte of the index: dwelling 300 stores 44.
    dwelling.flagByte = static_cast<uint8_t>(d);
    game.dwellings.push_back(dwelling);
    Place(map, kDwelling, at, d);
  }
  for (int g = 0; g < n.garrisons; ++g) {
    uint32_t at = sites.Next();
    type_map_garrison garrison;
    garrison.owner = static_cast<int8_t>(g % 9 - 1);
    garrison.army.Add(g % CREATURE_KIND_COUNT, 50);
    PlaceRecord(garrison, at);
    game.garrisons.push_back(garrison);
    Place(map, kGarrison, at, g);
  }
  for (int s = 0; s < n.signs; ++s) {
    game.signs.push_back({static_cast<uint8_t>(s % 3 != 0), "Sign " + std::to_string(s)});
    Place(map, kSign, sites.Next(), s);
  }
  // The sum is made unsigned and then cast, since its top bit is set and the data word is signed.
  // Each monster gets a word of its own.
  for (int m = 0; m < n.monsters; ++m) Place(map, kMonster, sites.Next(), static_cast<int32_t>(0x8006A019u + m));
  for (int s = 0; s < n.shipyards; ++s) {
    uint32_t at = sites.Next();
    // Kept so that a hero can be stood on the first shipyard later.
    shipyards.push_back(at);
    // The owner in the low byte of the data word (0xFF: none).
    Place(map, kShipyard, at, s % 3 == 2 ? 0x221200FF : 0x22120000 + s % MAX_PLAYERS);
  }
  for (int e = 0; e < n.events; ++e) Place(map, kEvent, sites.Next(), e);
  for (int o = 0; o < n.obstacles; ++o) Place(map, kObstacle, sites.Next(), 0);
  // Needs the full object list, and comes before heroes and boats so that they are put on cells
  // already stamped.
  map.StampAllObjects();

  // Heroes: every player's list full, some on towns' entries and one on a shipyard's; a garrison hero;
  // tavern heroes.
  int hero = 0;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    // The hero number advances in the loop header, so the skipped place still uses up its number.
    // With eight heroes a player, 47 is left out and player 6 still starts at 48.
    for (int i = 0; i < PLAYER_MAX_HEROES; ++i, ++hero) {
      if (p == 5 && i == PLAYER_MAX_HEROES - 1) continue;  // the place of the hero in the boat
      uint32_t at;
      if (i == 0 && p < n.towns) {
        // Town p belongs to player p, so the first hero stands on a town of his own side. With six
        // towns, players 6 and 7 fall through to a free site.
        at = PackPosition(game.towns[p].x, game.towns[p].y, game.towns[p].level);
      } else if (hero == 9 && !shipyards.empty()) {
        at = shipyards[0];
      } else {
        at = sites.Next();
      }
      type_hero& record = game.heroes[hero];
      record.AddToMap(p, at, true);
      record.experience = 1000 * hero;
      // The added one keeps hero 0 from getting an empty stack.
      record.army.Add(hero % CREATURE_KIND_COUNT, hero + 1);
      record.AddSecondarySkill(hero % SECONDARY_SKILL_COUNT, 1 + hero % 3);
    }
    // The first hero of the player's run, which holds as long as each player has eight places.
    game.players[p].selectedHero = static_cast<int8_t>(8 * p);
    // Numbers from 100 up stay clear of the heroes on the map and of 70, 71 and 120 to 122, which
    // are used elsewhere here.
    game.players[p].tavernHeroes[0] = 100 + p;
    game.heroOwners[100 + p] = HERO_IN_TAVERN;
    game.players[p].resources[6] = 1000 * (p + 1);
    game.players[p].personality = p % 3;
    game.players[p].puzzleCentre = PackPosition(p, p, 0);
    game.players[p].visitedSets[1] = 0x100u << p;
  }
  game.players[0].humanSeat = game.players[2].humanSeat = 1;
  game.players[0].humanControlled = 1;
  game.players[3].townLossCountdown = 5;
  game.players[3].bonusPuzzlePieces = 2;
  if (n.towns > 1) {
    // Three records must tell the same story: the town names the hero, and both the hero and the
    // owner table name player 1, who owns town 1. This hero is not put on the map.
    game.towns[1].garrisonHero = 70;
    game.heroes[70].owner = 1;
    game.heroOwners[70] = 1;
  }

  // Boats on the water; the last one carries a hero on its cell.
  for (int b = 0; b < n.boats; ++b) {
    // Fills the water columns from the right edge inwards, four boats to a row. At size 36, boat 5
    // lands on x = 34, y = 1.
    int x = spec.mapSize - 1 - b % Sites::kWaterColumns;
    int y = b / Sites::kWaterColumns;
    CreateBoat(x, y, 0, b % 9 - 1, true, b % 2);
    game.boats[static_cast<size_t>(b)].facing = static_cast<uint8_t>(b % 8);
  }
  type_boat& carrying = game.boats.back();
  // The boat leaves its cell before the hero is put on that same cell. He takes the place left
  // free in player 5's list, and the boat's two fields and the hero's flag then record that he is
  // aboard.
  carrying.LiftFromMap();
  carrying.heroAboard = 71;
  carrying.heroAboardFlag = 1;
  game.heroes[71].AddToMap(5, PackPosition(carrying.x, carrying.y, carrying.level), true);
  game.heroes[71].flags |= HERO_IN_BOAT;
  // An owned hero off the map.
  game.heroes[41].LiftFromMap();

  for (int b = 0; b < n.blackMarkets; ++b) {
    type_black_market market;
    // Seven artifacts in a row, wrapping at the end: with 127 artifacts, market 126 offers 126 and
    // then 0 to 5.
    for (int i = 0; i < 7; ++i) market.artifacts[i] = (b + i) % ARTIFACT_COUNT;
    game.blackMarkets.push_back(market);
  }
  for (int u = 0; u < n.universities; ++u) {
    type_university university;
    for (int i = 0; i < 4; ++i) university.skills[i] = (u + i) % SECONDARY_SKILL_COUNT;
    game.universities.push_back(university);
  }
  for (int s = 0; s < n.bankSites; ++s) {
    type_creature_bank_site site;
    site.guards.Add(s % CREATURE_KIND_COUNT, 40);
    site.rewardResources[6] = 2000;
    site.rewardCreature = s % 2 ? 60 : -1;
    site.rewardCreatureCount = static_cast<uint8_t>(s % 2 ? 4 : 0);
    site.rewardArtifacts = {s % ARTIFACT_COUNT, 90};
    game.bankSites.push_back(site);
  }
  for (int t = 0; t < n.teleporters; ++t) {
    uint32_t at = PackPosition(t % spec.mapSize, 2, 0);
    // The two lists are offset by one, so teleporter 1 goes into two-way list 1 and exit list 2.
    // Only positions are recorded; no map object is placed for them.
    game.twoWayTeleporters[t % 3].push_back(at);
    game.oneWayExits[(t + 1) % 3].push_back(at);
    game.seaTeleporters.push_back(at);
  }
  for (int g = 0; g < 4; ++g) {
    game.gatePositions.push_back(PackPosition(5 + g, 8, g % levels));
    // Flipping the lowest bit pairs 0 with 1 and 2 with 3, each naming the other. On two levels
    // the partners lie on different levels.
    game.gatePartners.push_back(g ^ 1);
  }
  // A fifth gate without a partner; positions and partners are read side by side, so both lists
  // must grow together.
  game.gatePartners.push_back(-1);
  game.gatePositions.push_back(PackPosition(9, 8, 0));

  // As 37 is odd, any 256 entries in a row take every value from 0 to 255 once; entry 7 gets 259 %
  // 256 = 3.
  for (size_t i = 0; i < gVisibilityMap.size(); ++i) gVisibilityMap[i] = static_cast<uint16_t>((i * 37) % 256);
  // Putting the heroes on the map recorded their steps; the list holds one record of every kind instead.
  game.ClearReplayRecords();
  // A game of one level ends up with no replay records.
  if (spec.twoLevels) AppendEveryReplayKind(game);
  // Runs once all records, objects and heroes are in place, since whatever is derived from them
  // would miss later additions.
  game.RebuildAfterLoad();
  game.MarkMonsterGuardedCells();
}

std::unique_ptr<type_game> BuildLargestGame() {
  auto game = std::make_unique<type_game>();
  // Set before building because BuildFullGame asserts it. The global does not own the game, so the
  // caller must keep the returned pointer alive while gpGame is in use.
  gpGame = game.get();
  FullGameSpec spec;
  // At 255 a level holds 83 * 85 = 7055 sites. Dwellings, monsters, shipyards and obstacles alone
  // take 11100, so the default of two levels is needed.
  spec.mapSize = MAP_MAX_SIZE;
  spec.listsAtCeilings = true;
  BuildFullGame(*game, spec);
  return game;
}

bool SaveGameBytes(type_game& game, std::string& out) {
  out.clear();
  int fd = memfd_create("saved-game", 0);
  if (fd < 0) return false;
  // gzclose closes the descriptor it was given, so it gets a duplicate and fd stays open for
  // reading back. The T in the mode makes zlib write the bytes plain, without compression.
  gzFile stream = gzdopen(dup(fd), "wbT");
  bool ok = stream && game.WriteGame(stream) == 0;
  // Closing flushes what is still buffered, so its result counts too. It stands first in the
  // condition so that the stream is closed even after a failed write.
  if (stream) ok = gzclose(stream) == Z_OK && ok;
  if (ok) {
    off_t size = lseek(fd, 0, SEEK_END);
    out.resize(static_cast<size_t>(size));
    // Reads from offset 0 whatever the file position, which the seek left at the end; a short read
    // counts as failure.
    ok = pread(fd, out.data(), out.size(), 0) == size;
  }
  close(fd);
  return ok;
}

