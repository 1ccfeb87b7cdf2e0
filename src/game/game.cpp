/*
 * Holds the global state of the running game and the rules that read it: turn and seat, teams,
 * hero and town lists, puzzle map and campaign result. gpGame points at the one game object; some
 * functions assert that it is set, others answer with a neutral value when it is null. Current
 * player index, pointer and bit describe the same player and are changed together by
 * SetCurrentPlayer. A new game goes through ResetGameState, which resets the players and then the
 * game object. Text, screens and front end are reached through hooks, which are tested before each
 * call because they may be unset.
 */
#include "game/game.h"

#include <algorithm>
#include <cstring>

#include "ai/aihooks.h"
#include "ai/aimove.h"
#include "ai/aisearch.h"
#include "base/log.h"
#include "base/port_config.h"
#include "base/random.h"
#include "base/text_compare.h"
#include "frontend/frontendhooks.h"
#include "game/advhooks.h"
#include "game/battleresult.h"
#include "game/buildings.h"
#include "game/gamehooks.h"
#include "game/replay.h"
#include "game/texttables.h"
#include "game/turn.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "net/turntimer.h"
#include "screens/heroscreens.h"
#include "shell/dialoghooks.h"
#include "shell/shellhooks.h"
#include "town/townhooks.h"

type_game* gpGame = nullptr;

int32_t gCurrentPlayerIndex = 0;
type_player* gpCurrentPlayer = nullptr;
// Always 1 shifted by the index, which is why it starts at 1 for player 0. The viewing player's
// pair below follows the same rule.
uint32_t gCurrentPlayerBit = 1;
int32_t gViewingPlayerIndex = 0;
uint32_t gViewingPlayerBit = 1;
int32_t gLocalPlayerIndex = 0;
int32_t gTurnOwnerIndex = 0;
int32_t gGameType = 0;
int32_t gNetworkGame = 0;
int32_t gInCampaign = 0;
int32_t gHumanPlayerCount = 0;
int32_t gGameOver = 0;
int32_t gStartingNewGame = 0;
int32_t gLocalTurn = 0;
int32_t gMapSizeSet = 0;
int32_t gMapWidth = 0;
int32_t gMapHeight = 0;
std::vector<uint16_t> gVisibilityMap;
int32_t gWeekEventKind = 0;
int32_t gWeekEventIndex = 0;
int32_t gMonthEventKind = 0;
int32_t gMonthEventIndex = 0;
uint32_t gLastSeed = 0;
std::bitset<PUZZLE_PIECES> gPuzzlePieces;
GameRuleHooks gGameRuleHooks{};
const float gDifficultyScoreFactor[DIFFICULTY_LEVELS] = {0.8f, 1.0f, 1.3f, 1.6f, 2.0f};

namespace {

constexpr int kDefaultComputerNameLine = 469;
constexpr int kNewGameNameLine = 12;
constexpr int kLanguageWithFixedName = 6;

void CopyName(char* field, size_t size, const char* text) {
  // Clearing the whole field first removes the rest of a longer old name and guarantees the
  // closing zero, since at most size - 1 characters are copied. A longer text is cut and a null
  // one gives an empty name.
  memset(field, 0, size);
  strncpy(field, text ? text : "", size - 1);
}

void SetSaveName(type_game& game) {
  const char* name =
      vorlix_config.language == kLanguageWithFixedName ? "NEW GAME" : GeneralText(kNewGameNameLine);
  CopyName(game.saveName, sizeof game.saveName, name);
}

bool HeroCanMoveOn(int heroId) {
  type_hero* hero = gpGame ? gpGame->GetHero(heroId) : nullptr;
  if (!hero || hero->asleep) return false;
  // Without the movement hook no hero counts as able to move.
  return gGameRuleHooks.heroHasMovementLeft && gGameRuleHooks.heroHasMovementLeft(*hero);
}

}  // namespace

