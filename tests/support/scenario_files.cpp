/*
 * Describes a small four-seat scenario header and writes a header as a compressed map file with
 * nothing after it.
 */
#include "support/scenario_files.h"

#include <filesystem>
#include <fstream>

MapHeaderSpec FourwaysHeader() {
  MapHeaderSpec h;
  h.size = 72;
  h.name = "Fourways";
  h.description = "Four kingdoms meet where two old roads cross, and none of them will give way.";
  h.difficulty = 2;
  for (MapSlotSpec& slot : h.slots) slot = MapSlotSpec{};
  h.slots[0].human = h.slots[0].computer = 1;
  h.slots[0].allowedTowns = 0x12;  // towns 1 and 4
  h.slots[1].human = h.slots[1].computer = 1;
  h.slots[1].allowedTowns = 0x01;
  h.slots[2].human = 1;
  h.slots[2].allowedTowns = 0x20;
  h.slots[3].computer = 1;
  h.slots[3].allowedTowns = 0xFF;
  // Seats from 4 on were only reset, so they are open to nobody and get an empty town mask.
  for (MapSlotSpec& slot : h.slots)
    if (!slot.human && !slot.computer) slot.allowedTowns = 0;
  return h;
}

bool WriteHeaderOnlyMap(const std::string& path, const MapHeaderSpec& header, std::string& error) {
  // The error code keeps create_directories from throwing. A folder that could not be made shows
  // up when the file fails to open.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << GzipBytes(BuildMapHeader(header));
  if (!out) error = "cannot write " + path;
  return static_cast<bool>(out);
}
