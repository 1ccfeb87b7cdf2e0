/*
 * Plays three modal dialogs with scripted mouse and key events and collects what came out: a
 * choice between two pictures, a list of spoils, and a dialog with a text entry and a slider. Each
 * scene queues its events, a marker key before the last of them, then runs the dialog;
 * WatchMarkers, installed as the idle hook, finds the marker among the taken events and calls the
 * caller's stage function. The callbacks reach the current script, report and dialog through
 * globals, which RunDialogDemo sets and clears.
 */
#include "support/dialog_demo.h"

#include <cstdio>
#include <map>

#include "combat/spell.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialogbox.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "support/scripted_input.h"

namespace {

// The markers in the scripts: keys no widget answers, taken when a scene is ready to be looked at.
enum : int32_t { MARK_CHOICE = 0x7001, MARK_SPOILS = 0x7002, MARK_DIALOG = 0x7003 };
const std::map<int32_t, const char*> kStages = {
    {MARK_CHOICE, "choice"}, {MARK_SPOILS, "spoils"}, {MARK_DIALOG, "dialog"}};

const std::map<int, const char*> kTexts = {{4, "costs %d"}, {5, "or"}, {388, "experience"}};
const char* DemoText(int line) {
  auto it = kTexts.find(line);
  return it == kTexts.end() ? nullptr : it->second;
}

// The light text of the sample game palette.
constexpr int32_t TEXT_LIGHT = 0x100 | 255;

enum : int16_t { ID_TITLE = 1, ID_ENTRY_FRAME = 2, ID_ENTRY = 3, ID_VALUE = 4, ID_SLIDER = 5, ID_OK_BORDER = 6 };
constexpr int16_t ID_OK = 30722;
constexpr int32_t kDialogW = 384, kDialogH = 256;
// Offsets from the dialog's corner, used both to lay out the widgets and to aim the clicks, so a
// change moves both together.
constexpr int32_t kEntryX = 48, kEntryY = 84, kEntryW = 288, kEntryH = 22;
constexpr int32_t kSliderX = 48, kSliderY = 150, kSliderW = 288;

class NameDialog;
NameDialog* gDialog = nullptr;
DialogDemoReport* gReport = nullptr;
ScriptedInput* gScript = nullptr;
std::function<void(const char*)> gStage;
// How many taken events of the current script WatchMarkers has looked at. It goes back to 0 with
// each new script, or the first events of that script would be passed over.
size_t gSeen = 0;

class NameDialog : public TDialogBox {
 public:
  NameDialog() {
    LayoutFrame((vorlix_getEnlargedWidth() - kDialogW) / 2, (ORIGINAL_SCREEN_HEIGHT - kDialogH) / 2, kDialogW,
                kDialogH);
    Own(new textWidget(0, 36, kDialogW, 20, "Name your hero", "bigfont.fnt", TEXT_LIGHT, ID_TITLE, FONT_CENTRE, 0, 0));
    Own(new coloredBorderFrame(kEntryX - 2, kEntryY - 2, kEntryW + 4, kEntryH + 4, ID_ENTRY_FRAME, 0xFEA0));
    entry = new textEntryWidget(kEntryX, kEntryY, kEntryW, kEntryH, 21, "", "medfont.fnt", TEXT_LIGHT, 0, nullptr, 0,
                                ID_ENTRY, 0, TEXT_ENTRY_FRAME_INSET, 6, 5, false);
    Own(entry);
    value = new textWidget(kSliderX, kSliderY - 24, kSliderW, 16, "", "medfont.fnt", TEXT_LIGHT, ID_VALUE, FONT_CENTRE,
                           0, 0);
    Own(value);
    bar = new slider(kSliderX, kSliderY, kSliderW, 16, ID_SLIDER, 10, "iGPCrDiv.def", OnSlider);
    Own(bar);
    // Centres the 66 x 32 border: bx is 159 and by 194, with the 64 x 30 button one pixel inside.
    // The script's last click, at (192, 210), lands on the button's middle.
    const int16_t bx = (kDialogW - 66) / 2, by = kDialogH - 62;
    Own(new bitmapBorder(bx, by, 66, 32, ID_OK_BORDER, "Box64x30.pcx"));
    Own(new button(static_cast<int16_t>(bx + 1), static_cast<int16_t>(by + 1), 64, 30, ID_OK, "iOkay.def", 0, 1, 1, 13));
    ShowValue();
    entry->SetVisible(true);
  }
  void ShowValue() {
    char text[32];
    snprintf(text, sizeof text, "Volume %d", bar->value);
    value->SetText(text);
  }
  static void OnSlider(int32_t v, heroWindow*) {
    // Each value is recorded, but the redraw needs gDialog, which is still null while the
    // constructor runs.
    if (gReport) gReport->reported.push_back(v);
    if (!gDialog) return;
    gDialog->ShowValue();
    gDialog->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  }