const char* GeneralText(int line) {
  // A missing hook or line becomes an empty string, so callers can use the result without a null
  // test.
  const char* text = gShellHooks.generalText ? gShellHooks.generalText(line) : nullptr;
  return text ? text : "";
}

std::string FormatGeneralText(int line, std::initializer_list<FormatArg> args) {
  std::string text;
  // The result is dropped here; a caller that has to know whether the arguments fitted the line
  // needs the bool form.
  FormatGeneralText(text, line, args);
  return text;
}

bool FormatGeneralText(std::string& out, int line, std::initializer_list<FormatArg> args) {
  std::string error;
  if (FormatChecked(out, GeneralText(line), args, &error)) return true;
  vorlix_logMessage(LOG_PORT, "genrltxt.txt line %d does not fit its arguments: %s\n", line, error.c_str());
  return false;
}

// --- players ---

void type_player::Reset() {
  // The player's number is left as it is: the type_game constructor sets it to the array index,
  // and GetName needs it to pick a colour name.
  heroCount = 0;
  selectedHero = 0;
  keptByte = 0;
  personality = 0;
  bonusPuzzlePieces = 0;
  puzzleCentre = NO_POSITION;
  townLossCountdown = -1;
  townCount = 0;
  selectedTown = 0;
  tavernHeroes[0] = tavernHeroes[1] = -1;
  // Empty slots hold -1 because 0 is a valid hero and town index.
  for (int32_t& hero : heroes) hero = -1;
  for (int8_t& town : towns) town = -1;
  flagByte = 1;
  ownedObjects.clear();
  for (int32_t& amount : resources) amount = 0;
  for (uint32_t& set : visitedSets) set = 0;
  peerId = 0;
  CopyName(name, sizeof name, GeneralText(kDefaultComputerNameLine));
  humanControlled = 0;
  humanSeat = 0;
  word = 0;
  for (int32_t& amount : income) amount = 0;
  for (double& weight : aiResourceWeights) weight = 0.0;
  aiInt = 0;
  aiFloat = 0.0f;
}

