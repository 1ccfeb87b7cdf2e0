#include "support/sample_maps.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <utility>

#include "support/sample_data.h"
#include "support/saved_games.h"
#include "support/scenario_files.h"

namespace fs = std::filesystem;

namespace {

using namespace MapRecords;

// A hero's patrol radius as a map maker leaves it for a hero free to roam; 0 would keep the hero on its cell
// for the whole game, and the computer's kingdom would gather its armies on that one hero.
constexpr uint8_t kRoams = 255;

const std::string kGuardedText = "Guarded treasure";
const std::string kEventText = "A voice in the wind";
const std::string kMonsterText = "We guard the pass";
const std::string kHeroName = "Fixhero";
const std::string kTownName = "Fixton";
const std::string kResourceText = "A heap of gold";
const std::string kScrollText = "An old scroll";

MapTemplateSpec OneCell(int kind, int subtype = 0) {
  MapTemplateSpec t;
  t.def = FixtureDefName(kind, subtype == 0 ? -1 : subtype);
  t.passability = 0;
  t.action = MaskCell(0, 0);
  t.kind = static_cast<uint32_t>(kind);
  t.subtype = static_cast<uint32_t>(subtype);
  return t;
}

// The template subtype the all-kinds map gives a kind.
int AllKindsSubtype(int kind) {
  switch (kind) {
    case 17:
      return 56;
    case 20:
      return 1;
    case 33:
      return 1;
    case 53:
      return 3;
    case 79:
      return 6;
    case 83:
      return 1;
    case 98:
      return 2;
    default:
      return 0;
  }
}

std::string AllKindsRecord(int kind) {
  static const Army kGuards{{{12, 30}}};
  static const Army kGarrison{{{20, 15}, {21, 3}}};
  static const Army kTownGarrison{{{28, 40}}};
  static const Army kHeroArmy{{{30, 12}, {-1, 0}, {31, 4}}};
  static const int32_t kTreasure[7] = {0, 0, 0, 0, 0, 0, 500};
  switch (kind) {
    case 5:
      return Artifact(&kGuardedText, &kGuards);
    case 6: {
      EventContent e;
      e.experience = 500;
      e.resources[6] = 1000;
      e.creatures = {{10, 5}};
      return Content(e);
    }
    case 17:
      return Owned(2);
    case 20:
      return Owned(-1);
    case 26: {
      EventContent e;
      e.message = &kEventText;
      e.spellPoints = 20;
      e.skills = {{3, 2}};
      e.artifacts = {40};
      e.spells = {11};
      return MapEvent(e, 0x05, 1, 1);
    }
    case 33:
      return Garrison(-1, kGarrison);
    case 34: {
      Hero h;
      h.owner = 0;
      h.id = 5;
      h.name = &kHeroName;
      h.experience = 1000;
      h.portrait = 9;
      h.hasSkills = true;
      h.skills = {{7, 2}, {12, 1}};
      h.army = &kHeroArmy;
      h.hasArtifacts = true;
      h.worn[0] = 20;
      h.backpack = {44, 45};
      h.patrolRadius = 3;
      return HeroRecord(h);
    }
    case 36:
      return Grail(4);
    case 42:
      return Owned(3);
    case 53:
      return Owned(1);
    case 54:
      return Monster(25, 4, &kMonsterText, kTreasure, 7, 1, 1);
    case 59:
      return Sign("A bottle's words");
    case 62: {
      Hero h;
      h.owner = -1;
      h.id = 6;
      h.experience = 100;
      return HeroRecord(h);
    }
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
      return Artifact();
    case 70: {
      Hero h;
      h.owner = 1;
      h.id = -1;
      h.experience = 2000;
      return HeroRecord(h);
    }
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 162:
    case 163:
    case 164:
      return Monster(0, 0);
    case 76:
      return Resource(0);
    case 77:
      return TownRecord(Town{});
    case 79:
      return Resource(700, &kResourceText);
    case 81:
      return Teacher(1, 7);
    case 83:
      return Quest(10, 5, MapBytes().U8(6).U32(1500));
    case 87:
      return Owned(0);
    case 88:
      return SpellShrine(3);
    case 89:
      return SpellShrine(-1);
    case 90:
      return SpellShrine(20);
    case 91:
      return Sign("");
    case 93:
      return SpellScroll(15, &kScrollText);
    case 98: {
      Town t;
      t.owner = 0;
      t.name = &kTownName;
      t.garrison = &kTownGarrison;
      t.spells[0] = 0x0F;
      MapTimedEventSpec e;
      e.message = "The town grows";
      e.resources[6] = 250;
      e.firstDay = 6;
      e.repeat = 7;
      t.events = {e};
      t.eventBuildings = {0x5};
      t.eventCreatures = {{3, 2}};
      return TownRecord(t);
    }
    default:
      return "";
  }
}

void NoTeamsSlots(MapHeaderSpec& h) {
  h.slots[0].human = 1;
  h.slots[1].human = 1;
  h.slots[1].computer = 1;
  h.slots[2].computer = 1;
  h.slots[3].computer = 1;
}

MapFileSpec AllKinds() {
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.size = 36;
  h.twoLevels = 1;
  h.name = "Every object";
  h.description = "One object of every kind on two levels.";
  NoTeamsSlots(h);
  h.slots[0].hasMainTown = 1;
  h.lossKind = 2;
  h.lossDetails = MapBytes().U16(90);
  h.heroBits[15] = 0x7F;  // hero 127 is not for hire
  spec.rumours = {{"first", "The roads are safe this week."}, {"second", "Gold lies in the hills."}};
  for (int x = 0; x < 36; ++x) {
    for (int y = 34; y < 36; ++y) spec.Cell(x, y, 0) = MapTerrainCell{8, 25, 0, 0, 0, 0, 0};
  }
  spec.Cell(3, 4, 1).terrain = 9;  // rock below
  spec.Cell(5, 5, 0).road = 1;
  spec.Cell(6, 5, 0).bits = 0x40 | 0x05;  // a landing place on the coast
  for (int kind = 1; kind < 165; ++kind) {
    uint32_t t = spec.AddTemplate(OneCell(kind, AllKindsSubtype(kind)));
    int i = kind - 1;
    int x = 1 + (i % 17) * 2, y = 1 + (i / 17) * 3, level = i % 2;
    if (kind == 8) x = 10, y = 35, level = 0;
    if (kind == 87) x = 20, y = 33, level = 0;
    if (kind == 98) {
      h.slots[0].townX = static_cast<uint8_t>(x);
      h.slots[0].townY = static_cast<uint8_t>(y);
      h.slots[0].townLevel = static_cast<uint8_t>(level);
      h.victoryKind = 6;
      h.victoryDetails = MapBytes()
                             .U8(0)
                             .U8(1)
                             .U8(static_cast<uint32_t>(x))
                             .U8(static_cast<uint32_t>(y))
                             .U8(static_cast<uint32_t>(level));
    }
    spec.AddObject(x, y, level, t, AllKindsRecord(kind));
  }
  uint32_t abandoned = spec.AddTemplate(OneCell(53, 7));
  spec.AddObject(33, 31, 0, abandoned, AbandonedMine(0x10));
  MapTimedEventSpec e;
  e.message = "A merchant pays tribute";
  e.resources[6] = 500;
  e.players = 0x03;
  e.firstDay = 2;
  e.repeat = 14;
  spec.timedEvents = {e};
  return spec;
}

MapFileSpec TeamsMap() {
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.name = "Three alliances";
  // Long enough that the selection panel must wrap it over many lines.
  h.description =
      "Eight kingdoms in three teams. Red, blue and the pale riders of the north keep the old oath; tan and "
      "green trade along the river and trust nobody; the rest hold the hills. Every road crosses another "
      "kingdom's land, so no alliance can wait for long, and the valley's last gate opens only to the team "
      "that holds all three bridges.";
  for (MapSlotSpec& slot : h.slots) slot.human = slot.computer = 1;
  h.slots[7].human = 0;
  // Blue's town is whatever its row chooses: random until it chooses one.
  h.slots[1].townChoiceFree = 1;
  h.slots[2].mainHero = 17;
  h.slots[2].portrait = 40;
  h.slots[2].heroName = "Longer than eleven";
  h.teamCount = 3;
  const uint8_t teams[8] = {0, 0, 1, 1, 2, 2, 0, 1};
  for (int i = 0; i < 8; ++i) h.teams[i] = teams[i];
  h.heroBits[0] = 0x00;
  h.victoryKind = 8;
  h.victoryDetails = MapBytes().U8(1).U8(0);
  spec.rumours = {{"alliance", "The red and the blue have sworn an oath."}};
  return spec;
}

MapFileSpec GrailMap() {
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.name = "The buried cup";
  h.description = "Find the grail and raise its structure in any town.";
  NoTeamsSlots(h);
  h.victoryKind = 4;
  h.victoryDetails = MapBytes().U8(1).U8(1).U8(255).U8(255).U8(255);
  uint32_t t = spec.AddTemplate(OneCell(36));
  spec.AddObject(10, 10, 0, t, Grail(3));
  for (int x = 6; x < 14; ++x) spec.Cell(x, 10, 0).terrain = 1;
  return spec;
}

// The sample data set's map for a game to play: two kingdoms, each with its main town and a hero, one
// person's (red, the computer may play it too) and the computer's (blue), a merchant's tribute every week
// from the second day and the red town's growth every week from the sixth, and no victory or loss beyond
// the standard ones, so that a game runs week after week.
MapFileSpec Borderland() {
  static const std::string kRedTown = "Emberhold", kBlueTown = "Frostgate";
  static const std::string kRedHero = "Aldric", kBlueHero = "Morwen";
  static const Army kGarrison{{{28, 20}}};
  static const Army kEscort{{{30, 8}}};
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.name = "Borderland";
  h.description = "Two kingdoms face each other across the plain.";
  h.slots[0].human = h.slots[0].computer = 1;
  h.slots[1].computer = 1;
  const uint32_t townTemplate = spec.AddTemplate(OneCell(98, 2));
  const uint32_t heroTemplate = spec.AddTemplate(OneCell(34));
  struct Kingdom {
    int8_t owner;
    uint8_t x, y;
    const std::string* town;
    const std::string* hero;
    int8_t heroId;
  };
  for (const Kingdom& k : {Kingdom{0, 6, 6, &kRedTown, &kRedHero, 5}, Kingdom{1, 28, 28, &kBlueTown, &kBlueHero, 9}}) {
    MapSlotSpec& slot = h.slots[k.owner];
    slot.hasMainTown = 1;
    slot.townX = k.x;
    slot.townY = k.y;
    Town t;
    t.owner = k.owner;
    t.name = k.town;
    t.garrison = &kGarrison;
    if (k.owner == 0) {
      MapTimedEventSpec growth;
      growth.message = "The town grows";
      growth.resources[6] = 5000;
      growth.computer = 1;  // whoever holds the town, a person or the computer
      growth.firstDay = 6;
      growth.repeat = 7;
      t.events = {growth};
      t.eventBuildings = {0};
      t.eventCreatures = {{20, 8, 6}};
    }
    spec.AddObject(k.x, k.y, 0, townTemplate, TownRecord(t));
    Hero hero;
    hero.owner = k.owner;
    hero.id = k.heroId;
    hero.name = k.hero;
    hero.army = &kEscort;
    hero.patrolRadius = kRoams;
    spec.AddObject(k.x + 2, k.y + 1, 0, heroTemplate, HeroRecord(hero));
  }
  MapTimedEventSpec tribute;
  tribute.message = "A merchant pays tribute";
  tribute.resources[6] = 500;
  tribute.players = 0x03;
  tribute.firstDay = 2;
  tribute.repeat = 7;
  spec.timedEvents = {tribute};
  spec.rumours = {{"border", "The blue kingdom counts its gold."}};
  return spec;
}

// Four kingdoms on a 72-cell plain, one in each corner: red and blue may be a person's or the
// computer's, green only a person's, orange only the computer's. Two small bands of monsters stand near the
// red and the blue hero (three cells east of red's, three west of blue's), so that the first week holds a
// battle for each: one a person fights, one the computer fights unseen. Each never flees and never grows,
// so the battle comes without a question and stays one that the hero's escort wins.
MapFileSpec Fourways() {
  static const std::string kTowns[4] = {"Redcross", "Bluewater", "Greenhollow", "Orangemoor"};
  static const std::string kHeroes[4] = {"Aldric", "Morwen", "Tamsin", "Oswin"};
  static const Army kGarrison{{{28, 12}}};
  static const Army kEscort{{{30, 6}}};
  MapFileSpec spec;
  spec.header = FourwaysHeader();
  const uint32_t heroTemplate = spec.AddTemplate(OneCell(34));
  const uint8_t corners[4][2] = {{8, 8}, {62, 8}, {8, 62}, {62, 62}};
  const int8_t heroIds[4] = {5, 9, 17, 25};
  for (int8_t k = 0; k < 4; ++k) {
    MapSlotSpec& slot = spec.header.slots[k];
    int townType = 0;
    while (townType < 7 && !((slot.allowedTowns >> townType) & 1)) ++townType;
    slot.hasMainTown = 1;
    slot.townX = corners[k][0];
    slot.townY = corners[k][1];
    Town t;
    t.owner = k;
    t.name = &kTowns[k];
    t.garrison = &kGarrison;
    spec.AddObject(slot.townX, slot.townY, 0, spec.AddTemplate(OneCell(98, static_cast<uint32_t>(townType))),
                   TownRecord(t));
    Hero hero;
    hero.owner = k;
    hero.id = heroIds[k];
    hero.name = &kHeroes[k];
    hero.army = &kEscort;
    spec.AddObject(slot.townX + 2, slot.townY + 1, 0, heroTemplate, HeroRecord(hero));
  }
  const uint32_t monster = spec.AddTemplate(OneCell(54));
  for (const auto& [x, y] : {std::pair<uint8_t, uint8_t>{13, 9}, {61, 11}})
    spec.AddObject(x, y, 0, monster, Monster(3, 4, nullptr, nullptr, -1, 1, 1));
  spec.rumours = {{"crossroads", "Whoever holds the crossing holds the land."}};
  return spec;
}

// The tutorial's own map: Borderland's two kingdoms under a name of its own.
MapFileSpec Tutorial() {
  MapFileSpec spec = Borderland();
  spec.header.name = "First Steps";
  spec.header.description = "A small land to learn the game in: one town, one hero and a quiet neighbour.";
  return spec;
}

// The sample data set's map for a first game played by hand: two kingdoms (red a person's, blue the
// computer's), the blue town reached over land within the first week. Red's hero starts two cells west of a treasure chest and four north of twenty savage
// monsters of kind 0 (too many to flee), so the first day holds a pick-up and a battle; past them a lake
// of a few cells has a boat at its shore and an ownerless mine beside it. Red's hero is 13, of a class
// with a spell book, whose starting spell (21, a blast over a hex and its neighbours) it can cast in that
// battle. West of its start a dwelling offers bowmen, shooters, for hire. Its name sorts it before every
// other sample
// map, so New Game (which takes the first) starts on it.
MapFileSpec Amberfield() {
  // The one-creature dwelling whose creature (kind 2) shoots.
  constexpr int kBowmenDwelling = 57;
  static const std::string kRedTown = "Emberhold", kBlueTown = "Frostgate";
  static const std::string kRedHero = "Aldric", kBlueHero = "Morwen";
  static const Army kGarrison{{{28, 20}}};
  static const Army kEscort{{{30, 8}}};
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.name = "Amberfield";
  h.description = "A chest, a band of monsters, a lake and a mine between two kingdoms.";
  h.slots[0].human = h.slots[0].computer = 1;
  h.slots[1].computer = 1;
  const uint32_t townTemplate = spec.AddTemplate(OneCell(98, 2));
  const uint32_t heroTemplate = spec.AddTemplate(OneCell(34));
  struct Kingdom {
    int8_t owner;
    uint8_t townX, townY, heroX, heroY;
    const std::string* town;
    const std::string* hero;
    int8_t heroId;
  };
  for (const Kingdom& k : {Kingdom{0, 6, 6, 10, 10, &kRedTown, &kRedHero, 13},
                           Kingdom{1, 28, 28, 30, 29, &kBlueTown, &kBlueHero, 9}}) {
    MapSlotSpec& slot = h.slots[k.owner];
    slot.hasMainTown = 1;
    slot.townX = k.townX;
    slot.townY = k.townY;
    Town t;
    t.owner = k.owner;
    t.name = k.town;
    t.garrison = &kGarrison;
    // The guilds may hold every spell, as a map maker leaves a town unless it is meant to be without.
    std::fill(std::begin(t.spells), std::end(t.spells), uint8_t{0xFF});
    t.spells[8] = 0x3F;  // bits past the last spell stay clear
    if (k.owner == 1) {
      // The blue town grows rich every week, a prize worth taking for whoever holds it.
      MapTimedEventSpec growth;
      growth.message = "The town grows rich";
      growth.resources[6] = 5000;
      growth.computer = 1;
      growth.firstDay = 6;
      growth.repeat = 7;
      t.events = {growth};
      t.eventCreatures = {{20, 8, 6}};
    }
    spec.AddObject(k.townX, k.townY, 0, townTemplate, TownRecord(t));
    Hero hero;
    hero.owner = k.owner;
    hero.id = k.heroId;
    hero.name = k.hero;
    hero.army = &kEscort;
    hero.patrolRadius = kRoams;
    spec.AddObject(k.heroX, k.heroY, 0, heroTemplate, HeroRecord(hero));
  }
  spec.AddObject(12, 10, 0, spec.AddTemplate(OneCell(101)), "");
  spec.AddObject(10, 14, 0, spec.AddTemplate(OneCell(54)), Monster(20, 4));
  // The lake: three rows of water east of the monsters, its west shore a coast the boat lands on.
  for (int y = 14; y < 17; ++y) {
    for (int x = 14; x < 18; ++x) spec.Cell(x, y, 0) = MapTerrainCell{8, 25, 0, 0, 0, 0, 0};
    spec.Cell(13, y, 0).bits = 0x40;  // a land cell on the coast
  }
  spec.AddObject(14, 15, 0, spec.AddTemplate(OneCell(8)), "");
  spec.AddObject(12, 17, 0, spec.AddTemplate(OneCell(53, 3)), Owned(-1));
  // A dwelling of bowmen west of the hero's start: shooters to hire from the first day.
  spec.AddObject(7, 11, 0, spec.AddTemplate(OneCell(17, kBowmenDwelling)), Owned(-1));
  spec.rumours = {{"lake", "A boat waits on the lake by the mine."}};
  return spec;
}

// The computer player's largest test: 144 x 144 on two levels, eight kingdoms of a town and two heroes each,
// spread over the surface, and an object on every fifth cell of both levels (resources, artifacts,
// chests, wandering monsters, now and then a mine), so that every hero has choices everywhere it looks.
MapFileSpec Eightfold() {
  static const std::string kTowns[8] = {"Ashford",   "Briarwatch", "Coldmere",  "Dunmoor",
                                        "Eastreach", "Fallowgate", "Greystone", "Hollowmere"};
  static const std::string kHeroes[16] = {"Anwen", "Bram",  "Cora", "Dain", "Edda", "Fenn",  "Gale", "Hale",
                                          "Ines",  "Jorah", "Kest", "Lira", "Mael", "Nessa", "Orin", "Pell"};
  static const Army kGarrison{{{28, 20}}};
  static const Army kEscort{{{30, 8}}};
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.size = 144;
  h.twoLevels = 1;
  h.name = "Eightfold";
  h.description = "Eight kingdoms share a crowded land and the caves below it.";
  const uint32_t townTemplate = spec.AddTemplate(OneCell(98, 2));
  const uint32_t heroTemplate = spec.AddTemplate(OneCell(34));
  const uint32_t resource = spec.AddTemplate(OneCell(79, 6));
  const uint32_t artifact = spec.AddTemplate(OneCell(5));
  const uint32_t chest = spec.AddTemplate(OneCell(101));
  const uint32_t monster = spec.AddTemplate(OneCell(54));
  const uint32_t mine = spec.AddTemplate(OneCell(53, 3));
  bool taken[2][144][144] = {};
  for (int k = 0; k < 8; ++k) {
    const uint8_t townX = static_cast<uint8_t>(18 + (k % 4) * 36),
                  townY = static_cast<uint8_t>(30 + (k / 4) * 72);
    MapSlotSpec& slot = h.slots[k];
    slot.computer = 1;
    if (k == 0) slot.human = 1;
    slot.hasMainTown = 1;
    slot.townX = townX;
    slot.townY = townY;
    Town t;
    t.owner = static_cast<int8_t>(k);
    t.name = &kTowns[k];
    t.garrison = &kGarrison;
    spec.AddObject(townX, townY, 0, townTemplate, TownRecord(t));
    for (int n = 0; n < 2; ++n) {
      Hero hero;
      hero.owner = static_cast<int8_t>(k);
      hero.id = static_cast<int8_t>(k * 4 + n);
      hero.name = &kHeroes[k * 2 + n];
      hero.army = &kEscort;
      spec.AddObject(townX + 3 + n * 2, townY + 2, 0, heroTemplate, HeroRecord(hero));
    }
    for (int y = townY - 4; y <= townY + 4; ++y)
      for (int x = townX - 4; x <= townX + 7; ++x) taken[0][y][x] = true;
  }
  int n = 0;
  for (int level = 0; level < 2; ++level)
    for (int y = 2; y < 142; y += 5)
      for (int x = 2 + (y / 5) % 3; x < 142; x += 5) {
        if (taken[level][y][x]) continue;
        // A mine only on every eighth turn of the five kinds (a map holds fewer than 255), else a resource.
        const int kind = n % 5 == 4 && n % 40 != 39 ? 0 : n % 5;
        ++n;
        switch (kind) {
          case 0:
            spec.AddObject(x, y, level, resource, Resource(static_cast<uint32_t>(100 + n % 900)));
            break;
          case 1:
            spec.AddObject(x, y, level, artifact, Artifact());
            break;
          case 2:
            spec.AddObject(x, y, level, chest, "");
            break;
          case 3:
            spec.AddObject(x, y, level, monster, Monster(static_cast<uint16_t>(5 + n % 40), 4));
            break;
          default:
            spec.AddObject(x, y, level, mine, Owned(-1));
            break;
        }
      }
  return spec;
}

// 36 x 36 of grass and one hero: hero 0 of player 0 at (0, 0, 0), the path search's hand-computed map.
MapFileSpec Grass36() {
  static const std::string kName = "Wanderer";
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.name = "Open grass";
  h.description = "Grass from corner to corner.";
  h.slots[0].human = h.slots[0].computer = 1;
  Hero hero;
  hero.owner = 0;
  hero.id = 0;
  hero.name = &kName;
  spec.AddObject(0, 0, 0, spec.AddTemplate(OneCell(34)), HeroRecord(hero));
  return spec;
}

// A hero of player 0 at (0, 0, 0) carrying artifact 7, a reward box of twelve artifacts at (1, 0, 0) and a
// quest giver asking for artifact 7 (paying 1000 gold) at (0, 1, 0).
MapFileSpec Rewards() {
  static const std::string kName = "Seeker";
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.size = 36;
  h.name = "Rewards";
  h.description = "A box of treasures and a seer who wants one thing.";
  h.slots[0].human = h.slots[0].computer = 1;
  Hero hero;
  hero.owner = 0;
  hero.id = 0;
  hero.name = &kName;
  hero.hasArtifacts = true;
  hero.backpack = {7};
  spec.AddObject(0, 0, 0, spec.AddTemplate(OneCell(34)), HeroRecord(hero));
  EventContent box;
  for (int8_t artifact = 20; artifact < 32; ++artifact) box.artifacts.push_back(artifact);
  spec.AddObject(1, 0, 0, spec.AddTemplate(OneCell(6)), Content(box));
  spec.AddObject(0, 1, 0, spec.AddTemplate(OneCell(83)), Quest(7, 5, MapBytes().U8(6).U32(1000).str()));
  return spec;
}

MapFileSpec LongName() {
  MapFileSpec spec;
  spec.header.name = std::string(75, 'L');
  NoTeamsSlots(spec.header);
  return spec;
}

// The templates of the largest map: obstacles of two shapes, a monster, a resource, an artifact and a
// two-cell object without a record.
std::vector<MapTemplateSpec> LargeTemplates() {
  std::vector<MapTemplateSpec> t;
  MapTemplateSpec rock{"big2x2.def", 0, 0, 124, 0, 0};
  MapTemplateSpec ridge{"big3x2.def", MaskCell(2, 1) | MaskCell(0, 1), 0, 124, 1, 0};
  MapTemplateSpec pond{"flat2x1.def", MaskBlock(2, 1), 0, 124, 2, 1};
  MapTemplateSpec hut{"hut2x1.def", MaskCell(1, 0), MaskCell(0, 0), 4, 0, 0};
  t.push_back(rock);
  t.push_back(ridge);
  t.push_back(pond);
  t.push_back(hut);
  t.push_back(OneCell(54));
  t.push_back(OneCell(79, 6));
  t.push_back(OneCell(5));
  return t;
}

}  // namespace

