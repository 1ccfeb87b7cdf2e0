/*
 * Drives a spellbook window without its modal loop. The constructor redirects the dialog hooks and
 * shows the window, Play turns a key name into an EventMessage for the window's handler, and
 * Summary reads the book's state back. The hooks are plain functions that find the demo through
 * one global pointer, so only one demo can live at a time.
 */
#include "support/spellbook_demo.h"

#include <cstdlib>

#include "shell/manager.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

SpellbookDemo* gDemo = nullptr;

void RecordBox(const char* text, int mode, const DialogPicture* pictures, int count) {
  if (!gDemo) return;
  // A box without pictures is recorded as type -1, subtype 0; otherwise only the first picture is
  // kept.
  gDemo->boxes.push_back({text ? text : "", mode, count > 0 ? pictures[0].type : -1,
                          count > 0 ? pictures[0].subtype : 0});
}

void RecordTimedBox(const char* text, int mode, const DialogPicture* pictures, int count, int32_t) {
  RecordBox(text, mode, pictures, count);
}

// Accepts the prefix followed by a whole decimal number: "press:12" gives 12, while "press:" (no
// digits) and "press:12x" (text left over) fail.
bool Parse(const std::string& key, const std::string& prefix, int32_t& id) {
  if (key.rfind(prefix, 0) != 0) return false;
  char* end = nullptr;
  id = static_cast<int32_t>(strtol(key.c_str() + prefix.size(), &end, 10));
  return end && *end == '\0' && end != key.c_str() + prefix.size();
}

}  // namespace

SpellbookDemo::SpellbookDemo(type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert)
    : savedDialogs_(gDialogHooks) {
  // Set before the window is built, so boxes asked for during its construction are recorded too.
  gDemo = this;
  gDialogHooks.showNormalDialog = RecordBox;
  gDialogHooks.showTimedDialog = RecordTimedBox;
  window_ = std::make_unique<TSpellbookWindow>(hero, enemy, mode, forcedExpert);
  if (gpWindowManager) gpWindowManager->AddWindow(window_.get(), -1);
}

SpellbookDemo::~SpellbookDemo() {
  // The manager has to let go of the window before it is destroyed; one no longer marked shown is
  // not removed again.
  if (gpWindowManager && window_->shown) gpWindowManager->RemoveWindow(window_.get());
  window_.reset();
  gDialogHooks = savedDialogs_;
  gDemo = nullptr;
}

bool SpellbookDemo::Play(const std::string& key) {
  static const struct {
    const char* name;
    int32_t code;
  } kKeys[] = {{"a", 'a'},
               {"c", 'c'},
               {"left", SPELLBOOK_KEY_LEFT},
               {"right", SPELLBOOK_KEY_RIGHT},
               {"up", SPELLBOOK_KEY_UP},
               {"down", SPELLBOOK_KEY_DOWN},
               {"enter", SPELLBOOK_KEY_ENTER},
               {"esc", SPELLBOOK_KEY_ESCAPE}};
  EventMessage msg{};
  msg.window = window_.get();
  int32_t id = 0;
  bool known = false;
  for (const auto& k : kKeys) {
    if (key != k.name) continue;
    msg.type = INPUT_KEY_DOWN;
    msg.subtype = k.code;
    known = true;
  }
  // The bare name "right" was matched as an arrow key above, so a key starting with 'r' inside
  // this branch can only be "right:ID".
  if (!known && (Parse(key, "press:", id) || Parse(key, "right:", id))) {
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_PRESSED;
    msg.item = id;
    if (key[0] == 'r') msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
    known = true;
  } else if (!known && Parse(key, "move:", id)) {
    widget* w = window_->GetWidget(id);
    if (!w) return false;
    msg.type = INPUT_MOUSE_MOVE;
    // Screen coordinates of the middle: a widget at 100 with width 40 gives 120.
    msg.x = w->ScreenX() + w->width / 2;
    msg.y = w->ScreenY() + w->height / 2;
    known = true;
  }
  if (!known) return false;
  // Checked after the name, so an unknown key still answers false once the book has closed.
  if (closed) return true;
  // The handler rewrites msg in place, so the tests after the call look at its answer, not at the
  // key that was sent.
  if (window_->WindowHandler(msg) == MSG_HANDLED_WITH_RESULT && msg.type == INPUT_COMMAND &&
      msg.subtype == WIDGET_NOTE_CLOSE) {
    closed = true;
    result = gpWindowManager ? gpWindowManager->result : -1;
  }
  return true;
}

std::string SpellbookDemo::Summary() const {
  const SpellbookBook& book = window_->book;
  std::string text = "tab=" + std::to_string(SpellbookTabIndex(book.schoolMask)) +
                     " page=" + std::to_string(book.page) + " slots=";
  for (int s = 0; s < SPELLBOOK_SLOTS; ++s) {
    if (s) text += ",";
    // Until the book is filled its slots are not read.
    text += std::to_string(book.filled ? book.shown.slots[s].spell : -1);
  }
  return text;
}
