/*
 * Works out what each player row of the options page shows and what this machine may change there,
 * then carries out the clicks and draws the row. The rules are SetupRows methods that own nothing:
 * TSingleSelectionWindow::Rows() builds a new view over the lobby roster and the game's header and
 * set-up for each operation. The window's methods change a roster entry through that view, rebuild
 * the hero lists, settle clashes over heroes where needed and redraw. A hero choice is an index
 * into the entry's own list, so it is reset to -1 whenever the slot or town behind the list
 * changes.
 */
#include "frontend/setuprows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/lobby.h"
#include "frontend/selectionwindow.h"
#include "game/game.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/eventmessage.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "shell/button.h"
#include "shell/keycodes.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

namespace {

// Indexed by slot to build the panel's file name: slot 0 gives "adoprpnl.pcx". Eight letters and
// the terminator fill the nine places.
constexpr const char kColourLetters[9] = "rbygopts";
constexpr int kFirstTownName = 23;
constexpr int32_t kKeyTab = 9;
// The pictures of a random town, of a random hero the player may choose, and of a slot without a hero.
constexpr const char* kRandomTownPicture = "hpsrand0.pcx";
constexpr const char* kRandomHeroPicture = "hpsrand1.pcx";
constexpr const char* kNoHeroPicture = "hpsrand6.pcx";
// The bonus pictures: the artifact, the gold and the random one (a resource shows its town's frame).
constexpr int32_t kArtifactFrame = 9, kGoldFrame = 8, kRandomBonusFrame = 10;
// The row's part of the screen that an update pushes.
constexpr int32_t kRowCopyX = 13, kRowCopyWidth = 382, kRowCopyHeight = 54, kRowCopyAbove = 3;

// A missing text becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string Text(int line) {
  const char* text = GeneralText(line);
  return text ? text : "";
}


bool ValidSlot(int32_t slot) {
  return slot >= 0 && slot < MAX_PLAYERS;
}

// Mask 0x0C (bits 2 and 3) gives 2. An empty mask gives 0, the same answer as a mask with bit 0
// set.
int32_t LowestBit(uint8_t mask) {
  for (int32_t t = 0; t < 8; ++t)
    if ((mask >> t) & 1) return t;
  return 0;
}

}  // namespace

// ---- the rules ----

type_lobby_player* SetupRows::FindPlayerBySlot(int32_t slot) const {
  return roster ? roster->HumanInSlot(slot) : nullptr;
}

// The -1 is ambiguous: no roster, an unknown id and a person who holds no slot at the moment all
// give it.
int32_t SetupRows::GetPlayerSlot(int32_t networkId) const {
  if (!roster) return -1;
  const type_lobby_player* p = roster->FindPlayer(networkId);
  return p ? p->slot : -1;
}

type_lobby_player* SetupRows::Occupant(int32_t slot) const {
  return roster ? roster->Occupant(slot) : nullptr;
}

int32_t SetupRows::GetRowPosition(int32_t slot) const {
  int32_t position = 0;
  for (int32_t s = 0; s < slot && s < MAX_PLAYERS; ++s) {
    // The byte is read as signed, so 0xFF counts as -1 and the slot takes no place on the page.
    if (static_cast<int8_t>(setup->humanSeat[s]) < 0) continue;
    if (savedGameList && eliminated && eliminated[s]) continue;
    ++position;
  }
  return position;
}

bool SetupRows::HasTownChoice(int32_t slot) const {
  if (!ValidSlot(slot)) return false;
  const uint8_t mask = header->slots[slot].allowedTowns;
  // Subtracting 1 and masking clears the lowest set bit, so something remains only when two or
  // more were set: 0x05 & 0x04 leaves 0x04, while 0x04 & 0x03 leaves 0. An empty mask also gives
  // false.
  return (mask & (mask - 1)) != 0;
}

