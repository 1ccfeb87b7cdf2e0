// Redo and Undo of the replay records. What they ask of the adventure map (selection, the held hero, steps
// and jumps, erasing objects, redraws) goes through gAdventureHooks; what they ask of map objects and the
// ownership rules through gGameRuleHooks.
#include <string>

#include "base/format.h"
#include "base/log.h"
#include "game/advhooks.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/replay.h"
#include "shell/dialoghooks.h"

namespace {

constexpr int kPlayerDeathLine = 6;
constexpr int32_t kPlayerDeathCloseDelay = 5000;
constexpr int32_t kPlayerFlagPicture = 10;

// Null while no game exists. The Redo and Undo methods below take a null hero as nothing to replay
// and return before they change anything.
type_hero* HeroOf(int32_t id) {
  return gpGame ? gpGame->GetHero(id) : nullptr;
}

// The visibility word of the cell at a position, or null outside the map.
uint16_t* VisibilityWord(uint32_t position) {
  return gpGame ? VisibilityWordAt(gpGame->map, position) : nullptr;
}

// False for a position outside the map as well as for a cell whose word lacks the viewer's bit.
// With a viewer's bit of 4, a word of 6 counts as seen and a word of 3 does not.
bool SeenByViewer(uint32_t position) {
  const uint16_t* word = VisibilityWord(position);
  return word && (*word & gViewingPlayerBit);
}

// The hooks may be unset, so each is tested before the call; the records then still change the
// game state and only the drawing is left out.
void RefreshMap() {
  if (gAdventureHooks.refreshMapView) gAdventureHooks.refreshMapView();
}

void ForgetHeldHero() {
  if (gAdventureHooks.forgetHeldHero) gAdventureHooks.forgetHeldHero();
}

// Makes the hero the selected one unless the manager already holds it so.
void SelectHero(const type_hero& hero, bool animate) {
  // An unset hook counts as not held, so the hero is then handed to setSelectedHero even if the
  // player's record already names it.
  bool held = gAdventureHooks.selectedHeroHeld && gAdventureHooks.selectedHeroHeld();
  if (gpCurrentPlayer && gpCurrentPlayer->selectedHero == hero.id && held) return;
  if (gAdventureHooks.setSelectedHero) gAdventureHooks.setSelectedHero(hero.id, 1, 0, animate);
}

// Changes only the coordinates, not the map. A record that stands on the map has to be lifted
// first, while it still holds the old coordinates, and put back afterwards.
void MoveTo(type_map_placement& record, uint32_t position) {
  record.x = static_cast<int16_t>(PositionX(position));
  record.y = static_cast<int16_t>(PositionY(position));
  record.level = static_cast<int16_t>(PositionLevel(position));
}

// Puts a hero or a boat on its cell; one without a cell of the map stays off it.
void PutBack(type_map_placement& record, int32_t kind, int32_t data) {
  // PutOnMap is given no position, so the record's own coordinates must be set before this call;
  // they are also what is tested against the map here.
  if (gpGame && gpGame->map.Contains(record.x, record.y, record.level)) record.PutOnMap(kind, data);
}

void SetInBoat(type_hero& hero, bool inBoat) {
  if (inBoat) {
    hero.flags |= HERO_IN_BOAT;
  } else {
    hero.flags &= ~HERO_IN_BOAT;
  }
}

// The hero goes back to where it stood before a step or a jump, facing as it did.
void UndoMove(const type_record_move_hero& record) {
  type_hero* hero = HeroOf(record.hero);
  if (!hero) return;
  // Taken before the lift, so that it tells how the hero stood when the undo began; a hero that
  // was off the map gets its old position back without being put on a cell.
  bool wasOnMap = hero->onMap != 0;
  hero->LiftFromMap();
  hero->facing = record.previousFacing;
  MoveTo(*hero, record.start);
  if (wasOnMap) PutBack(*hero, OBJECT_KIND_HERO, hero->id);
}

}  // namespace

