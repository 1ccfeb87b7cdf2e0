// The elimination of players: the pass after every action that puts out a player left with nothing and
// counts down the days of one left without a town, and what an eliminated player leaves behind.
#include <algorithm>

#include "base/log.h"
#include "game/battleresult.h"
#include "game/game.h"
#include "game/ownermsg.h"
#include "game/victory.h"
#include "game/victorymsg.h"
#include "net/netmsg.h"
#include "net/netsession.h"

namespace {

constexpr int kYouAreOutLine = 96;
constexpr int kPlayerOutLine = 6;
constexpr int kCountdownStartLine = 7;
constexpr int kYouLostLastTownLine = 8;
constexpr int kPlayerLostLastTownLine = 9;
constexpr int32_t kPlayerOutCloseDelay = 5000;
constexpr int32_t kPlayerFlagPicture = 10;
// A countdown of -1 means none is running and 0 means it has run out. CheckPlayerEliminations
// starts, clears and tests the count but doesn't lower it.
constexpr int8_t kCountdownDays = 7;

DialogPicture FlagOf(int player) {
  DialogPicture flag;
  flag.type = kPlayerFlagPicture;
  flag.subtype = player;
  return flag;
}

// Sent as one session packet, the sender fields filled, by the machine that plays the turn only.
void SendPacketFromThisTurn(std::vector<uint8_t>& message) {
  if (!gLocalTurn) return;
  FillNetMsgSender(message);
  SendNetPacket(message, -1);
}

// Shipyards are found by scanning the map because their owner is read from the cell. Mines,
// dwellings and garrisons have lists of their own and are walked by index.
void FreeObjectsOf(type_game& game, int player) {
  for (int level = 0; level < game.map.Levels(); ++level) {
    for (int y = 0; y < static_cast<int>(game.map.size); ++y) {
      for (int x = 0; x < static_cast<int>(game.map.size); ++x) {
        const type_map_cell* cell = game.map.GetCell(x, y, level);
        if (!cell || !cell->IsBaseEntryCell() || cell->GetBaseObjectType() != OBJECT_KIND_SHIPYARD) continue;
        // The low byte of the object data is read as a signed owner, so 0xFF becomes -1 and
        // matches no player.
        if (static_cast<int8_t>(cell->GetBaseObjectData() & 0xFF) == player) {
          game.SetObjectOwner(PackPosition(x, y, level), -1);
        }
      }
    }
  }
  for (size_t m = 0; m < game.mines.size(); ++m) {
    if (game.mines[m].owner != player) continue;
    // The claim is recorded while the mine still holds its old owner; the new owner is stored
    // afterwards.
    game.RecordClaimMine(static_cast<int>(m), -1);
    game.mines[m].owner = -1;
    // This runs once for each freed mine, so a check may see the later mines of the list still in
    // the player's hands.
    if (game.victory.CheckFlagMines()) CheckVictoryAndLoss(FORCE_NOTHING);
  }
  for (size_t d = 0; d < game.dwellings.size(); ++d) {
    if (game.dwellings[d].owner == player) game.SetDwellingOwner(static_cast<int>(d), -1);
  }
  for (size_t g = 0; g < game.garrisons.size(); ++g) {
    if (game.garrisons[g].owner != player) continue;
    if (gNetworkGame) {
      std::vector<uint8_t> message = BuildOwnerChangeMsg(NET_MSG_GARRISON_OWNER, static_cast<int32_t>(g), -1);
      SendPacketFromThisTurn(message);
    }
    game.garrisons[g].owner = -1;
  }
}

}  // namespace