  textEntryWidget* entry;
  textWidget* value;
  slider* bar;
};

// Calls the stage of each marker once it has been taken.
void WatchMarkers() {
  IdleTick();
  // gReport needs no check of its own: it is set before gScript and cleared after it. An empty
  // stage function also leaves report.stages empty.
  if (!gScript || !gStage) return;
  const std::vector<EventMessage>& taken = gScript->Taken();
  for (; gSeen < taken.size(); ++gSeen) {
    const EventMessage& msg = taken[gSeen];
    auto it = kStages.find(msg.subtype);
    if (msg.type != INPUT_KEY_DOWN || it == kStages.end()) continue;
    gReport->stages.push_back(it->second);
    gStage(it->second);
  }
}

void Click(ScriptedInput& script, int32_t x, int32_t y) {
  script.Move(x, y).LeftDown(x, y).LeftUp(x, y);
}

void Tap(ScriptedInput& script, int32_t key) {
  script.Key(key).Add(EventMessage{INPUT_KEY_UP, key, 0, 0, 0, 0, 0, nullptr});
}

// The layout a box will have, to find its buttons and pictures.
NormalDialogSpec Planned(const char* text, int32_t mode, const std::vector<DialogPicture>& pictures) {
  // The text, mode and pictures must be the same as those given to the box itself, or clicks aimed
  // from this plan would miss.
  NormalDialogSpec spec;
  spec.text = text;
  spec.mode = mode;
  for (size_t k = 0; k < pictures.size(); ++k)
    spec.components[k].Set(pictures[k].type, pictures[k].subtype);
  spec.Layout();
  return spec;
}

// The demo's names in the game tables, put back afterwards.
struct TableNames {
  // The member initialisers copy whole rows before the constructor body renames them, so the
  // destructor puts back the old names.
  type_artifact artifact = gArtifactTable[2];
  type_creature creature = gCreatureTable[4];
  type_spell spell = gSpellTable[3];
  TableNames() {
    gArtifactTable[2].name.Set("Sword of Embers");
    gCreatureTable[4].singularName.Set("Imp");
    gCreatureTable[4].pluralName.Set("Imps");
    gSpellTable[3].name.Set("Haste");
  }
  ~TableNames() {
    gArtifactTable[2] = artifact;
    gCreatureTable[4] = creature;
    gSpellTable[3] = spell;
  }
};

}  // namespace

