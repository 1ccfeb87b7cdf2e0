/*
 * Shows one creature's figures in a popup, for a battle stack, an army slot or a bare creature
 * kind. Each form first gathers plain CreatureWindowFigures, starting from the kind's table record
 * and laying hero, town and spell effects over it; Build then turns them into widgets and
 * AddButtonsAndAbility adds the lower part and links the widgets, so it has to run second. While
 * the window is open, WindowHandler answers clicks and hovering and steps the picture's animation.
 * The window never changes an army: it asks for confirmation and closes, and its caller acts on
 * the result. The message box pointer, the text buffer and the animation deadline are shared
 * globals.
 */
#include "screens/creatureinfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/saturate.h"
#include "combat/battleinput.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/combatpanels.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/texttables.h"
#include "game/town.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/animdeadline.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialogbox.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

// Indexed by faction + 1, so the neutral background has to stay first.
const char* const gCreatureBackgroundNames[CREATURE_BACKGROUND_COUNT] = {
    "CrBkgNeu.pcx", "CrBkgCas.pcx", "CrBkgRam.pcx", "CrBkgTow.pcx", "CrBkgInf.pcx",
    "CrBkgNec.pcx", "CrBkgDun.pcx", "CrBkgStr.pcx", "CrBkgFor.pcx"};

int32_t TViewArmyWindow::lastWidgetUnderMouse = -1;
// Question, help and outlook boxes are opened through this pointer, so another function can take
// their place. It is called without a null check and must point to a function whenever a box may
// open.
ScreensMessageBox gScreensMessageBox = ShowScreensMessageBox;

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kCountFont = "Verd10B.fnt";
constexpr int32_t kTextColour = 1;
constexpr int32_t kTitleColour = 7;
constexpr int32_t kCountColour = 4;
constexpr int32_t kKeyUpgrade = 'u';
constexpr int32_t kKeyDismiss = 'd';
// The animation's step, and the plain pointer the window shows.
constexpr uint32_t kAnimationStepMs = 100;
constexpr int32_t kPointerSet = 0;
// The most a hero's attack or defence counts for here, and the speed rows' ceiling.
constexpr int kSkillCap = 99;
constexpr int kSpeedCap = 20;
// The resources after gold that an upgrade question may picture, the highest first.
constexpr int kLastRareResource = 5;

// The stat rows: the label id (the value's is the next), its y and label text.
struct StatRow {
  int32_t id;
  int16_t labelY;
  int16_t valueY;
};
constexpr StatRow kAttackRow{CREATURE_ID_ATTACK, 48, 48};
constexpr StatRow kDefenceRow{CREATURE_ID_DEFENCE, 66, 66};
constexpr StatRow kShotsRow{CREATURE_ID_SHOTS, 85, 85};
constexpr StatRow kDamageRow{CREATURE_ID_DAMAGE, 104, 103};
constexpr StatRow kHealthRow{CREATURE_ID_HEALTH, 123, 123};
constexpr StatRow kHealthLeftRow{CREATURE_ID_HEALTH_LEFT, 142, 142};
constexpr StatRow kSpeedRow{CREATURE_ID_SPEED, 161, 161};
constexpr int16_t kRowX = 154, kRowWidth = 122, kRowHeight = 17;
// The icons stand 52 pixels apart; slot 2, the rightmost, holds the newest effect.
constexpr int16_t kEffectX[CREATURE_WINDOW_EFFECT_ICONS] = {127, 179, 231};

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Half of the width beyond 800, added to x positions laid out for an 800-pixel screen: a width of
// 1024 gives 112.
int32_t ScreenShift() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

int32_t LocalColour() {
  return gpGame ? gpGame->GetLocalPlayer() : 0;
}

// A missing hero, or one with a negative owner, falls back to the local player's colour.
int32_t ColourOf(const type_hero* hero) {
  return hero && hero->owner >= 0 ? hero->owner : LocalColour();
}

// Skill 0 is read as attack and skill 1 as defence by the callers. No hero counts as 0, so the
// result can be added to a creature's own figure without a test.
int32_t SkillOf(const type_hero* hero, int skill) {
  return hero ? std::clamp<int32_t>(hero->primarySkill[skill], 0, kSkillCap) : 0;
}

// The war machine's damage grows with its hero's attack.
void ScaleBallistaDamage(CreatureWindowFigures& f, const type_hero* hero) {
  // The factor is attack + 1, from 1 to 100 because the skill is capped. With attack 4, damage 2 -
  // 3 becomes 10 - 15. It multiplies whatever the figures hold, so it must run once, after the
  // damage has been filled in.
  if (f.kind != CREATURE_BALLISTA || !hero) return;
  const int64_t factor = SkillOf(hero, 0) + 1;
  f.damageLow = SaturateToInt32(f.damageLow * factor);
  f.damageHigh = SaturateToInt32(f.damageHigh * factor);
}