bool SetupRows::CanChangeTown(int32_t slot) const {
  if (savedGameList || !ValidSlot(slot)) return false;
  // Hot seat skips both ownership tests. Otherwise another person's row is refused to everyone
  // here, and a computer's row only to a guest.
  if (!hotSeat) {
    const type_lobby_player* human = FindPlayerBySlot(slot);
    if (human && human->networkId != localNetworkId) return false;
    if (!human && guest) return false;
  }
  return header->slots[slot].townChoiceFree || HasTownChoice(slot);
}

bool SetupRows::CanChangeHero(int32_t slot) const {
  if (savedGameList || !ValidSlot(slot)) return false;
  const type_lobby_player* human = FindPlayerBySlot(slot);
  if (!hotSeat && human && human->networkId != localNetworkId) return false;
  // While the row's town is random no hero can be picked, and a computer's row never qualifies
  // because a person is required.
  return GetRowTown(slot) != -1 && human && SlotGivesStartingHero(slot);
}

int32_t SetupRows::GetRowTown(int32_t slot) const {
  if (!ValidSlot(slot)) return -1;
  const type_map_player_slot& s = header->slots[slot];
  const type_lobby_player* occupant = Occupant(slot);
  if (s.townChoiceFree) return occupant->town;
  // With several allowed towns the occupant's choice counts; if that is -1 the row falls back to
  // the lowest allowed town. Mask 0x30 with choice -1 shows town 4. So -1 can be shown only when
  // townChoiceFree is set.
  if (HasTownChoice(slot) && occupant->town != -1) return occupant->town;
  return LowestBit(s.allowedTowns);
}

int32_t SetupRows::GetRowHero(int32_t slot) const {
  if (!ValidSlot(slot)) return -1;
  const type_map_player_slot& s = header->slots[slot];
  // A saved game shows the map's fixed hero first, then the hero stored in the set-up, whose byte
  // is read as signed so that 0xFF means -1.
  if (savedGameList) return s.mainHero != -1 ? s.mainHero : static_cast<int8_t>(setup->startingHero[slot]);
  if (SlotGivesStartingHero(slot)) return Occupant(slot)->ChosenHero();
  return s.mainHero != -1 ? s.mainHero : s.mainHeroPortrait;
}

int32_t SetupRows::GetRowHeroForHelp(int32_t slot) const {
  if (!ValidSlot(slot)) return -1;
  if (SlotGivesStartingHero(slot)) return GetRowHero(slot);
  const type_map_player_slot& s = header->slots[slot];
  // Here the portrait comes before anything else and mainHero is not consulted, unlike in
  // GetRowHero, so the pop-up and the row can name different heroes.
  return s.mainHeroPortrait != -1 ? s.mainHeroPortrait : Occupant(slot)->ChosenHero();
}

std::string SetupRows::GetRowHeroName(int32_t slot) const {
  if (!ValidSlot(slot)) return Text(ROW_RANDOM_HERO_TEXT);
  const type_map_player_slot& s = header->slots[slot];
  const bool named = s.mainHero != -1 || s.mainHeroPortrait != -1;
  // The map's name counts only when the slot has a main hero or a portrait. strnlen stops at the
  // end of the array, so a name that fills it without a terminator is not read past its end.
  if (named && s.mainHeroName[0]) return std::string(s.mainHeroName, strnlen(s.mainHeroName, sizeof s.mainHeroName));
  const int32_t hero = GetRowHero(slot);
  if (hero >= 0 && hero < HERO_TRAITS_COUNT && gHeroTraitsTable[hero].name.get())
    return gHeroTraitsTable[hero].name.get();
  return Text(ROW_RANDOM_HERO_TEXT);
}

bool SetupRows::IsHeroTaken(int32_t hero, int32_t ownSlot) const {
  for (int32_t s = 0; s < MAX_PLAYERS; ++s) {
    if (s == ownSlot) continue;
    const type_lobby_player* human = FindPlayerBySlot(s);
    // Only people block a hero, and only with a definite choice; someone on random (-1) blocks
    // nothing. Hero ids are compared, not indexes, because two people's lists may differ.
    if (human && human->heroChoice >= 0 && human->ChosenHero() == hero) return true;
  }
  return false;
}

