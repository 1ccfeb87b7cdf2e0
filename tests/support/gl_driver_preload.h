// The GL driver's libraries loaded ahead of the death tests whose children start the graphics.
#pragma once

// Loads the GL driver's libraries into this process for good, without starting EGL (which must not run
// before a fork): the children of the death tests that follow, each starting the graphics, then find
// them loaded instead of loading and relocating them one child at a time. Only a speed-up: when a
// library is not found, the children load what they need as before. Once per process.
void LoadGLDriverForChildren();
