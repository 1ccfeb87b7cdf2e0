/*
 * Fills and shows the information panels at both edges of the battle screen: one for the hero, a
 * full one for a stack and a smaller one with just the stack's spell effects. CombatSidePanels
 * creates all three for each side in advance, hidden, and the entry points at the end choose among
 * them by gPrefs.sidePanelMode. The order is Update, which writes the figures into the widgets,
 * then Show, which saves the pixels beneath and draws; Hide puts those pixels back. The widgets
 * are owned by their panel but also registered with the parent window, so the panels must be
 * destroyed while that window still exists.
 */
#include "combat/combatpanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/saturate.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "render/bitmap16.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kHeroPanelY = 135;
constexpr int32_t kHeroPanelHeight = 202;
// Both creature panels end on the same row: 267 + 288 = 429 + 126 = 555.
constexpr int32_t kFullPanelY = 267;
constexpr int32_t kFullPanelHeight = 288;
constexpr int32_t kEffectsPanelY = 429;
constexpr int32_t kEffectsPanelHeight = 126;
constexpr int kSkillLines[4] = {381, 382, 383, 384};
constexpr int kCreatureLines[4] = {381, 382, 387, 390};
constexpr int kMoraleLine = 385;
constexpr int kLuckLine = 386;
constexpr int kSpellPointsLine = 388;
constexpr int kNoEffectsLine = 675;

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// The part frenzy adds to an attack: the defence times the frenzy factor, in single precision.
int WithFrenzy(const type_battle_stack& stack, int attack) {
  if (!stack.HasEffect(EFFECT_FRENZY)) return attack;
  // With defence 10, factor 1.5 and attack 8 the result is 15 + 8 = 23. The sum is converted once,
  // at the end, so a fraction from the product is still there when the attack is added.
  return TruncToInt32(static_cast<float>(stack.creature.defence) * stack.frenzyFactor +
                      static_cast<float>(attack));
}

void SetNumber(textWidget* w, int a) {
  if (!w) return;
  char text[32];
  snprintf(text, sizeof text, "%d", a);
  w->SetText(text);
}

// "base(shown)": the kind's figure and the stack's.
void SetPair(textWidget* w, int base, int shown) {
  if (!w) return;
  char text[32];
  snprintf(text, sizeof text, "%d(%d)", base, shown);
  w->SetText(text);
}

void SetIconFrame(iconWidget* icon, int value) {
  // Uses the frame count of the icon's sequence 0, so the value is fitted to the art actually
  // loaded. Luck goes through here as well as morale.
  if (icon) icon->frame = PanelMoraleFrame(value, icon->FramesOf(0));
}

}  // namespace

// --- the rules --------------------------------------------------------------------------------------

int PanelSkillValue(int skill, int value) {
  // The first two skills may show 0, the other two show at least 1, and none more than 99: a value
  // of 0 gives 0 for skill 1 but 1 for skill 2.
  return std::clamp(value, skill < 2 ? 0 : 1, 99);
}

int PanelMoraleFrame(int value, int frames) {
  // Guards the modulo below against a division by zero.
  if (frames <= 0) return 0;
  // Shifts -3..3 to frames 0..6, so a neutral 0 is frame 3 and a value of 5 shows as 3, frame 6.
  // The modulo only matters for art with fewer than seven frames.
  return (std::clamp(value, -3, 3) + 3) % frames;
}

int PanelShownAttack(const type_battle_stack& stack) {
  const int current = stack.creature.attack;
  // The stored bonus counts only while its effect is on the stack.
  const int bloodlust = stack.HasEffect(kSpellBloodlust) ? stack.bloodlust : 0;
  if (!stack.CanShoot()) return WithFrenzy(stack, current + bloodlust);
  // A stack that can shoot shows the better of its two attacks, precision helping the shot and
  // bloodlust the melee blow. Attack 10 with precision 6 and bloodlust 3 gives max(16, 13) = 16.
  // Without a shot, as when CanShoot is false, precision is ignored.
  const int shot = WithFrenzy(stack, current + (stack.HasEffect(kSpellPrecision) ? stack.precision : 0));
  const int melee = WithFrenzy(stack, current + bloodlust);
  return std::max(shot, melee);
}