std::string FixtureDefName(int kind, int subtype) {
  std::string number = std::to_string(kind);
  std::string name = "k" + std::string(3 - std::min<size_t>(3, number.size()), '0') + number;
  if (subtype >= 0) name += "s" + std::to_string(subtype);
  return name + ".def";
}

const std::vector<std::string>& MapFixtureNames() {
  static const std::vector<std::string> kNames = {"allkinds",   "teams",     "grail",    "longname",
                                                  "Borderland", "grass36",   "rewards",  "Amberfield",
                                                  "Eightfold",  "Fourways",  "tutorial"};
  return kNames;
}

bool BuildMapFixture(const std::string& name, MapFileSpec& spec) {
  if (name == "allkinds") {
    spec = AllKinds();
  } else if (name == "teams") {
    spec = TeamsMap();
  } else if (name == "grail") {
    spec = GrailMap();
  } else if (name == "longname") {
    spec = LongName();
  } else if (name == "Borderland") {
    spec = Borderland();
  } else if (name == "grass36") {
    spec = Grass36();
  } else if (name == "rewards") {
    spec = Rewards();
  } else if (name == "Amberfield") {
    spec = Amberfield();
  } else if (name == "Eightfold") {
    spec = Eightfold();
  } else if (name == "Fourways") {
    spec = Fourways();
  } else if (name == "tutorial") {
    spec = Tutorial();
  } else {
    return false;
  }
  return true;
}

