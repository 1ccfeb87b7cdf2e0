// A test of the game state: a fresh type_game in gpGame, player 0 current and viewing, a map of the size
// asked for, small known hero tables, and recording hooks for everything the records call back to (the
// later rules, the adventure map, the network sends, the message box, the screens and the front end).
// Every global the game state owns is reset before and after, and the rule tables (creatures, artifacts,
// spells, hero tables, skills) are put back as the test found them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/replay.h"
#include "support/rule_tables_guard.h"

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
  int32_t landMovement = 1500;  // answers of heroMaxMovementPoints
  int32_t seaMovement = 2500;
  bool sessionReady = false;  // of the network session
  bool selectedHeroHeld = false;  // the adventure manager holds the selected hero
  bool heroMoveVisible = true;    // answer of isHeroMoveVisible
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
  // The record at a place of the replay list as its kind; null (and the test failed) when the list is
  // shorter or the record of another kind.
  template <typename Record>
  const Record* ReplayRecordAt(size_t index) const {
    if (index >= game->replayRecords.size()) {
      ADD_FAILURE() << "the replay list holds " << game->replayRecords.size() << " records";
      return nullptr;
    }
    const Record* record = dynamic_cast<const Record*>(game->replayRecords[index].get());
    if (!record || record->GetType() != Record().GetType()) {
      ADD_FAILURE() << "replay record " << index << " is of type " << game->replayRecords[index]->GetType();
      return nullptr;
    }
    return record;
  }
  template <typename Record>
  const Record* LastReplayRecord() const {
    return ReplayRecordAt<Record>(game->replayRecords.size() - 1);
  }
  // What a hide-hero record says: hero, new owner, old owner, off-map flag, and its player.
  static std::vector<int64_t> HideHeroFields(const type_record_hide_hero* record) {
    if (!record) return {};
    return {record->hero, record->newOwner, record->oldOwner, record->offMap, record->player};
  }

  std::unique_ptr<type_game> game;

 private:
  std::unique_ptr<ScopedRuleTables> ruleTables_;
};

// Bytes written out as numbers 0..255 (-1 for 255).
inline std::vector<uint8_t> ByteList(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// Fills the hero traits, class and specialty tables with known values: hero h is named "Hero<h>", of
// class h / 8; classes have initial skills (class, 1, 2, 3) and aggression 1.0 + class / 10; no
// specialties, starting skills or spells. Tests change single records on top.
void FillKnownHeroTables();
