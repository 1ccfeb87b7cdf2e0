// The general message box: a text, up to eight small pictures with captions (resources, artifacts,
// spells, skills, creatures, luck, morale, town halls ...; each a picture type and a subtype) and a set of
// buttons chosen by a mode. It sizes itself to its content in steps of 64 pixels, centres itself unless a
// place is given, colours its border with the local player's colour, and leaves its answer (the id of the
// button or picture that closed it) in the window manager's result. In a network game, in timed turns
// and while the computer plays the local seat it closes itself with a default answer: after the
// caller's time, or 15 seconds after the player's time ran out or a network message came to wait. A
// right click on a picture shows the picture's description in a popup box of the same kind.
//
// Every index a picture's caption or description reads from the game tables (artifact, spell, colour,
// skill, skill level, faction, building, primary skill, creature kind) is checked; a bad one shows no
// caption and no description. Texts of the data files are formatted with the checked formatter.
//
// Boxes nest: the box-level state (the current box, its mode, its open time, the chosen picture and the
// close deadline) is saved before a box runs and restored after it.
//
// The game's rules reach the box through dialoghooks.h, which InstallNormalDialogHooks fills with it.
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/border.h"
#include "shell/dialoghooks.h"

struct EventMessage;
class TDialogBox;

// Modes (dialoghooks.h has 1 OK, 2 Yes/No and 4 the right-click popup).
enum : int32_t {
  DIALOG_MODE_OK_CANCEL = 3,
  DIALOG_MODE_NOTICE_POPUP = 5,  // OK closes it with Cancel's id
  DIALOG_MODE_CANCEL_POPUP = 6,
  DIALOG_MODE_CHOOSE = 7,         // one of two pictures, then OK
  DIALOG_MODE_CHOOSE_CANCEL = 10, // one of two pictures, then OK; or Cancel
};
// Answers left in the window manager's result.
enum : int32_t {
  DIALOG_RESULT_ANY = 30720,
  DIALOG_RESULT_OK = 30722,
  DIALOG_RESULT_FIRST_PICTURE = 30729,
  DIALOG_RESULT_SECOND_PICTURE = 30730,
  DIALOG_RESULT_TIMED_OUT = 9999,
};
// The borders under the buttons have the button's id plus this.
constexpr int32_t DIALOG_BUTTON_BORDER_OFFSET = 100;
// A picture frame's id is this plus its slot.
constexpr int32_t DIALOG_PICTURE_FRAME_ID = 30729;
// A box that the player's running-out time or a waiting network message closes, closes this long after
// it opened (or the time ran out).
constexpr uint32_t DIALOG_AUTO_CLOSE_MS = 15000;
// While the computer plays the local seat a box closes itself after this long.
constexpr uint32_t DIALOG_COMPUTER_TURN_CLOSE_MS = 2000;
// The box's smallest and largest text widths, and its width and height steps.
constexpr int32_t DIALOG_MIN_TEXT_WIDTH = 256;
constexpr int32_t DIALOG_MAX_TEXT_WIDTH = 718;
constexpr int32_t DIALOG_SIZE_STEP = 64;
// A caption's width: at least 50, at most 110.
constexpr int32_t DIALOG_CAPTION_MIN_WIDTH = 50;
constexpr int32_t DIALOG_CAPTION_MAX_WIDTH = 110;
// The box's fonts.
constexpr const char* DIALOG_TEXT_FONT = "medfont.fnt";
constexpr const char* DIALOG_CAPTION_FONT = "smalfont.fnt";
// The picture frame's colour: this entry of the game palette.
constexpr int32_t DIALOG_FRAME_COLOUR_ENTRY = 45;

// Picture types.
enum : int32_t {
  PICTURE_NONE = -1,
  PICTURE_GOLD = 6,  // 0 to 6: the seven resources
  PICTURE_ARTIFACT = 8,
  PICTURE_SPELL = 9,
  PICTURE_CREST = 10,
  PICTURE_LUCK_GOOD = 11,  // 12 neutral, 13 bad
  PICTURE_MORALE_GOOD = 14,  // 15 neutral, 16 bad
  PICTURE_SPELL_POINTS = 17,
  PICTURE_SECONDARY_SKILL = 20,
  PICTURE_CREATURE = 21,
  PICTURE_TOWN_HALL = 22,  // 22 to 29: the eight factions
  PICTURE_PRIMARY_SKILL = 30,  // 30 to 33
  PICTURE_EXPERIENCE = 34,
  PICTURE_LARGE_GOLD = 35,
};