void EliminatePlayer(int player) {
  VORLIX_ASSERT(gpGame && IsPlayerIndex(player));
  type_game& game = *gpGame;
  gBattleRetreated = 0;
  gBattleSurrendered = 0;
  // Set before anything is freed, so the victory check inside FreeObjectsOf already finds the
  // player out.
  game.eliminated[player] = 1;
  FreeObjectsOf(game, player);

  type_player& record = game.players[player];
  // Walks from the last entry down, so that a removal which closes up the list, as
  // RemoveHeroFromList does, can't shift an entry still to be visited.
  for (int i = std::clamp<int>(record.heroCount, 0, PLAYER_MAX_HEROES) - 1; i >= 0; --i) {
    if (type_hero* hero = game.GetHero(record.heroes[i])) hero->RemoveFromGame(false);
  }
  for (int32_t tavernHero : record.tavernHeroes) {
    // Only a hero still marked as waiting in the tavern is released; one whose owner entry says
    // something else keeps it.
    if (tavernHero >= 0 && tavernHero < HERO_COUNT && game.heroOwners[tavernHero] == HERO_IN_TAVERN) {
      game.heroOwners[tavernHero] = HERO_FREE;
    }
  }

  if (!gNetworkGame) return;
  if (game.IsHumanSeat(player)) {
    PassTurnToNextPlayer(player, 0);
  } else {
    std::vector<uint8_t> message = BuildPlayerEliminatedMsg(player);
    SendPacketFromThisTurn(message);
  }
}

// Having a town clears the countdown, having neither town nor hero eliminates at once, and having
// heroes alone starts the countdown or lets it run out.
void CheckPlayerEliminations() {
  if (!gpGame || !gLocalTurn || gStartingNewGame || gGameOver) return;
  type_game& game = *gpGame;
  SoloSeatScope solo;
  const int local = game.GetLocalPlayer();
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (game.eliminated[p]) continue;
    type_player& player = game.players[p];
    const bool heroes = player.heroCount > 0;
    const bool towns = player.townCount > 0;
    if (towns) {
      // A town regained on the last day wipes the count, so a later loss starts again from 7.
      player.townLossCountdown = -1;
      continue;
    }
    const DialogPicture flag = FlagOf(p);
    if (!heroes) {
      EliminatePlayer(p);
      if (p == local) {
        ShowGeneralTextBox(kYouAreOutLine, {});
        gSeatHandBack = 0;
      } else {
        ShowGeneralTextBox(kPlayerOutLine, {game.GetPlayerName(p)}, &flag, 1, kPlayerOutCloseDelay);
      }
      continue;
    }
    // Worked out before EliminatePlayer, which hands on the turn for a human seat in a network
    // game and could change the answer.
    const bool humanAndCurrent = IsHumanPlayer(p) && p == gCurrentPlayerIndex;
    // Only -1 and 0 lead to an action here. With 7 down to 1 left, the pass leaves the player
    // alone.
    if (player.townLossCountdown == -1) {
      player.townLossCountdown = kCountdownDays;
      if (humanAndCurrent) ShowGeneralTextBox(kCountdownStartLine, {game.GetPlayerName(p)}, &flag, 1);
    } else if (player.townLossCountdown == 0) {
      EliminatePlayer(p);
      if (humanAndCurrent) {
        ShowGeneralTextBox(kYouLostLastTownLine, {game.GetPlayerName(p)}, &flag, 1);
        gSeatHandBack = 0;
      } else {
        ShowGeneralTextBox(kPlayerLostLastTownLine, {game.GetPlayerName(p)}, &flag, 1);
      }
    }
  }
  solo.Restore();
}

int CountEnemyPlayersAlive() {
  if (!gpGame) return 0;
  const uint32_t team = gpGame->GetTeamMask(gpGame->GetLocalPlayer());
  int count = 0;
  // The local player's own bit is in the team mask, so the player and all allies drop out. With
  // mask 0b0011, players 0 and 1 are skipped and player 2 counts unless eliminated.
  for (int p = 0; p < MAX_PLAYERS; ++p) count += !gpGame->eliminated[p] && !((team >> p) & 1);
  return count;
}

// Returns false when exactly one member of the team is still in the game and true otherwise, with
// the living members' names joined in player order.
bool FormatTeamNames(int player, std::string& text) {
  VORLIX_ASSERT(gpGame);
  const uint32_t team = gpGame->GetTeamMask(player);
  std::vector<int> alive;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (((team >> p) & 1) && !gpGame->eliminated[p]) alive.push_back(p);
  }
  if (alive.size() == 1) {
    text = gpGame->GetPlayerName(IsPlayerIndex(player) ? player : 0);
    return false;
  }
  text.clear();
  for (size_t i = 0; i < alive.size(); ++i) {
    // Two names give "A & B", three give "A, B, & C".
    if (i > 0) text += alive.size() == 2 ? " & " : (i + 1 == alive.size() ? ", & " : ", ");
    text += gpGame->GetPlayerName(alive[i]);
  }
  return true;
}
