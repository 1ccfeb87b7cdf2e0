// A text copied out of a text table that outlives the table (names and descriptions of the static
// tables): one heap text per slot, null when the text is empty. Game thread only.
#pragma once

#include <memory>

class type_owned_text {
 public:
  type_owned_text() = default;
  explicit type_owned_text(const char* text) { Set(text); }
  type_owned_text(const type_owned_text& other) { Set(other.get()); }
  type_owned_text& operator=(const type_owned_text& other) {
    if (this != &other) Set(other.get());
    return *this;
  }
  type_owned_text(type_owned_text&&) = default;
  type_owned_text& operator=(type_owned_text&&) = default;

  // Copies the text; an empty or null text leaves the slot null.
  void Set(const char* text);
  void Clear() { text_.reset(); }
  // The text, or null.
  const char* get() const { return text_.get(); }
  // The text, or "" where a caller wants a text in any case.
  const char* c_str() const { return text_ ? text_.get() : ""; }

 private:
  std::unique_ptr<char[]> text_;
};