// The figures every form starts from: the kind's own.
CreatureWindowFigures KindBase(int kind) {
  const type_creature& c = CreatureRecordOrEmpty(kind);
  CreatureWindowFigures f;
  f.kind = kind;
  f.colour = LocalColour();
  f.title = GetCreatureName(kind, 2);
  // Base and shown values start equal, which makes a row print a single number until one of the
  // forms changes the shown value.
  f.attackBase = f.attack = c.attack;
  f.defenceBase = f.defence = c.defence;
  f.shooter = (c.flags & CREATURE_SHOOTS) != 0;
  f.shotsBase = f.shots = c.shots;
  f.damageLow = c.damageLow;
  f.damageHigh = c.damageHigh;
  f.healthBase = f.health = c.hitPoints;
  f.speedBase = f.speed = c.speed;
  return f;
}

// The attack the battle form shows: with precision when it can shoot (else bloodlust), under frenzy
// its defence added by the frenzy factor; a stack that can shoot shows the better of that and the
// bloodlust sum.
int32_t ShownBattleAttack(const type_battle_stack& stack) {
  auto sum = [&stack](bool shooting) {
    int32_t a = stack.creature.attack;
    if (shooting && stack.HasEffect(kSpellPrecision))
      a += stack.precision;
    else if (stack.HasEffect(kSpellBloodlust))
      a += stack.bloodlust;
    // Frenzy comes after precision or bloodlust, and the product is added as a float and truncated
    // once. With attack 10, bloodlust 3, defence 7 and a factor of 1.5 the sum is 13 + 10.5, shown
    // as 23.
    if (stack.HasEffect(kSpellFrenzy))
      a = TruncToInt32(static_cast<float>(a) +
                       static_cast<float>(stack.GetDefence(nullptr, false)) * stack.frenzyFactor);
    return a;
  };
  // The two sums differ only when precision is active. With attack 10, precision 3 and bloodlust
  // 6, shooting gives 13 and the other sum 16, so 16 is shown.
  const bool shooting = stack.CanShoot();
  const int32_t shown = sum(shooting);
  return shooting ? std::max(shown, sum(false)) : shown;
}

int32_t ShownBattleSpeed(const type_battle_stack& stack) {
  if (!stack.HasEffect(kSpellMuckmire)) return stack.creature.speed;
  if (stack.IsWarMachine()) return 0;
  // The slowed speed is truncated but never drops below 1: 5 at a factor of 0.5 shows 2, and 1 at
  // 0.5 shows 1 rather than 0. War machines have already left with 0.
  return std::max(1, TruncToInt32(static_cast<float>(stack.creature.speed) * stack.slowFactor));
}

const char* SpellName(int32_t spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE ? gSpellTable[spell].name.c_str() : "";
}

// A null format or a failed formatting gives an empty string, never a half-written one.
std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  if (!format || !FormatChecked(out, format, args)) return {};
  return out;
}

textWidget* Label(int16_t x, int16_t y, int16_t w, int16_t h, const char* text, int32_t id, int32_t alignment,
                  const char* fontName = kSmallFont, int32_t colour = kTextColour) {
  return new textWidget(x, y, w, h, text, fontName, colour, I16(id), alignment, 0, 0);
}

}  // namespace

// --- the rules --------------------------------------------------------------------------------------

const char* CreatureBackgroundName(int faction) {
  // An out-of-range faction is treated as neutral before the table is indexed.
  if (faction < FACTION_NEUTRAL || faction >= FACTION_COUNT) faction = FACTION_NEUTRAL;
  return gCreatureBackgroundNames[faction + 1];
}

const type_creature& CreatureRecordOrEmpty(int kind) {
  // The empty record is static, so the returned reference stays valid for any kind, and an unknown
  // kind reads as zeros. Callers may therefore read fields without checking the kind first.
  static const type_creature kEmpty{};
  return IsCreatureKind(kind) ? gCreatureTable[kind] : kEmpty;
}

// Equal values print once; otherwise the changed one follows in brackets, as in 10(12) for a base
// of 10 raised to 12.
std::string CreatureRowText(int32_t base, int32_t current) {
  char text[32];
  if (base == current)
    snprintf(text, sizeof text, "%d", base);
  else
    snprintf(text, sizeof text, "%d(%d)", base, current);
  return text;
}

std::string CreatureDamageText(int32_t low, int32_t high) {
  char text[32];
  if (low == high)
    snprintf(text, sizeof text, "%d", low);
  else
    snprintf(text, sizeof text, "%d - %d", low, high);
  return text;
}

