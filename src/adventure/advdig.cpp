// Digging for the grail: the selected hero of the current player digs on its own cell (or a given
// one) with its whole movement of the day and leaves a hole; on the grail's cell, while it is buried,
// the hero takes it.
#include <string>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "shell/dialoghooks.h"
#include "shell/vorlix.h"

int32_t gGrailFinder = -1;

namespace {

constexpr int kTextMoved = 57;
constexpr int kTextFound = 59;
constexpr int kTextNothing = 60;
constexpr int kTextWater = 61;
constexpr int kTextCannotDig = 98;
constexpr int kTextBackpackFull = 248;
// The grail, artifact 2; the hole is the map's kind 124 with the terrain's hole picture.
constexpr int kGrailArtifact = 2;
constexpr char kDigSound[] = "DIGSOUND.82M";
constexpr char kGrailSound[] = "UltimateArtifact.wav";
constexpr int kGrailSoundMs = 10000;
// The terrain themes from which the music starts again after the grail's fanfare.
constexpr int kFirstRestartedTheme = 2;

void Tell(int entry) {
  ShowNormalDialog(GeneralText(entry), DIALOG_MODE_OK, nullptr, 0);
}

}  // namespace

int advManager::DigForUltimateArtifact(int x, int y, int level) {
  type_hero* hero = GetSelectedHero();
  if (!gpGame || !gpCurrentPlayer || !hero) return 1;
  type_player& player = *gpCurrentPlayer;
  const bool human = player.IsHuman();
  // A computer player's refusal only tells its planner that the puzzle's centre is no target.
  auto refuse = [&](int entry) {
    if (human)
      Tell(entry);
    else
      player.puzzleCentre = NO_POSITION;
    return 1;
  };
  if (hero->movementLeft != hero->movementOfDay) return refuse(kTextMoved);
  if (hero->backpackCount >= HERO_BACKPACK_SIZE) return refuse(kTextBackpackFull);
  if (!selectedHeroHeld) SelectDefaultHeroOrTown(1, 0, 1);
  if (x == -1) {
    x = hero->x;
    y = hero->y;
    level = hero->level;
  }
  type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  const bool diggable = cell && cell->CanDig();
  if (!human && !diggable) {
    player.puzzleCentre = NO_POSITION;
    return 1;
  }
  if (cell && cell->terrainType == TERRAIN_WATER) return refuse(kTextWater);
  if (!diggable) return refuse(kTextCannotDig);

  int channel = -1;
  sample* sound = human ? PlaySampleNamed(kDigSound, &channel) : nullptr;
  if (gpGame->AddMapObject(x, y, level, OBJECT_KIND_OBSTACLE, 0, 0) < 0) {
    vorlix_logMessage(3, "advManager: no hole could be dug at (%d, %d, %d)\n", x, y, level);
    if (sound) StopSample(sound, channel);
    return 1;
  }
  if (x == gpGame->grailX && y == gpGame->grailY && level == gpGame->grailLevel && gpGame->grailPlaced) {
    if (human) {
      gGrailFinder = gCurrentPlayerIndex;
      int fanfare = -1;
      sample* found = PlaySampleNamedTimed(kGrailSoundMs, kGrailSound, &fanfare);
      const std::string text = std::string(GeneralText(kTextFound)) + gArtifactTable[kGrailArtifact].name.c_str();
      ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
      ShowNormalDialog(gArtifactTable[kGrailArtifact].description.c_str(), DIALOG_MODE_OK, nullptr, 0);
      if (found) StopSample(found, fanfare);
      if (heroTerrain >= kFirstRestartedTheme) {
        heroTerrain = -1;
        FollowTerrainMusic(hero->x, hero->y, hero->level);
      }
    }
    hero->AddArtifact(type_artifact_slot{kGrailArtifact, -1});
    gpGame->grailPlaced = 0;
  } else if (human) {
    Tell(kTextNothing);
  }
  if (sound) WaitForSample(-1, sound, channel);
  for (int p = 0; p < MAX_PLAYERS; ++p)
    if (!gpGame->eliminated[p]) UpdatePlayerPuzzleCentre(p);
  hero->movementLeft = 0;
  if (window) {
    UpdateBottomView(false, true, true);
    RefreshPathAfterChange();
    UpdateHeroList(-1, 1, 1);
  }
  searchStarted = 0;
  return 1;
}
