#include "tests/support/sound_fixtures.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

// An Ogg Vorbis file of `seconds` of silence, encoded here, whose last page claims that it
// ends after `claimedSeconds`: the length a check of the headers would read.
std::string SilentOgg(int seconds, int claimedSeconds) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kSilentSoundRate, 0.0f) != 0) return {};
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  std::string ogg;
  ogg_page page;
  const auto addPage = [&] {
    if (ogg_page_eos(&page) != 0) {
      const ogg_int64_t claimed = ogg_int64_t{claimedSeconds} * kSilentSoundRate;
      for (int i = 0; i < 8; ++i)
        page.header[6 + i] = static_cast<unsigned char>(claimed >> (8 * i));
      ogg_page_checksum_set(&page);
    }
    ogg.append(reinterpret_cast<const char*>(page.header), page.header_len);
    ogg.append(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  ogg_packet headers[3];
  vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
  for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
  while (ogg_stream_flush(&stream, &page) != 0) addPage();
  const auto addPackets = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) addPage();
      }
    }
  };
  constexpr int kBlock = 4096;
  for (long left = long{seconds} * kSilentSoundRate; left > 0; left -= kBlock) {
    const int samples = static_cast<int>(std::min<long>(left, kBlock));
    float** buffer = vorbis_analysis_buffer(&dsp, samples);
    std::fill(buffer[0], buffer[0] + samples, 0.0f);
    vorbis_analysis_wrote(&dsp, samples);
    addPackets();
  }
  vorbis_analysis_wrote(&dsp, 0);
  addPackets();
  while (ogg_stream_flush(&stream, &page) != 0) addPage();
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return ogg;
}

// An MP3 file of `seconds` of silence (MPEG 2.5 layer III, 8000 Hz mono at 8 kbit/s:
// 72-byte frames of 576 samples with empty side information), led by an Info frame that
// claims `claimedFrames` frames: the frame count a length check would trust.
std::string SilentMp3(int seconds, std::uint32_t claimedFrames) {
  constexpr int kFrameBytes = 72, kFrameSamples = 576, kSideInfoBytes = 9;
  const std::string silent =
      std::string("\xFF\xE3\x18\xC0", 4) + std::string(kFrameBytes - 4, '\0');
  std::string info = silent;
  std::string tag = "Info";
  for (std::uint32_t field : {1u, claimedFrames}) {  // flags (the frame count is there), frames
    for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<char>(field >> shift));
  }
  info.replace(4 + kSideInfoBytes, tag.size(), tag);
  std::string mp3 = info;
  for (long frame = 0; frame < long{seconds} * kSilentSoundRate / kFrameSamples; ++frame)
    mp3 += silent;
  return mp3;
}