int PanelShownDefence(const type_battle_stack& stack) {
  // The defence the damage rules see with no attacker: none under frenzy, the moat's penalty in it.
  return stack.GetDamageDefence(nullptr, false);
}

std::string PanelDamageText(int low, int high) {
  char text[32];
  // Equal limits give one number, "3", others a range, "2-5".
  if (low == high)
    snprintf(text, sizeof text, "%d", low);
  else
    snprintf(text, sizeof text, "%d-%d", low, high);
  return text;
}

int PanelShownCount(const type_battle_stack& stack) {
  // Only -1 means that no separate figure is set; any other value, 0 included, is shown in place
  // of the real count.
  return stack.countShown == -1 ? stack.count : stack.countShown;
}

int PanelEffectFrame(const std::vector<int32_t>& effects, int icon, int frames) {
  // Lines up the end of the list with the last icon, so the latest entries are the ones shown. If
  // there are three icons, five effects put entries 2, 3 and 4 in them, while a single effect
  // gives indexes -2, -1 and 0 and appears in the last icon. The signed 64-bit type matters:
  // size() is unsigned and would wrap instead of going below zero.
  const int64_t index = static_cast<int64_t>(effects.size()) - COMBAT_PANEL_EFFECT_ICONS + icon;
  if (frames <= 0 || index < 0 || index >= static_cast<int64_t>(effects.size())) return 0;
  const int64_t spell = effects[static_cast<size_t>(index)];
  // A negative id would give a negative frame: blank instead.
  if (spell < 0) return 0;
  // Frame 0 is the blank one, so spell 0 uses frame 1. The modulo keeps the result within the
  // loaded frames.
  return static_cast<int>((spell + 1) % frames);
}

int PanelColour(const type_hero* hero) {
  // Without a hero, or with one that has no owner, the panel takes the local player's colour, or
  // colour 0 when no game exists.
  if (hero && hero->owner >= 0) return hero->owner;
  return gpGame ? gpGame->GetLocalPlayer() : 0;
}

// --- the panels -------------------------------------------------------------------------------------

TCombatPanel::TCombatPanel(heroWindow* parentWindow, int32_t px, int32_t py, int32_t w, int32_t h)
    : TSubWindow(parentWindow, px, py, w, h) {}

TCombatPanel::~TCombatPanel() {
  for (widget* w : widgets) {
    // The window is told first; otherwise it would keep a pointer to a deleted widget.
    if (parent) parent->RemoveWidget(w);
    delete w;
  }
  widgets.clear();
}

void TCombatPanel::AddWidget(widget* w) {
  // Widgets are built with positions relative to the panel and moved here into the parent window's
  // coordinates, so each must be added only once. A picture at y 6 in the hero panel, which starts
  // at 135, ends up at 141.
  w->x = I16(w->x + x);
  w->y = I16(w->y + y);
  // Built hidden: neither drawn nor hit until shown.
  w->flags = static_cast<uint16_t>(w->flags & ~(WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN));
  widgets.push_back(w);
  // Only ids from the panel range widen the span that Redraw passes to the window. A widget with
  // id -1 would stretch it over the window's other controls, so it is left out and Redraw draws it
  // separately.
  if (w->id >= COMBAT_HERO_PANEL_FIRST_ID) {
    lowId = std::min<int32_t>(lowId, w->id);
    highId = std::max<int32_t>(highId, w->id);
  }
  if (parent) parent->AddWidget(w);
}

textWidget* TCombatPanel::AddLabel(int16_t lx, int16_t ly, int16_t w, int16_t h, int line, int16_t id,
                                   int32_t colour) {
  auto* label = new textWidget(lx, ly, w, h, "", "tiny.fnt", colour, id, 0, 0, 0);
  const char* text = GeneralText(line);
  // A missing text still leaves the colon, since null is replaced by an empty string first.
  std::string s = text ? text : "";
  s += ":";
  label->SetText(s.c_str());
  return Add(label);
}

