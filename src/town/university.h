// The university: a visiting hero learns any of four secondary skills at the first level for 2000 gold
// each. The choice page shows the four skills coloured by whether the hero may learn them; a learnable
// one turns to the confirmation page with the price and the buy and back buttons. The window stays open
// after a purchase, so that more can be bought while gold and free skill slots last.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/herowindow.h"
#include "shell/iconwidget.h"

class button;
class textWidget;
class type_hero;
class type_university_window;
struct type_university;

constexpr int32_t UNIVERSITY_PRICE = 2000;
// What the learning rule says of a skill for a hero, in the order it asks.
enum UniversitySkillState : int {
  UNIVERSITY_KNOWN,
  UNIVERSITY_NOT_FOR_CLASS,
  UNIVERSITY_NO_SLOT,
  UNIVERSITY_LEARNABLE
};
UniversitySkillState UniversityLearningRule(const type_hero& hero, int skill);
// The colour boxes' frame of a state: 0 known, 2 not for the class or no free slot, 1 learnable.
int32_t UniversityBoxFrame(UniversitySkillState state);

class type_university_skill_button : public iconWidget {
 public:
  type_university_skill_button(int16_t x, int16_t y, int16_t id, bool plain, type_university_window& window);
  bool OnClick(bool pressed, bool rightButton) override;
  bool plainPicture;
  int32_t skill = -1;
  type_university_window& owner;
};

class type_university_window : public CAdvPopup {
 public:
  struct SkillRecord {
    type_university_skill_button* button = nullptr;
    iconWidget* upperBox = nullptr;
    iconWidget* lowerBox = nullptr;
    textWidget* name = nullptr;
    int32_t skill = -1;
  };

  type_university_window(type_hero& hero, const int32_t skills[4]);
  ~type_university_window() override;

  void RunModal(bool fadeIn) override;
  int WindowHandler(EventMessage& msg) override;
  int ForceClose(EventMessage& msg) override;
  widget* GetStatusBar() override;

  void UpdateButtons();
  void UpdateSkillRecord(SkillRecord& record);
  void SelectSkill(int skill);
  void Buy();

  type_hero& hero;
  button* buyButton = nullptr;
  button* backButton = nullptr;
  button* exitButton = nullptr;
  textWidget* confirmation = nullptr;
  textWidget* status = nullptr;
  SkillRecord records[4];
  SkillRecord confirm;
  int32_t chosen = -1;
  std::vector<widget*> choicePage;
  std::vector<widget*> confirmationPage;

 private:
  void Redraw();
  std::string texts_[6];
};

// The map visit: the window for the hero and the object's skills, centred, run, destroyed.
void RunUniversityWindow(type_hero& hero, const type_university& university);
