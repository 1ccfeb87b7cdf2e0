// The renderer's answers installed into the shell's hooks. Game thread.
#include "shell/renderanswers.h"

#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/shellhooks.h"
#include "shell/winhooks.h"

namespace {

// Both conditions are read afresh at each question, so the answer holds only for the moment it is
// given; a lock or a switch still running is enough to refuse.
bool SwitchAvailable() {
  return !vorlix_switchHDSDLocked && !vorlix_switchHDSDRunning();
}

void SwitchFromKey(bool hd) {
  vorlix_switchHDSD(hd, false);
}

}  // namespace

void vorlix_installDisplaySwitchHooks() {
  gShellHooks.displaySwitchAvailable = SwitchAvailable;
  gShellHooks.switchDisplay = SwitchFromKey;
}

// Only the function's address is stored, so nothing is paused here.
void InstallSoundHooks() {
  gShellHooks.setAudioPaused = SetAudioPaused;
}

void InstallVideoHooks() {
  gWindowHooks.videoPlaying = VideoPlayingHook;
  gWindowHooks.drawVideoFrame = DrawVideoFrame;
  gWindowHooks.modalVideoStep = ModalVideoStep;
}
