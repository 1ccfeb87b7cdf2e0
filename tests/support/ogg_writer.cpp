/*
 * Encodes flat-colour video and a sine tone in memory and interleaves them into one Ogg file. Each
 * encoder sorts its output into three lists: the opening page of its stream, the remaining header
 * pages, and data pages tagged with a time. BuildOggClip runs the encoders that the clip asks for,
 * shifts the sound's times if told to, sorts the data pages by time and joins the lists in that
 * order. An encoder that refuses its settings ends the build with an exception.
 */
#include "support/ogg_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// A finished data page with its sort key. The time serves only to order the pages in the file; the
// timestamp a player reads is already inside the bytes.
struct TimedPage {
  double time;
  int stream;  // 0 video, 1 audio: video first at equal times
  std::string bytes;
};

// Header and body lie in separate buffers that belong to the Ogg stream and are reused by later
// calls, so both are copied out at once.
std::string PageBytes(const ogg_page& page) {
  std::string out(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  return out;
}

// Writes the fixture faults into the identification header (bytes 40 and 41 hold the quality, the
// keyframe shift and the pixel format; bytes 10 to 19 the frame size in macroblocks and the picture).
void PatchIdentHeader(ogg_packet& packet, const OggClipSpec& spec, std::vector<unsigned char>& copy) {
  // With no fault asked for, the packet keeps pointing at the encoder's own bytes.
  if (spec.headerPixelFormat < 0 && spec.headerFrameSide <= 0) return;
  // The packet's memory belongs to the encoder, so the changes go into a copy held by the caller.
  copy.assign(packet.packet, packet.packet + packet.bytes);
  if (copy.size() < 42) throw std::runtime_error("short Theora identification header");
  if (spec.headerPixelFormat >= 0) {
    // The two bytes form a big-endian word with the pixel format in bits 3 and 4. Code 2 puts 0x10
    // there and code 3 puts 0x18; the mask keeps the neighbouring fields as the encoder wrote
    // them.
    uint16_t word = static_cast<uint16_t>(copy[40] << 8 | copy[41]);
    word = static_cast<uint16_t>((word & ~(3u << 3)) | (static_cast<unsigned>(spec.headerPixelFormat) & 3u) << 3);
    copy[40] = static_cast<unsigned char>(word >> 8);
    copy[41] = static_cast<unsigned char>(word & 0xFF);
  }
  if (spec.headerFrameSide > 0) {
    // The side is rounded up to whole macroblocks: 100 gives 7 of them, a side of 112. Only the
    // header states this size; the frames are still encoded at the real one.
    const unsigned mbs = static_cast<unsigned>(spec.headerFrameSide + 15) / 16;
    const unsigned side = mbs * 16;
    copy[10] = copy[12] = static_cast<unsigned char>(mbs >> 8);
    copy[11] = copy[13] = static_cast<unsigned char>(mbs & 0xFF);
    // Picture width and height are three big-endian bytes each, and both are set to the full
    // declared frame so that the picture fills it.
    for (int at : {14, 17}) {
      copy[at] = static_cast<unsigned char>(side >> 16);
      copy[at + 1] = static_cast<unsigned char>(side >> 8);
      copy[at + 2] = static_cast<unsigned char>(side);
    }
  }
  // The length is unchanged, so only the pointer moves. The copy must live until the packet has
  // been handed to the Ogg stream.
  packet.packet = copy.data();
}

// The Theora stream: the header pages and the timed data pages.
void EncodeVideo(const OggClipSpec& spec, std::vector<std::string>& bos, std::vector<std::string>& headers,
                 std::vector<TimedPage>& pages) {
  th_info info;
  th_info_init(&info);
  // Theora frames are whole 16-pixel blocks: a height of 50 is coded as 64, while the picture size
  // below keeps the 50.
  info.frame_width = static_cast<ogg_uint32_t>((spec.width + 15) & ~15);
  info.frame_height = static_cast<ogg_uint32_t>((spec.height + 15) & ~15);
  info.pic_width = static_cast<ogg_uint32_t>(spec.width);
  info.pic_height = static_cast<ogg_uint32_t>(spec.height);
  info.pic_x = 0;
  info.pic_y = 0;
  info.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNumerator);
  info.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDenominator);
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.target_bitrate = 0;
  info.quality = 48;
  info.keyframe_granule_shift = 6;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  if (!encoder) throw std::runtime_error("the Theora encoder refused the clip");
  th_comment comment;
  th_comment_init(&comment);
  ogg_stream_state stream;
  // The serial number must differ from the sound's, since readers tell the streams of a file apart
  // by it.
  ogg_stream_init(&stream, 0x7107);
  ogg_packet packet;
  ogg_page page;
  std::vector<unsigned char> patched;
  bool first = true;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    if (first) PatchIdentHeader(packet, spec, patched);
    ogg_stream_packetin(&stream, &packet);
    // The first packet is flushed alone, because Ogg wants the identification header on a page of
    // its own at the start of the stream. The later headers are gathered and flushed after the
    // loop.
    if (first) {
      while (ogg_stream_flush(&stream, &page)) bos.push_back(PageBytes(page));
      first = false;
    }
  }
  while (ogg_stream_flush(&stream, &page)) headers.push_back(PageBytes(page));

  // 4:2:0 halves the colour planes both ways; the frame sides are multiples of 16, so the halves
  // are exact.
  const int cw = static_cast<int>(info.frame_width / 2), ch = static_cast<int>(info.frame_height / 2);
  std::vector<unsigned char> y(info.frame_width * info.frame_height), u(static_cast<size_t>(cw * ch)),
      v(static_cast<size_t>(cw * ch));
  th_ycbcr_buffer image;
  image[0] = {static_cast<int>(info.frame_width), static_cast<int>(info.frame_height),
              static_cast<int>(info.frame_width), y.data()};
  image[1] = {cw, ch, cw, u.data()};
  image[2] = {cw, ch, cw, v.data()};
  for (int n = 0; n < spec.frames; ++n) {
    const YuvColour c = spec.colour(n);
    std::fill(y.begin(), y.end(), c.y);
    std::fill(u.begin(), u.end(), c.u);
    std::fill(v.begin(), v.end(), c.v);
    if (th_encode_ycbcr_in(encoder, image) != 0) throw std::runtime_error("the Theora encoder refused a frame");
    while (th_encode_packetout(encoder, n == spec.frames - 1, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
      // Flushing after every packet keeps frames from sharing a page, so each can be placed among
      // the sound pages by its own time.
      while (ogg_stream_flush(&stream, &page)) {
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        const double time = granule >= 0 ? th_granule_time(encoder, granule) : 0.0;
        pages.push_back({time, 0, PageBytes(page)});
      }
    }
  }
  ogg_stream_clear(&stream);
  th_comment_clear(&comment);
  th_info_clear(&info);
  th_encode_free(encoder);
}

