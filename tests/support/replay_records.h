// Known replay records and campaign records for the tests and the fuzz seeds: a game whose lists the
// records name, one record of every kind with a value of its own in every field, and a campaign record
// with results, a changed scenario rule, a carried artifact and a carried hero.
#pragma once

#include <memory>

#include "game/campaign.h"
#include "game/game.h"
#include "game/replay.h"

// A 36 x 36 map on two levels, four boats, three mines and four towns: what the records below name.
void MakeReplayFixtureLists(type_game& game);
// Appends one record of every kind, in type order, valid against MakeReplayFixtureLists.
void AppendEveryReplayKind(type_game& game);
std::unique_ptr<type_campaign_progress> MakeSampleCampaign();