std::string CreatureSpeedText(int32_t base, int32_t current) {
  // Both values are clamped before they are compared, so a base of 22 raised to 25 prints as plain
  // 20 and not as 20(20).
  return CreatureRowText(std::clamp(base, 0, kSpeedCap), std::clamp(current, 0, kSpeedCap));
}

int32_t CreatureOutlookFrame(int32_t value) {
  // Maps -3..3 to frames 0..6, with the neutral value on frame 3; values beyond that range use the
  // end frames.
  return std::clamp(value, -3, 3) + 3;
}

std::string OutlookBoxText(bool luck, int32_t value, const std::string& explanation) {
  // Picks one of three consecutive texts: positive, zero, negative. For luck these are 59, 60 and
  // 61, for morale 84, 85 and 86, and the chosen one is put into the heading. OutlookPicture uses
  // the same order, so picture and wording agree.
  const int word = value > 0 ? 0 : value == 0 ? 1 : 2;
  const char* heading = ArrayText(luck ? 62 : 87);
  std::string text = Formatted(heading, {ArrayText((luck ? 59 : 84) + word)});
  text += explanation.empty() ? std::string(ArrayText(luck ? 77 : 107)) : explanation;
  return text;
}

int32_t OutlookPicture(bool luck, int32_t value) {
  const int32_t first = luck ? PICTURE_LUCK_GOOD : PICTURE_MORALE_GOOD;
  return first + (value > 0 ? 0 : value == 0 ? 1 : 2);
}

void ShowScreensMessageBox(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1,
                           int32_t subtype1, int32_t type2, int32_t subtype2) {
  ShowNormalDialog(text, mode, x, y, type1, subtype1, type2, subtype2, 0, 0, PICTURE_NONE);
}

// The buffer is shared and the next call overwrites it, so the returned pointer has to be used at
// once. Text longer than the buffer is cut off.
const char* ToTextBuffer(const std::string& text) {
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  return gTextBuffer;
}

void GetCreatureUpgradeCost(int kind, int32_t count, int32_t cost[7]) {
  // Clearing comes first so that a kind without a valid next record leaves a cost of zero for
  // every resource instead of unset memory.
  for (int r = 0; r < RESOURCE_COUNT; ++r) cost[r] = 0;
  if (!IsCreatureKind(kind) || !IsCreatureKind(kind + 1)) return;
  for (int r = 0; r < RESOURCE_COUNT; ++r) {
    // The price per creature is the difference between this record and the next one in the table.
    // If gold is 60 here and 100 there, 12 creatures cost 40 * 12 = 480. The work is done in 64
    // bits and saturated at the end; a cheaper next record gives a negative cost.
    const int64_t each = int64_t{gCreatureTable[kind + 1].cost[r]} - gCreatureTable[kind].cost[r];
    cost[r] = SaturateToInt32(each * count);
  }
}

