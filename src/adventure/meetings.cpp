// Meetings of heroes, towns entered, taken or besieged, waiting heroes freed, and the removal of a
// visited object from the map (with its replay record, network message and fade), which most pick-up
// handlers use. Game thread only.
#include "adventure/meetings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/replay.h"
#include "game/town.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "shell/dialoghooks.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/kblinux.h"
#include "shell/maindriver.h"
#include "shell/vorlix.h"

namespace {

// Carries a hero's step onto another hero, a town or a prison from the visit handler table to the
// advManager method that settles it. Allied heroes exchange spells and then trade; hostile ones
// fight, through VisitTown when the other hero stands at a town. VisitTown sorts the town into
// own, allied, undefended or defended before a town screen can open. Removals end in EraseObject,
// which wipes the cell's object data, so callers read the cell first. The pick-up fades run with
// animation and palette cycling frozen through two global flags, whose old values are put back
// afterwards.
constexpr int kSkillPicture = 20;
constexpr int kSkillPictureBase = 56;
constexpr int kSpellPicture = 9;
constexpr int kRowShared = 140;
constexpr int kRowTaught = 141;
constexpr int kRowAnd = 142;
constexpr int kRowTaughtTo = 143;
constexpr int kRowLearned = 148;
constexpr int kRowLearnedFrom = 149;
constexpr int kRowHeroListFull = 103;
constexpr int kRowHeroFreed = 102;
constexpr int kRowHeroGone = 104;
constexpr int kMostHeroes = 8;

bool HasSpellBook(const type_hero& hero) {
  return hero.worn[WORN_SLOT_SPELL_BOOK].id == ARTIFACT_SPELL_BOOK;
}

int SpellLevel(int spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE ? gSpellTable[spell].level : 0;
}
std::string SpellName(int spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE ? gSpellTable[spell].name.c_str() : "";
}

std::string Format(int row, const char* name) {
  std::string text = GeneralText(row);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name ? name : "");
  return text;
}

// "a, b and c".
std::string NameList(const std::vector<int>& spells) {
  std::string text;
  for (size_t i = 0; i < spells.size(); ++i) {
    if (i > 0) text += i + 1 == spells.size() ? std::string(" ") + GeneralText(kRowAnd) + " " : ", ";
    text += SpellName(spells[i]);
  }
  return text;
}

bool HumanOwner(int owner) {
  return gpGame && owner >= 0 && owner < MAX_PLAYERS && gpGame->players[owner].humanSeat;
}

void ShowRowIfAsked(int row, bool ask) {
  if (ask) ShowNormalDialog(AdventureEventText(row), DIALOG_MODE_OK, nullptr, 0);
}

void HeroVisit(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (gpAdvManager) gpAdvManager->VisitHero(hero, cell, position, ask);
}
// The hero and the cell are dropped because VisitTown finds the town by its position and takes the
// selected hero as the visitor, so the visiting hero must be the selected one when this runs.
void TownVisit(type_hero*, type_map_cell*, uint32_t position, bool ask) {
  if (gpAdvManager) gpAdvManager->VisitTown(position, ask);
}
void WaitingHeroVisit(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (gpAdvManager) gpAdvManager->FreeWaitingHero(hero, cell, position, ask);
}

// The town passes to the current player after a win or an empty gate.
void TakeTown(type_game& game, int townIndex, bool testLossAlways) {
  // The old owner is read before SetTownOwner overwrites it, since CheckLoseTown needs to know who
  // lost the town. The garrison slot is emptied first, so a caller that still has to remove the
  // hero in it must do so before this call. With testLossAlways false, victory and loss are tested
  // here only when CheckLoseTown reports a loss.
  type_town& town = game.towns[static_cast<size_t>(townIndex)];
  const int oldOwner = town.owner;
  town.garrisonHero = -1;
  game.SetTownOwner(townIndex, gCurrentPlayerIndex, false, false);
  game.towns[static_cast<size_t>(townIndex)].EnforceSingleCapitol();
  const bool lost = game.loss.CheckLoseTown(oldOwner, game.towns[static_cast<size_t>(townIndex)]);
  if (testLossAlways || lost) CheckVictoryAndLoss(FORCE_NOTHING);
}

}  // namespace

