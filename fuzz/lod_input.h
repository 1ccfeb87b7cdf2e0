// A fuzz input put into a LOD archive as its one entry, for the targets that read entries as the resource
// getters do.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/lodfile.h"
#include "support/lod_writer.h"

// Writes the entry (stored, or deflated) into archive with the fixture writer and opens lod at it. archive
// holds the bytes lod reads, so it must outlive lod. The writer's archive is whole: an archive that does not
// open or an entry not found is the target's own fault and halts.
inline void OpenAsOneEntry(LODFile& lod, std::string& archive, const char* name, const std::string& entry,
                           uint32_t type, bool deflated) {
  archive = BuildLodArchive({{name, entry, type, deflated}});
  FILE* file = fmemopen(archive.data(), archive.size(), "rb");
  if (!file || lod.OpenStream(file, "fuzz.lod") != 0 || !lod.SeekEntry(name)) abort();
}