CreatureWindowFigures BattleStackFigures(const type_battle_stack& stack) {
  CreatureWindowFigures f = KindBase(stack.kind);
  const combatManager* m = gpCombatManager;
  f.count = stack.count;
  f.title = GetCreatureName(stack.kind, stack.count);
  const type_hero* controller = stack.GetHero();
  f.colour = ColourOf(controller);
  // From here the shown values come from the stack's own creature copy and its spells, while the
  // base values keep the table's figures, so that the rows display the difference.
  f.attack = ShownBattleAttack(stack);
  f.defence = PanelShownDefence(stack);
  f.shots = stack.creature.shots;
  f.damageLow = stack.creature.damageLow;
  f.damageHigh = stack.creature.damageHigh;
  // Must follow the two damage assignments above, which would otherwise overwrite the scaled
  // values.
  ScaleBallistaDamage(f, controller);
  f.health = stack.creature.hitPoints;
  f.hasHealthLeft = true;
  // The damage already taken is subtracted from one creature's hit points: 35 with 10 damage
  // leaves 25.
  f.healthLeft = stack.creature.hitPoints - stack.damage;
  f.speed = ShownBattleSpeed(stack);
  f.hasMoraleAndLuck = true;
  f.morale = stack.morale;
  f.luck = stack.luck;
  const int side = stack.side;
  // The explanations need the battle's armies. Without a combat manager, a valid side or an army
  // on it, the numbers above still stand but the texts stay empty.
  if (m && side >= 0 && side < BATTLE_SIDES && m->armies[side]) {
    const type_hero* own = m->heroes[side];
    const type_hero* enemy = m->heroes[1 - side];
    const ArmyHeroInfo ownInfo = own ? own->GetArmyHeroInfo(enemy, false) : ArmyHeroInfo{};
    const ArmyHeroInfo enemyInfo = enemy ? enemy->GetArmyHeroInfo(own, false) : ArmyHeroInfo{};
    // The town is counted for side 1 alone; a stack on side 0 gets no town effect in its
    // explanation.
    const type_town* town = side == 1 ? m->town : nullptr;
    const ArmyTownInfo townInfo = town ? town->GetArmyTownInfo() : ArmyTownInfo{};
    const bool cursed = m->cursedGround != 0;
    f.moraleText = m->armies[side]->BuildMoraleText(stack.kind, f.morale, own ? &ownInfo : nullptr,
                                                    town ? &townInfo : nullptr, m->armies[1 - side],
                                                    enemy ? &enemyInfo : nullptr, cursed);
    f.luckText = m->armies[side]->BuildLuckText(f.luck, own ? &ownInfo : nullptr, town ? &townInfo : nullptr,
                                                m->armies[1 - side], enemy ? &enemyInfo : nullptr, cursed);
  }
  // The last three effects in order of application, the fewer filling the rightmost icons.
  f.hasEffects = true;
  const int64_t n = static_cast<int64_t>(stack.effectList.size());
  for (int p = 0; p < CREATURE_WINDOW_EFFECT_ICONS; ++p) {
    // With five effects the icons take entries 2, 3 and 4. With two, the index for the first icon
    // is -1 and it is skipped, so entries 0 and 1 land on the second and third.
    const int64_t index = n - CREATURE_WINDOW_EFFECT_ICONS + p;
    if (index < 0 || index >= n) continue;
    const int32_t spell = stack.effectList[static_cast<size_t>(index)];
    // The spell indexes effectDuration just below, so an id outside the effect range must be
    // dropped here.
    if (spell < 0 || spell >= BATTLE_EFFECTS) continue;
    f.spellIds[p] = spell;
    f.spellDurations[p] = stack.effectDuration[spell];
  }
  return f;
}

CreatureWindowFigures ArmySlotFigures(const type_army& army, int slot, const type_hero* hero,
                                      const type_town* town) {
  // A slot outside the army becomes kind -1 with a count of 0, which the empty record turns into a
  // window of zeros instead of a read past the arrays.
  const bool inArmy = slot >= 0 && slot < ARMY_SLOTS;
  const int kind = inArmy ? army.kind[slot] : -1;
  CreatureWindowFigures f = KindBase(kind);
  f.count = inArmy ? army.count[slot] : 0;
  f.colour = ColourOf(hero);
  const type_creature& c = CreatureRecordOrEmpty(kind);
  f.attack = c.attack + SkillOf(hero, 0);
  f.defence = c.defence + SkillOf(hero, 1);
  f.health = c.hitPoints + (hero ? hero->GetHitPointBonus() : 0);
  if (hero && kind >= 0 && IsCreatureSpecialtyKind(hero->id, kind)) {
    // The level division is between integers and drops the remainder. For hero level 10 and
    // creature level 2 it is 10 / 3 = 3, a factor of 0.15; a base attack of 10 then gains 1.5,
    // rounded up to 2. The bonus is taken from the creature's own value, not from the one already
    // raised by the hero.
    const float factor = static_cast<float>(hero->heroLevel / (c.level + 1)) * 0.05f;
    f.attack = TruncToInt32(std::ceil(static_cast<float>(c.attack) * factor) + static_cast<float>(f.attack));
    f.defence =
        TruncToInt32(std::ceil(static_cast<float>(c.defence) * factor) + static_cast<float>(f.defence));
    // Added on top of the kind's own speed, so the row shows both numbers unless the cap of 20
    // hides the difference.
    f.speed += 1;
  }
  ScaleBallistaDamage(f, hero);
  f.hasMoraleAndLuck = true;
  if (inArmy && IsCreatureKind(kind)) {
    const ArmyHeroInfo heroInfo = hero ? hero->GetArmyHeroInfo(nullptr, false) : ArmyHeroInfo{};
    const ArmyTownInfo townInfo = town ? town->GetArmyTownInfo() : ArmyTownInfo{};
    const ArmyHeroInfo* h = hero ? &heroInfo : nullptr;
    const ArmyTownInfo* t = town ? &townInfo : nullptr;
    // Morale is worked out before its text because the text is built for that value; luck follows
    // the same order.
    f.morale = army.GetStackMorale(slot, h, t, false);
    f.moraleText = army.BuildMoraleText(kind, f.morale, h, t, nullptr, nullptr, false);
    f.luck = GetDisplayedLuck(hero, town);
    f.luckText = army.BuildLuckText(f.luck, h, t, nullptr, nullptr, false);
  }
  return f;
}

CreatureWindowFigures CreatureKindFigures(int kind) {
  return KindBase(kind);
}

