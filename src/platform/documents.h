// The user's documents folder: XDG_DOCUMENTS_DIR when set, else $HOME/Documents; created when missing.
// Answers false when neither tells a folder. Any thread.
#pragma once

#include <string>

bool vorlix_documentsFolder(std::string& folder);