// A placeholder name is replaced on first use by the player's colour name and stored in the
// record. The placeholder is "Player" for a human seat and the default computer name for the
// others, compared without regard to case, so any other name is kept.
const char* type_player::GetName() {
  bool replace = humanSeat ? CompareNoCase(name, "Player") == 0
                           : CompareNoCase(name, GeneralText(kDefaultComputerNameLine)) == 0;
  if (replace && number >= 0 && number < PLAYER_COLOR_NAME_COUNT) {
    CopyName(name, sizeof name, TextOrEmpty(gPlayerColorNames[number]));
  }
  if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

void type_player::MakeComputer() {
  // Puts back the placeholder that GetName recognises, so the seat is next shown under its colour
  // name.
  CopyName(name, sizeof name, GeneralText(kDefaultComputerNameLine));
  peerId = 0;
  humanControlled = 0;
  humanSeat = 0;
}

int type_player::FindHero(int hero) const {
  // -1 marks an empty slot, so it must not be looked up as if it were a hero.
  if (hero == -1) return -1;
  int count = std::clamp<int>(heroCount, 0, PLAYER_MAX_HEROES);
  for (int i = 0; i < count; ++i) {
    if (heroes[i] == hero) return i;
  }
  return -1;
}

// Looks behind the selected hero first, then from the start up to and including the selected one.
// With heroes 4, 9, 12 and 9 selected, the order is 12, 4, 9. If the selected hero isn't in the
// list, FindHero gives -1 and the first loop covers the whole list.
int type_player::FindNextActiveHero() const {
  int count = std::clamp<int>(heroCount, 0, PLAYER_MAX_HEROES);
  int selected = FindHero(selectedHero);
  for (int i = selected + 1; i < count; ++i) {
    if (HeroCanMoveOn(heroes[i])) return heroes[i];
  }
  for (int i = 0; i <= selected && i < count; ++i) {
    if (HeroCanMoveOn(heroes[i])) return heroes[i];
  }
  return -1;
}

// Returns a town id, not a slot. With towns 3 and 7 and 7 selected, (1 + 1) % 2 is slot 0 and the
// answer is 3; a single town follows itself. Without a selection the first town is returned, and a
// selected town missing from the list gives -1.
int type_player::GetNextTown() const {
  int count = std::clamp<int>(townCount, 0, PLAYER_MAX_TOWNS);
  if (count == 0) return -1;
  if (selectedTown == -1) return towns[0];
  for (int i = 0; i < count; ++i) {
    if (towns[i] == selectedTown) return towns[(i + 1) % count];
  }
  return -1;
}

int type_player::CountEquippedArtifact(int artifact) const {
  if (!gpGame) return 0;
  auto wornCopies = [artifact](const type_hero& hero) {
    int copies = 0;
    for (const type_artifact_slot& slot : hero.worn) copies += slot.id == artifact;
    return copies;
  };
  int total = 0;
  for (int i = 0; i < std::clamp<int>(heroCount, 0, PLAYER_MAX_HEROES); ++i) {
    if (const type_hero* hero = gpGame->GetHero(heroes[i])) total += wornCopies(*hero);
  }
  // Garrisoned heroes need a pass of their own because MoveHeroIntoGarrison takes them out of the
  // hero list. Visiting heroes stay in that list and are counted above.
  for (int i = 0; i < std::clamp<int>(townCount, 0, PLAYER_MAX_TOWNS); ++i) {
    const type_town* town = gpGame->GetTown(towns[i]);
    if (!town) continue;
    if (const type_hero* hero = gpGame->GetHero(town->garrisonHero)) total += wornCopies(*hero);
  }
  return total;
}

void type_player::RemoveHeroFromList(int hero) {
  int count = std::clamp<int>(heroCount, 0, PLAYER_MAX_HEROES);
  int at = FindHero(hero);
  if (at < 0) return;
  // Closes the gap so that the used slots stay together at the front: removing 4 from 4, 9, 12
  // leaves 9, 12, -1 and a count of 2.
  for (int i = at; i + 1 < count; ++i) heroes[i] = heroes[i + 1];
  heroes[count - 1] = -1;
  heroCount = static_cast<int8_t>(count - 1);
}

bool type_player::MoveHeroIntoGarrison(type_town& town) {
  VORLIX_ASSERT(gpGame);
  if (town.visitingHero == -1 || town.garrisonHero != -1) return false;
  type_hero* hero = gpGame->GetHero(town.visitingHero);
  // The last point at which the move can be refused. No hero list, town slot or selection has been
  // touched yet, and everything below runs to the end.
  if (!hero || !hero->army.MergeWith(town.garrison)) return false;

  // Recorded before LiftFromMap, while the hero is still on the map.
  RecordHideHero(*hero, hero->owner, false);
  std::vector<uint8_t> payload(4, 0);
  // The hero id travels as four bytes, lowest first: 18 becomes 12 00 00 00 in hex.
  for (int i = 0; i < 4; ++i) payload[i] = static_cast<uint8_t>(static_cast<uint32_t>(hero->id) >> (8 * i));
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_HERO_TO_GARRISON, payload);
  SendGameMessageIfNetwork(message);

  bool wasSelected = selectedHero == hero->id;
  RemoveHeroFromList(hero->id);
  hero->LiftFromMap();
  if (wasSelected) {
    // The hero has left the list, so it can't stay selected. The adventure screen is told only
    // when this player is the one whose turn it is.
    selectedHero = -1;
    if (this == gpCurrentPlayer && gAdventureHooks.forgetHeldHero) gAdventureHooks.forgetHeldHero();
  }
  town.garrisonHero = static_cast<int8_t>(hero->id);
  town.visitingHero = -1;
  return true;
}

// --- the game object ---

