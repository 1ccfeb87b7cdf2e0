/*
 * Hands the arguments to ProgramMain and returns its result as exit status.
 */
#include <SDL.h>

#include "shell/kblinux.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
