// A test of a game starting from a map: the hero and town rules' test (RulesTest) with the heroes set up
// from the traits (hero h of class h / 8), every class on offer in every faction's taverns, artifacts of
// known classes and costs, creatures of known values and wandering group sizes, the town names of each
// faction ("Town<f>-<n>") and the sample masks for map files. Changes of owner run the game's own rules.
// The rule generator can be scripted: Script(...) gives the next draws.
#pragma once

#include <string>
#include <vector>

#include "support/map_writer.h"
#include "support/rules_fixture.h"
#include "support/table_rows.h"

class NewGameTest : public RulesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds a new game from the map (its file read from the bytes the description gives): StartNewGame's
  // result.
  int Start(const MapFileSpec& spec, int32_t* startingHeroes = nullptr);
  // Reads the map into the game without starting it: the map reader's result.
  int Read(const MapFileSpec& spec);
  // The next draws of the rule generator answer these values.
  static void Script(std::vector<int> values);
  // The scripted draws not taken yet.
  static size_t ScriptLeft();

  // Artifact classes: 0..6 special (1), 7..40 treasure (2), 41..80 minor (4), 81..110 major (8), 111..126
  // relic (16); costs 1000 + 100 x id. Every artifact may be drawn.
  static int ClassOfArtifact(int artifact);

  std::string error_;

 private:
  SheetFixture townNames_;
};