void SwitchToReplayPlayer(int player) {
  VORLIX_ASSERT(gpGame && player >= 0 && player < MAX_PLAYERS);
  // Returning here keeps the selection, so a run of records of one player does not drop and
  // rebuild it at each record.
  if (gpCurrentPlayer && gCurrentPlayerIndex == player) return;
  // The outgoing player's selection is dissolved before the switch. The selected hero is put on
  // the map while selectedHero still names it, and only then is that field cleared; after
  // SetCurrentPlayer, gpCurrentPlayer would no longer be the outgoing player.
  if (gpCurrentPlayer) gpCurrentPlayer->selectedTown = -1;
  if (gAdventureHooks.putSelectedHeroOnMap) gAdventureHooks.putSelectedHeroOnMap(0);
  if (gpCurrentPlayer) gpCurrentPlayer->selectedHero = -1;
  SetCurrentPlayer(player);
}

// --- hero steps and jumps ---

void type_record_move_hero::Redo(bool animate) {
  type_hero* record = HeroOf(hero);
  if (!record) return;
  // The switch comes before the selection because SelectHero compares the hero with the current
  // player's selectedHero. In this method hero is the id kept in the event, and record is the hero
  // it names.
  SwitchToReplayPlayer(player);
  SelectHero(*record, animate);
  record->facing = direction;
  // The visibility question is asked only in an animated replay. Otherwise gShowThisStep is 0 and
  // the step runs without the redraw request.
  if (animate && gAdventureHooks.isHeroMoveVisible && gAdventureHooks.isHeroMoveVisible(*record, direction)) {
    gShowThisStep = 1;
    if (gAdventureHooks.setHeldHeroRedraw) gAdventureHooks.setHeldHeroRedraw();
  } else {
    gShowThisStep = 0;
  }
  if (gAdventureHooks.setHeldHeroFacing) gAdventureHooks.setHeldHeroFacing(direction);
  // The hook is called without animation too, since this method writes no coordinates itself and
  // leaves the step to it. It gets the step as differences: from x 10, y 5 to x 11, y 4 it is 1
  // and -1.
  if (gAdventureHooks.animateHeroStep) {
    gAdventureHooks.animateHeroStep(*record, direction, PositionX(destination) - PositionX(start),
                                    PositionY(destination) - PositionY(start));
  }
}

void type_record_move_hero::Undo() {
  UndoMove(*this);
}

void type_record_teleport::Redo(bool animate) {
  type_hero* record = HeroOf(hero);
  if (!record) return;
  SwitchToReplayPlayer(player);
  // The landing is left to the hook, which gets the destination and the animate flag; neither the
  // position nor the facing is written here.
  if (gAdventureHooks.teleportHero) gAdventureHooks.teleportHero(*record, destination, nullptr, 0, animate, 1);
}

// --- changes of owner ---

int8_t* type_record_claim_mine::OwnerByte() const {
  // Null tells Redo and Undo that the index names no mine of this game, and both then do nothing.
  if (!gpGame || index < 0 || static_cast<size_t>(index) >= gpGame->mines.size()) return nullptr;
  return &gpGame->mines[static_cast<size_t>(index)].owner;
}

// Makes no check of its own: it may be called only after OwnerByte gave a pointer, as Redo does.
uint32_t type_record_claim_mine::Position() const {
  const type_mine& mine = gpGame->mines[static_cast<size_t>(index)];
  return PackPosition(mine.x, mine.y, mine.level);
}

int8_t* type_record_claim_town::OwnerByte() const {
  // The town's list is reached through GetTown here but indexed directly in Position, which
  // therefore also relies on this result being tested first.
  type_town* town = gpGame ? gpGame->GetTown(index) : nullptr;
  return town ? &town->owner : nullptr;
}

