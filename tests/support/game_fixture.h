// A test of the game state: a fresh type_game in gpGame, player 0 current and viewing, a map of the size
// asked for, small known hero tables, and recording hooks for everything the records call back to (the
// later rules, the adventure map, the network sends, the message box, the screens and the front end).
// Every global the game state owns is reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

// One call made through a hook: its name and its arguments.
struct RecordedCall {
  std::string what;
  std::vector<int64_t> args;
  std::string text;            // the message box's text
  std::vector<uint8_t> bytes;  // a network message
  bool operator==(const RecordedCall& other) const { return what == other.what && args == other.args; }
};
std::ostream& operator<<(std::ostream& out, const RecordedCall& call);

// What the recording hooks answer and what they saw.
struct HookRecorder {
  std::vector<RecordedCall> calls;
  int nextTavernHero = 128;     // answer of pickTavernHero
  int32_t landMovement = 1500;  // answers of heroMaxMovementPoints
  int32_t seaMovement = 2500;
  bool sessionReady = false;  // of the network session
  bool selectedHeroHeld = false;  // the adventure manager holds the selected hero
  bool heroMoveVisible = true;    // answer of isHeroMoveVisible
  bool acquireArtifactMet = false;  // answer of checkAcquireArtifact
  // Lines of the general text table; any other line n reads "<n>".
  std::map<int, std::string> texts;
  // The calls of one name, in order.
  std::vector<RecordedCall> Named(const std::string& what) const;
};
extern HookRecorder gRecorder;

class GameTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh map of the size asked for: grass everywhere, passable.
  void MakeMap(int size, bool twoLevels);
  // Appends a town of the faction and owner at (x, y, level) and stamps its entry cell (kind 98, entry
  // flag, data = its index); adds it to its owner's town list. Returns its index.
  int AddTown(int x, int y, int level, int faction, int owner);
  // Puts a hero into play for a player at a position (through AddToMap).
  type_hero& PlaceHero(int hero, int player, int x, int y, int level);
  // Turns a cell into water.
  void MakeWater(int x, int y, int level);

  std::unique_ptr<type_game> game;
};

// Fills the hero traits, class and specialty tables with known values: hero h is named "Hero<h>", of
// class h / 8; classes have initial skills (class, 1, 2, 3) and aggression 1.0 + class / 10; no
// specialties, starting skills or spells. Tests change single records on top.
void FillKnownHeroTables();
