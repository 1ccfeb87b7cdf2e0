// Message boxes of the platform. The text always goes to standard error; a real box is shown only when
// the program runs on a real display (never under the offscreen or dummy video drivers, never in tests).
// Any thread; safe to call while the process is failing.
#pragma once

void vorlix_showMessageBox(const char* caption, const char* text);
// True when a person may be looking at a real display.
bool vorlix_realDisplayInUse();
