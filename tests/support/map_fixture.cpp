/*
 * Puts bytes made in memory behind the file handles that the map readers and the sprite archive
 * expect.
 */
#include "support/map_fixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "base/gz_stream.h"
#include "render/resourcemanager.h"
#include "support/lod_writer.h"
#include "support/sample_maps.h"

gzFile OpenBytesAsGz(const std::string& bytes) {
  // The file lives in memory only and goes away when its last descriptor is closed.
  int fd = memfd_create("map-bytes", 0);
  if (fd < 0) return nullptr;
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked for, so the loop goes on from where it stopped.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      close(fd);
      return nullptr;
    }
    done += static_cast<size_t>(n);
  }
  // gzdopen reads from the descriptor's current position, which the writing left at the end.
  lseek(fd, 0, SEEK_SET);
  gzFile stream = gzdopen(fd, "rb");
  // Once gzdopen succeeds, gzclose closes the descriptor.
  if (!stream) close(fd);
  return stream;
}

int ReadBytesWith(const std::string& bytes, int (*read)(GzReader&), std::string* error) {
  gzFile stream = OpenBytesAsGz(bytes);
  if (!stream) return -1;
  GzReader in(stream, "map bytes");
  int result = read(in);
  gzclose(stream);
  if (error) *error = in.Error();
  return result;
}

bool OpenSampleMasks() {
  FILE* file = tmpfile();
  if (!file) return false;
  std::string bytes = BuildLodArchive(SampleMaskEntries());
  if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fflush(file) != 0) {
    fclose(file);
    return false;
  }
  rewind(file);
  return gDataSpriteLod.OpenStream(file, "sample masks") == 0;
}
