// The wait cursor for a section of work that takes the game thread for a while (a received game state
// loaded, a game saved): frame 1 of the adventure cursor set while it runs, the pointer (frame 0) after.
// A scope object: the destructor ends what Begin started. Game thread only.
#pragma once

class BusyCursor {
 public:
  // With keepMusic the cursor is chosen through the mouse manager and the music is kept going across the
  // wait; without it the cursor changes only while the software cursor is shown.
  explicit BusyCursor(bool keepMusic = true) : keepMusic(keepMusic) {}
  ~BusyCursor() { End(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  void Begin();
  // The pointer again; nothing when Begin did not run.
  void End();

 private:
  void Select(int frame);
  bool keepMusic;
  bool begun = false;
};