type_game::type_game() {
  for (int i = 0; i < MAX_PLAYERS; ++i) players[i].number = static_cast<int8_t>(i);
  memset(static_cast<void*>(&setup), 0, sizeof setup);
  for (int8_t& owner : heroOwners) owner = HERO_FREE;
  BuildImpliedBuildingMasks();
  BuildBuildingRequirementMasks();
  CompleteGrowthBuildingTable();
}

type_game::~type_game() {
  ClearReplayRecords();
}

type_game& type_game::operator=(type_game&&) = default;

// The player records aren't touched here; ResetGameState resets them before calling this.
void type_game::ResetForNewGame() {
  keptValue = 1;
  gWeekEventKind = gWeekEventIndex = gMonthEventKind = gMonthEventIndex = 0;
  cheatUsed = 0;
  SetSaveName(*this);
  memset(eliminated, 0, sizeof eliminated);
  grailX = grailY = -1;
  grailLevel = -1;
  grailRadius = 127;
  grailPlaced = 0;
  grailRefusalShown = 0;
  day = week = month = 1;
  // Only the lowest byte of each word is cleared, so 0x12345678 becomes 0x12345600.
  for (uint32_t& word : perPlayerWords) word &= ~0xFFu;
  obeliskCount = 0;
  if (gAdventureHooks.forgetHeldHero) gAdventureHooks.forgetHeldHero();
  for (int8_t& owner : heroOwners) owner = HERO_FREE;
  for (int h = 0; h < HERO_COUNT; ++h) {
    heroes[h].ClearToZero();
    mapHeroes[h] = type_map_hero{};
    // Must follow ClearToZero, which would otherwise wipe what the traits fill in.
    heroes[h].SetupFromTraits(h);
  }
  memset(obeliskVisits, 0, sizeof obeliskVisits);
  memset(spellDrawn, 0, sizeof spellDrawn);
  memset(cartographerVisits, 0, sizeof cartographerVisits);
  SetSaveName(*this);
}

type_hero* type_game::GetHero(int hero) {
  if (hero < 0 || hero >= HERO_COUNT) return nullptr;
  return &heroes[hero];
}

type_town* type_game::GetTown(int town) {
  if (town < 0 || static_cast<size_t>(town) >= towns.size()) return nullptr;
  return &towns[static_cast<size_t>(town)];
}

int type_game::FindTownAt(int cellX, int cellY, int cellLevel) const {
  for (size_t i = 0; i < towns.size(); ++i) {
    const type_town& town = towns[i];
    if (town.x == cellX && town.y == cellY && town.level == cellLevel) return static_cast<int>(i);
  }
  return -1;
}

bool type_game::AreAllies(int a, int b) const {
  if (!IsPlayerIndex(a) || !IsPlayerIndex(b)) return false;
  // A player counts as an ally of itself.
  return header.team[a] == header.team[b];
}

// The player's own bit is included. With teams 0, 0, 1 for the first three players and none of the
// others in team 0, player 0 gets the mask 3. A bad index gives 0, which matches nobody.
uint32_t type_game::GetTeamMask(int player) const {
  if (!IsPlayerIndex(player)) return 0;
  uint32_t mask = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (header.team[i] == header.team[player]) mask |= 1u << i;
  }
  return mask;
}

bool type_game::TeamHasHuman(int team) const {
  if (team < 0) return false;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (header.team[i] == team && players[i].humanSeat) return true;
  }
  return false;
}

uint8_t type_game::IsHumanSeat(int player) const {
  // An index out of range is answered for player 0, as in GetPlayerName.
  return players[IsPlayerIndex(player) ? player : 0].humanSeat;
}

// In a hot-seat game the local player follows the turn. While a computer moves it is the human
// seat with the highest number, and 0 if there is none.
int type_game::GetLocalPlayer() const {
  if (gGameType != GAME_TYPE_HOT_SEAT) return gLocalPlayerIndex;
  if (IsPlayerIndex(gCurrentPlayerIndex) && players[gCurrentPlayerIndex].humanSeat) return gCurrentPlayerIndex;
  for (int i = MAX_PLAYERS - 1; i >= 0; --i) {
    if (players[i].humanSeat) return i;
  }
  return 0;
}