void TCombatPanel::Show() {
  // A panel already up is not drawn again here, so values changed by Update reach the screen at
  // the next Redraw. Saving twice would also capture the panel itself as its background.
  if (shown || !parent) return;
  // Must come before any drawing, because Hide copies exactly these pixels back.
  SaveBackground();
  for (widget* w : widgets) w->flags = static_cast<uint16_t>(w->flags | WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
  // Set before Redraw, which does nothing for a panel that is not shown.
  shown = 1;
  Redraw();
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(parent->x + x, parent->y + y, width, height);
}

void TCombatPanel::Hide() {
  if (!shown) return;
  // The same two flags that Show sets; clearing them keeps the window from drawing or hitting the
  // widgets, which stay registered with it.
  for (widget* w : widgets) w->flags = static_cast<uint16_t>(w->flags & ~(WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN));
  // The panel's position is relative to its parent, while the copy and the update need screen
  // coordinates.
  const int32_t left = (parent ? parent->x : 0) + x;
  const int32_t top = (parent ? parent->y : 0) + y;
  if (background && screenBitmap) background->CopyClippedTo(0, 0, width, height, screenBitmap, left, top, 0);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(left, top, width, height);
  // The saved pixels serve one showing only; the next Show takes fresh ones.
  delete background;
  background = nullptr;
  shown = 0;
}

void TCombatPanel::Redraw() {
  if (!shown || !parent) return;
  // Panels of the two sides use the same ids, so this range can match widgets of other panels too;
  // those that are hidden have their drawn flag cleared.
  parent->DrawWidgets(false, lowId, highId);
  // Labels without an id of their own lie outside the id range the window draws.
  for (widget* w : widgets)
    if ((w->id < lowId || w->id > highId) && (w->flags & WIDGET_DRAWN)) w->Draw();
}

TCombatHeroSubWindow::TCombatHeroSubWindow(heroWindow* parentWindow, int32_t px)
    : TCombatPanel(parentWindow, px, kHeroPanelY, COMBAT_PANEL_WIDTH, kHeroPanelHeight) {
  // Here the name means the picture widget, not the saved pixels that Hide restores in the base
  // class.
  background = Add(new bitmapBorder(0, 0, 78, 202, 2100, "CHrPop.pcx"));
  // Built without a picture; Update supplies the portrait.
  portrait = Add(new bitmapBorder(10, 6, 58, 64, 2101, nullptr));
  for (int i = 0; i < 4; ++i) {
    // Rows at 75, 87, 99 and 111. Caption and number share one box and differ in alignment, and
    // their ids alternate: 2102 and 2103 for the first row, 2104 and 2105 for the second.
    const int16_t rowY = I16(75 + 12 * i);
    AddLabel(9, rowY, 60, 12, kSkillLines[i], I16(2102 + 2 * i), 4);
    values[i] = Add(new textWidget(9, rowY, 60, 12, "", "tiny.fnt", 4, I16(2103 + 2 * i), 2, 0, 0));
  }
  AddLabel(9, 131, 60, 12, kMoraleLine, 2110, 1);
  moraleIcon = Add(new iconWidget(47, 131, 22, 12, 2111, "imrls.def", 0, 0, false, 0, ICON_MODE_CORNER));
  AddLabel(9, 143, 60, 12, kLuckLine, 2112, 1);
  luckIcon = Add(new iconWidget(47, 143, 22, 12, 2113, "ilcks.def", 0, 0, false, 0, ICON_MODE_CORNER));
  spellPoints = Add(new textWidget(7, 165, 64, 30, "", "tiny.fnt", 4, 2114, 5, 0, 0));
}

void TCombatHeroSubWindow::Update(const type_hero& hero, const type_hero* opposing, bool noMorale) {
  background->SetPlayerColour(PanelColour(&hero));
  // A portrait index past the table gives an empty name, which is then sent as null so that no
  // bitmap is looked up under an empty name.
  const char* name = hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.c_str() : "";
  portrait->SendCommand(WIDGET_CMD_SET_BITMAP, reinterpret_cast<intptr_t>(*name ? name : nullptr));
  for (int i = 0; i < 4; ++i) SetNumber(values[i], PanelSkillValue(i, hero.primarySkill[i]));
  // With morale switched off the icon shows the neutral frame, whatever the hero's own morale; the
  // same flag is passed on to the luck calculation.
  SetIconFrame(moraleIcon, noMorale ? 0 : hero.GetMorale(true));
  SetIconFrame(luckIcon, hero.GetLuck(opposing, noMorale, true));
  const char* line = GeneralText(kSpellPointsLine);
  char text[128];
  // Gives the caption on one line and current over maximum on the next, such as 20/30; snprintf
  // cuts a long caption off at the buffer's size.
  snprintf(text, sizeof text, "%s\n%d/%d", line ? line : "", hero.spellPoints, hero.GetMaxSpellPoints());
  spellPoints->SetText(text);
}

TCombatCreatureSubWindow::TCombatCreatureSubWindow(heroWindow* parentWindow, int32_t px, int32_t py, int32_t h,
                                                   int32_t panelForm)
    : TCombatPanel(parentWindow, px, py, COMBAT_PANEL_WIDTH, h), form(panelForm) {
  // The form decides which widgets exist. The effects-only panel gets no portrait, figures,
  // morale, luck or count, so Update must test the form before touching them.
  const bool full = form == COMBAT_PANEL_FULL;
  background = Add(new bitmapBorder(0, 0, 78, I16(h), 2200, full ? "CCrPop.pcx" : "SpellInf.pcx"));
  // The effect icons start below the figures in the full panel and near the top in the small one,
  // then follow 38 pixels apart: 169, 207 and so on, or 7, 45 and so on.
  const int16_t effectsY = full ? 169 : 7;
  if (full) {
    portrait = Add(new iconWidget(10, 6, 58, 64, 2201, "TwCrPort.def", 0, 0, false, 0, ICON_MODE_CORNER));
    for (int i = 0; i < 4; ++i) {
      const int16_t rowY = I16(75 + 12 * i);
      AddLabel(9, rowY, 60, 12, kCreatureLines[i], I16(2202 + 2 * i), 4);
      values[i] = Add(new textWidget(9, rowY, 60, 12, "", "tiny.fnt", 4, I16(2203 + 2 * i), 2, 0, 0));
    }
    AddLabel(9, 131, 60, 12, kMoraleLine, 2210, 4);
    moraleIcon = Add(new iconWidget(47, 131, 22, 12, 2211, "imrls.def", 0, 0, false, 0, ICON_MODE_CORNER));
    AddLabel(9, 143, 60, 12, kLuckLine, 2212, 4);
    luckIcon = Add(new iconWidget(47, 143, 22, 12, 2213, "ilcks.def", 0, 0, false, 0, ICON_MODE_CORNER));
    countText = Add(new textWidget(10, 8, 58, 64, "", "Verd10B.fnt", 4, 2214, 10, 0, 0));
  }
  for (int i = 0; i < COMBAT_PANEL_EFFECT_ICONS; ++i)
    effectIcons[i] = Add(new iconWidget(15, I16(effectsY + 38 * i), 48, 36, I16(2215 + i), "spellint.def", 0, 0, false, 0,
                                        ICON_MODE_CORNER));
  // Lies over the first effect icon's place; Update leaves its text empty while there are effects.
  // Its id of -1 keeps it outside the panel's id span.
  noEffects = Add(new textWidget(15, effectsY, 48, 36, "", "tiny.fnt", 1, -1, 1, 0, 0));
}

void TCombatCreatureSubWindow::Update(const type_battle_stack& stack, const type_hero* hero) {
  if (form == COMBAT_PANEL_FULL) {
    background->SetPlayerColour(PanelColour(hero));
    const int frames = portrait->FramesOf(0);
    // Creature kinds start at frame 2 of the portrait art, so kind 5 shows frame 7; a negative
    // kind or empty art falls back to frame 0.
    portrait->frame = frames > 0 && stack.kind >= 0 ? (stack.kind + 2) % frames : 0;
    // The table holds the kind's unaltered figures, shown before the bracket, while stack.creature
    // holds those of this stack. A kind outside the table shows 0 as its base.
    const type_creature* base = IsCreatureKind(stack.kind) ? &gCreatureTable[stack.kind] : nullptr;
    SetPair(values[0], base ? base->attack : 0, PanelShownAttack(stack));
    SetPair(values[1], base ? base->defence : 0, PanelShownDefence(stack));
    values[2]->SetText(PanelDamageText(stack.creature.damageLow, stack.creature.damageHigh).c_str());
    SetNumber(values[3], stack.creature.hitPoints);
    SetIconFrame(moraleIcon, stack.morale);
    SetIconFrame(luckIcon, stack.luck);
    SetNumber(countText, PanelShownCount(stack));
  }
  // Runs for both forms, since every creature panel has the effect icons; unused ones get the
  // blank frame.
  for (int i = 0; i < COMBAT_PANEL_EFFECT_ICONS; ++i)
    effectIcons[i]->frame = PanelEffectFrame(stack.effectList, i, effectIcons[i]->FramesOf(0));
  const char* none = GeneralText(kNoEffectsLine);
  noEffects->SetText(stack.effectList.empty() && none ? none : "");
}

CombatSidePanels::CombatSidePanels(heroWindow* window) {
  const int32_t xs[2] = {COMBAT_PANEL_LEFT_X, COMBAT_PANEL_RIGHT_X};
  for (int side = 0; side < 2; ++side) {
    // All six panels are made at once and stay hidden until an entry point shows them. This object
    // owns them, and its destructor deletes them.
    heroes[side] = new TCombatHeroSubWindow(window, xs[side]);
    full[side] = new TCombatCreatureSubWindow(window, xs[side], kFullPanelY, kFullPanelHeight, COMBAT_PANEL_FULL);
    effects[side] =
        new TCombatCreatureSubWindow(window, xs[side], kEffectsPanelY, kEffectsPanelHeight, COMBAT_PANEL_EFFECTS_ONLY);
  }
}

CombatSidePanels::~CombatSidePanels() {
  for (int side = 0; side < 2; ++side) {
    delete heroes[side];
    delete full[side];
    delete effects[side];
  }
}

// --- the entry points -------------------------------------------------------------------------------

namespace {

CombatSidePanels* Panels() {
  // Null when no battle window is open, which makes each entry point below a no-op.
  return gpCombatWindow ? gpCombatWindow->panels : nullptr;
}

}  // namespace

void ShowHeroSidePanel(int side, bool noMorale) {
  CombatSidePanels* panels = Panels();
  const combatManager* m = gpCombatManager;
  if (!panels || !m || gPrefs.sidePanelMode == 0 || side < 0 || side > 1 || !m->heroes[side]) return;
  // Filled before it is shown, because Show draws at once. The hero panel is used in either
  // nonzero mode; the mode only chooses between the stack panels.
  panels->heroes[side]->Update(*m->heroes[side], m->heroes[1 - side], noMorale);
  panels->heroes[side]->Show();
}

void ShowStackSidePanel(int side, int slot) {
  CombatSidePanels* panels = Panels();
  const combatManager* m = gpCombatManager;
  if (!panels || !m || gPrefs.sidePanelMode == 0 || side < 0 || side > 1 || slot < 0 || slot >= BATTLE_SLOTS)
    return;
  const type_battle_stack& stack = m->stacks[side][slot];
  // A negative kind marks a slot without a stack to show.
  if (stack.kind < 0) return;
  // Mode 1 takes the full panel and any other nonzero mode the effects-only one.
  TCombatCreatureSubWindow* panel = gPrefs.sidePanelMode == 1 ? panels->full[side] : panels->effects[side];
  panel->Update(stack, stack.GetHero());
  panel->Show();
}

void HideSidePanels() {
  CombatSidePanels* panels = Panels();
  // The side-panel mode is deliberately not tested, so a panel still up when the setting is
  // switched to 0 can be taken down; Hide ignores those not shown.
  if (!panels) return;
  for (int side = 0; side < 2; ++side) {
    panels->heroes[side]->Hide();
    panels->full[side]->Hide();
    panels->effects[side]->Hide();
  }
}

void RedrawShownSidePanels() {
  CombatSidePanels* panels = Panels();
  if (!panels || gPrefs.sidePanelMode == 0) return;
  // Calls all six, as Redraw itself returns at once for a hidden panel.
  for (int side = 0; side < 2; ++side) {
    panels->heroes[side]->Redraw();
    panels->full[side]->Redraw();
    panels->effects[side]->Redraw();
  }
}
