/*
 * Runs a dialog in which a hero looks at four secondary skills and buys one at its first level for
 * a fixed price. The constructor makes two pages of widgets in the same area, a choice page and a
 * confirmation page, and only their flags decide which one is seen. A click on a learnable skill
 * leads through SelectSkill to the confirmation page, where Buy takes the gold and UpdateButtons
 * returns to the choice page. UniversityLearningRule is asked again at each of these steps, so the
 * boxes, the messages and the purchase follow one rule. The window works directly on the caller's
 * hero, who must outlive it.
 */
#include "town/university.h"

#include <memory>
#include <new>
#include <string>

#include "base/format.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "render/font.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/townwidgets.h"

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kMediumFont = "medfont.fnt";
constexpr int32_t kCentred = FONT_CENTRE | FONT_MIDDLE;
constexpr int kTextTitle = 603;
constexpr int kTextIntro = 604;
constexpr int kTextKnown = 605;
constexpr int kTextNotForClass = 606;
constexpr int kTextNoSlot = 607;
constexpr int kTextLearnable = 608;
constexpr int kTextConfirm = 609;
constexpr int kTextBuyHint = 610;
constexpr int kTextGoldHint = 626;
constexpr int kTextGoldHelp = 243;
constexpr int kHelpBack = 563;
constexpr int kHelpExit = 564;
constexpr int kHelpBuy = 565;
// Both rows belong to the same four columns: a 44 pixel button is centred under a 100 pixel box,
// for example 26 + 28 = 54.
constexpr int32_t kSkillX[4] = {54, 158, 261, 365};
constexpr int32_t kBoxX[4] = {26, 130, 234, 338};

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

const char* SkillName(int skill) {
  if (skill < 0 || skill >= SECONDARY_SKILL_COUNT) return "";
  const char* name = gSecondarySkillTable[skill].name.get();
  return name ? name : "";
}

const char* FirstLevelName() {
  return gSkillLevelNames[0] ? gSkillLevelNames[0] : "";
}

// Each skill has three frames and the first three belong to no skill: skill 0 shows frame 3 and
// skill 5 shows frame 18.
int32_t SkillFrame(int skill) {
  return 3 * skill + 3;
}

// Points into the owner's record, so Buy can subtract through it. It is null without a game or for
// a hero without a valid owner, and callers must test it.
int32_t* OwnerGold(const type_hero& hero) {
  if (!gpGame || !IsPlayerIndex(hero.owner)) return nullptr;
  return &gpGame->players[hero.owner].resources[RESOURCE_GOLD];
}

}  // namespace

// The order decides which reason is given: a known skill is reported as known even if the hero has
// no slot left. The skill must be a valid index, since it is not tested here; the callers in this
// window do that before.
UniversitySkillState UniversityLearningRule(const type_hero& hero, int skill) {
  if (hero.GetSkillLevel(skill) > 0) return UNIVERSITY_KNOWN;
  // A class outside the table is judged by the first class's chances instead of reading past the
  // table.
  const int cls = hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT ? hero.heroClass : 0;
  // A chance of 0 means that the class cannot learn the skill at all; other values make no
  // difference here.
  if (gHeroClassTable[cls].skillChances[skill] == 0) return UNIVERSITY_NOT_FOR_CLASS;
  if (hero.skillCount >= HERO_MAX_SKILLS) return UNIVERSITY_NO_SLOT;
  return UNIVERSITY_LEARNABLE;
}

int32_t UniversityBoxFrame(UniversitySkillState state) {
  if (state == UNIVERSITY_KNOWN) return 0;
  // The two refusals, wrong class and no free slot, share frame 2; only the hint text tells them
  // apart.
  return state == UNIVERSITY_LEARNABLE ? 1 : 2;
}

type_university_skill_button::type_university_skill_button(int16_t x, int16_t y, int16_t id, bool plain,
                                                           type_university_window& window)
    : iconWidget(x, y, 44, 44, id, "SecSkill.def", 0, 0, false, 0, ICON_MODE_CORNER),
      plainPicture(plain),
      owner(window) {}