void SetupRows::CycleHeroChoice(int32_t direction, type_lobby_player& entry) const {
  const int32_t n = entry.heroChoiceCount;
  if (n <= 0 || n > LOBBY_HERO_CHOICES) return;
  // An index beyond a list that has become shorter restarts from random: with 3 heroes and a
  // stored 5, a forward step lands on 0.
  int32_t i = entry.heroChoice < n ? entry.heroChoice : -1;
  // Each index is visited once at most: a walk where every hero is taken ends on random.
  for (int32_t guard = 0; guard <= n; ++guard) {
    if (direction < 0)
      i = i == -1 ? n - 1 : i - 1;  // from 0 onto -1
    else
      i = i == -1 ? 0 : i < n - 1 ? i + 1 : -1;
    // Forward from 0 in a list of 3 whose entry 1 is taken: 1 is passed over and the walk stops on
    // 2; the next step gives -1. Random is accepted without asking, as any number of people may
    // have it.
    if (i == -1 || !IsHeroTaken(entry.heroChoices[i], entry.slot)) break;
  }
  entry.heroChoice = i;
}

// Going downwards makes the higher slot give way. If slots 2 and 5 hold the same hero, slot 5 is
// visited first and moves on, so slot 2 finds no clash and keeps its hero. The hero lists must be
// filled: CycleHeroChoice leaves an entry with an empty list unchanged.
void SetupRows::ResolveHeroConflicts() const {
  for (int32_t s = MAX_PLAYERS - 1; s >= 0; --s) {
    type_lobby_player* human = FindPlayerBySlot(s);
    if (!human || human->heroChoice < 0) continue;
    if (IsHeroTaken(human->ChosenHero(), s)) CycleHeroChoice(+1, *human);
  }
}

// Repeated clicks walk the people in roster order and then leave the slot to the computer. Say A
// (index 0) has slot 0 and B (index 1) slot 1, and slot 0 is clicked after some other slot. B
// moves in and A has no slot; the next click sends B back to slot 1 and finds nobody after B; the
// third finds A without a slot and seats A again.
void SetupRows::RotateSlotOccupant(int32_t slot) const {
  if (!roster || !ValidSlot(slot)) return;
  type_lobby_player* current = FindPlayerBySlot(slot);
  int32_t start = 0;
  if (current) {
    // The search resumes after the person leaving, so the same one is not picked again and the
    // walk comes to an end.
    start = current->index + 1;
    current->slot = -1;
  } else {
    for (int32_t i = 0; i < LOBBY_MAX_PLAYERS; ++i)
      if (roster->players[i].networkId != 0 && roster->players[i].slot < 0) {
        start = i;
        break;
      }
  }
  // Only an unbroken run of clicks on one slot gives a place back; a click elsewhere forgets the
  // remembered slot.
  if (slot == roster->rotatedSlot) {
    if (roster->displacedSlot != -1 && current) {
      current->slot = roster->displacedSlot;
      roster->displacedSlot = -1;
    }
  } else {
    roster->rotatedSlot = slot;
    roster->displacedSlot = -1;
  }
  for (int32_t i = start; i < LOBBY_MAX_PLAYERS; ++i) {
    type_lobby_player& p = roster->players[i];
    if (p.networkId == 0) continue;
    // Must be read before the slot is overwritten. It is -1 for a person who had no slot, and then
    // there is nothing to give back later.
    roster->displacedSlot = p.slot;
    p.slot = slot;
    // Hero and town were chosen for the former colour, so both return to random. The bonus is
    // kept.
    p.heroChoice = -1;
    p.town = -1;
    return;
  }
}

bool SetupRows::SlotGivesStartingHero(int32_t slot) const {
  if (!ValidSlot(slot)) return false;
  const type_map_player_slot& s = header->slots[slot];
  return s.hasMainTown != 0 || s.heroChoice != 0;
}