// --- the window -------------------------------------------------------------------------------------

TViewArmyWindow::TViewArmyWindow(int32_t wx, int32_t wy)
    : CAdvPopup(wx, wy, CREATURE_WINDOW_WIDTH, CREATURE_WINDOW_HEIGHT,
                WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  // A new window starts with nothing under the mouse, so that its first move sets the status bar.
  lastWidgetUnderMouse = -1;
}

// The window owns the widgets made with new in Build and AddButtonsAndAbility. The other pointers,
// creaturePicture and statusBar, refer to entries of the same list and must not be deleted
// separately.
TViewArmyWindow::~TViewArmyWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// The three flags choose which optional parts the form has. Kind, count, outlook and effects are
// copied into the window first, because the handler needs them long after the figures are gone.
void TViewArmyWindow::Build(const CreatureWindowFigures& f, bool healthLeft, bool outlook, bool effects) {
  creatureKind = f.kind;
  count = f.count;
  morale = f.morale;
  moraleText = f.moraleText;
  luck = f.luck;
  luckText = f.luckText;
  auto* background = new bitmapBorder(0, 0, CREATURE_WINDOW_WIDTH, CREATURE_WINDOW_HEIGHT,
                                      CREATURE_ID_BACKGROUND, "CrStkPU.pcx");
  background->SetPlayerColour(f.colour);
  widgets.push_back(background);
  widgets.push_back(Label(20, 21, 258, 19, f.title.c_str(), CREATURE_ID_TITLE, FONT_CENTRE | FONT_MIDDLE,
                          kSmallFont, kTitleColour));
  const type_creature& c = CreatureRecordOrEmpty(f.kind);
  widgets.push_back(
      new bitmapBorder(21, 48, 100, 130, CREATURE_ID_PICTURE_BACKGROUND, CreatureBackgroundName(c.faction)));
  // A kind outside the table has no picture.
  creaturePicture =
      new iconWidget(21, 48, 100, 130, CREATURE_ID_PICTURE, IsCreatureKind(f.kind) ? c.spriteName : nullptr,
                     0, 2, false, 0, ICON_MODE_PORTRAIT);
  widgets.push_back(creaturePicture);
  // A count of zero or less draws no number at all.
  if (f.count > 0) {
    char text[16];
    snprintf(text, sizeof text, "%d", f.count);
    widgets.push_back(
        Label(21, 160, 100, 20, text, CREATURE_ID_COUNT, FONT_RIGHT | FONT_BOTTOM, kCountFont, kCountColour));
  }
  // Adds two widgets over the same area, the label on the left with the row's id and the value on
  // the right with id + 1. GetHelpIndex relies on that pairing.
  auto row = [this](const StatRow& r, const char* label, const std::string& value) {
    widgets.push_back(Label(kRowX, r.labelY, kRowWidth, kRowHeight, label, r.id, FONT_MIDDLE));
    widgets.push_back(
        Label(kRowX, r.valueY, kRowWidth, kRowHeight, value.c_str(), r.id + 1, FONT_RIGHT | FONT_MIDDLE));
  };
  row(kAttackRow, TextOrEmpty(gPrimarySkillNames[0]), CreatureRowText(f.attackBase, f.attack));
  row(kDefenceRow, TextOrEmpty(gPrimarySkillNames[1]), CreatureRowText(f.defenceBase, f.defence));
  // Creatures that do not shoot leave this row empty; the others keep their fixed positions and do
  // not move up.
  if (f.shooter) row(kShotsRow, GeneralText(CREATURE_TEXT_SHOTS), CreatureRowText(f.shotsBase, f.shots));
  row(kDamageRow, GeneralText(CREATURE_TEXT_DAMAGE), CreatureDamageText(f.damageLow, f.damageHigh));
  row(kHealthRow, GeneralText(CREATURE_TEXT_HEALTH), CreatureRowText(f.healthBase, f.health));
  if (healthLeft)
    row(kHealthLeftRow, GeneralText(CREATURE_TEXT_HEALTH_LEFT), CreatureRowText(f.healthLeft, f.healthLeft));
  row(kSpeedRow, GeneralText(CREATURE_TEXT_SPEED), CreatureSpeedText(f.speedBase, f.speed));
  if (outlook) {
    widgets.push_back(new iconWidget(23, 189, 42, 38, CREATURE_ID_MORALE, "imrl42.def",
                                     CreatureOutlookFrame(f.morale), 0, false, 0, ICON_MODE_CORNER));
    widgets.push_back(new iconWidget(77, 189, 42, 38, CREATURE_ID_LUCK, "ilck42.def",
                                     CreatureOutlookFrame(f.luck), 0, false, 0, ICON_MODE_CORNER));
  }
  if (effects) {
    for (int p = 0; p < CREATURE_WINDOW_EFFECT_ICONS; ++p) {
      // The ids are stored even for empty slots, so that StatusTextFor can tell which icons carry
      // a spell. The picture's frame is the spell id plus one.
      spellIds[p] = f.spellIds[p];
      spellDurations[p] = f.spellDurations[p];
      if (spellIds[p] < 0) continue;
      widgets.push_back(new iconWidget(kEffectX[p], 186, 48, 36, I16(CREATURE_ID_FIRST_EFFECT + p),
                                       "spellint.def", spellIds[p] + 1, 0, false, 0, ICON_MODE_CORNER));
    }
  }
}