// Releases are passed on, presses are consumed, even when the button holds no valid skill. A left
// press selects the skill only on the choice page; on the confirmation page, where plainPicture is
// set, only the right press does something.
bool type_university_skill_button::OnClick(bool pressed, bool rightButton) {
  if (!pressed) return false;
  if (skill < 0 || skill >= SECONDARY_SKILL_COUNT) return true;
  if (rightButton) {
    // Entry 0 describes the first level, the one sold here. A missing description gives an empty
    // box.
    gScreensMessageBox(ToTextBuffer(gSecondarySkillTable[skill].levelDescriptions[0].get()
                                        ? gSecondarySkillTable[skill].levelDescriptions[0].get()
                                        : ""),
                       DIALOG_MODE_POPUP, -1, -1, PICTURE_NONE, 0, PICTURE_NONE, 0);
  } else if (!plainPicture) {
    owner.SelectSkill(skill);
  }
  return true;
}

// Creates both pages at once. Until UpdateButtons runs, neither page has been hidden, so the
// window must be started through RunModal.
type_university_window::type_university_window(type_hero& h, const int32_t skills[4])
    : CAdvPopup(135, 206, 465, 388, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW), hero(h) {
  // Ids count up in order of creation. The handler compares against the ids stored in the buttons,
  // so a widget can be added in between without changing it.
  int32_t id = 100;
  WidgetMaker make(*this);
  const int local = gpGame ? gpGame->GetLocalPlayer() : 0;
  // These two helpers enter a widget in its page's list and return it, so that a command or help
  // text can follow in the same statement. A widget passed to neither, such as the status line,
  // stays visible on both pages.
  auto choice = [this](widget* w) {
    choicePage.push_back(w);
    return w;
  };
  auto page = [this](widget* w) {
    confirmationPage.push_back(w);
    return w;
  };
  choice(make.Bitmap(0, 0, 465, 388, id++, "univers1.pcx"))->SendCommand(WIDGET_CMD_PLAYER_COLOUR, local);
  choice(make.Text(21, 16, 422, 20, id++, kMediumFont, 1, kCentred, GeneralText(kTextTitle)));
  choice(make.Bitmap(175, 36, 114, 80, id++, "univbldg.pcx"));
  choice(make.Text(27, 129, 410, 70, id++, kSmallFont, 1, kCentred, GeneralText(kTextIntro)));
  for (int k = 0; k < 4; ++k) {
    SkillRecord& r = records[k];
    r.skill = skills[k];
    r.upperBox = make.Icon(kBoxX[k], 212, 100, 18, id++, "Univcolr.def", 0);
    r.name = make.Text(kBoxX[k], 212, 100, 18, id++, kSmallFont, 1, kCentred, SkillName(r.skill));
    r.button = make.Keep(new (std::nothrow)
                             type_university_skill_button(I16(kSkillX[k]), 234, I16(id++), false, *this));
    r.button->skill = r.skill;
    r.lowerBox = make.Icon(kBoxX[k], 282, 100, 18, id++, "Univcolr.def", 0);
    auto* level = make.Text(kBoxX[k], 282, 100, 18, id++, kSmallFont, 1, kCentred, FirstLevelName());
    for (widget* w :
         {static_cast<widget*>(r.upperBox), static_cast<widget*>(r.name), static_cast<widget*>(r.button),
          static_cast<widget*>(r.lowerBox), static_cast<widget*>(level)})
      choice(w);
  }
  choice(make.Bitmap(199, 312, 66, 32, id++, "box64x30.pcx"));
  // The maker accepts one hot key, so Return is added to Escape on the next line.
  exitButton = make.Button(200, 313, 64, 30, id++, "iOkay.def", kKeyEscape);
  exitButton->hotKeys.push_back(kKeyReturn);
  SetHelpRow(choice(exitButton), kHelpExit);

  page(make.Bitmap(0, 0, 465, 388, id++, "univers2.pcx"))->SendCommand(WIDGET_CMD_PLAYER_COLOUR, local);
  // The confirm record gets a name and a button but no boxes, which is why UpdateSkillRecord tests
  // the box pointers.
  confirm.name = make.Text(179, 27, 100, 16, id++, kSmallFont, 1, kCentred, "");
  page(confirm.name);
  confirm.button =
      make.Keep(new (std::nothrow) type_university_skill_button(210, 50, I16(id++), true, *this));
  page(confirm.button);
  page(make.Text(179, 97, 100, 16, id++, kSmallFont, 1, kCentred, FirstLevelName()));
  confirmation = make.Text(28, 133, 409, 67, id++, kMediumFont, 1, kCentred, "");
  page(confirmation);
  auto* gold = make.Icon(216, 208, 32, 32, id++, "resource.def", RESOURCE_GOLD);
  gold->SetHelpTexts(GeneralText(kTextGoldHint), GeneralText(kTextGoldHelp), false);
  page(gold);
  // Written from the constant, so the label follows a change of the price.
  page(make.Text(196, 259, 69, 17, id++, kSmallFont, 1, kCentred, std::to_string(UNIVERSITY_PRICE).c_str()));
  page(make.Bitmap(147, 299, 66, 34, id++, "Box64x32.pcx"));
  buyButton = make.Button(148, 300, 64, 32, id++, "iBuy30.def", 0);
  page(buyButton);
  page(make.Bitmap(251, 299, 66, 34, id++, "Box64x32.pcx"));
  backButton = make.Button(252, 300, 64, 32, id++, "iCancel.def", 0);
  SetHelpRow(page(backButton), kHelpBack);
  status = make.Text(8, 362, 448, 18, id++, kSmallFont, 1, kCentred, "");
  LinkWidgets();
}

