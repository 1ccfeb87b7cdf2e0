#include "support/game_fixture.h"

#include <ostream>

#include "adventure/advhooks.h"
#include "frontend/frontendhooks.h"
#include "game/gamehooks.h"
#include "game/texttables.h"
#include "net/netmsg.h"
#include "screens/heroscreens.h"
#include "shell/dialoghooks.h"
#include "shell/shellhooks.h"
#include "town/townhooks.h"

HookRecorder gRecorder;

// Prints a call as name(1, 2). The text and the bytes are left out, just as the comparison of two
// calls ignores them, so a test that cares about either must check it itself.
std::ostream& operator<<(std::ostream& out, const RecordedCall& call) {
  out << call.what << "(";
  for (size_t i = 0; i < call.args.size(); ++i) out << (i ? ", " : "") << call.args[i];
  return out << ")";
}

// Returns copies, so calls recorded later don't appear in a list already taken.
std::vector<RecordedCall> HookRecorder::Named(const std::string& what) const {
  std::vector<RecordedCall> named;
  for (const RecordedCall& call : calls) {
    if (call.what == what) named.push_back(call);
  }
  return named;
}

namespace {

// For calls made of numbers alone; text and bytes stay empty. The hooks that carry either build
// their record themselves.
void Record(const char* what, std::vector<int64_t> args) {
  gRecorder.calls.push_back({what, std::move(args), {}, {}});
}

// The lambdas capture nothing and look gRecorder up when they run, so a test can change an answer
// after the set-up and the next call gives the new one.
void InstallRecorders() {
  gGameRuleHooks.heroHasMovementLeft = [](const type_hero& hero) { return hero.movementLeft > 0; };
  gGameRuleHooks.heroMaxMovementPoints = [](const type_hero& hero, bool atSea) {
    Record("heroMaxMovementPoints", {hero.id, atSea});
    return atSea ? gRecorder.seaMovement : gRecorder.landMovement;
  };
  gGameRuleHooks.heroGainExperience = [](type_hero& hero, int32_t amount, bool levelUp, bool message) {
    Record("heroGainExperience", {hero.id, amount, levelUp, message});
    // The experience grows but no level-up follows, whatever levelUp says; the flag is only
    // recorded.
    hero.experience += amount;
    return 0;
  };
  // Records the building the simplest way: it joins the built set, nothing more.
  gGameRuleHooks.townAddBuilding = [](type_town& town, int building) {
    Record("townAddBuilding", {town.id, building});
    town.built |= BuildingBit(building);
    return building;
  };
  gGameRuleHooks.townBuildBuilding = [](type_town& town, int building, bool startWait, bool bonuses) {
    Record("townBuildBuilding", {town.id, building, startWait, bonuses});
    town.built |= BuildingBit(building);
    // Unlike townAddBuilding above, this refreshes the usable set once the new bit is in the built
    // set.
    town.UpdateUsableBuildings();
  };

  gAdventureHooks.selectDefaultHeroOrTown = [](int reselect, int unused, int animate) {
    Record("selectDefaultHeroOrTown", {reselect, unused, animate});
  };
  gAdventureHooks.clearPathShown = [] { Record("clearPathShown", {}); };
  gAdventureHooks.forgetHeldHero = [] { Record("forgetHeldHero", {}); };
  gAdventureHooks.updateHeroList = [](int scroll, int redraw, int update) {
    Record("updateHeroList", {scroll, redraw, update});
  };
  gAdventureHooks.resetTownList = [] { Record("resetTownList", {}); };
  gAdventureHooks.setSelectedHero = [](int hero, int reselect, int flag, int animate) {
    Record("setSelectedHero", {hero, reselect, flag, animate});
  };
  gAdventureHooks.selectedHeroHeld = [] { return gRecorder.selectedHeroHeld; };
  gAdventureHooks.putSelectedHeroOnMap = [](int redraw) { Record("putSelectedHeroOnMap", {redraw}); };
  gAdventureHooks.isHeroMoveVisible = [](const type_hero& hero, int direction) {
    Record("isHeroMoveVisible", {hero.id, direction});
    return gRecorder.heroMoveVisible;
  };
  gAdventureHooks.setHeldHeroRedraw = [] { Record("setHeldHeroRedraw", {}); };
  gAdventureHooks.setHeldHeroFacing = [](int direction) { Record("setHeldHeroFacing", {direction}); };
  // The step and the jump move the hero the way the adventure map does: off its cell and onto the next.
  gAdventureHooks.animateHeroStep = [](type_hero& hero, int direction, int dx, int dy) {
    // gShowThisStep is recorded as the fifth argument, with the value it has at the moment of the
    // step.
    Record("animateHeroStep", {hero.id, direction, dx, dy, gShowThisStep});
    // The hero leaves its old cell before the coordinates change and is put down after; the other
    // order would mix up the cells it covers and restores.
    hero.LiftFromMap();
    hero.x = static_cast<int16_t>(hero.x + dx);
    hero.y = static_cast<int16_t>(hero.y + dy);
    hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
  };
  gAdventureHooks.teleportHero = [](type_hero& hero, uint32_t destination, const char* sound, int noRecord,
                                    int animate, int replaying) {
    // Arguments are numbers, so the sound is recorded only as 1 when one was given and 0 for null.
    Record("teleportHero", {hero.id, destination, sound != nullptr, noRecord, animate, replaying});
    hero.LiftFromMap();
    hero.x = static_cast<int16_t>(PositionX(destination));
    hero.y = static_cast<int16_t>(PositionY(destination));
    hero.level = static_cast<int16_t>(PositionLevel(destination));
    hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
  };
  // Erasing leaves the cell standing for nothing.
  gAdventureHooks.eraseObject = [](type_map_cell& cell, uint32_t position, int record) {
    Record("eraseObject", {position, record});
    cell.objectKind = OBJECT_KIND_NONE;
    cell.objectIndex = -1;
    cell.subtype = -1;
    cell.objectData = 0;
    // Only the entry bit goes; other bits, such as the passable one MakeMap sets, stay as they
    // were.
    cell.flags = static_cast<uint16_t>(cell.flags & ~CELL_ENTRY);
  };
  gAdventureHooks.refreshMapView = [] { Record("refreshMapView", {}); };

  gNetHooks.sessionReady = [] { return gRecorder.sessionReady; };
  gNetHooks.sendMsg = [](const std::vector<uint8_t>& message, int32_t destination) {
    // The arguments hold the destination alone; the message is kept whole in bytes. Every send
    // reports success.
    gRecorder.calls.push_back({"sendMsg", {destination}, {}, message});
    return true;
  };

  gDialogHooks.showNormalDialog = [](const char* text, int mode, const DialogPicture* pictures, int count) {
    // The arguments are the mode, then type and subtype for each picture: two pictures give five
    // numbers.
    RecordedCall call{"showNormalDialog", {mode}, text, {}};
    for (int i = 0; i < count; ++i) {
      call.args.push_back(pictures[i].type);
      call.args.push_back(pictures[i].subtype);
    }
    gRecorder.calls.push_back(call);
  };
  gDialogHooks.showTimedDialog = [](const char* text, int mode, const DialogPicture* pictures, int count,
                                    int32_t delay) {
    // The delay comes second here, so the picture pairs start at index 2 instead of 1.
    RecordedCall call{"showTimedDialog", {mode, delay}, text, {}};
    for (int i = 0; i < count; ++i) {
      call.args.push_back(pictures[i].type);
      call.args.push_back(pictures[i].subtype);
    }
    gRecorder.calls.push_back(call);
  };
  gFrontEndHooks.computeHighScore = [] { return int32_t{100}; };
  gFrontEndHooks.prepareScenarioSetup = [] { Record("prepareScenarioSetup", {}); };
  gHeroScreenHooks.getPuzzleMapCenter = [](uint32_t* position, int player) {
    Record("getPuzzleMapCenter", {player});
    *position = PackPosition(7, 8, 0);
  };
  gTownScreenHooks.runTownScreen = [](type_town& town) { Record("runTownScreen", {town.id}); };
  gShellHooks.generalText = [](int line) -> const char* {
    static std::string text;
    auto given = gRecorder.texts.find(line);
    text = given != gRecorder.texts.end() ? given->second : "<" + std::to_string(line) + ">";
    return text.c_str();
  };
}

}  // namespace