// Runs the real CycleHeroChoice on a temporary roster whose heroes are numbered from 10. Three
// heroes, four forward steps and index 1 taken give "-1 0 2 -1 0".
std::string HeroCycleWalk(int32_t heroes, int32_t steps, bool backward, int32_t taken) {
  type_lobby_roster roster;
  roster.Reset();
  type_map_header header;
  type_game_setup setup;
  SetupRows rows;
  rows.roster = &roster;
  rows.header = &header;
  rows.setup = &setup;
  type_lobby_player& own = roster.players[0];
  own.networkId = 1;
  own.slot = 0;
  own.heroChoiceCount = heroes < 0 ? 0 : heroes > LOBBY_HERO_CHOICES ? LOBBY_HERO_CHOICES : heroes;
  for (int32_t i = 0; i < own.heroChoiceCount; ++i) own.heroChoices[i] = 10 + i;
  if (taken >= 0 && taken < own.heroChoiceCount) {
    // Another person in the next slot holds that hero, with the same list.
    type_lobby_player& other = roster.players[1];
    other = own;
    // The copy still carries the first person's identity. Without a slot of its own it would be
    // skipped by IsHeroTaken, which ignores the asker's slot.
    other.index = 1;
    other.networkId = 2;
    other.slot = 1;
    other.heroChoice = taken;
  }
  std::string walk = std::to_string(own.heroChoice);
  for (int32_t k = 0; k < steps; ++k) {
    rows.CycleHeroChoice(backward ? -1 : +1, own);
    walk += " " + std::to_string(own.heroChoice);
  }
  return walk;
}

// ---- the own name's entry ----

CEnterNameEdit::CEnterNameEdit(TSingleSelectionWindow& owner, int32_t slot, int16_t x, int16_t y, int16_t width,
                               int16_t height)
    : textEntryWidget(x, y, width, height, 21, "", "smalfont.fnt", 1, FONT_CENTRE | FONT_MIDDLE, nullptr, 0,
                      static_cast<int16_t>(ROW_ID_FIRST_NAME_ENTRY + slot), 0, 0, 0, 0, false),
      owner(owner),
      slot(slot) {}

int CEnterNameEdit::HandleKey(EventMessage& msg) {
  if (active && (msg.subtype == kKeyReturn || msg.subtype == kKeyTab)) {
    // RenameOwnPlayer takes the focus away, which calls OnFocusLost while this is still running;
    // the flag stops a second commit from there.
    committing = true;
    owner.RenameOwnPlayer(slot, text.c_str());
    committing = false;
    return 2;
  }
  return textEntryWidget::HandleKey(msg);
}

void CEnterNameEdit::OnFocusLost() {
  textEntryWidget::OnFocusLost();
  // Leaving the entry commits it too, once: the rename hides the entry, which loses the focus again.
  if (!committing && (flags & WIDGET_DRAWN)) {
    committing = true;
    owner.RenameOwnPlayer(slot, text.c_str());
    committing = false;
  }
}

// ---- the window's rows ----

SetupRows TSingleSelectionWindow::Rows() {
  SetupRows rows;
  rows.roster = &lobby.roster;
  rows.header = &gpGame->header;
  rows.setup = &gpGame->setup;
  rows.eliminated = loadMode ? gpGame->eliminated : nullptr;
  rows.savedGameList = loadMode;
  rows.hotSeat = gGameType == GAME_TYPE_HOT_SEAT;
  rows.network = gNetworkGame != 0;
  rows.guest = !IsLobbyHost();
  const type_lobby_player* own = FindOwnLobbyPlayer();
  // Before this machine has a lobby entry, the local network player's id stands in, so that
  // ownership tests still have an id to compare.
  rows.localNetworkId = own ? own->networkId : gLocalNetPlayer.m_dpid;
  return rows;
}

void TSingleSelectionWindow::SetTownChoice(int32_t slot, int32_t town, bool noRedraw) {
  SetupRows rows = Rows();
  type_lobby_player* occupant = rows.Occupant(slot);
  if (!occupant) return;
  occupant->town = town;
  // Reset before BuildHeroChoices, so that an index from the earlier list is not read against the
  // new one. Clashes are settled last, as that needs the new lists.
  occupant->heroChoice = -1;
  BuildHeroChoices();
  rows.ResolveHeroConflicts();
  if (!noRedraw && lobby.optionsPageShown) DrawPlayerRow(slot, true, -1);
}

