// The renderer's answers to the shell's own hooks, which the shell installs (the renderer never names
// the shell): the F2 display switch, the audio pause and the video's steps of the window toolkit.
#pragma once

// Wires the input manager's F2 switch to the screen layer (the shell's display-switch hooks): F2 may
// switch when no switch is locked or under way, and switches as a key asks. The program's start-up.
void vorlix_installDisplaySwitchHooks();
// Installs the sound manager's SetAudioPaused as the shell's audio-pause hook.
void InstallSoundHooks();
// Installs the window toolkit's video hooks (winhooks.h): playing, drawing the frame, the modal step.
void InstallVideoHooks();