MapFileSpec LargestMapSpec() {
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.size = 255;
  h.twoLevels = 1;
  h.name = "The wide world";
  h.description = "The largest map there is, full of objects.";
  NoTeamsSlots(h);
  for (int level = 0; level < 2; ++level) {
    for (int y = 0; y < 255; ++y) {
      for (int x = 0; x < 255; ++x) {
        MapTerrainCell& c = spec.Cell(x, y, level);
        c.terrain = static_cast<int8_t>(level ? 6 : (x / 16 + y / 16) % 8);
        c.picture = static_cast<uint8_t>((x * 7 + y) % 40);
        if (y % 32 == 5) c.road = 1;
      }
    }
  }
  for (const MapTemplateSpec& t : LargeTemplates()) spec.AddTemplate(t);
  static const std::string kMessage = "Take it if you can";
  int n = 0;
  for (int level = 0; level < 2; ++level) {
    for (int y = 2; y < 255; y += 2) {
      for (int x = 2; x < 255; x += 2) {
        uint32_t t = static_cast<uint32_t>(n++ % 7);
        std::string record;
        if (t == 4) record = Monster(static_cast<uint16_t>(10 + n % 50), 4);
        if (t == 5) record = Resource(static_cast<uint32_t>(100 + n % 900));
        if (t == 6) record = n % 5 == 0 ? Artifact(&kMessage) : Artifact();
        spec.AddObject(x, y, level, t, record);
      }
    }
  }
  return spec;
}