// Both heroes need a spell book and at least one the sharing skill; otherwise nothing changes and
// the result is empty. The heroes are changed even when no report is shown.
SpellExchange ExchangeSpells(type_hero& hero, type_hero& other) {
  SpellExchange result;
  const int visitorLevel = hero.GetSkillLevel(SKILL_SPELL_SHARING);
  const int otherLevel = other.GetSkillLevel(SKILL_SPELL_SHARING);
  const int shared = std::max(visitorLevel, otherLevel);
  if (shared == 0 || !HasSpellBook(hero) || !HasSpellBook(other)) return result;
  // The hero with the higher sharing skill teaches, and the visitor does on a tie. Spells still
  // pass both ways, each hero under his own limit.
  type_hero& teacher = otherLevel > visitorLevel ? other : hero;
  type_hero& pupil = &teacher == &hero ? other : hero;
  // Each limit is the highest spell level that hero can take in. With shared 2, a teacher of
  // Wisdom 1 gets min(3, 3) = 3 and a pupil without Wisdom min(2, 3) = 2, so a level 3 spell can
  // pass to the teacher but not to the pupil.
  result.teacherLimit = std::min(teacher.GetSkillLevel(SKILL_WISDOM) + 2, shared + 1);
  result.pupilLimit = std::min(pupil.GetSkillLevel(SKILL_WISDOM) + 2, shared + 1);
  for (int spell = 0; spell < SPELL_COUNT; ++spell) {
    const int level = SpellLevel(spell);
    if (teacher.learnedSpells[spell] && !pupil.learnedSpells[spell] && level <= result.pupilLimit) {
      pupil.learnedSpells[spell] = 1;
      pupil.availableSpells[spell] = 1;
      result.taught.push_back(spell);
    } else if (pupil.learnedSpells[spell] && !teacher.learnedSpells[spell] && level <= result.teacherLimit) {
      teacher.learnedSpells[spell] = 1;
      teacher.availableSpells[spell] = 1;
      result.learned.push_back(spell);
    }
  }
  auto byLevelThenName = [](int a, int b) {
    if (SpellLevel(a) != SpellLevel(b)) return SpellLevel(a) < SpellLevel(b);
    return SpellName(a) < SpellName(b);
  };
  std::sort(result.taught.begin(), result.taught.end(), byLevelThenName);
  std::sort(result.learned.begin(), result.learned.end(), byLevelThenName);
  // Only a person at this machine reads the report.
  const bool reported = gpCurrentPlayer && gpCurrentPlayer->humanSeat;
  if (!reported || (result.taught.empty() && result.learned.empty())) return result;
  std::string text = Format(kRowShared, teacher.name);
  if (!result.taught.empty()) {
    text += " " + std::string(GeneralText(kRowTaught)) + " " + NameList(result.taught) + " " +
            Format(kRowTaughtTo, pupil.name);
  }
  if (!result.learned.empty()) {
    if (!result.taught.empty()) text += std::string(", ") + GeneralText(kRowAnd);
    text += " " + std::string(GeneralText(kRowLearned)) + " " + NameList(result.learned) + " " +
            Format(kRowLearnedFrom, pupil.name);
  }
  text += ".";
  std::vector<DialogPicture> pictures;
  pictures.push_back(DialogPicture{kSkillPicture, kSkillPictureBase + teacher.GetSkillLevel(SKILL_SPELL_SHARING)});
  // Seven places are shared out: taught spells are sure of 4 and learned ones of 3, and either
  // side may use what the other leaves. With 6 taught and 2 learned, taughtShown is max(4, 5) = 5
  // and learnedShown max(3, 1) = 3, so 5 + 2 = 7 pictures appear.
  const size_t taughtShown = static_cast<size_t>(std::max<int>(4, 7 - static_cast<int>(result.learned.size())));
  const size_t learnedShown = static_cast<size_t>(std::max<int>(3, 7 - static_cast<int>(result.taught.size())));
  for (size_t i = 0; i < result.taught.size() && i < taughtShown; ++i)
    pictures.push_back(DialogPicture{kSpellPicture, result.taught[i]});
  for (size_t i = 0; i < result.learned.size() && i < learnedShown; ++i)
    pictures.push_back(DialogPicture{kSpellPicture, result.learned[i]});
  result.pictures = pictures;
  // One skill picture and at most 4 + 3 spells: the box holds them all.
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, pictures.data(), static_cast<int>(pictures.size()));
  return result;
}

