// The messages of changes of owner and of the game's result from arbitrary bytes, read against a small
// game and, when accepted, applied or evaluated as the receiving machine does. The first byte chooses the
// scenario's victory kind, the second its loss kind; the rest is the message. Whatever a reader accepts
// must build again into a message that reads back the same; a hero's teleport (1051) likewise. A victory
// or loss claim that reads is applied, or refused as not borne out by the game here with nothing changed.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "adventure/travel.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/ownermsg.h"
#include "game/victory.h"
#include "game/victorymsg.h"
#include "net/netmsg.h"

namespace {

// The game is made in the same memory for every input (a new allocation of the large record costs more in
// fresh pages than the readers under test do); what the last input left is destroyed first.
type_game* MakeGame(uint8_t victoryKind, uint8_t lossKind) {
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  game->map.Allocate(16, true);
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    game->players[p].heroCount = 1;
    game->players[p].heroes[0] = 100 + p;
    game->heroes[100 + p].id = 100 + p;
    game->heroes[100 + p].owner = static_cast<int8_t>(p);
    game->header.team[p] = static_cast<int8_t>(p % 3);
  }
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  game->players[3].peerId = 0x77;
  game->mines.resize(2);
  game->dwellings.resize(2);
  game->garrisons.resize(1);
  game->towns.resize(1);
  game->towns[0].x = game->towns[0].y = 5;
  type_map_cell* yard = game->map.GetCell(6, 7, 1);
  yard->objectKind = OBJECT_KIND_SHIPYARD;
  yard->flags |= CELL_ENTRY;
  yard->objectData = 0xFF;
  game->victory.kind = victoryKind % 12 == 11 ? CONDITION_NONE : victoryKind % 12;
  game->loss.kind = lossKind % 4 == 3 ? CONDITION_NONE : lossKind % 4;
  SetCurrentPlayer(0);
  return game;
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  type_game* game = MakeGame(data[0], data[1]);
  const std::vector<uint8_t> message(data + 2, data + size);
  std::string error;

  OwnerChangeMsg owner;
  if (ReadOwnerChangeMsg(message, owner, &error)) {
    std::vector<uint8_t> again = BuildOwnerChangeMsg(owner.id, owner.object, owner.newOwner);
    PutU32At(again, 0, 3);
    PutU32At(again, 4, 0x77);
    OwnerChangeMsg reread;
    Check(ReadOwnerChangeMsg(again, reread, nullptr) && reread.id == owner.id &&
          reread.object == owner.object && reread.newOwner == owner.newOwner);
    Check(ApplyOwnerChangeMsg(message, nullptr));
  }

  type_victory_condition victory;
  if (ReadVictoryConditionMsg(message, victory, &error)) {
    std::vector<uint8_t> again = BuildVictoryConditionMsg(static_cast<int8_t>(victory.winner), victory);
    PutU32At(again, 0, 3);
    PutU32At(again, 4, 0x77);
    type_victory_condition reread;
    Check(ReadVictoryConditionMsg(again, reread, nullptr));
    std::vector<uint8_t> first, second;
    WriteVictoryConditionWire(victory, first);
    WriteVictoryConditionWire(reread, second);
    Check(first == second);
    // A claim that the game here does not bear out is refused, and the scenario's condition stays.
    std::vector<uint8_t> before, after;
    WriteVictoryConditionWire(game->victory, before);
    if (!ApplyVictoryConditionMsg(message, &error)) {
      WriteVictoryConditionWire(game->victory, after);
      Check(error.find("not borne out") != std::string::npos && before == after && !gGameOver);
    }
  }

  type_loss_condition loss;
  if (ReadLossConditionMsg(message, loss, &error)) {
    std::vector<uint8_t> before, after;
    WriteLossConditionWire(game->loss, before);
    if (!ApplyLossConditionMsg(message, &error)) {
      WriteLossConditionWire(game->loss, after);
      Check(error.find("not borne out") != std::string::npos && before == after && !gGameOver);
    }
  }

  int hero = -1;
  uint32_t destination = 0;
  if (ReadHeroTeleportMsg(message, hero, destination)) {
    Check(hero >= 0 && hero <= HERO_TELEPORT_MAX_ID && game->map.Contains(destination));
    std::vector<uint8_t> again;
    Check(BuildHeroTeleportMsg(hero, destination, again));
    int rereadHero = -1;
    uint32_t rereadDestination = 0;
    Check(ReadHeroTeleportMsg(again, rereadHero, rereadDestination) && rereadHero == hero &&
          rereadDestination == destination);
  }

  int32_t player = 0;
  if (ReadGameWonMsg(message, player, &error)) Check(player >= 0 && player < MAX_PLAYERS);
  if (ReadPlayerEliminatedMsg(message, player, &error)) Check(player >= 0 && player < MAX_PLAYERS);

  gpGame = nullptr;
  gGameOver = 0;
  gGameResult = 0;
  return 0;
}