std::vector<SampleTemplateShape> SampleTemplateShapes() {
  std::map<std::string, SampleTemplateShape> shapes;
  auto add = [&shapes](const MapTemplateSpec& t, uint8_t width, uint8_t height) {
    shapes[t.def] = SampleTemplateShape{t.def, width, height, t.kind};
  };
  for (const std::string& fixture : MapFixtureNames()) {
    MapFileSpec spec;
    BuildMapFixture(fixture, spec);
    // A town is drawn three cells wide and two high around its gate, the cell it is placed at: a hero in
    // the gate, as a new game puts each kingdom's first hero, leaves the town in sight.
    for (const MapTemplateSpec& t : spec.templates) {
      const bool town = t.kind == 98 || t.kind == 77;
      add(t, town ? 3 : 1, town ? 2 : 1);
    }
  }
  const uint8_t sizes[][2] = {{2, 2}, {3, 2}, {2, 1}, {2, 1}, {1, 1}, {1, 1}, {1, 1}};
  std::vector<MapTemplateSpec> large = LargeTemplates();
  for (size_t i = 0; i < large.size(); ++i) add(large[i], sizes[i][0], sizes[i][1]);
  // The saved games built in code name their own.
  for (const type_map_template& t : FullGameTemplates())
    shapes[t.defName] = SampleTemplateShape{t.defName, t.width, t.height, static_cast<uint32_t>(t.kind)};
  std::vector<SampleTemplateShape> list;
  for (auto& [name, shape] : shapes) list.push_back(shape);
  return list;
}