// Reads the creature kind that Build has stored and links the finished widget list at its end, so
// call it once, after Build.
void TViewArmyWindow::AddButtonsAndAbility(bool withButtons, bool upgrade, bool dismiss) {
  buttons = withButtons ? 1 : 0;
  if (withButtons) {
    widgets.push_back(new bitmapBorder(215, 237, 66, 32, CREATURE_ID_CLOSE_FRAME, "Box64x30.pcx"));
    auto* close = new button(216, 238, 64, 30, I16(CREATURE_ID_CLOSE), "iOKAY.def", 0, 1, 0, kKeyEscape);
    // Return closes the window as well as Escape, which is given to the constructor above.
    close->hotKeys.push_back(kKeyReturn);
    widgets.push_back(close);
    if (upgrade) {
      widgets.push_back(
          new button(75, 237, 46, 32, I16(CREATURE_ID_UPGRADE), "iViewCr.def", 0, 1, 0, kKeyUpgrade));
      upgradeShown = 1;
    }
    if (dismiss) {
      widgets.push_back(
          new button(20, 237, 46, 32, I16(CREATURE_ID_DISMISS), "iViewCr2.def", 0, 1, 0, kKeyDismiss));
      dismissShown = 1;
    }
  }
  const type_creature& c = CreatureRecordOrEmpty(creatureKind);
  // The ability text covers the same area as the upgrade and dismiss buttons, so it appears only
  // when neither was made. Its id of -1 equals the value for no widget under the mouse, so it
  // brings up no status text.
  if (!upgradeShown && !dismissShown && *c.abilityText.c_str())
    widgets.push_back(Label(20, 232, 192, 41, c.abilityText.c_str(), -1, 0, kSmallFont, 4));
  statusBar = new bitmapBackedTextWidget(7, 285, 284, 19, "", kSmallFont, kTextColour, CREATURE_ID_STATUS,
                                         FONT_CENTRE, 0, 0, "VARBack.pcx");
  widgets.push_back(statusBar);
  LinkWidgets();
}

std::unique_ptr<TViewArmyWindow> TViewArmyWindow::ConstructForBattleStack(const type_battle_stack& stack,
                                                                          int32_t x, int32_t y,
                                                                          bool withButtons) {
  std::unique_ptr<TViewArmyWindow> w(new TViewArmyWindow(x + ScreenShift(), y));
  w->Build(BattleStackFigures(stack), true, true, true);
  w->AddButtonsAndAbility(withButtons, false, false);
  return w;
}

std::unique_ptr<TViewArmyWindow> TViewArmyWindow::ConstructForArmySlot(const type_army& army, int slot,
                                                                       const type_hero* hero,
                                                                       const type_town* town, int upgrade,
                                                                       bool mayDismiss, bool withButtons) {
  std::unique_ptr<TViewArmyWindow> w(
      new TViewArmyWindow(ScreenShift() + CREATURE_WINDOW_X, CREATURE_WINDOW_SLOT_Y));
  w->Build(ArmySlotFigures(army, slot, hero, town), false, true, false);
  // Without buttons the upgrade is forgotten, which keeps both the button and the price check
  // below out of a window that only informs.
  w->upgradeKind = withButtons ? upgrade : -1;
  w->AddButtonsAndAbility(withButtons, w->upgradeKind >= 0, withButtons && mayDismiss);
  if (w->upgradeShown) {
    // One resource the current player is short of disables the upgrade.
    int32_t cost[RESOURCE_COUNT];
    GetCreatureUpgradeCost(w->creatureKind, w->count, cost);
    for (int r = 0; r < RESOURCE_COUNT; ++r) {
      // A missing current player counts as being short, so the upgrade is disabled then too.
      if (gpCurrentPlayer && gpCurrentPlayer->resources[r] >= cost[r]) continue;
      w->SendCommand(WIDGET_CMD_SET_FLAGS, CREATURE_ID_UPGRADE, WIDGET_DISABLED);
      break;
    }
  }
  return w;
}

