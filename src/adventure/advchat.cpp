/*
 * Handles a finished line of the adventure map's chat: cheat codes first, then the solo-play word,
 * then sending. SendText scrambles the text, MatchCheatCode turns it into a number and
 * ApplyCheatCode acts on the current player, its selected hero or a global switch. When a cheat
 * other than the palette switch succeeds, a stock message replaces the text, so the later steps
 * see that message and not what was typed. Network and hot-seat games skip the cheat step only.
 */
#include "adventure/advchat.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/resourcedisplay.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/victory.h"
#include "render/resourcemanager.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"

int32_t gSoloPlayer = -1;
uint8_t gTownBuildAllFlag = 0;

namespace {

constexpr size_t kScrambleLimit = 199;
// Letter n of the alphabet becomes this table's letter n.
constexpr char kSubstitution[27] = "qwertyuiopasdfghjklzxcvbnm";
// The cheat codes, scrambled, in the order of their effects (code n at index n - 1).
constexpr const char* kScrambledCodes[CHEAT_CODE_COUNT] = {
    "qkrtfzstuogf",  "qkrtfzrkqugfl", "qkrtfzktsoel", "qkrtfzvolrgd",   "qkrtfzygkzxft",
    "qkrtfzlzkort",  "qkrtfzcqsgxk",  "qkrtfzhxmmst", "qkrtfzlouiz",    "qkrtfzzktqlxkn",
    "qkrtfzcoezgkn", "qkrtfzrtytqz",  "qkrtfzqkeqfq", "qkrtfzwxosrtk", "qkrtfzegsgxkl"};

// The values follow the order of kScrambledCodes, so an entry added or moved in one must change in
// the other. Counting starts at 1 because MatchCheatCode answers 0 for no match.
enum CheatCode : int {
  kCheatLegion = 1,
  kCheatDragons,
  kCheatRelics,
  kCheatLevel,
  kCheatLuck,
  kCheatMovement,
  kCheatMorale,
  kCheatPuzzle,
  kCheatRevealMap,
  kCheatResources,
  kCheatWin,
  kCheatLose,
  kCheatSpells,
  kCheatBuildAll,
  kCheatPalette,
};

constexpr int kRevealRadius = 200;
constexpr int kPuzzleComplete = 48;
constexpr int kSpellPointsGranted = 999;
constexpr int kSpellBookArtifact = 0;
constexpr int kGrantedArtifacts[3] = {5, 4, 6};

void RefreshPanel() {
  if (gpAdvManager && gpAdvManager->window) gpAdvManager->UpdateBottomView(false, true, true);
}

void RedrawWholeScreen() {
  if (gpAdvManager && gpAdvManager->window) gpAdvManager->RedrawAdventureScreen(true);
}

// A negative kind marks an empty slot. Occupied slots keep their stacks, so a hero with two empty
// slots gains two stacks and a full army gains none.
void FillEmptySlots(type_hero& hero, int kind, int32_t count) {
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (hero.army.kind[slot] >= 0) continue;
    hero.army.kind[slot] = kind;
    hero.army.count[slot] = count;
  }
  RefreshPanel();
}

// The sum is formed in 64 bits because signed 32-bit overflow is undefined. 2147483600 plus 100
// stops at 2147483647; only the upper end is clamped, which suits the positive amounts added here.
int32_t SaturatingAdd(int32_t amount, int32_t more) {
  const int64_t sum = static_cast<int64_t>(amount) + more;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// These are the codes whose cases use the hero without testing it, so a new case that does the
// same must be listed here.
bool NeedsHero(int code) {
  switch (code) {
    case kCheatLegion:
    case kCheatDragons:
    case kCheatRelics:
    case kCheatLevel:
    case kCheatLuck:
    case kCheatMovement:
    case kCheatMorale:
    case kCheatSpells:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ScrambleLetters(const char* text) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i] && i < kScrambleLimit; ++i) {
    // The character functions of the C library accept no negative values other than EOF, hence the
    // unsigned type.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Both cases share a table entry: 'B' and 'b' give index 1 and so 'w', which makes the codes
    // independent of case.
    if (std::isalpha(c))
      out.push_back(kSubstitution[std::tolower(c) - 'a']);
    else
      out.push_back(static_cast<char>(c));
  }
  return out;
}

int MatchCheatCode(const std::string& scrambled) {
  for (int i = 0; i < CHEAT_CODE_COUNT; ++i)
    if (scrambled == kScrambledCodes[i]) return i + 1;
  return 0;
}

