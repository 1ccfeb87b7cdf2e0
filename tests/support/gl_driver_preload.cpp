#include "support/gl_driver_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

void LoadGLDriverForChildren() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  // The names EGL's vendor library and the offscreen driver's software rasteriser are opened by. The
  // driver lies in a "dri" folder beside the vendor library unless the environment names another; the
  // loader knows a file it opened under another path by its inode.
  constexpr int kFlags = RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE;
  void* vendor = dlopen("libEGL_mesa.so.0", kFlags);
  if (!vendor) return;
  std::string folder;
  if (const char* paths = getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
    folder = paths;
    folder = folder.substr(0, folder.find(':'));
  } else {
    link_map* map = nullptr;
    if (dlinfo(vendor, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return;
    folder = map->l_name;
    folder = folder.substr(0, folder.rfind('/') + 1) + "dri";
  }
  dlopen((folder + "/swrast_dri.so").c_str(), kFlags);
}