// One picture of a box.
struct NormalDialogComponent {
  int32_t type = PICTURE_NONE;
  int32_t subtype = 0;
  std::string spriteName;
  std::string caption;
  int32_t frame = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t height = 0;  // the sprite's height + 2
  int32_t width = 0;   // the sprite's width + 2
  int32_t captionX = 0;
  int32_t captionY = 0;
  int32_t captionHeight = 0;
  int32_t captionWidth = 0;

  // Takes the type's sprite, frame and caption, sizes the picture from its sprite and the caption in
  // the caption font. A negative type leaves an empty slot.
  void Set(int32_t type, int32_t subtype);
  bool Empty() const { return type < 0; }
};

// The one-pixel frame around a picture: hidden until its picture is chosen (modes 7 and 10); a right
// press on it shows the picture's description in a popup box.
class type_normal_dialog_frame : public coloredBorderFrame {
 public:
  type_normal_dialog_frame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, uint16_t colour,
                           int32_t pictureType, int32_t pictureSubtype);
  // A right press shows the description (and is consumed when there is one to show).
  bool OnClick(bool pressed, bool rightButton) override;

  int32_t pictureType;
  int32_t pictureSubtype;
};

// A box: built by each caller, laid out and run.
struct NormalDialogSpec {
  std::string text;
  int32_t x = -1;  // -1: centred
  int32_t y = -1;
  int32_t width = 256;
  int32_t height = 128;
  int32_t textX = 20;
  int32_t textY = 30;
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  NormalDialogComponent components[DIALOG_MAX_PICTURES];
  int32_t mode = DIALOG_MODE_OK;
  int32_t orFlag = 0;  // 1: general text 5 between the two pictures of a choice
  int32_t autoCloseDelay = 0;

  // Sizes and places the box, its text and its pictures.
  void Layout();
  // Builds the dialog, runs it and deletes it; the answer is in the window manager's result.
  void Run();
};

// The box-level state of the box that runs (restored when a nested box ends).
struct NormalDialogState {
  TDialogBox* box = nullptr;
  // The box's text (its spec's, alive while the box runs); "" when none runs.
  const char* text = "";
  int32_t mode = 0;
  uint32_t openTime = 0;
  int32_t chosenPicture = -1;
};
extern NormalDialogState gNormalDialog;
// The absolute tick at which the running box closes itself with 9999; 0 for none. Saved and restored
// around each box with the state above.
extern uint32_t gDialogCloseDeadline;
// Set while a notice popup (modes 5 and 6) runs its handler.
extern bool gNormalDialogPopupRunning;

// What the box asks of the parts of the program that come later. Null: no.
struct NormalDialogHooks {
  // The computer plays the local human's seat (the seat handed to it).
  bool (*computerPlaysLocalTurn)();
  // The local player's turn time ran out (the timer set, not paused, the limit passed).
  bool (*turnTimeExpired)();
  // Whether the turn timer is running. Null: it runs whenever a limit is set.
  bool (*turnTimerRunning)();
  // The adventure window's chat line takes its idle step when it is active.
  void (*chatIdleStep)();
};
extern NormalDialogHooks gNormalDialogHooks;

// The general message box: builds a box of the text, the mode and up to three pictures (the third always
// with subtype 0), lays it out at (x, y) (-1 centres) and runs it.
void ShowNormalDialog(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1, int32_t subtype1,
                      int32_t type2, int32_t subtype2, int32_t orFlag, int32_t autoCloseDelay, int32_t type3);
// OK boxes showing the pictures eight at a time; the first box carries the text, the others none. A list
// without pictures shows the text alone.
void ShowNormalDialogComponents(const char* text, const std::vector<DialogPicture>& pictures,
                                int32_t autoCloseDelay);
// The size of a right-click popup (mode 4) of the text alone.
void MeasureNormalDialog(const char* text, int32_t& width, int32_t& height);

// The modal handlers of the box: the standard one (time limits, then the buttons), the buttons and
// pictures alone, the answer of a box that closes itself, and the notice popups' one.
int NormalDialogHandler(EventMessage& msg);
int HandleNormalDialogButtons(EventMessage& msg);
int NormalDialogDefaultAnswer(EventMessage& msg);
int NormalDialogPopupHandler(EventMessage& msg);

// A picture's caption ("" for none) and its right-click description: the text and the picture the
// description box shows with it (type -1 for none); false when the type has none.
std::string NormalDialogCaption(int32_t type, int32_t subtype);
bool NormalDialogDescription(int32_t type, int32_t subtype, std::string& text, DialogPicture& picture);

// dialoghooks.h's message box and the shell's quit question, as the program has them.
void InstallNormalDialogHooks();
// Puts the box-level state and the hooks back. Tests only.
void ResetNormalDialogForTests();