uint32_t type_record_claim_town::Position() const {
  return gpGame->towns[static_cast<size_t>(index)].Position();
}

void type_record_claim_mine::Redo(bool animate) {
  if (!OwnerByte()) return;
  // The replayed claim goes through SetMineOwner, told by its last argument that it is a replay,
  // while Undo writes the owner byte directly.
  gpGame->SetMineOwner(index, newOwner, MINE_OWNER_REPLAYED);
  if (animate && SeenByViewer(Position())) RefreshMap();
}

void type_record_claim_mine::Undo() {
  if (int8_t* owner = OwnerByte()) *owner = oldOwner;
}

void type_record_claim_town::Redo(bool animate) {
  int8_t* owner = OwnerByte();
  if (!owner) return;
  *owner = newOwner;
  // The owner changes whether or not anyone sees it; the redraw is spent only when the town's cell
  // is visible to the viewer.
  if (animate && SeenByViewer(Position())) RefreshMap();
}

// --- boats ---

void type_record_hide_boat::Redo(bool animate) {
  type_boat* record = Boat();
  if (!record) return;
  record->heroAboardFlag = newState;
  record->heroAboard = newHero;
  // The coordinates stay as they are when the boat is lifted, which lets Undo put it back on the
  // same cell without a stored position.
  record->LiftFromMap();
  if (animate) RefreshMap();
}

void type_record_hide_boat::Undo() {
  type_boat* record = Boat();
  if (!record) return;
  record->heroAboardFlag = oldState;
  record->heroAboard = oldHero;
  PutBack(*record, OBJECT_KIND_BOAT, boat);
}

void type_record_show_boat::Redo(bool animate) {
  type_boat* record = Boat();
  if (!record) return;
  record->heroAboardFlag = newState;
  // The new position has to be in the record before PutBack, which tests it against the map and
  // puts the boat there.
  MoveTo(*record, newPosition);
  PutBack(*record, OBJECT_KIND_BOAT, boat);
  if (animate && SeenByViewer(newPosition)) RefreshMap();
}

void type_record_show_boat::Undo() {
  type_boat* record = Boat();
  if (!record) return;
  record->heroAboardFlag = oldState;
  // Lifted before the old coordinates return, so that the boat leaves the cell it was shown on. It
  // is not put on the old cell, since this takes back an appearance on the map.
  record->LiftFromMap();
  MoveTo(*record, oldPosition);
}

// --- erased objects ---

void type_record_erase::Redo(bool animate) {
  type_map_cell* cell = gpGame ? gpGame->GetMapCell(position) : nullptr;
  if (!cell) return;
  // The selection moves to a default hero or town before the object is erased, and the selected
  // hero is put on the map only after the erasing and the redraw.
  if (gAdventureHooks.selectDefaultHeroOrTown) gAdventureHooks.selectDefaultHeroOrTown(1, 0, animate);
  if (gAdventureHooks.eraseObject) gAdventureHooks.eraseObject(*cell, position, 0);
  if (animate && SeenByViewer(position)) RefreshMap();
  if (gAdventureHooks.putSelectedHeroOnMap) gAdventureHooks.putSelectedHeroOnMap(animate);
}

void type_record_erase::Undo() {
  type_map_cell* cell = gpGame ? gpGame->GetMapCell(position) : nullptr;
  if (!cell) return;
  // A negative index or one past the object list names nothing to stamp; the cell still gets its
  // data and subtype back.
  if (objectIndex >= 0 && static_cast<size_t>(objectIndex) < gpGame->map.objects.size())
    gpGame->map.StampObject(objectIndex, false);
  // Written after the stamp, so the recorded values are what the cell ends with, whatever stamping
  // put there.
  cell->objectData = static_cast<int32_t>(objectData);
  cell->subtype = static_cast<int16_t>(subtype);
}

// --- heroes leaving and entering the map ---