std::unique_ptr<TViewArmyWindow> TViewArmyWindow::ConstructForCreatureType(int kind, bool withButtons) {
  std::unique_ptr<TViewArmyWindow> w(
      new TViewArmyWindow(ScreenShift() + CREATURE_WINDOW_X, CREATURE_WINDOW_KIND_Y));
  w->Build(CreatureKindFigures(kind), false, false, false);
  w->AddButtonsAndAbility(withButtons, false, false);
  return w;
}

void TViewArmyWindow::DoModal() {
  // The deadline is global and may be left over from another window, so it is set anew to give the
  // first frame its full step.
  gAnimationDeadline = vorlix_getTicks() + kAnimationStepMs;
  if (!gpCurrentPlayer || !gpCurrentPlayer->IsHuman()) {
    // Only a human current player may change the army, so both buttons are disabled for anyone
    // else; GetWidget finds nothing when a button was not made.
    for (int32_t id : {CREATURE_ID_UPGRADE, CREATURE_ID_DISMISS})
      if (widget* w = GetWidget(id)) w->SetEnabled(false);
  }
  if (gpWindowManager) gpWindowManager->RunModalDialog(this, DefaultDialogHandler, false);
}

int TViewArmyWindow::GetHelpIndex(int32_t id) {
  if (id == CREATURE_ID_TITLE) return 0;
  if (id == CREATURE_ID_COUNT) return 1;
  // Halving the distance gives a label and its value the same entry: the attack label and
  // CREATURE_ID_ATTACK + 1 both return 2. The returned numbers are offsets into consecutive help
  // rows, so their order must match the help table.
  if (id >= CREATURE_ID_ATTACK && id <= CREATURE_ID_SPEED + 1) return 2 + (id - CREATURE_ID_ATTACK) / 2;
  if (id == CREATURE_ID_MORALE) return 9;
  if (id == CREATURE_ID_LUCK) return 10;
  if (id >= CREATURE_ID_FIRST_EFFECT && id < CREATURE_ID_FIRST_EFFECT + CREATURE_WINDOW_EFFECT_ICONS)
    return 11;
  if (id == CREATURE_ID_DISMISS) return 12;
  if (id == CREATURE_ID_UPGRADE) return 13;
  if (id == CREATURE_ID_CLOSE) return 14;
  return -1;
}

std::string TViewArmyWindow::StatusTextFor(int32_t id) const {
  const int icon = id - CREATURE_ID_FIRST_EFFECT;
  // An icon with a spell names that spell. Bind, berserk and disruptor get a text of their own
  // instead of the number of rounds, and all other spells show their duration.
  if (icon >= 0 && icon < CREATURE_WINDOW_EFFECT_ICONS && spellIds[icon] >= 0) {
    const int32_t spell = spellIds[icon];
    const char* name = SpellName(spell);
    const int named = spell == kSpellBind        ? CREATURE_TEXT_BIND
                      : spell == kSpellBerserk   ? CREATURE_TEXT_BERSERK
                      : spell == kSpellDisruptor ? CREATURE_TEXT_DISRUPTOR
                                                 : -1;
    if (named >= 0) return FormatGeneralText(CREATURE_TEXT_EFFECT_NAMED, {name, GeneralText(named)});
    return FormatGeneralText(CREATURE_TEXT_EFFECT_ROUNDS, {name, spellDurations[icon]});
  }
  const int index = GetHelpIndex(id);
  if (index < 0) return {};
  return TextOrEmpty(HelpText(CREATURE_HELP_FIRST_ROW + index).status);
}

std::string TViewArmyWindow::RightClickTextFor(int32_t id, int32_t& picture) const {
  picture = PICTURE_NONE;
  const int index = GetHelpIndex(id);
  // Entries 9 and 10 are morale and luck, whose popup explains the current value with a picture
  // instead of quoting the help table. The values and texts are those stored by Build.
  if (index == 9 || index == 10) {
    const bool isLuck = index == 10;
    const int32_t value = isLuck ? luck : morale;
    picture = OutlookPicture(isLuck, value);
    return OutlookBoxText(isLuck, value, isLuck ? luckText : moraleText);
  }
  if (index < 0) return {};
  return TextOrEmpty(HelpText(CREATURE_HELP_FIRST_ROW + index).rightClick);
}

bool TViewArmyWindow::Ask(const char* text, int32_t type1, int32_t subtype1, int32_t type2,
                          int32_t subtype2) {
  if (!gpWindowManager) return false;
  gScreensMessageBox(text, DIALOG_MODE_YES_NO, -1, -1, type1, subtype1, type2, subtype2);
  // The answer is read from the window manager right after the box returns, before another dialog
  // can replace it. Without a window manager the answer is no.
  return gpWindowManager->result == DIALOG_RESULT_YES;
}