// The handlers look at gpAdvManager at the moment of a visit, so they may be installed before the
// manager exists; a visit without one does nothing.
void InstallMeetingHandlers() {
  gObjectVisitHandlers[OBJECT_KIND_HERO] = HeroVisit;
  gObjectVisitHandlers[OBJECT_KIND_TOWN] = TownVisit;
  gObjectVisitHandlers[OBJECT_KIND_PRISON] = WaitingHeroVisit;
}

// --- Object removal ---------------------------------------------------------------------------------------

void advManager::EraseObject(type_map_cell* cell, uint32_t position, bool record) {
  if (!cell || !gpGame) return;
  type_map& map = gpGame->map;
  const int index = cell->objectIndex;
  if (index < 0 || static_cast<size_t>(index) >= map.objects.size()) return;
  if (record) RecordErase(*cell, position);
  const type_map_object object = map.objects[static_cast<size_t>(index)];
  const type_map_template& t = map.TemplateOf(object);
  // The footprint hangs from the object's anchor, which for most objects is the entry cell itself.
  const int x = object.x, y = object.y, level = object.level;
  for (int r = 0; r < t.height; ++r) {
    for (int c = 0; c < t.width; ++c) {
      // The anchor is the lower right corner of the footprint, so columns run left and rows run
      // up: an object 3 wide and 2 high at (10, 5) covers x 8 to 10 and y 4 to 5. Cells for which
      // the map returns null are skipped.
      type_map_cell* covered = map.GetCell(x - c, y - r, level);
      if (!covered) continue;
      auto& list = covered->covering;
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const type_covering_entry& e) { return e.objectIndex == index; });
      if (it != list.end()) list.erase(it);
      map.EraseObjectAt(*covered);
    }
  }
  // From here the cell no longer tells which hero or record it held, so callers must fetch that
  // before erasing.
  cell->objectData = -1;
  // The guarded cells are worked out anew because the erased object may have been a monster
  // guarding its neighbours.
  gpGame->MarkMonsterGuardedCells();
  // The erasure is sent only during a local turn, so a machine that applies it outside its own
  // turn does not send it round again. The packed position goes low byte first.
  if (gLocalTurn && gNetworkGame) {
    std::vector<uint8_t> payload(4);
    for (int i = 0; i < 4; ++i) payload[static_cast<size_t>(i)] = static_cast<uint8_t>(position >> (8 * i));
    std::vector<uint8_t> message = BuildNetMsg(NET_MSG_ERASE_OBJECT, payload);
    SendNetMsgToAllPeers(message);
  }
  if (open) UpdateAmbientSounds(GetViewCenter(), 0);
}

// Draws the map with the object still on it, erases the object, then plays the fade. The saved
// flag values are put back instead of fixed ones, so a freeze set by the caller stays in force.
// Without a cell the erase is skipped but the fade still plays.
void advManager::RemoveObjectWithFade(type_map_cell* cell, uint32_t position, int fade) {
  const int32_t frozen = gAdvAnimationFrozen;
  const uint8_t cycling = gPaletteCyclingOn;
  gAdvAnimationFrozen = 1;
  gPaletteCyclingOn = 0;
  if (window && gMapShown) {
    RedrawMap(false);
    vorlix_processSystemEvents();
  }
  // Through the map's erase hook (EraseObject once the manager is built) so tools see every removal.
  if (cell && gAdventureHooks.eraseObject) gAdventureHooks.eraseObject(*cell, position, 1);
  PlayPickupFade(fade);
  gAdvAnimationFrozen = frozen;
  gPaletteCyclingOn = cycling;
}

// --- Meetings ---------------------------------------------------------------------------------------------

