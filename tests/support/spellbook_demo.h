// The spellbook played by named keys without a modal loop, for the window's tests and the world tool:
// the window is built for a hero and shown, each key goes to its handler as the modal loop would hand
// it over, and what the book shows is read back. Message boxes the book asks for are recorded, not
// shown. Needs the window manager and the book's art; game thread only.
//
// Key names: "a", "c", "left", "right", "up", "down", "enter", "esc", "press:ID" (a left press on the
// widget ID), "right:ID" (a right press), "move:ID" (the mouse onto the middle of widget ID).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/spellbookwindow.h"
#include "shell/dialoghooks.h"

class SpellbookDemo {
 public:
  SpellbookDemo(type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert);
  ~SpellbookDemo();
  SpellbookDemo(const SpellbookDemo&) = delete;
  SpellbookDemo& operator=(const SpellbookDemo&) = delete;

  // Plays one key; false for a name the demo does not know. Keys after the book closed change nothing.
  bool Play(const std::string& key);
  // "tab=T page=P slots=S,S,..." with -1 for an empty slot.
  std::string Summary() const;

  TSpellbookWindow& window() { return *window_; }
  bool closed = false;
  int32_t result = -1;
  struct Box {
    std::string text;
    int mode;
    int32_t pictureType, pictureSubtype;
  };
  std::vector<Box> boxes;

 private:
  std::unique_ptr<TSpellbookWindow> window_;
  DialogHooks savedDialogs_;
};
