// The mage guild: a full-screen picture of the guild with the town's spells as scrolls, level by level.
// The town manager runs the whole visit (townManager::OpenMageGuild): a hero in the town without a spell
// book is first offered one for 500 gold; then the window shows the guild until it is left. The window
// only displays; the spells are learned by the building press after it has closed.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

enum : int32_t {
  GUILD_ID_BACKGROUND = 0,
  GUILD_ID_PICTURE = 1,
  GUILD_ID_STATUS_BAR = 2,
  GUILD_ID_STATUS = 3,
  GUILD_ID_SCROLL = 10,  // 10 + 6 x level + position
  GUILD_ID_SPELL = 40,   // 40 + 6 x level + position
  GUILD_ID_LEAVE = 30720,
};
// The scroll's frames: open with a spell, closed on a level not built yet.
enum : int32_t { GUILD_SCROLL_OPEN = 0, GUILD_SCROLL_CLOSED = 1 };
constexpr int32_t GUILD_BOOK_PRICE = 500;

// The guild pictures of the factions.
extern const char* const gMageGuildPictures[8];

// The scroll places the window shows on a guild level (0..4) of the town: none on a level the town may
// not have, one more on each for a faction-2 town with building 22.
int MageGuildPlaces(const class type_town& town, int level);

class TMageGuildWindow : public CAdvPopup {
 public:
  explicit TMageGuildWindow(int faction);
  ~TMageGuildWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // The status line for the widget: a spell's name over its scroll or icon, the leave hint, else nothing.
  void SetRolloverText(int32_t id);
};