void FillKnownHeroTables() {
  for (int h = 0; h < HERO_TRAITS_COUNT; ++h) {
    type_hero_traits& traits = gHeroTraitsTable[h];
    // The whole record is cleared first, so nothing of the table's earlier contents remains in the
    // fields not set here.
    traits = type_hero_traits{};
    // Hero 17 gets class 2; records from HERO_COUNT upwards get class 0.
    traits.heroClass = h < HERO_COUNT ? h / 8 : 0;
    traits.name.Set(("Hero" + std::to_string(h)).c_str());
  }
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    type_hero_class& heroClass = gHeroClassTable[c];
    heroClass = type_hero_class{};
    // Two neighbouring classes share a faction: 4 and 5 both give 2.
    heroClass.faction = c / 2;
    heroClass.aggression = 1.0f + static_cast<float>(c) / 10.0f;
    heroClass.initialSkills[0] = static_cast<int8_t>(c);
    heroClass.initialSkills[1] = 1;
    heroClass.initialSkills[2] = 2;
    heroClass.initialSkills[3] = 3;
  }
  for (type_hero_specialty& specialty : gHeroSpecialtyTable) {
    specialty.kind = SPECIALTY_CREATURE;
    specialty.subject = 0;
  }
}

void GameTest::SetUp() {
  // The guard comes first because FillKnownHeroTables below overwrites tables it has to put back.
  ruleTables_ = std::make_unique<ScopedRuleTables>();
  ResetGameGlobalsForTests();
  gRecorder = HookRecorder{};
  gShellHooks = ShellHooks{};
  InstallRecorders();
  FillKnownHeroTables();
  game = std::make_unique<type_game>();
  gpGame = game.get();
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
}

