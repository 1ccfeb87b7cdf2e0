// Video playback: Ogg Theora files with Vorbis sound, played inside a screen (drawn into the HD screen
// bitmap) or full-window (drawn by the present step through the video overlay). A catalogue of 53 rows
// gives each video kind its file, an optional loop part and its crop margins. One video is current at a
// time: OpenVideo makes a catalogue video current and starts it, AdvanceVideo keeps it going (switching
// to its loop part when the main part ends), UpdateVideoFrame shows each frame the decoding thread hands
// over, CloseVideo ends it. PlayVideoModal plays one to its end or until the player skips it.
//
// Files: "video/<name>.ogv" under the data folder; the intro and the endgame lie in the language
// folder. A missing, unreadable or refused file plays nothing (PlayVideoModal answers "ended" at once).
//
// Threads and locks:
// - The game thread opens, advances, updates, pauses and closes; it uploads frames and draws under the
//   renderer lock.
// - The decoding thread of the current video (vorlix_theoraplayer.h) calls OnVideoFrame: a one-frame
//   slot guarded by the hand-off lock; while a frame waits in it the decoding thread waits too, until
//   the game thread has uploaded it or the video is stopped.
// - The mixer's audio thread pulls the video's sound through the music hook.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "render/vorlix_theoraplayer.h"

class Vorlix__Texture;

constexpr int VIDEO_CATALOGUE_SIZE = 53;
// The page-turn videos (left and right), named with "_HD" or "_SD" by the picture shown.
constexpr int VIDEO_PAGE_TURN_LEFT = 22;
constexpr int VIDEO_PAGE_TURN_RIGHT = 23;
// The short publisher logo: never skipped.
constexpr int VIDEO_UNSKIPPABLE_LOGO = 51;

// One catalogue row: the file's name, the loop part's (empty when none), whether a skip fades the screen
// out, and the margins cut from the frame.
struct type_video_entry {
  const char* name;
  const char* loopName;
  bool fadeWhenSkipped;
  int32_t cropTop;
  int32_t cropBottom;
  int32_t cropLeft;
  int32_t cropRight;
};
extern const type_video_entry gVideoCatalogue[VIDEO_CATALOGUE_SIZE];

// The player interface.
class video {
 public:
  virtual ~video() = default;
  virtual bool Open(int kind, const char* path, int serial) = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual void SetFlag(bool loop) = 0;
  virtual void Start() = 0;
  virtual bool IsPlaying() = 0;
  virtual void Pause() = 0;
  virtual bool IsPaused() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void Restart() = 0;
  virtual void UploadFrame() = 0;
};

class THEORA_video : public video {
 public:
  THEORA_video(int x, int y, int width, int height, int cropTop, int cropBottom, int cropLeft, int cropRight,
               bool fill, bool doubled);
  ~THEORA_video() override;
  // Starts the player and, for a file with video, makes the YV12 texture of its frame size (whose size
  // then replaces the given one). False when the player refused the file.
  bool Open(int kind, const char* path, int serial) override;
  // Stores the position and installs OnVideoFrame as the player's frame callback.
  void SetPosition(int x, int y) override;
  void SetFlag(bool loop) override;
  // Hooks the sound to the mixer's music when sound is on and the stream has some; starts the decoding
  // thread.
  void Start() override;
  bool IsPlaying() override;
  // Pausing hides the overlay; a frame handed over meanwhile waits for the resume.
  void Pause() override;
  bool IsPaused() override;
  void Resume() override;
  // Frees a waiting frame, releases the decoding thread and stops it and the decoder.
  void Stop() override;
  void Restart() override;
  // Uploads the waiting frame into textureYUV and shows the overlay.
  void UploadFrame() override;

  int32_t width;
  int32_t height;
  int32_t x = 0;
  int32_t y = 0;
  int32_t cropTop;
  int32_t cropBottom;
  int32_t cropLeft;
  int32_t cropRight;
  bool fill;
  bool doubled;
  THEORA_player* player = nullptr;
  THEORA_StreamInfo info;
  bool paused = false;
  Vorlix__Texture* textureYUV = nullptr;
  // Set by the first upload: until then the texture holds no picture and nothing is drawn from it.
  bool frameShown = false;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
  // The frame handed over and not yet uploaded; guarded by the hand-off lock.
  THEORAPLAY_VideoFrame* pendingFrame = nullptr;
  // Set by Stop under the hand-off lock: the decoding thread no longer waits for the slot.
  bool handOffClosed = false;
};

// A new opened video of the name (none for an empty name, a name that is not a plain file name, which
// the log says, or a file that is missing or refused).
video* CreateVideo(int kind, const char* name, int x, int y, int width, int height, int cropTop, int cropBottom,
                   int cropLeft, int cropRight, bool fill, bool doubled);
// Closes the current video and opens the catalogue's kind at that place; with loop the loop part (or the
// main part when there is none) plays until closed; with modalUpdate the window manager's modal loop
// shows its frames.
void OpenVideo(int kind, int x, int y, int width, int height, bool loop, bool modalUpdate, bool fill);
void CloseVideo();
// Nests: only the first pause and the last resume act.
void PauseVideo();
void ResumeVideo();
// Whether a video still plays (switching to the loop part when the main part ended).
bool AdvanceVideo();
// Shows the frame handed over, if any: full-window videos are presented at once, others drawn into the
// screen bitmap and, with updateScreen, pushed to the screen.
void UpdateVideoFrame(bool updateScreen);
// One wait of a modal loop that plays a video: returns once a frame is handed over, the held frame falls
// due, or at most kVideoWaitStepMs have passed, so the loop reads its input and the video's end in time
// without spinning. At once when a frame is ready or no video is current.
void WaitForVideoFrame();
constexpr uint32_t kVideoWaitStepMs = 10;
// Draws the current frame into the HD screen bitmap at the video's place (not for full-window videos);
// nothing before the video's first frame, so a window that shows a video keeps its own picture there.
void DrawVideoFrame();
// The decoding thread's frame callback.
void OnVideoFrame(void* video, THEORAPLAY_VideoFrame* frame);
// Plays a catalogue video with the cursor hidden until it ends (true) or is skipped by Escape or a mouse
// button (false). Kind 51 is never skipped, nor a full-window video on the first launch.
bool PlayVideoModal(int kind, int x, int y, int width, int height, bool fill);
// The current directory + "/data/" + name.
std::string GetVideoFilePath(const char* name);

// State of the module.
THEORA_video* GetCurrentVideo();
THEORA_video* GetMainVideoPart();
THEORA_video* GetLoopVideoPart();
int GetCurrentVideoKind();
bool IsVideoFrameReady();
bool IsVideoModalUpdate();
int GetVideoPauseCount();

// The video's answers to the window toolkit's hooks (the shell installs them: shell/renderanswers.h):
// whether a video plays (advancing it), and the modal step that shows a ready frame.
bool VideoPlayingHook();
void ModalVideoStep();