void EncodeAudio(const OggClipSpec& spec, double seconds, std::vector<std::string>& bos,
                 std::vector<std::string>& headers, std::vector<TimedPage>& pages) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, spec.audioChannels, spec.audioRate, 0.1f) != 0)
    throw std::runtime_error("the Vorbis encoder refused the clip");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x50b5);
  ogg_packet identification, commentHeader, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &commentHeader, &codebooks);
  ogg_page page;
  // As with the video, the identification header gets its own page. The other two headers are
  // flushed together, so that sound data begins on a fresh page.
  ogg_stream_packetin(&stream, &identification);
  while (ogg_stream_flush(&stream, &page)) bos.push_back(PageBytes(page));
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page)) headers.push_back(PageBytes(page));

  const long total = static_cast<long>(seconds * spec.audioRate);
  long written = 0;
  // Moves whatever the encoder has ready from blocks to packets to pages. Without flush only
  // filled pages come out and the rest waits in the stream; a page's granule position counts
  // samples, so 22050 at 44100 Hz gives 0.5 seconds.
  const auto drain = [&](bool flush) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page))
          pages.push_back({static_cast<double>(ogg_page_granulepos(&page)) / spec.audioRate, 1, PageBytes(page)});
      }
    }
    if (flush)
      while (ogg_stream_flush(&stream, &page))
        pages.push_back({static_cast<double>(ogg_page_granulepos(&page)) / spec.audioRate, 1, PageBytes(page)});
  };
  while (written < total) {
    const long n = std::min(1024L, total - written);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (long i = 0; i < n; ++i) {
      // Time runs from the start of the clip, not of the 1024-sample piece, so the sine continues
      // without a jump between pieces.
      const double t = static_cast<double>(written + i) / spec.audioRate;
      const float s = spec.toneHz > 0 ? static_cast<float>(0.25 * std::sin(2 * M_PI * spec.toneHz * t)) : 0.0f;
      for (int c = 0; c < spec.audioChannels; ++c) buffer[c][i] = c == 0 || !spec.toneOnFirstChannelOnly ? s : 0.0f;
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    written += n;
    drain(false);
  }
  // Zero samples tell the encoder that the sound has ended. This must precede the last drain,
  // which collects the closing blocks and the partly filled page.
  vorbis_analysis_wrote(&dsp, 0);
  drain(true);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

}  // namespace

YuvColour FrameGrey(int frame) {
  return {FrameGreyLuma(frame), 128, 128};
}

uint8_t FrameGreyLuma(int frame) {
  // Frame 0 gives 16 and frame 12 gives 208; frame 13 is back at 16, so only 13 frames in a row
  // have distinct greys.
  return static_cast<uint8_t>(16 + (frame * 16) % 208);
}

YuvColour YuvFromRgb(uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  // White gives 235, 128, 128 and black 16, 128, 128; pure red gives 81, 90, 240.
  return {byte(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
          byte(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
          byte(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

std::string BuildOggClip(const OggClipSpec& spec) {
  std::vector<std::string> bos, headers;
  std::vector<TimedPage> pages;
  if (spec.frames > 0) EncodeVideo(spec, bos, headers, pages);
  if (spec.audioRate > 0) {
    double seconds = spec.audioSeconds;
    if (seconds < 0)
      seconds = spec.frames > 0 ? static_cast<double>(spec.frames) * spec.fpsDenominator / spec.fpsNumerator : 1.0;
    // Sound pages are appended behind the video's, so this count marks where the shift begins.
    const size_t videoPages = pages.size();
    EncodeAudio(spec, seconds, bos, headers, pages);
    for (size_t n = videoPages; n < pages.size(); ++n) pages[n].time += spec.audioPagesLater;
  }
  // The sort is stable because pages of one stream with equal times must keep their order, as Ogg
  // numbers them in sequence.
  std::stable_sort(pages.begin(), pages.end(), [](const TimedPage& a, const TimedPage& b) {
    return a.time != b.time ? a.time < b.time : a.stream < b.stream;
  });
  std::string out;
  // Ogg requires the opening pages of all streams before any other page, and decoders need the
  // remaining headers before data.
  for (const std::string& p : bos) out += p;
  for (const std::string& p : headers) out += p;
  for (const TimedPage& p : pages) out += p.bytes;
  return out;
}