type_university_window::~type_university_window() {
  // Here the widgets are also unlinked before they are deleted; the pointers kept in the page
  // lists and records do not own them.
  DeleteWindowWidgets(*this);
}

widget* type_university_window::GetStatusBar() {
  return status;
}

void type_university_window::Redraw() {
  // Lets the page changes be made before the window is on screen; nothing is drawn until then.
  if (shown) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// Serves the four offered skills as well as the confirm record. A record with an invalid skill is
// left as it was.
void type_university_window::UpdateSkillRecord(SkillRecord& r) {
  if (r.skill < 0 || r.skill >= SECONDARY_SKILL_COUNT) return;
  const UniversitySkillState state = UniversityLearningRule(hero, r.skill);
  std::string hint;
  switch (state) {
    case UNIVERSITY_KNOWN:
      hint = GeneralText(kTextKnown);
      break;
    case UNIVERSITY_NOT_FOR_CLASS:
      hint = GeneralText(kTextNotForClass);
      break;
    case UNIVERSITY_NO_SLOT:
      hint = GeneralText(kTextNoSlot);
      break;
    case UNIVERSITY_LEARNABLE:
      hint = FormatGeneralText(kTextLearnable, {FirstLevelName(), SkillName(r.skill), UNIVERSITY_PRICE});
      break;
  }
  // The hint is a local string and is passed with true as the last argument, unlike the lasting
  // texts elsewhere, which are passed with false.
  r.button->SetHelpTexts(hint.c_str(), nullptr, true);
  for (iconWidget* box : {r.upperBox, r.lowerBox})
    if (box) box->SetFrame(UniversityBoxFrame(state));
  r.button->skill = r.skill;
  r.button->SetFrame(SkillFrame(r.skill));
}

// Returns to the choice page and judges the four skills anew, so a skill just bought changes from
// box frame 1 to 0, and others may turn to 2 if it took the last slot. Resetting chosen makes a
// further Buy do nothing.
void type_university_window::UpdateButtons() {
  for (widget* w : confirmationPage) ShowWidget(w, false);
  for (widget* w : choicePage) ShowWidget(w, true);
  for (SkillRecord& r : records) UpdateSkillRecord(r);
  chosen = -1;
}

void type_university_window::SelectSkill(int skill) {
  const UniversitySkillState state = UniversityLearningRule(hero, skill);
  // A refused skill only brings up its reason; the page and chosen stay unchanged.
  if (state != UNIVERSITY_LEARNABLE) {
    const int line = state == UNIVERSITY_KNOWN           ? kTextKnown
                     : state == UNIVERSITY_NOT_FOR_CLASS ? kTextNotForClass
                                                         : kTextNoSlot;
    gScreensMessageBox(GeneralText(line), DIALOG_MODE_OK, -1, -1, PICTURE_NONE, 0, PICTURE_NONE, 0);
    return;
  }
  for (widget* w : choicePage) ShowWidget(w, false);
  for (widget* w : confirmationPage) ShowWidget(w, true);
  chosen = skill;
  // Must be set before UpdateSkillRecord below, which takes the button's picture and hint from it.
  confirm.skill = skill;
  confirm.name->SetText(SkillName(skill));
  // The strings are kept in members because a widget given help texts with false only borrows
  // them, so they have to last as long as it may show them.
  texts_[0] = FormatGeneralText(kTextConfirm, {FirstLevelName(), SkillName(skill), UNIVERSITY_PRICE});
  confirmation->SetText(texts_[0].c_str());
  texts_[1] = FormatGeneralText(kTextBuyHint, {SkillName(skill)});
  UpdateSkillRecord(confirm);
  const type_help_text help = HelpText(kHelpBuy);
  // If formatting fails the text is emptied, so that the right-click box does not show a partly
  // filled one.
  if (!FormatChecked(texts_[2], help.rightClick ? help.rightClick : "",
                     {FirstLevelName(), SkillName(skill), UNIVERSITY_PRICE}))
    texts_[2].clear();
  buyButton->SetHelpTexts(texts_[1].c_str(), nullptr, false);
  const int32_t* gold = OwnerGold(hero);
  // Gold equal to the price is enough. A hero without a valid owner yields null and cannot buy.
  EnableWidget(buyButton, gold && *gold >= UNIVERSITY_PRICE);
  Redraw();
}

void type_university_window::Buy() {
  // On the choice page chosen is -1, so there is nothing to buy.
  if (chosen < 0) return;
  int32_t* gold = OwnerGold(hero);
  // Gold and rule are tested again at the moment of purchase and not taken from the button's
  // state. They come before the subtraction, so a refusal costs nothing.
  if (!gold || *gold < UNIVERSITY_PRICE || UniversityLearningRule(hero, chosen) != UNIVERSITY_LEARNABLE)
    return;
  *gold -= UNIVERSITY_PRICE;
  hero.AddSecondarySkill(chosen, 1);
  // Also sets chosen back to -1, so a second click cannot charge for the same skill again.
  UpdateButtons();
  Redraw();
}

// Rewrites the message in place into a close command. The return value tells the caller that the
// changed message carries the result, so both are needed.
int type_university_window::ForceClose(EventMessage& msg) {
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  if (gpWindowManager) gpWindowManager->result = 0;
  return MSG_HANDLED_WITH_RESULT;
}

int type_university_window::WindowHandler(EventMessage& msg) {
  // Tested before the base class gets the message, because the buy button has no right-click text
  // of its own. The box shows the text prepared by SelectSkill with the picture of the chosen
  // skill.
  if (msg.type == INPUT_COMMAND && (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) && buyButton &&
      msg.item == buyButton->id && msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) {
    gScreensMessageBox(ToTextBuffer(texts_[2]), DIALOG_MODE_POPUP, -1, -1, PICTURE_SECONDARY_SKILL,
                       SkillFrame(chosen), PICTURE_NONE, 0);
    return MSG_HANDLED;
  }
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  // From here on only left clicks on a widget matter; the rest is reported as not handled. The
  // buttons need no null test, since the maker ends the program if one cannot be made.
  if (msg.type != INPUT_COMMAND || msg.subtype != WIDGET_NOTE_CLICKED ||
      (msg.flags & FLAG_RIGHT_BUTTON_COMMAND))
    return MSG_NOT_HANDLED;
  if (msg.item == exitButton->id) return ForceClose(msg);
  // Going back drops the choice without charging anything.
  if (msg.item == backButton->id) {
    UpdateButtons();
    Redraw();
    return MSG_HANDLED;
  }
  if (msg.item == buyButton->id) {
    Buy();
    return MSG_HANDLED;
  }
  return MSG_NOT_HANDLED;
}

void type_university_window::RunModal(bool) {
  // Brings the window to its choice page before it is first drawn. The bool argument is not used.
  UpdateButtons();
  if (gpWindowManager) gpWindowManager->RunModalDialog(this, DefaultDialogHandler, false);
}

void RunUniversityWindow(type_hero& hero, const type_university& university) {
  // Nothrow allocation yields null instead of an exception, so the failure ends in OutOfMemory.
  // The pointer frees the window once the modal run is over.
  std::unique_ptr<type_university_window> window(new (std::nothrow)
                                                     type_university_window(hero, university.skills));
  if (!window) return OutOfMemory();
  window->CenterOnScreen();
  window->RunModal(false);
}