void GameTest::TearDown() {
  ClearTextArraysForTests();
  ResetGameGlobalsForTests();
  gShellHooks = ShellHooks{};
  game.reset();
  // Put back last, after the game that was built on the test's tables is gone.
  ruleTables_.reset();
}

void GameTest::MakeMap(int size, bool twoLevels) {
  game->map.Allocate(size, twoLevels);
  for (type_map_cell& cell : game->map.cells) {
    cell.terrainType = 3;
    cell.flags = CELL_PASSABLE;
  }
}

int GameTest::AddTown(int x, int y, int level, int faction, int owner) {
  // The index is the list's length before the town is added: with two towns present the new one is
  // 2.
  int index = static_cast<int>(game->towns.size());
  type_town town;
  town.id = static_cast<uint8_t>(index);
  town.x = static_cast<uint8_t>(x);
  town.y = static_cast<uint8_t>(y);
  town.level = static_cast<uint8_t>(level);
  town.faction = static_cast<int8_t>(faction);
  town.owner = static_cast<int8_t>(owner);
  game->towns.push_back(town);
  type_map_cell* cell = game->map.GetCell(x, y, level);
  // Without a cell at that place the town still joins the lists, but nothing on the map leads to
  // it.
  if (cell) {
    cell->objectKind = OBJECT_KIND_TOWN;
    cell->flags |= CELL_ENTRY;
    cell->objectData = index;
  }
  // A negative owner means no player, so no town list changes.
  if (owner >= 0) {
    type_player& player = game->players[owner];
    player.towns[player.townCount++] = static_cast<int8_t>(index);
  }
  return index;
}

type_hero& GameTest::PlaceHero(int hero, int player, int x, int y, int level) {
  type_hero& record = game->heroes[hero];
  // Set before AddToMap, so that the hero is placed under its own number. The returned reference
  // is the game's own record, and changes through it change the game.
  record.id = hero;
  record.AddToMap(player, PackPosition(x, y, level), true);
  return record;
}

void GameTest::MakeWater(int x, int y, int level) {
  type_map_cell* cell = game->map.GetCell(x, y, level);
  // Only the terrain changes, so the cell keeps its passable flag and any object. A place without
  // a cell is ignored.
  if (cell) cell->terrainType = TERRAIN_WATER;
}
