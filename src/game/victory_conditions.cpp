// The tests of the scenario's victory and loss conditions against the running game.
#include <algorithm>

#include "game/game.h"
#include "game/victory.h"

namespace {

// Both tables are indexed by the level the condition asks for, 0 to 2: hall level 1 means building
// 12, castle level 2 means building 9.
constexpr int kHallBuildings[3] = {11, 12, 13};
constexpr int kCastleBuildings[3] = {7, 8, 9};
// In this campaign scenario either of two heroes is the one not to lose.
constexpr int kTwoHeroCampaign = 3;
constexpr int kTwoHeroScenario = 2;
constexpr int kTwoHeroFirst = 4;
constexpr int kTwoHeroSecond = 5;

// A current player that is still in the game.
bool CurrentPlayerInGame() {
  return gpGame && gpCurrentPlayer && IsPlayerIndex(gCurrentPlayerIndex) &&
         !gpGame->eliminated[gCurrentPlayerIndex];
}

// The player test of the kinds a computer team meets only when the condition says so.
bool CurrentPlayerMayWin(const type_victory_condition& condition) {
  if (!CurrentPlayerInGame()) return false;
  return CurrentTeamHasHuman() || condition.appliesToComputer;
}

// Returns true so that a test can end in "found && Satisfy(...)": the condition is written only
// when everything before it held. The winner is narrowed to a byte, so -1 is stored as 255 and
// CheckVictoryCondition reads it back as signed.
bool Satisfy(type_victory_condition& condition, int winner) {
  condition.satisfied = 1;
  condition.winner = static_cast<uint8_t>(winner);
  return true;
}

template <typename Visit>
void ForEachHeroOf(const type_player& player, Visit visit) {
  // The count is clamped so that a bad value cannot run past the array, and an entry without a
  // hero record is skipped.
  for (int i = 0; i < std::clamp<int>(player.heroCount, 0, PLAYER_MAX_HEROES); ++i) {
    if (const type_hero* hero = gpGame->GetHero(player.heroes[i])) visit(*hero);
  }
}

template <typename Visit>
void ForEachTownOf(const type_player& player, Visit visit) {
  for (int i = 0; i < std::clamp<int>(player.townCount, 0, PLAYER_MAX_TOWNS); ++i) {
    if (const type_town* town = gpGame->GetTown(player.towns[i])) visit(*town);
  }
}

// Summed in 64 bits, because stacks from many armies added together could exceed the int32 range.
int64_t CountOfKind(const type_army& army, int kind) {
  int64_t count = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (army.kind[slot] == kind) count += army.count[slot];
  }
  return count;
}

// Whether every owned record of a list belongs to the current player's team (true for an empty list).
template <typename Record>
bool AllFlaggedByCurrentTeam(const std::vector<Record>& records) {
  // A record without an owner fails the test, so a single unflagged mine holds the victory back,
  // while a teammate's flag counts like the player's own.
  const int team = gpGame->header.TeamOf(gCurrentPlayerIndex);
  return std::all_of(records.begin(), records.end(), [team](const Record& record) {
    return IsPlayerIndex(record.owner) && gpGame->header.TeamOf(record.owner) == team;
  });
}

}  // namespace

bool CurrentTeamHasHuman() {
  if (!gpGame || !IsPlayerIndex(gCurrentPlayerIndex)) return false;
  return gpGame->TeamHasHuman(gpGame->header.TeamOf(gCurrentPlayerIndex));
}

bool type_victory_condition::CheckAcquireArtifact() {
  if (kind != VICTORY_ACQUIRE_ARTIFACT || !CurrentPlayerMayWin(*this)) return false;
  bool found = false;
  // Only the current player's own heroes are searched; an artifact carried by a teammate's hero
  // does not count.
  ForEachHeroOf(*gpCurrentPlayer,
                [&](const type_hero& hero) { found = found || hero.HasArtifact(artifact); });
  return found && Satisfy(*this, gCurrentPlayerIndex);
}

bool type_victory_condition::CheckAccumulateCreatures() {
  if (kind != VICTORY_ACCUMULATE_CREATURES || !CurrentPlayerMayWin(*this)) return false;
  int64_t total = 0;
  ForEachHeroOf(*gpCurrentPlayer,
                [&](const type_hero& hero) { total += CountOfKind(hero.army, creatureKind); });
  // With a hero in the garrison, that hero's army is counted in place of the town's own garrison
  // slots.
  ForEachTownOf(*gpCurrentPlayer, [&](const type_town& town) {
    const type_hero* guard = gpGame->GetHero(town.garrisonHero);
    total += CountOfKind(guard ? guard->army : town.garrison, creatureKind);
  });
  // With 100 creatures asked for, 60 with heroes and 45 in towns make 105 and meet the condition;
  // exactly 100 would too.
  return total >= creatureCount && Satisfy(*this, gCurrentPlayerIndex);
}

bool type_victory_condition::CheckAccumulateResources() {
  if (kind != VICTORY_ACCUMULATE_RESOURCE || !CurrentPlayerMayWin(*this)) return false;
  // Checked before the value indexes the player's seven resource amounts.
  if (resource < 0 || resource >= 7) return false;
  return gpCurrentPlayer->resources[resource] >= resourceAmount && Satisfy(*this, gCurrentPlayerIndex);
}

