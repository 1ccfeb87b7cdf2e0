// HD sprite sheets: the HD images of one DEF sprite or of one family of bitmaps, kept as DXT-compressed
// pages and a table of named frames. Game thread only.
#pragma once

#include <cstdint>

class Vorlix__Texture;
class Vorlix__SpriteSheet;

struct Vorlix__SheetFrameInfo {
  int32_t sheetId = 0;
  int32_t marginLeft = 0;
  int32_t marginRight = 0;
  int32_t marginTop = 0;
  int32_t marginBottom = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool rotated = false;
  bool hasShadow = false;
  int32_t shadowSheetId = 0;
  int32_t shadowX = 0;
  int32_t shadowY = 0;
  int32_t shadowWidth = 0;
  int32_t shadowHeight = 0;
  bool shadowRotated = false;
  int32_t shadowMarginLeft = 0;
  int32_t shadowMarginRight = 0;
  int32_t shadowMarginTop = 0;
  int32_t shadowMarginBottom = 0;
};