const char* type_game::GetPlayerName(int player) {
  return players[IsPlayerIndex(player) ? player : 0].GetName();
}

// Reset and MakeComputer store 0 as the peer, so a search for 0 finds the first player without
// one.
int type_game::FindPlayerByPeer(uint32_t peer) const {
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (players[i].peerId == peer) return i;
  }
  return -1;
}

// --- current player and queries ---

void SetCurrentPlayer(int player) {
  VORLIX_ASSERT(gpGame && IsPlayerIndex(player));
  gCurrentPlayerIndex = player;
  gpCurrentPlayer = &gpGame->players[player];
  gCurrentPlayerBit = 1u << player;
}

void SetMapSize(int32_t size) {
  const bool changed = size != gMapWidth || size != gMapHeight;
  gMapWidth = gMapHeight = size;
  gMapSizeSet = 1;
  // The path search's cells follow the map size: the next search allocates them for the new one.
  if (changed && gMapSizeChangedHook) gMapSizeChangedHook();
}

void SetViewingPlayer(int player) {
  VORLIX_ASSERT(IsPlayerIndex(player));
  gViewingPlayerIndex = player;
  gViewingPlayerBit = 1u << player;
}

void ResetGameState() {
  VORLIX_ASSERT(gpGame);
  // Done here because ResetForNewGame leaves the players alone.
  for (type_player& player : gpGame->players) player.Reset();
  gMapSizeSet = 0;
  gGameOver = 0;
  gGameResult = 0;
  gWonByConquest = 0;
  gSharedVictory = 0;
  gpGame->ResetForNewGame();
  if (gFrontEndHooks.prepareScenarioSetup) gFrontEndHooks.prepareScenarioSetup();
  gTurnTimer.start = gTurnTimer.lastTick = gTurnTimer.warning = 0;
  gLocalTurn = 0;
  memset(gpGame->keyMarks, 0, sizeof gpGame->keyMarks);
}

type_hero* GetSelectedHero() {
  if (!gpGame || !gpCurrentPlayer) return nullptr;
  return gpGame->GetHero(gpCurrentPlayer->selectedHero);
}

bool IsVisitedByPlayer(int mark, int player) {
  if (!gpGame || !IsPlayerIndex(player) || mark < 0 || mark >= TEAM_VISIT_MARKS) return false;
  return (gpGame->teamVisitMarks[mark] >> player) & 1;
}

bool IsHumanPlayer(int player) {
  return gpGame && IsPlayerIndex(player) && gpGame->players[player].IsHuman();
}

type_player* GetLocalPlayerRecord() {
  // Needs gpGame to be set, unlike GetSelectedHero, which returns null without it.
  int local = gpGame->GetLocalPlayer();
  return &gpGame->players[IsPlayerIndex(local) ? local : 0];
}

bool IsLastHumanSeat(int player) {
  // Only seats after the given one are looked at; -1 starts the search at player 0.
  for (int i = std::max(player + 1, 0); i < MAX_PLAYERS; ++i) {
    if (gpGame->players[i].humanSeat) return false;
  }
  return true;
}

bool PlayerHasCapitol(const type_player& player) {
  for (int i = 0; i < std::clamp<int>(player.townCount, 0, PLAYER_MAX_TOWNS); ++i) {
    const type_town* town = gpGame->GetTown(player.towns[i]);
    if (town && town->HasCapitol()) return true;
  }
  return false;
}

bool CurrentPlayerHasActiveHero() {
  return gpCurrentPlayer && gpCurrentPlayer->FindNextActiveHero() != -1;
}

int CountObelisksVisited(int player) {
  if (!IsPlayerIndex(player)) return 0;
  int count = 0;
  // Each obelisk has one byte, with bit n set once player n has visited it.
  for (uint8_t visits : gpGame->obeliskVisits) count += (visits >> player) & 1;
  return count;
}