DialogDemoReport RunDialogDemo(const std::function<void(const char* stage)>& stage) {
  DialogDemoReport report;
  TableNames names;
  const ShellHooks savedHooks = gShellHooks;
  gShellHooks.generalText = DemoText;
  gShellHooks.idleTick = WatchMarkers;
  gReport = &report;
  gStage = stage;
  gSeen = 0;

  const char* choiceText = "A wandering band offers you a choice: the sword they guard, or their company.";
  // The low 16 bits hold 4, the row TableNames calls Imp, and the upper ones 12: 0xC0004.
  const int32_t creature = 4 | (12 << 16);
  {
    const NormalDialogSpec spec =
        Planned(choiceText, DIALOG_MODE_CHOOSE_CANCEL, {{PICTURE_ARTIFACT, 2}, {PICTURE_CREATURE, creature}});
    const NormalDialogComponent& second = spec.components[1];
    ScriptedInput script;
    gScript = &script;
    gSeen = 0;
    // Aims at the middle of the second picture, the creature, before the marker, so that the stage
    // sees the box after this click.
    Click(script, spec.x + second.x + second.width / 2, spec.y + second.y + second.height / 2);
    script.Key(MARK_CHOICE);
    Click(script, spec.x + std::max(1, spec.width / 2 - 74) + 30, spec.y + spec.height - 46);
    ShowNormalDialog(choiceText, DIALOG_MODE_CHOOSE_CANCEL, -1, -1, PICTURE_ARTIFACT, 2, PICTURE_CREATURE, creature, 1,
                     0, PICTURE_NONE);
    // Taken before the next box runs, so results holds choice, spoils and dialog in that order.
    report.results.push_back(gpWindowManager->result);
  }
  {
    ScriptedInput script;
    gScript = &script;
    gSeen = 0;
    script.Key(MARK_SPOILS);
    Tap(script, 13);
    const std::vector<DialogPicture> spoils = {{0, 10}, {2, 8}, {6, 1500}, {5, 2}, {PICTURE_EXPERIENCE, 750},
                                               {PICTURE_SPELL, 3}};
    ShowNormalDialogComponents("Your heroes search the ruins and find:", spoils, 0);
    report.results.push_back(gpWindowManager->result);
  }
  {
    NameDialog dialog;
    // Set after construction and cleared before the dialog goes out of scope, so OnSlider does not
    // reach one that is half made or gone.
    gDialog = &dialog;
    const int32_t x = dialog.x, y = dialog.y;
    ScriptedInput script;
    gScript = &script;
    gSeen = 0;
    Click(script, x + kEntryX + 20, y + kEntryY + 8);
    // The first letter with Shift; a wrong last letter taken back.
    script.Add(EventMessage{INPUT_KEY_DOWN, 'a', 0, MOD_FLAG_SHIFT, 0, 0, 0, nullptr});
    for (const char* c = "ldricx"; *c; ++c) Tap(script, *c);
    Tap(script, TEXT_KEY_BACKSPACE);
    // Eight pixels in from the right end of the bar and halfway down its 16 pixels: (328, 158) in
    // the dialog.
    const int32_t arrowX = x + kSliderX + kSliderW - 8, sliderY = y + kSliderY + 8;
    Click(script, arrowX, sliderY);
    Click(script, arrowX, sliderY);
    script.Move(x + kSliderX + 26, sliderY).LeftDown(x + kSliderX + 26, sliderY);
    // Drags from 26 to 172 pixels along the bar (288 * 6 / 10, rounded down). The release is at y
    // 170, below the bar's last row at 165, so the drag ends with the mouse outside it.
    script.Move(x + kSliderX + kSliderW * 6 / 10, sliderY + 12).LeftUp(x + kSliderX + kSliderW * 6 / 10, sliderY + 12);
    script.Key(MARK_DIALOG);
    Click(script, x + kDialogW / 2, y + kDialogH - 46);
    gpWindowManager->RunModalDialog(&dialog, DefaultDialogHandler, false);
    report.results.push_back(gpWindowManager->result);
    report.typed = dialog.entry->text;
    report.sliderValue = dialog.bar->value;
    gDialog = nullptr;
  }
  // The report and the scripts are locals, so no global may keep their addresses after the return.
  gScript = nullptr;
  gReport = nullptr;
  gStage = nullptr;
  gShellHooks = savedHooks;
  return report;
}