void TSingleSelectionWindow::OnSlotClicked(int32_t slot) {
  SetupRows rows = Rows();
  if (rows.guest || !ValidSlot(slot) || !gpGame->header.slots[slot].humanMayPlay) return;
  // A lone person simply moves to the clicked colour; with several people the slot's occupants
  // rotate instead.
  if (!IsMultiHumanSetup()) {
    type_lobby_player* own = FindOwnLobbyPlayer();
    if (!own || own->slot == slot) return;
    const int32_t old = own->slot;
    if (old >= 0) {
      if (widget* flag = GetWidget(ROW_ID_FIRST_FLAG + old))
        flag->flags = static_cast<uint16_t>(flag->flags & ~WIDGET_HIGHLIGHTED);
      // The two colours trade their places on the page's order of playability.
      std::swap(gpGame->setup.humanSeat[old], gpGame->setup.humanSeat[slot]);
      // Overwrites the byte the swap brought with the slot's own number, which is never negative,
      // so GetRowPosition counts the clicked colour as playable.
      gpGame->setup.humanSeat[slot] = static_cast<uint8_t>(slot);
    }
    own->slot = slot;
    own->heroChoice = -1;
    BuildHeroChoices();
    RefreshOptionsPage();
    return;
  }
  rows.RotateSlotOccupant(slot);
  if (gNetworkGame) {
    // The tables carry the new slots before clashes are settled; hero choices changed by
    // ResolveHeroConflicts follow in the second message.
    SendLobbyTables(LOBBY_ALL_PEERS);
    rows.ResolveHeroConflicts();
    BroadcastHeroChoices();
  }
  BuildHeroChoices();
  RefreshOptionsPage();
}