void type_record_hide_hero::Redo(bool animate) {
  type_hero* record = HeroOf(hero);
  if (!record) return;
  SwitchToReplayPlayer(player);
  if (!offMap) {
    // The hero is selected only if it belonged to the player of the record. When a record of
    // player 2 hides a hero of player 5, the hero is lifted from the map without being selected.
    if (player == oldOwner) SelectHero(*record, animate);
    record->LiftFromMap();
  }
  record->owner = newOwner;
  // The test uses oldOwner because the owner field has already been overwritten. A hero that was
  // already off the map leaves the held hero alone.
  if (gCurrentPlayerIndex == oldOwner && !offMap) ForgetHeldHero();
  if (animate) RefreshMap();
}

void type_record_hide_hero::Undo() {
  type_hero* record = HeroOf(hero);
  if (!record) return;
  record->owner = oldOwner;
  // A hero hidden while off the map was not lifted by Redo, so only its owner is restored.
  if (!offMap) PutBack(*record, OBJECT_KIND_HERO, record->id);
}

void type_record_show_hero::Redo(bool animate) {
  type_hero* record = HeroOf(hero);
  if (!record) return;
  SwitchToReplayPlayer(player);
  MoveTo(*record, newPosition);
  PutBack(*record, OBJECT_KIND_HERO, record->id);
  record->owner = newOwner;
  SetInBoat(*record, newInBoat);
  // Position, owner and boat flag are set in every replay; selection and redraw follow only if the
  // viewer sees the cell of arrival.
  if (animate && SeenByViewer(newPosition)) {
    SelectHero(*record, animate);
    RefreshMap();
  }
}

void type_record_show_hero::Undo() {
  type_hero* record = HeroOf(hero);
  if (!record) return;
  // The lift must precede MoveTo, or it would work with the old position instead of the cell where
  // the hero was shown.
  record->LiftFromMap();
  if (gCurrentPlayerIndex == newOwner) ForgetHeldHero();
  record->owner = oldOwner;
  MoveTo(*record, oldPosition);
  SetInBoat(*record, oldInBoat);
}

// --- a player's death ---

void type_record_player_death::Redo(bool animate) {
  // This record changes no game state, it only shows a message, so a replay without animation has
  // nothing to do.
  if (!animate || !gpGame) return;
  // A number of MAX_PLAYERS or more becomes 0, so the name and the flag are then those of player
  // 0.
  int dead = deadPlayer < MAX_PLAYERS ? deadPlayer : 0;
  std::string text;
  std::string error;
  // The format comes from a text table, so a mismatch with its argument is logged and the dialog
  // skipped.
  if (!FormatChecked(text, GeneralText(kPlayerDeathLine), {gpGame->GetPlayerName(dead)}, &error)) {
    vorlix_logMessage(LOG_PORT, "Player death message: %s\n", error.c_str());
    return;
  }
  DialogPicture flag;
  flag.type = kPlayerFlagPicture;
  flag.subtype = dead;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, &flag, 1, kPlayerDeathCloseDelay);
}

// --- the visibility map ---

void type_record_shroud::Redo(bool animate) {
  bool viewChanged = false;
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    uint16_t* word = VisibilityWord(entry->position);
    if (!word) continue;
    *word = entry->newVisibility;
    // The exclusive or leaves the bits that changed. With old 1 and new 5 it gives 4: a viewer
    // whose bit is 4 needs a redraw, one whose bit is 2 does not. One redraw after the loop serves
    // the whole list.
    viewChanged = viewChanged || ((entry->oldVisibility ^ entry->newVisibility) & gViewingPlayerBit);
  }
  if (animate && viewChanged) RefreshMap();
}

void type_record_shroud::Undo() {
  // Newest entry first, so a cell listed twice ends with its oldest value: for 0 to 1 and then 1
  // to 5, this writes 1 and then 0.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (uint16_t* word = VisibilityWord(entry->position)) *word = entry->oldVisibility;
  }
}