int CountThievesGuildTowns(int player) {
  if (!IsPlayerIndex(player)) return 0;
  const type_player& record = gpGame->players[player];
  int count = 0;
  for (int i = 0; i < std::clamp<int>(record.townCount, 0, PLAYER_MAX_TOWNS); ++i) {
    const type_town* town = gpGame->GetTown(record.towns[i]);
    // Building 5 counts in any town, building 22 only in faction 0. A town with both still counts
    // once.
    if (town && (town->Built(5) || (town->faction == 0 && town->Built(22)))) ++count;
  }
  return count;
}

uint32_t PuzzleMapCentre() {
  int x = gpGame->grailX - 9;
  int y = gpGame->grailY - 8;
  int level = gpGame->grailLevel;
  // The seed comes from the grail's position alone, so the same grail gives the same centre on
  // every call. Position (10, 20) gives 678430 + 1638020 + 79451 = 2395901.
  gLastSeed = static_cast<uint32_t>(gpGame->grailX) * 67843u +
              static_cast<uint32_t>(gpGame->grailY) * 81901u + 79451u;
  SRand(gLastSeed);
  // x takes the first draw and y the second; swapping them would move the centre. A grail at x =
  // 40 starts from 31 and ends between 29 and 33.
  x += Rand() % 5 - 2;
  y += Rand() % 5 - 2;
  return PackPosition(x, y, level);
}

void UpdatePlayerPuzzleCentre(int player) {
  VORLIX_ASSERT(gpGame && IsPlayerIndex(player));
  GetPuzzleMapCenter(&gpGame->players[player].puzzleCentre, player);
}

// Works out how many pieces the player has earned and, unless only the count is wanted, marks
// which ones in gPuzzlePieces.
int ComputePuzzlePieces(int player, bool countOnly) {
  VORLIX_ASSERT(gpGame && IsPlayerIndex(player));
  int visited = CountObelisksVisited(player);
  int obelisks = gpGame->obeliskCount;
  // Leaves before the division below, which needs at least one obelisk.
  if (obelisks == 0) return 0;
  int earned = PUZZLE_PIECES;
  if (visited != obelisks) {
    float f = static_cast<float>(visited) / static_cast<float>(obelisks);
    // Pieces grow slowly at first and faster towards the end. With 2 of 4 obelisks visited, f is
    // 0.5 and the factor (0.25 + 0.5) * 0.5 = 0.375, so the player earns 0.375 * (PUZZLE_PIECES -
    // 4) + 2, rounded down.
    earned = static_cast<int>((f * f + f) * 0.5f * static_cast<float>(PUZZLE_PIECES - obelisks) +
                              static_cast<float>(visited));
  }
  int pieces = std::min(earned + gpGame->players[player].bonusPuzzlePieces, PUZZLE_PIECES);
  // A count-only call ends before the shared piece set and the random generator are touched.
  if (countOnly) return pieces;

  gPuzzlePieces.reset();
  if (pieces >= PUZZLE_PIECES) {
    gPuzzlePieces.set();
    return pieces;
  }
  // The seed depends only on the player, and the draws don't depend on the count. A player with
  // more pieces therefore sees the same ones as before plus new ones; nothing already uncovered is
  // covered again.
  gLastSeed = static_cast<uint32_t>(player) * 424909u + 423869u;
  SRand(gLastSeed);
  int left = PUZZLE_PIECES - 1;
  for (int placed = 0; placed < pieces; ++placed, --left) {
    // The walk starts at piece 0 and jumps 1 to 5 ahead while it stands on a drawn piece. The
    // first piece is thus always 0, and the second draw begins by jumping to one of 1 to 5.
    int s = 0;
    while (s < PUZZLE_PIECES - 1 && gPuzzlePieces.test(static_cast<size_t>(s))) s += Rand() % 5 + 1;
    if (s >= PUZZLE_PIECES - 1) {
      // The walk ran off the end, so the r-th piece still covered is taken instead. r is at most
      // left, one less than the number still covered, so the last piece is never drawn here; it
      // appears only when the whole set is complete.
      int r = left <= 1 ? 1 : Rand() % left + 1;
      for (s = 0; s < PUZZLE_PIECES; ++s) {
        if (!gPuzzlePieces.test(static_cast<size_t>(s)) && --r == 0) break;
      }
    }
    // Fewer pieces are drawn for (left) than remain covered, so the walk always ends on one.
    VORLIX_ASSERT(s < PUZZLE_PIECES);
    gPuzzlePieces.set(static_cast<size_t>(s));
  }
  return pieces;
}