void TViewArmyWindow::SetStatus(const std::string& text) {
  if (!statusBar) return;
  statusBar->SendCommand(WIDGET_CMD_SET_TEXT, reinterpret_cast<intptr_t>(ToTextBuffer(text)));
  // Redraws only the status bar and then updates just its rectangle, moved by the window's
  // position because widget coordinates are relative to the window.
  DrawWidgets(false, CREATURE_ID_STATUS, CREATURE_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + statusBar->x, y + statusBar->y, statusBar->width,
                                        statusBar->height);
}

void TViewArmyWindow::StepAnimation() {
  const uint32_t now = vorlix_getTicks();
  // The signed difference keeps the comparison right when the tick counter wraps round. Nothing is
  // stepped before the window is shown.
  if (static_cast<int32_t>(now - gAnimationDeadline) < 0 || !creaturePicture || !shown) return;
  if (creatureKind >= CREATURE_CATAPULT && creatureKind <= CREATURE_AMMO_CART)
    creaturePicture->StepIdleAnimationAlt();
  else
    creaturePicture->StepIdleAnimation();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  const uint32_t next = gAnimationDeadline + kAnimationStepMs;
  // Steps normally follow the old deadline so that small delays do not add up. With a deadline of
  // 1000 and now at 1030, the next is 1100; at 1250 that has passed already, so it becomes 1250
  // and the missed steps are not replayed in a burst.
  gAnimationDeadline = static_cast<int32_t>(next - now) > 0 ? next : now;
}

int TViewArmyWindow::WindowHandler(EventMessage& msg) {
  IdleTick();
  // The base class sees the message first, and a nonzero answer from it ends the handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if ((msg.flags & FLAG_RIGHT_BUTTON_COMMAND) &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    int32_t picture = PICTURE_NONE;
    const std::string text = RightClickTextFor(msg.item, picture);
    if (!text.empty())
      gScreensMessageBox(ToTextBuffer(text), DIALOG_MODE_POPUP, -1, -1, picture, 0, PICTURE_NONE, 0);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED) {
    bool close = msg.item == CREATURE_ID_CLOSE;
    if (msg.item == CREATURE_ID_UPGRADE) {
      int32_t cost[RESOURCE_COUNT];
      GetCreatureUpgradeCost(creatureKind, count, cost);
      int32_t second = PICTURE_NONE, amount = 0;
      // The question has room for gold and one more resource. The search runs from the highest
      // index down and keeps the first with a positive cost; if there is none, the second picture
      // is left out.
      for (int r = kLastRareResource; r >= 0; --r) {
        if (cost[r] <= 0) continue;
        second = r;
        amount = cost[r];
        break;
      }
      close =
          Ask(GeneralText(CREATURE_TEXT_UPGRADE_QUESTION), PICTURE_GOLD, cost[RESOURCE_GOLD], second, amount);
    } else if (msg.item == CREATURE_ID_DISMISS) {
      close = Ask(GeneralText(CREATURE_TEXT_DISMISS_QUESTION), PICTURE_NONE, 0, PICTURE_NONE, 0);
    }
    // A refused question keeps the window open. Closing hands the pressed button's message on, and
    // the army is changed later by the caller.
    return close ? MakeCloseCommand(msg) : MSG_HANDLED;
  }
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    widget* under = WidgetAt(msg.x, msg.y);
    const int32_t id = under ? under->id : -1;
    // Acts only when the widget under the mouse changes, so moving about within one widget does
    // not redraw the status bar each time.
    if (id != lastWidgetUnderMouse) {
      lastWidgetUnderMouse = id;
      if (gpMouseManager) gpMouseManager->SetCursor(0, kPointerSet, false);
      SetStatus(StatusTextFor(id));
    }
  }
  StepAnimation();
  return MSG_HANDLED;
}

// --- the battle's entry point ----------------------------------------------------------------------

void ShowBattleStackWindow(const type_battle_stack& stack, bool rightClick, int32_t x, int32_t y) {
  // A right click opens the window without buttons and waits for the next click. Neither way
  // offers upgrade or dismiss, so the result is not read.
  std::unique_ptr<TViewArmyWindow> window =
      TViewArmyWindow::ConstructForBattleStack(stack, x, y, !rightClick);
  if (rightClick) {
    if (gpWindowManager) gpWindowManager->WaitForClick(window.get());
  } else {
    window->DoModal();
  }
}

// The battle input reaches this window through the hook, so this must run before a battle can ask
// for it.
void InstallCreatureWindowHooks() {
  gBattleInputHooks.showStackWindow = ShowBattleStackWindow;
}
