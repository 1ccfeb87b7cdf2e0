// The video decoder front end: a worker thread per open file reads the Ogg stream, decodes the first
// Theora stream into YV12 frames and the first Vorbis stream into float sample packets (libogg, libtheora
// and libvorbis do the codec work) and keeps both in queues, at most VIDEO_QUEUE_MAX frames ahead.
//
// Bad input never hangs or halts: a file that is not Ogg, whose headers are cut short or damaged, whose
// picture format is not 4:2:0, or whose frame is larger than VIDEO_MAX_SIDE on a side ends the worker with
// a decode error and a reason (theoraplay_errorText) before anything is allocated for the frames. A caller
// that waits for the decoder waits only while theoraplay_isDecoding is true.
//
// Threads: the worker is the only writer of the queues' tails; any other thread takes from their heads.
// Worker threads are kept once made and serve later files, one file at a time each.
// The context lock guards the queues, their counts and the state flags. theoraplay_start and
// theoraplay_stop belong to one owning thread; the getters may be called from any thread.
#pragma once

#include <theora/theoradec.h>

#include <cstdint>
#include <string>

// The most frames decoded ahead; the worker waits while the queue holds this many.
constexpr unsigned VIDEO_QUEUE_MAX = 30;
// The largest frame side accepted: the game's largest videos are full HD (1920 x 1080) and the doubled
// page turns. With 30 frames queued that bounds a file's picture memory to about 180 MB.
constexpr uint32_t VIDEO_MAX_SIDE = 2048;
// Audio decoded ahead of an empty video queue is unbounded (a badly interleaved file still starts), but
// once frames are queued, or when the file has no video, the worker waits while this much audio is queued.
constexpr uint32_t AUDIO_QUEUE_MAX_MS = 30000;

// The input: read up to length bytes (0 at the end, -1 on an error); close releases it.
struct THEORAPLAY_Io {
  long (*read)(THEORAPLAY_Io* io, void* buffer, long length);
  void (*close)(THEORAPLAY_Io* io);
  void* userdata;
};

enum THEORAPLAY_VideoFormat { THEORAPLAY_VIDFMT_YV12 = 0 };

// One decoded picture: the Y plane (width x height bytes), then the V plane and the U plane (each
// width / 2 x height / 2 bytes), in one buffer. Width and height are even.
struct THEORAPLAY_VideoFrame {
  uint32_t granulems;  // the time of the stream's granule position; not used by the player
  uint32_t playms;     // presentation time
  double fps;
  uint32_t width;
  uint32_t height;
  THEORAPLAY_VideoFormat format;
  uint8_t* pixels;
  THEORAPLAY_VideoFrame* next;
};

// One decoded run of sound: frames x channels interleaved floats.
struct THEORAPLAY_AudioPacket {
  uint32_t granulems;  // not used by the player
  uint32_t playms;
  int32_t channels;
  int32_t freq;
  int32_t frames;
  float* samples;
  THEORAPLAY_AudioPacket* next;
};

struct THEORAPLAY_Decoder;

// Opens the file ("rb") and starts decoding it; null when it does not open or the worker can't start.
// A serial of -1 takes the first stream of its kind.
THEORAPLAY_Decoder* theoraplay_openFile(const char* path, long videoSerial, long audioSerial);
// Starts decoding from an input, which the decoder owns from here on (closed on failure too).
THEORAPLAY_Decoder* theoraplay_start(THEORAPLAY_Io* io, long videoSerial, long audioSerial);
// Asks the worker to halt, waits for it and frees the context with every queued frame and packet.
void theoraplay_stop(THEORAPLAY_Decoder* decoder);

// Worker state (any thread).
bool theoraplay_isDecoding(THEORAPLAY_Decoder* decoder);     // the worker still runs
bool theoraplay_isInitialized(THEORAPLAY_Decoder* decoder);  // headers parsed, decoders set up
bool theoraplay_hasVideoStream(THEORAPLAY_Decoder* decoder);
bool theoraplay_hasAudioStream(THEORAPLAY_Decoder* decoder);
// The sound stream's channel count and rate from its header, once initialised (0 without sound).
int theoraplay_audioChannels(THEORAPLAY_Decoder* decoder);
int theoraplay_audioRate(THEORAPLAY_Decoder* decoder);
// The worker waits for its queues to empty (VIDEO_QUEUE_MAX frames or AUDIO_QUEUE_MAX_MS of sound).
bool theoraplay_isWaitingForRoom(THEORAPLAY_Decoder* decoder);
bool theoraplay_decodingError(THEORAPLAY_Decoder* decoder);
// Why the worker stopped with an error (empty when it did not).
std::string theoraplay_errorText(THEORAPLAY_Decoder* decoder);
unsigned theoraplay_availableVideo(THEORAPLAY_Decoder* decoder);
unsigned theoraplay_availableAudio(THEORAPLAY_Decoder* decoder);
uint32_t theoraplay_queuedAudioMs(THEORAPLAY_Decoder* decoder);

// The oldest queued frame or packet, unlinked, or null. The caller frees it.
THEORAPLAY_VideoFrame* theoraplay_getVideo(THEORAPLAY_Decoder* decoder);
THEORAPLAY_AudioPacket* theoraplay_getAudio(THEORAPLAY_Decoder* decoder);
// Frees one unlinked frame or packet (null is ignored); a linked one is a caller's bug and halts.
void theoraplay_freeFrame(THEORAPLAY_VideoFrame* item);
void theoraplay_freeAudio(THEORAPLAY_AudioPacket* item);

// The worker's steps, for its own thread and the tests.
// Reads up to 4096 bytes of the input into the Ogg sync buffer: 0 at the end, -1 on a read error, else 1.
int theoraplay_feedPage(THEORAPLAY_Decoder* decoder);
// The visible picture of a decoded Theora image (its offset rounded down to even, its size cut to even)
// as one new YV12 buffer; null when it is empty or its planes are too small for it.
uint8_t* theoraplay_copyYV12Planes(const th_ycbcr_buffer planes, uint32_t pictureX, uint32_t pictureY,
                                   uint32_t width, uint32_t height);
// The frame converter of the YV12 format: the picture of the stream's header from a decoded image;
// sets the frame's width and height.
uint8_t* theoraplay_convertYV12(const th_info& info, const th_ycbcr_buffer planes, THEORAPLAY_VideoFrame& frame);
