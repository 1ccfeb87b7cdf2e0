// The message box and a dialog of the toolkit's entry and slider on the sample data set's art, run end to
// end with scripted input, for a test and the dialog screenshot tool:
//  1. "choice": a message box asking to choose between an artifact and a creature (mode 10, the "or"
//     text between them); the second picture is clicked (its frame shows), then OK.
//  2. "spoils": an OK message box of six pictures in two rows (resources, experience, a spell); Enter.
//  3. "dialog": a dialog box with a title, a text entry (clicked, then a name typed, with a backspace) and
//     a slider whose value a label shows (its second arrow clicked twice, then a drag); OK.
// stage(name) is called once each is on screen in its final state, before its closing input.
//
// Needs the graphics, the sample data set's archives open (OpenSampleArt) and the input, mouse and window
// managers open (the mouse hooks and the idle tick installed); game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DialogDemoReport {
  std::vector<int32_t> results;  // the window manager's result after each scene
  std::string typed;             // the entry's text at the end
  int32_t sliderValue = -1;      // the slider's value at the end
  std::vector<int32_t> reported; // the values the slider's callback was told
  std::vector<std::string> stages;
};

constexpr const char* DIALOG_DEMO_NAME = "Aldric";

DialogDemoReport RunDialogDemo(const std::function<void(const char* stage)>& stage);