void TSingleSelectionWindow::OpenNameEntry(int32_t slot) {
  type_lobby_player* own = FindOwnLobbyPlayer();
  if (IsMultiHumanSetup() || !own || own->slot != slot) return;
  auto* entry = dynamic_cast<CEnterNameEdit*>(GetWidget(ROW_ID_FIRST_NAME_ENTRY + slot));
  if (!entry) return;
  entry->SetText(own->displayName);
  // The entry and the name label share the place, so one is hidden as the other appears. The drawn
  // flag also matters to OnFocusLost, which commits only a visible entry.
  entry->flags |= WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  if (widget* label = GetWidget(ROW_ID_FIRST_NAME + slot))
    label->flags = static_cast<uint16_t>(label->flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
  SetFocusWidget(entry->id);
  entry->SetActive(true);
  DrawPlayerRow(slot, true, -1);
}

void TSingleSelectionWindow::RenameOwnPlayer(int32_t slot, const char* text) {
  type_lobby_player* own = FindOwnLobbyPlayer();
  if (!own || own->slot != slot) return;
  // An empty name keeps the old one: a row never goes without a name.
  if (text && text[0]) {
    own->SetName(text);
    gLocalNetPlayer.SetName(text);
    // Saves the name as the roster entry holds it, not as typed, and cuts it to the size of the
    // preference field.
    snprintf(gPrefs.playerName, sizeof gPrefs.playerName, "%s", own->displayName);
    SavePreferences();
  }
  if (widget* entry = GetWidget(ROW_ID_FIRST_NAME_ENTRY + slot)) {
    // Hidden before the focus is dropped: OnFocusLost tests the drawn flag, and the other order
    // could commit the name twice.
    entry->flags = static_cast<uint16_t>(entry->flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
    if (focusId == entry->id) SetFocusWidget(-1);
  }
  if (auto* label = dynamic_cast<textWidget*>(GetWidget(ROW_ID_FIRST_NAME + slot))) {
    label->SetText(own->displayName);
    label->flags |= WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE;
  }
  DrawPlayerRow(slot, true, -1);
}

// Changes only the labels, not the roster's names. "Player" is matched anywhere and by case, so
// "Player 2" and "TopPlayer" are both replaced but "player" is not.
void TSingleSelectionWindow::RefreshRowNames() {
  for (int32_t c = 0; c < MAX_PLAYERS; ++c) {
    auto* label = dynamic_cast<textWidget*>(GetWidget(ROW_ID_FIRST_NAME + c));
    if (!label) continue;
    const type_lobby_player* human = lobby.roster.HumanInSlot(c);
    std::string name = human ? human->displayName : Text(LOBBY_COMPUTER_NAME_TEXT);
    // A default name of the store reads as the table's word for a player.
    if (name.find("Player") != std::string::npos) name = Text(ROW_DEFAULT_PLAYER_TEXT);
    label->SetText(name.c_str());
  }
}

void TSingleSelectionWindow::DrawPlayerRow(int32_t slot, bool update, int32_t position) {
  if (!ValidSlot(slot) || !gpGame) return;
  SetupRows rows = Rows();
  if (position < 0) position = rows.GetRowPosition(slot);
  // The third row shown has position 2, so its top is 130 + 2 * 50 = 230.
  const int32_t top = ROW_FIRST_TOP + ROW_STEP * position;
  const bool anyone = !rows.savedGameList;
  // The arrows follow what may change; a guest's and a computer's bonus stay as the host set them.
  auto enable = [this](int32_t id, bool on) {
    if (widget* w = GetWidget(id)) w->SetEnabled(on);
  };
  const type_lobby_player* occupant = rows.Occupant(slot);
  const type_lobby_player* human = rows.FindPlayerBySlot(slot);
  const bool own = human && human->networkId == rows.localNetworkId;
  const int32_t town = rows.savedGameList ? gpGame->setup.townChoice[slot] : rows.GetRowTown(slot);
  int32_t bonus = rows.savedGameList ? static_cast<int8_t>(gpGame->setup.startingBonus[slot]) : occupant->bonus;
  // Which resource it is depends on the town, so with a random town the bonus is shown as random.
  // Only the local value changes; the stored bonus stays.
  if (bonus == ROW_BONUS_RESOURCE && town == -1) bonus = ROW_BONUS_RANDOM;
  if (anyone) {
    const bool townFree = rows.CanChangeTown(slot);
    enable(ROW_ID_FIRST_TOWN_LEFT + slot, townFree);
    enable(ROW_ID_FIRST_TOWN_RIGHT + slot, townFree);
    const bool heroFree = rows.CanChangeHero(slot);
    enable(ROW_ID_FIRST_HERO_LEFT + slot, heroFree);
    enable(ROW_ID_FIRST_HERO_RIGHT + slot, heroFree);
    // The own row and hot seat are never locked. Otherwise a guest may change nothing, another
    // person's row is locked, and the host may set a computer's bonus unless its town is random
    // and cannot be changed.
    const bool bonusFixed =
        !rows.hotSeat && !own && (rows.guest || human || (!townFree && town == -1));
    enable(ROW_ID_FIRST_BONUS_LEFT + slot, !bonusFixed);
    enable(ROW_ID_FIRST_BONUS_RIGHT + slot, !bonusFixed);
  }
  // Checked only after the arrows are set, so their state is kept up to date even while the window
  // is not shown.
  Bitmap16Bit* screen = gpWindowManager && shown ? gpWindowManager->screenBitmap : nullptr;
  if (!screen) return;
  auto bitmap = [&](const char* name, int32_t bx, int32_t by) {
    if (Bitmap816* b = ResourceManager::GetBitmap8(name)) {
      b->DrawToBitmap(0, 0, b->Width, b->Height, screen, x + bx, y + by, false);
      ResourceManager::Release(b);
    }
  };
  auto frame = [&](const char* def, int32_t f, int32_t bx, int32_t by) {
    CSprite* s = ResourceManager::GetSprite(def);
    if (!s) return;
    // A frame number outside group 0 draws nothing, but the sprite is still released below.
    if (f >= 0 && f < s->GetFrameCount(0)) s->DrawFrame0Plain(f, 0, 0, s->Width, s->Height, screen, x + bx, y + by, false);
    ResourceManager::ReleaseSprite(s);
  };
  char name[24];
  snprintf(name, sizeof name, "adop%cpnl.pcx", kColourLetters[slot]);
  // The panel goes first because the widgets, pictures and captions are all drawn on top of it.
  bitmap(name, 58, top - 2);
  // The widgets of the row (the flag, the kind label, the handicap, the arrows, the name) over the panel.
  for (int32_t first : {ROW_ID_FIRST_FLAG, ROW_ID_FIRST_KIND, ROW_ID_FIRST_HANDICAP, ROW_ID_FIRST_TOWN_LEFT,
                        ROW_ID_FIRST_TOWN_RIGHT, ROW_ID_FIRST_HERO_LEFT, ROW_ID_FIRST_HERO_RIGHT,
                        ROW_ID_FIRST_BONUS_LEFT, ROW_ID_FIRST_BONUS_RIGHT, ROW_ID_FIRST_NAME})
    if (widget* w = GetWidget(first + slot); w && (w->flags & WIDGET_DRAWN)) w->Draw();
  font* tiny = ResourceManager::GetFont("tiny.fnt");
  auto caption = [&](const std::string& s, int32_t bx) {
    if (tiny) tiny->DrawText(s.c_str(), screen, x + bx, y + top + 33, 72, 13, 1, FONT_CENTRE | FONT_MIDDLE, -1);
  };
  // The town.
  if (town < 0) {
    bitmap(kRandomTownPicture, 176, top);
    caption(Text(ROW_RANDOM_TEXT), 164);
  } else {
    // Town 0 uses frame 2 and town 3 frame 8; the name of town 3 is text 23 + 3 = 26.
    frame("itpa.def", 2 * town + 2, 176, top);
    const char* townName = ArrayText(kFirstTownName + town);
    caption(townName ? townName : "", 164);
  }
  // The hero.
  const int32_t hero = rows.GetRowHero(slot);
  if (hero < 0 || hero >= HERO_TRAITS_COUNT || !gHeroTraitsTable[hero].smallPortrait.get()) {
    // With no portrait to show, the picture tells a hero still to be decided from a slot that has
    // none to offer.
    const bool choosable = rows.SlotGivesStartingHero(slot) || gpGame->header.slots[slot].mainHero != -1;
    bitmap(choosable ? kRandomHeroPicture : kNoHeroPicture, 252, top);
    caption(Text(choosable ? ROW_RANDOM_TEXT : ROW_RANDOM_HERO_TEXT), 240);
  } else {
    bitmap(gHeroTraitsTable[hero].smallPortrait.get(), 252, top);
    caption(rows.GetRowHeroName(slot), 240);
  }
  // The bonus.
  frame("ScnrStar.def", StartingBonusFrame(bonus, town), 328, top);
  if (bonus == ROW_BONUS_RANDOM) caption(Text(ROW_RANDOM_TEXT), 316);
  // Released after the last caption, since all three share this one font.
  if (tiny) ResourceManager::Release(tiny);
  if (update && gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kRowCopyX, y + top - kRowCopyAbove, kRowCopyWidth, kRowCopyHeight);
}

int32_t StartingBonusFrame(int32_t bonus, int32_t town) {
  switch (bonus) {
    case ROW_BONUS_ARTIFACT:
      return kArtifactFrame;
    case ROW_BONUS_GOLD:
      return kGoldFrame;
    case ROW_BONUS_RESOURCE:
      // Town 5 gives frame 5. DrawPlayerRow has already turned a resource with town -1 into
      // random, so from there the 0 is reached only by a town above 7 or below -1.
      return town >= 0 && town < 8 ? town : 0;
    case ROW_BONUS_RANDOM:
      return kRandomBonusFrame;
    default:
      return kArtifactFrame;
  }
}

