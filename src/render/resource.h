// The base of every game asset served by the resource manager (resourcemanager.h): a short name, a type
// code and a reference count. Named objects start at count 0 and live in the manager's cache while their
// count is above 0; unnamed objects (count -1) are never cached and are deleted by their owner.
// Game thread only.
#pragma once

#include <cstdint>

constexpr int RESOURCE_NAME_SIZE = 16;
// Names are cut to their first 12 characters: two names that agree that far are one asset.
constexpr int RESOURCE_NAME_LENGTH = 12;

// Type codes kept in every named object.
enum : int32_t {
  RESOURCE_TYPE_NONE = 0,
  RESOURCE_TYPE_TEXT = 2,       // TTextResource, TSpreadsheetResource
  RESOURCE_TYPE_BITMAP8 = 16,   // Bitmap816
  RESOURCE_TYPE_BITMAP24 = 17,  // Bitmap24Bit
  RESOURCE_TYPE_BITMAP16 = 18,  // Bitmap16Bit
  RESOURCE_TYPE_SAMPLE = 32,    // sample
  RESOURCE_TYPE_SPRITE = 64,    // CSpriteFrame, and CSprite's own codes 64 to 73
  RESOURCE_TYPE_FONT = 80,      // font
  RESOURCE_TYPE_PALETTE = 96,   // TPalette16 built by name
};

class resource {
 public:
  // With a name: its first 12 characters, the given type and count 0. With null: no name, type 0 and
  // count -1 (never cached).
  resource(const char* name, int32_t type);
  virtual ~resource();
  resource(const resource&) = delete;
  resource& operator=(const resource&) = delete;

  char name[RESOURCE_NAME_SIZE];
  int32_t type;
  int32_t refCount;
};
