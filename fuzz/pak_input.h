// A fuzz input opened as a PAK archive held in memory, for the targets that read archives.
#pragma once

#include <cstdio>
#include <string>

#include "render/PakManager.h"
#include "shell/vorlix.h"

// Opens the bytes as an archive and, when its table is sound, hands it to visit; afterwards the pool's
// handed-back buffers are released, so that no input's buffers outlive it.
template <typename Visit>
void WithPakArchive(std::string& bytes, Visit visit) {
  FILE* file = fmemopen(bytes.data(), bytes.size() ? bytes.size() : 1, "rb");
  if (!file) return;
  std::string error;
  if (PakManager* pak = PakManager::tryOpen(file, "fuzz.pak", error)) {
    visit(*pak);
    delete pak;
  } else {
    fclose(file);
  }
  if (vorlix_memAlloc_nbFree > 0) vorlix_cleanupAlloc(false);
}
