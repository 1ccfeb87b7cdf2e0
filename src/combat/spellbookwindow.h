// The spellbook window: the pop-up in which a hero leafs through its spells by school and list and
// chooses one. A thin shell over the book's rules (combat/spellbook.h): it builds the widgets, shows the
// page the rules lay out, plays the page-turns and the message boxes the rules ask for, and ends with the
// chosen spell id or 30721. Opened by battle aiming, the map's spell command and the hero windows.
// Needs the window manager and the art of the book; game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "combat/spellbook.h"
#include "shell/herowindow.h"

class bitmapBackedTextWidget;
class iconWidget;
class textWidget;
class widget;

constexpr int32_t SPELLBOOK_WIDTH = 620;
constexpr int32_t SPELLBOOK_HEIGHT = 595;

class TSpellbookWindow : public CAdvPopup {
 public:
  // Builds the window and its widgets, applies the remembered state and shows the page it names.
  TSpellbookWindow(type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert);
  ~TSpellbookWindow() override;

  int WindowHandler(EventMessage& msg) override;

  // Fills the slots for a page of the current list and school and brings the widgets in line.
  void FillPages(int page);
  // Switches to a tab 0..4 (nothing for the tab shown), with the page-turn.
  void ChangeSchool(int tab);
  // The short (status line) or full (pop-up) text of a spell.
  std::string GetSpellText(int spell, const type_hero* hero, bool shortForm) const;

  SpellbookBook book;

 private:
  template <typename W, typename... Args>
  W* Make(Args... args);
  // Brings every widget in line with the book's state.
  void ShowPage();
  // Carries out what the rules answered; answers 2 when the book ends.
  int Apply(const SpellbookAction& action, EventMessage& msg);
  void PlayTurn(SpellbookAction::Turn turn);
  void UpdateStatus(int32_t widgetId);

  iconWidget* frames_[SPELLBOOK_SLOTS] = {};
  iconWidget* pictures_[SPELLBOOK_SLOTS] = {};
  textWidget* texts_[SPELLBOOK_SLOTS] = {};
  iconWidget* school_ = nullptr;
  iconWidget* tabStrip_ = nullptr;
  widget* previous_ = nullptr;
  widget* next_ = nullptr;
  textWidget* points_ = nullptr;
  bitmapBackedTextWidget* status_ = nullptr;
  std::string statusText_;
};

// Runs the book modally for the hero and answers the window manager's result: a spell id 0..69 or
// 30721 (anything else is answered as 30721).
int32_t RunSpellbook(type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert);