bool type_victory_condition::CheckUpgradeTown() {
  // Asks only for a current player still in the game, so a computer team can meet this kind
  // without appliesToComputer.
  if (kind != VICTORY_UPGRADE_TOWN || !CurrentPlayerInGame()) return false;
  const type_town* town = gpGame->GetTown(gpGame->FindTownAt(townX, townY, townLevel));
  if (!town || !IsPlayerIndex(town->owner)) return false;
  // A level above 2 is refused before it can index the table. Hall level 0 with castle level 2
  // needs buildings 11 and 9, both usable.
  if (hallLevel > 2 || !town->Usable(kHallBuildings[hallLevel])) return false;
  if (castleLevel > 2 || !town->Usable(kCastleBuildings[castleLevel])) return false;
  // The win goes to the owner of the town, who need not be the current player.
  return Satisfy(*this, town->owner);
}

bool type_victory_condition::CheckBuildGrail() {
  if (kind != VICTORY_BUILD_GRAIL || !CurrentPlayerInGame()) return false;
  const int team = gpGame->header.TeamOf(gCurrentPlayerIndex);
  // Goes through the whole team in index order, the current player included; the first member with
  // a fitting town is the winner, even if a teammate has the turn.
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (gpGame->header.TeamOf(p) != team) continue;
    int winner = -1;
    ForEachTownOf(gpGame->players[p], [&](const type_town& town) {
      // ForEachTownOf cannot stop early, so the test on winner keeps the first match from being
      // replaced by a later town.
      if (winner < 0 && IsTargetTown(town) && town.Usable(BUILDING_GRAIL)) winner = town.owner;
    });
    if (winner >= 0) return Satisfy(*this, winner);
  }
  return false;
}

bool type_victory_condition::CheckDefeatHero(int winningPlayer, const type_hero* defeated) {
  if (kind != VICTORY_DEFEAT_HERO || !CurrentPlayerInGame()) return false;
  // The winner comes from the caller, since the hero may fall in a fight during somebody else's
  // turn.
  return defeated && defeated->id == targetHero && Satisfy(*this, winningPlayer);
}

bool type_victory_condition::CheckCaptureTown() {
  if (kind != VICTORY_CAPTURE_TOWN || !CurrentPlayerMayWin(*this)) return false;
  const type_town* town = gpGame->GetTown(gpGame->FindTownAt(townX, townY, townLevel));
  return town && Satisfy(*this, town->owner);
}

bool type_victory_condition::CheckDefeatMonster(const type_hero* hero, uint32_t position) {
  if (kind != VICTORY_DEFEAT_MONSTER || !CurrentPlayerInGame() || !hero) return false;
  // The monster is recognised by its place on the map alone, and the win goes to the owner of the
  // hero passed in.
  return PositionsEqual(position, PackPosition(monsterX, monsterY, monsterLevel)) &&
         Satisfy(*this, hero->owner);
}

bool type_victory_condition::CheckFlagDwellings() {
  if (kind != VICTORY_FLAG_DWELLINGS || !CurrentPlayerMayWin(*this)) return false;
  return AllFlaggedByCurrentTeam(gpGame->dwellings) && Satisfy(*this, gCurrentPlayerIndex);
}

bool type_victory_condition::CheckFlagMines() {
  if (kind != VICTORY_FLAG_MINES || !CurrentPlayerMayWin(*this)) return false;
  return AllFlaggedByCurrentTeam(gpGame->mines) && Satisfy(*this, gCurrentPlayerIndex);
}

bool type_victory_condition::CheckTransportArtifact(const type_hero* hero, uint32_t position) {
  if (kind != VICTORY_TRANSPORT_ARTIFACT || !CurrentPlayerMayWin(*this) || !hero) return false;
  // Being at the town is not enough: the hero must carry the artifact at that moment.
  return PositionsEqual(position, TownPosition()) && hero->HasArtifact(artifact) &&
         Satisfy(*this, hero->owner);
}

bool type_victory_condition::IsTargetTown(const type_town& town) const {
  // A condition that names any town accepts every one, and the position is then not compared.
  return NamesAnyTown() || PositionsEqual(town.Position(), TownPosition());
}

bool type_loss_condition::CheckLoseTown(int losingPlayer, const type_town& town) {
  if (kind != LOSS_LOSE_TOWN || !PositionsEqual(town.Position(), TownPosition())) return false;
  satisfied = 1;
  loser = static_cast<uint8_t>(losingPlayer);
  return true;
}

bool type_loss_condition::CheckLoseHero(const type_hero* hero) {
  if (kind != LOSS_LOSE_HERO || !hero || !gpGame) return false;
  const type_campaign_progress& campaign = gpGame->campaign;
  if (gInCampaign && campaign.currentCampaign == kTwoHeroCampaign &&
      campaign.currentScenario == kTwoHeroScenario) {
    if (hero->id != kTwoHeroFirst && hero->id != kTwoHeroSecond) return false;
    // Overwrites the scenario's target with the hero really lost, so that the message of
    // CheckLossCondition names the right one of the two.
    targetHero = hero->id;
  } else if (hero->id != targetHero) {
    return false;
  }
  satisfied = 1;
  return true;
}

bool type_loss_condition::CheckTimeLimit() {
  if (kind != LOSS_TIME_LIMIT || !gpGame) return false;
  // The last day may still be played: with a limit of 30, day 30 passes and day 31 loses.
  if (gpGame->GetDayCount() <= static_cast<int16_t>(dayLimit)) return false;
  satisfied = 1;
  // Recorded for completeness of the condition; CheckLossCondition shows the time limit without
  // looking at the loser.
  loser = static_cast<uint8_t>(gCurrentPlayerIndex);
  return true;
}