void advManager::VisitHero(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (!hero || !cell || !gpGame) return;
  PutSelectedHeroOnMap(0);
  type_hero* other = gpGame->GetHero(cell->objectData);
  if (!other || other == hero) {
    LogBadVisitIndex("hero", cell->objectData);
    return;
  }
  const int otherOwner = other->owner >= 0 && other->owner < MAX_PLAYERS ? other->owner : 0;
  if ((ask || HumanOwner(otherOwner)) && gpMouseManager) {
    gpMouseManager->SetCursor(0, 1, false);
    gpMouseManager->ReadPosition();
    gpMouseManager->RedrawCursor(false);
    gpMouseManager->ShowMouseCursor(false);
  }
  if (gpGame->AreAllies(otherOwner, gCurrentPlayerIndex)) {
    ExchangeSpells(*hero, *other);
    if (ask)
      MeetHero(*hero, *other);
    else
      gMapBattleServices.aiHeroMeeting(*hero, *other);
    return;
  }
  // An enemy at a town's entrance is fought through VisitTown, which brings the town's garrison
  // into account; the direct battle below would leave it out.
  if (gpGame->FindTownAt(PositionX(position), PositionY(position), PositionLevel(position)) >= 0) {
    VisitTown(position, ask);
    return;
  }
  BattleFromMap(position, hero, &hero->army, other->owner, nullptr, other, &other->army, -1, true, false);
}

void advManager::MeetHero(type_hero& hero, type_hero& other) {
  // Two heroes of one player need no message. For another person's hero both records go out before
  // the trade screen opens, in their state before any trade.
  if (gNetworkGame && gpCurrentPlayer && gpCurrentPlayer->IsHuman() && HumanOwner(other.owner) &&
      other.owner != hero.owner) {
    std::vector<uint8_t> message = BuildHeroPairMsg(hero, other);
    SendNetMsgToPlayer(message, other.owner);
  }
  gMapBattleServices.runTradeScreen(hero, other);
  if (open && gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
}

std::vector<uint8_t> BuildHeroPairMsg(const type_hero& hero, const type_hero& other) {
  std::vector<uint8_t> payload;
  std::string image;
  hero.WriteImage(image);
  other.WriteImage(image);
  payload.assign(image.begin(), image.end());
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_HERO_PAIR, payload);
  // Nobody has sent it yet: the from-player reads -1 until the sender's fields are filled.
  for (int i = 0; i < 4; ++i) message[static_cast<size_t>(i)] = 0xFF;
  return message;
}

// --- Towns ------------------------------------------------------------------------------------------------

