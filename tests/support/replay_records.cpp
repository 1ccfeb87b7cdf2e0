/*
 * Builds fixed game, replay and campaign data with known values. The list maker has to run on a
 * game before its records are checked against its lists, since the appended records name boats by
 * index and cells by position on that map. Old and new values within a record differ, so a mix-up
 * between them shows.
 */
#include "support/replay_records.h"

#include "support/game_records.h"

void MakeReplayFixtureLists(type_game& game) {
  game.map.Allocate(36, true);
  game.boats.assign(4, type_boat{});
  // Each boat's index equals its place in the list, 0 to 3; the records below name boats 1 and 3.
  for (size_t i = 0; i < game.boats.size(); ++i) game.boats[i].index = static_cast<uint8_t>(i);
  game.mines.assign(3, type_mine{});
  game.towns.assign(4, type_town{});
}

// Adds after whatever records the game already holds. The players run from 1 to 7 and then 0 to 3
// over the eleven records, so neighbours never share one.
void AppendEveryReplayKind(type_game& game) {
  auto move = std::make_unique<type_record_move_hero>();
  move->player = 1;
  move->hero = 77;
  move->start = PackPosition(4, 5, 1);
  move->previousFacing = 6;
  move->direction = 3;
  move->destination = PackPosition(5, 6, 1);
  game.replayRecords.push_back(std::move(move));

  auto teleport = std::make_unique<type_record_teleport>();
  teleport->player = 2;
  teleport->hero = 12;
  teleport->start = PackPosition(1, 2, 0);
  teleport->direction = 7;
  teleport->destination = PackPosition(30, 31, 1);
  game.replayRecords.push_back(std::move(teleport));

  auto mine = std::make_unique<type_record_claim_mine>(2, 5, -1);
  mine->player = 3;
  game.replayRecords.push_back(std::move(mine));

  auto town = std::make_unique<type_record_claim_town>(3, -1, 6);
  town->player = 4;
  game.replayRecords.push_back(std::move(town));

  auto hide = std::make_unique<type_record_hide_boat>();
  hide->player = 5;
  hide->boat = 1;
  hide->oldState = 0;
  hide->newState = 1;
  hide->oldHero = -1;
  hide->newHero = 100;
  game.replayRecords.push_back(std::move(hide));

  auto show = std::make_unique<type_record_show_boat>();
  show->player = 6;
  show->boat = 3;
  show->oldState = 1;
  show->newState = 0;
  show->oldHero = 99;
  show->newHero = 98;
  show->newPosition = PackPosition(7, 8, 0);
  show->oldPosition = PackPosition(9, 10, 1);
  game.replayRecords.push_back(std::move(show));

  // 513 is 2 * 256 + 1, so a cut to one byte would leave 1, and 0xDEADBEEF has its top bit set, so
  // it does not fit a signed 32-bit number.
  auto erase = std::make_unique<type_record_erase>(PackPosition(11, 12, 1), 513, 0xDEADBEEFu, -2);
  erase->player = 7;
  game.replayRecords.push_back(std::move(erase));

  auto leave = std::make_unique<type_record_hide_hero>();
  leave->player = 0;
  leave->hero = 127;
  leave->newOwner = -1;
  leave->oldOwner = 3;
  leave->offMap = 1;
  game.replayRecords.push_back(std::move(leave));

  auto enter = std::make_unique<type_record_show_hero>();
  enter->player = 1;
  enter->hero = 0;
  enter->newOwner = 2;
  enter->oldOwner = -1;
  enter->newPosition = PackPosition(13, 14, 0);
  // A hero that comes from nowhere has no earlier cell, which goes with the old owner of -1.
  enter->oldPosition = NO_POSITION;
  enter->newInBoat = 1;
  enter->oldInBoat = 0;
  game.replayRecords.push_back(std::move(enter));

  auto death = std::make_unique<type_record_player_death>(4);
  death->player = 2;
  game.replayRecords.push_back(std::move(death));

  auto shroud = std::make_unique<type_record_shroud>();
  shroud->player = 3;
  // The two entries take opposite ends of the map: cell (0, 0) of level 0 and cell (35, 35) of
  // level 1, the last one at a size of 36.
  shroud->entries = {{PackPosition(0, 0, 0), 0x0000, 0x0001}, {PackPosition(35, 35, 1), 0x0100, 0x01FF}};
  game.replayRecords.push_back(std::move(shroud));
}

std::unique_ptr<type_campaign_progress> MakeSampleCampaign() {
  auto campaign = std::make_unique<type_campaign_progress>();
  campaign->currentCampaign = 4;
  campaign->currentScenario = 2;
  campaign->scenarioCount = 3;
  // Scenarios 0 and 1 of campaign 4 are done and 2 is the current one, so only the first two get
  // days and scores.
  campaign->completed[4][0] = campaign->completed[4][1] = 1;
  campaign->daysTaken[4][0] = 41;
  campaign->daysTaken[4][1] = 130;
  campaign->scores[4][0] = 210;
  campaign->scores[4][1] = -5;
  campaign->chosenOption = 1;
  campaign->scenarios[4][2].startBlock = 1;
  campaign->carriedArtifact = 98;
  campaign->carriedArtifactKey = 5;
  type_hero hero = MakeSampleHero();
  hero.onMap = 0;
  campaign->SetCarriedHero(1, 0, hero);
  // Set by hand, and has to agree with the one hero stored for index 1 just above.
  campaign->carriedHeroCount[1] = 1;
  // The cast keeps only eight bits, so the sample hero's id must not exceed 127.
  campaign->placedHeroes[0] = static_cast<int8_t>(hero.id);
  return campaign;
}