void RecordCampaignScenarioResult() {
  VORLIX_ASSERT(gpGame);
  type_campaign_progress& campaign = gpGame->campaign;
  int c = campaign.currentCampaign;
  int s = campaign.currentScenario;
  if (c < 0 || c >= CAMPAIGN_COUNT || s < 0 || s >= CAMPAIGN_SCENARIOS) return;
  campaign.daysTaken[c][s] = static_cast<int16_t>(gpGame->GetDayCount());
  campaign.completed[c][s] = 1;
  int difficulty = gpGame->setup.difficulty;
  // A difficulty past the end of the table leaves the score unscaled. At difficulty 4 the factor
  // is 2.0, so 300 points are stored as 600.
  float factor = difficulty < DIFFICULTY_LEVELS ? gDifficultyScoreFactor[difficulty] : 1.0f;
  int32_t points = gFrontEndHooks.computeHighScore ? gFrontEndHooks.computeHighScore() : 0;
  campaign.scores[c][s] = static_cast<int16_t>(static_cast<float>(points) * factor);
}

void ResetGameGlobalsForTests() {
  // The pointer is only cleared; the game object itself isn't deleted and remains with whoever
  // created it.
  gpGame = nullptr;
  gCurrentPlayerIndex = 0;
  gpCurrentPlayer = nullptr;
  gCurrentPlayerBit = 1;
  gViewingPlayerIndex = 0;
  gViewingPlayerBit = 1;
  gLocalPlayerIndex = 0;
  gTurnOwnerIndex = 0;
  gGameType = 0;
  gNetworkGame = 0;
  gInCampaign = 0;
  gHumanPlayerCount = 0;
  gGameOver = 0;
  gGameResult = 0;
  gWonByConquest = 0;
  gSharedVictory = 0;
  gSeatHandBack = 0;
  gSeatHandBackPlayer = 0;
  gReplayRunning = false;
  gStartingNewGame = 0;
  gLocalTurn = 0;
  gMapSizeSet = 0;
  gMapWidth = gMapHeight = 0;
  gVisibilityMap.clear();
  memset(gNewGameMapName, 0, sizeof gNewGameMapName);
  for (int32_t& hero : gPresetRandomHeroes) hero = -1;
  for (int32_t& bonus : gStartingBonusChoice) bonus = 3;
  gWeekEventKind = gWeekEventIndex = gMonthEventKind = gMonthEventIndex = 0;
  gLastSeed = 0;
  gPuzzlePieces.reset();
  gGameRuleHooks = GameRuleHooks{};
  gTurnTimer = TurnTimer{};
  gBattleRetreated = gBattleSurrendered = 0;
  gAIMoving = 0;
  gAIHooks = AIHooks{};
  gAISearchHooks = AISearchHooks{};
  gDialogHooks = DialogHooks{};
  gFrontEndHooks = FrontEndHooks{};
  gHeroScreenHooks = HeroScreenHooks{};
  gTownScreenHooks = TownScreenHooks{};
  gTownScreenActive = 0;
  ResetAdventureHooksForTests();
  ResetNetHooksForTests();
  ResetTurnGlobalsForTests();
}

void type_game::MarkCheatUsed() {
  cheatUsed = 1;
  // The campaign keeps its own mark because ResetForNewGame clears cheatUsed but leaves the
  // campaign's progress alone.
  if (gInCampaign) campaign.cheated = 1;
}
