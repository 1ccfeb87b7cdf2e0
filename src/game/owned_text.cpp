/*
 * Copies a text into a heap block one byte longer than its length, for the terminating zero.
 */
#include "game/owned_text.h"

#include <cstring>

void type_owned_text::Set(const char* text) {
  if (!text || !*text) {
    text_.reset();
    return;
  }
  size_t length = strlen(text);
  text_ = std::make_unique<char[]>(length + 1);
  memcpy(text_.get(), text, length + 1);
}