std::vector<LodFixtureEntry> SampleMaskEntries() {
  std::map<std::string, std::string> masks;
  masks["default.msk"] = BuildMaskEntry(1, 1);
  for (const SampleTemplateShape& t : SampleTemplateShapes()) {
    std::string name = t.def.substr(0, t.def.size() - 3) + "msk";
    masks[name] = BuildMaskEntry(t.width, t.height, MaskBlock(t.width, t.height), 0);
  }
  std::vector<LodFixtureEntry> entries;
  for (auto& [name, bytes] : masks) entries.push_back({name, bytes, 1, false});
  return entries;
}

const std::vector<std::string>& SampleMapFiles() {
  static const std::vector<std::string> kFiles = {"allkinds.z8m",   "teams.z8m",      "grail.z8m",
                                                  "Borderland.z8m", "Amberfield.z8m", "Fourways.z8m",
                                                  "tutorial.tut"};
  return kFiles;
}

bool WriteSampleMaps(const std::string& dataFolder, const std::vector<std::string>& languages,
                     std::string& error) {
  for (const std::string& file : SampleMapFiles()) {
    MapFileSpec spec;
    BuildMapFixture(file.substr(0, file.find('.')), spec);
    std::string bytes = GzipBytes(BuildMapFile(spec));
    for (const std::string& language : languages) {
      fs::path path = fs::path(dataFolder) / "maps" / language / file;
      if (!WriteSampleFile(path.string(), bytes, error)) return false;
    }
  }
  return true;
}