void advManager::VisitTown(uint32_t position, bool ask) {
  if (!gpGame) return;
  type_game& game = *gpGame;
  const int index = game.FindTownAt(PositionX(position), PositionY(position), PositionLevel(position));
  type_hero* visitor = GetSelectedHero();
  if (index < 0 || !visitor) {
    LogBadVisitIndex("town", index);
    return;
  }
  PutSelectedHeroOnMap(0);
  // The town is looked up by index on each use, because battles and changes of owner happen
  // between the uses and an early reference would have to outlive them.
  auto townRef = [&]() -> type_town& { return game.towns[static_cast<size_t>(index)]; };
  bool screen = true;
  bool artifactTest = true;
  if (townRef().owner == gCurrentPlayerIndex) {
    // own town
  } else if (game.AreAllies(townRef().owner, gCurrentPlayerIndex) && townRef().owner >= 0) {
    artifactTest = false;
  } else {
    type_town& town = townRef();
    type_hero* visiting = town.visitingHero >= 0 && town.visitingHero != visitor->id ? game.GetHero(town.visitingHero) : nullptr;
    if (!town.GetGarrisonArmy().HasCreatures() && !visiting) {
      // With no troops and no other hero at the gate the town is open, yet a hero may still be in
      // the garrison slot. He is removed first, because TakeTown empties the slot that names him.
      if (type_hero* garrison = town.garrisonHero >= 0 ? game.GetHero(town.garrisonHero) : nullptr) {
        RemoveDefeatedHero(garrison, -1);
      }
      TakeTown(game, index, true);
      if (window && !gGameOver) {
        DrawRadar(viewOrigin.load(), false, false, false, false);
        UpdateHeroList(-1, 1, 0);
        UpdateTownList(-1, 1, 0);
      }
    } else if (visiting && town.garrisonHero >= 0) {
      // With one hero at the gate and another in the garrison, this battle is against the gate
      // hero alone and is given neither the town nor its army. The visit then ends without
      // TakeTown, so the visitor has to come again to besiege the town.
      BattleFromMap(position, visitor, &visitor->army, visiting->owner, nullptr, visiting, &visiting->army, -1, true,
                    false);
      visitor->LevelUp();
      CheckVictoryAndLoss(FORCE_NOTHING);
      return;
    } else {
      type_hero* defender = nullptr;
      type_army* army = &town.GetGarrisonArmy();
      if (visiting) {
        // The hero at the gate leads the defence: the strongest stacks of his army and the
        // garrison are gathered under him, and his army is the one handed to the battle.
        visiting->army.TakeStrongestFrom(town.garrison);
        defender = visiting;
        army = &visiting->army;
      } else if (town.garrisonHero >= 0) {
        defender = game.GetHero(town.garrisonHero);
      }
      const int winner = BattleFromMap(position, visitor, &visitor->army, town.owner, &town, defender, army, -1,
                                       true, false);
      if (winner == 0) {
        TakeTown(game, index, false);
        if (window && !gGameOver) {
          DrawRadar(viewOrigin.load(), false, false, false, false);
          UpdateHeroList(-1, 1, 0);
          UpdateTownList(-1, 1, 0);
        }
      }
      screen = false;
    }
  }
  if (screen) {
    // Delivering the artifact is tested in the player's own town or one just entered through an
    // open gate, not in an ally's. It comes before the screen, so a met condition ends the visit
    // here.
    if (artifactTest && game.victory.CheckTransportArtifact(visitor, position)) {
      CheckVictoryAndLoss(FORCE_NOTHING);
      return;
    }
    if (ask)
      townRef().OpenTownScreen();
    else
      gMapBattleServices.aiVisitTown(*visitor, townRef());
  }
  townRef().TeachSpells();
  visitor->LevelUp();
  if (game.victory.CheckAccumulateCreatures()) CheckVictoryAndLoss(FORCE_NOTHING);
  if (game.victory.CheckAccumulateResources()) CheckVictoryAndLoss(FORCE_NOTHING);
  CheckVictoryAndLoss(FORCE_NOTHING);
}

// --- Waiting heroes ---------------------------------------------------------------------------------------

void advManager::FreeWaitingHero(type_hero* visitor, type_map_cell* cell, uint32_t position, bool ask) {
  if (!visitor || !cell || !gpGame || !gpCurrentPlayer) return;
  type_game& game = *gpGame;
  type_hero* freed = game.GetHero(cell->objectData);
  if (!freed) {
    LogBadVisitIndex("waiting hero", cell->objectData);
    return;
  }
  // A hero no longer marked as imprisoned cannot be freed a second time, so the object is removed
  // and nobody joins.
  if (game.heroOwners[freed->id] != HERO_IMPRISONED) {
    ShowRowIfAsked(kRowHeroGone, ask);
    RemoveObjectWithFade(cell, position, 1);
    return;
  }
  // A full hero list leaves the object on the map, so the player can come back once there is room.
  if (gpCurrentPlayer->heroCount >= kMostHeroes) {
    ShowRowIfAsked(kRowHeroListFull, ask);
    return;
  }
  ShowRowIfAsked(kRowHeroFreed, ask);
  const int32_t frozen = gAdvAnimationFrozen;
  const uint8_t cycling = gPaletteCyclingOn;
  gAdvAnimationFrozen = 1;
  gPaletteCyclingOn = 0;
  if (window && gMapShown) RedrawMap(false);
  // The hero was fetched above because erasing wipes the cell's data. The erase also has to come
  // before AddToMap, which puts him at this same position.
  EraseObject(cell, position, true);
  const int owner = visitor->owner;
  freed->flags = 0;
  freed->facing = 2;
  cell->flags &= static_cast<uint16_t>(~CELL_ENTRY);
  cell->objectKind = OBJECT_KIND_NONE;
  // Entering play records the hero's appearance, lists it with its owner and tells the other machines.
  if (freed->AddToMap(owner, position, false)) {
    freed->movementOfDay = freed->movementLeft = freed->GetMaxMovementPoints(false);
  }
  PlayPickupFade(1);
  gAdvAnimationFrozen = frozen;
  gPaletteCyclingOn = cycling;
  if (window) UpdateHeroList(-1, 1, 1);
}
