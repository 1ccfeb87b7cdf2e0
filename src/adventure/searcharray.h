// The path-search object of the adventure map. Created at start-up, destroyed at the orderly exit.
#pragma once

class searchArray {
 public:
  searchArray();
  ~searchArray();
};

extern searchArray* gpSearchArray;