bool ApplyCheatCode(int code) {
  // The refusals come before the switch, so false means that nothing was changed. True means that
  // the case ran, even if a full army left it nothing to add.
  if (!gpGame || !gpCurrentPlayer || code < 1 || code > CHEAT_CODE_COUNT) return false;
  type_hero* hero = GetSelectedHero();
  if (NeedsHero(code) && !hero) return false;
  type_player& player = *gpCurrentPlayer;
  switch (code) {
    case kCheatLegion:
      FillEmptySlots(*hero, 13, 5);
      break;
    case kCheatDragons:
      FillEmptySlots(*hero, 66, 10);
      break;
    case kCheatRelics:
      for (int artifact : kGrantedArtifacts)
        if (!hero->HasArtifact(artifact)) hero->AddArtifact(type_artifact_slot{artifact, -1});
      break;
    case kCheatLevel: {
      // The gain is the whole width of the current level, not the distance left to the next one.
      // If the two thresholds were 1000 and 1600, a hero with 1200 would be given 600.
      const int64_t gain = GetExperienceForLevel(hero->heroLevel + 1) - GetExperienceForLevel(hero->heroLevel);
      hero->GainExperience(static_cast<int32_t>(std::min<int64_t>(gain, std::numeric_limits<int32_t>::max())), true,
                           true);
      break;
    }
    case kCheatLuck:
      hero->flags |= HERO_MAX_LUCK;
      RefreshPanel();
      break;
    case kCheatMovement:
      hero->flags |= HERO_UNLIMITED_MOVEMENT;
      // Setting both values makes a hero that has already walked count as unmoved, which digging,
      // for one, demands.
      hero->movementOfDay = hero->movementLeft = hero->GetMaxMovementPoints((hero->flags & HERO_IN_BOAT) != 0);
      break;
    case kCheatMorale:
      hero->flags |= HERO_MAX_MORALE;
      RefreshPanel();
      break;
    case kCheatPuzzle:
      player.bonusPuzzlePieces = kPuzzleComplete;
      if (gAdvCommandServices.puzzleMap) gAdvCommandServices.puzzleMap();
      break;
    case kCheatRevealMap:
      for (int level = 0; level < gpGame->map.Levels(); ++level)
        gpGame->RevealCircle(0, 0, level, gCurrentPlayerIndex, kRevealRadius, false);
      if (hero && gpAdvManager) gpAdvManager->searchStarted = 0;
      RedrawWholeScreen();
      break;
    case kCheatResources:
      for (int r = 0; r < 6; ++r) player.resources[r] = SaturatingAdd(player.resources[r], 100);
      player.resources[6] = SaturatingAdd(player.resources[6], 100000);
      if (gpAdvManager && gpAdvManager->window && gpAdvManager->window->resourceBar)
        gpAdvManager->window->resourceBar->Update(true, true);
      break;
    case kCheatWin:
      CheckVictoryAndLoss(FORCE_WIN);
      break;
    case kCheatLose:
      CheckVictoryAndLoss(FORCE_LOSS);
      break;
    case kCheatSpells:
      // The points are assigned, not added, so a hero with more than 999 drops to 999.
      hero->spellPoints = kSpellPointsGranted;
      if (!hero->HasArtifact(kSpellBookArtifact)) hero->AddArtifact(type_artifact_slot{kSpellBookArtifact, -1});
      std::fill(std::begin(hero->learnedSpells), std::end(hero->learnedSpells), uint8_t{1});
      std::fill(std::begin(hero->availableSpells), std::end(hero->availableSpells), uint8_t{1});
      RefreshPanel();
      break;
    case kCheatBuildAll:
      // Typing the code a second time switches the flag off again, and that too is reported as a
      // success.
      gTownBuildAllFlag = gTownBuildAllFlag ? 0 : 1;
      break;
    case kCheatPalette:
      gColourBoost = !gColourBoost;
      if (gColourBoost)
        ResourceManager::RebuildWithAdjustedPalettes();
      else
        ResourceManager::RebuildForPixelFormat();
      RedrawWholeScreen();
      break;
    default:
      return false;
  }
  return true;
}

void SetSoloPlayPreferences(Preferences& prefs) {
  std::fill(std::begin(prefs.autoCombat), std::end(prefs.autoCombat), 1);
  prefs.battleSpeed = 2;
  prefs.otherMoveSpeed = 4;
  prefs.ownMoveSpeed = 4;
}

CAdventurMapChatEdit::CAdventurMapChatEdit(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id)
    : CGameChatEdit(x, y, width, height, ADV_CHAT_MAX_CHARS + 1, "", "smalfont.fnt", 1, 0, "AdRollvr.pcx", 0, id, 0,
                    0, 0, 0, false) {
  // The closed line shares its place with the status line, so it must neither be drawn nor take
  // the mouse.
  flags = static_cast<uint16_t>(flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
}

void CAdventurMapChatEdit::SendText(const char* line, int32_t target) {
  std::string text = line ? line : "";
  if (!gNetworkGame && gGameType != GAME_TYPE_HOT_SEAT) {
    const int code = MatchCheatCode(ScrambleLetters(text.c_str()));
    // The palette switch is no cheat: it marks nothing and its text goes out as typed.
    if (code != 0 && ApplyCheatCode(code) && code != kCheatPalette) {
      vorlix_logMessage(3, "vorlix_cheating\n");
      unlock_achievement(CHEAT_ACHIEVEMENT);
      text = GeneralText(CHEAT_REPLACEMENT_TEXT);
      if (gpGame) gpGame->MarkCheatUsed();
    }
  }
  // This comparison is exact and respects case, unlike that of the codes. The word itself still
  // goes out as chat below.
  if (text == SOLO_PLAY_WORD) {
    if (!gNetworkGame) gViewingPlayerBit = 0xFF;
    gSoloPlay = 1;
    gSoloPlayer = gpGame ? gpGame->GetLocalPlayer() : gLocalPlayerIndex;
    SetSoloPlayPreferences(gPrefs);
  }
  // An empty line, or a null one, sends nothing but still closes the chat.
  if (!text.empty()) SubmitChatText(text.c_str(), target);
  Close();
}
