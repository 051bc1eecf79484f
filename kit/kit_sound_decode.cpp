// Sound files decoded a block at a time with the decoders SDL_mixer itself links (SDL's WAV
// loader, libvorbisfile, libmpg123), each block converted to the mixer's format and added
// to one growing buffer. The budget is checked at every block against what has really been
// decoded: a file whose headers claim two seconds but that holds an hour stops at the
// budget, not at the end of the hour.
#include "kit/kit_sound_decode.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "kit/kit_internal.h"

namespace {

// Sample rates that audio files use; others are refused before decoding, since a file at
// 1 Hz would be resampled to the mixer's rate 44100 times over.
constexpr Uint32 kLowestSampleRate = 4000;
constexpr Uint32 kHighestSampleRate = 192000;
constexpr size_t kBlockBytes = 64 * 1024;  // decoded at a time, between checks
constexpr int kSixteenBits = 2;            // bytes a sample, as the decoders give them

Uint32 LittleEndian32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  const auto byte = [&](size_t i) { return Uint32{static_cast<Uint8>(bytes[at + i])}; };
  return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

// True when the bytes from `at` on begin with `text` (a head too short has no such bytes).
bool HasAt(const std::string& head, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return at <= head.size() && head.compare(at, length, text) == 0;
}

// The sample rate in a WAV file's format chunk, or 0. Chunks are walked from the first.
Uint32 WavSampleRate(const std::string& head) {
  size_t at = 12;  // after "RIFF", the size and "WAVE"
  while (at + 8 <= head.size()) {
    const Uint32 size = LittleEndian32(head, at + 4);
    if (HasAt(head, at, "fmt ")) return LittleEndian32(head, at + 12);
    if (size > head.size()) return 0;
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  return 0;
}

// The sample rate in an Ogg Vorbis file's identification header (first page), or 0.
Uint32 OggVorbisSampleRate(const std::string& head) {
  constexpr size_t kSegmentCountAt = 26;
  if (head.size() <= kSegmentCountAt) return 0;
  const size_t packet = kSegmentCountAt + 1 + static_cast<Uint8>(head[kSegmentCountAt]);
  if (!HasAt(head, packet, "\x01vorbis")) return 0;
  return LittleEndian32(head, packet + 12);  // after the version and the channel count
}

bool IsMp3(const std::string& head) {
  if (HasAt(head, 0, "ID3")) return true;
  return head.size() >= 2 && static_cast<Uint8>(head[0]) == 0xFF &&
         (static_cast<Uint8>(head[1]) & 0xE0) == 0xE0;
}

bool RateInRange(Uint32 rate) {
  if (rate >= kLowestSampleRate && rate <= kHighestSampleRate) return true;
  SDL_SetError("sample rate %u Hz outside %u to %u Hz", static_cast<unsigned>(rate),
               static_cast<unsigned>(kLowestSampleRate), static_cast<unsigned>(kHighestSampleRate));
  return false;
}

// ------------------------------------------------------------ conversion --

// Blocks of decoded samples converted to the mixer's format and gathered in one buffer
// that never grows past the budget.
struct Converted_Pcm {
  SDL_AudioStream* stream = nullptr;
  Kit_Pcm_Format source;
  size_t budget = 0;
  Kit_Pcm pcm;
  size_t capacity = 0;
};

bool StartConversion(Converted_Pcm& out, const Kit_Pcm_Format& source,
                     const Kit_Pcm_Format& target) {
  if (!RateInRange(static_cast<Uint32>(source.frequency))) return false;
  out.source = source;
  out.stream =
      SDL_NewAudioStream(source.format, static_cast<Uint8>(source.channels), source.frequency,
                         target.format, static_cast<Uint8>(target.channels), target.frequency);
  return out.stream != nullptr;
}

bool SameSource(const Converted_Pcm& out, const Kit_Pcm_Format& source) {
  return out.source.frequency == source.frequency && out.source.channels == source.channels &&
         out.source.format == source.format;
}

// A stream's format as a decoder reports it: the first starts the conversion, a later
// change ends the sound where it is.
enum class Format_Met { kGoOn, kSoundEnds, kFailed };
Format_Met MeetFormat(Converted_Pcm& out, const Kit_Pcm_Format& source,
                      const Kit_Pcm_Format& target) {
  if (out.stream == nullptr) {
    return StartConversion(out, source, target) ? Format_Met::kGoOn : Format_Met::kFailed;
  }
  return SameSource(out, source) ? Format_Met::kGoOn : Format_Met::kSoundEnds;
}

// Makes room for `more` bytes, doubling up to the budget; false past the budget.
bool Reserve(Converted_Pcm& out, size_t more) {
  const size_t needed = out.pcm.size + more;
  if (needed > out.budget) {
    SDL_SetError("more than %u MB once decoded", static_cast<unsigned>(out.budget / (1024 * 1024)));
    return false;
  }
  if (needed <= out.capacity) return true;
  const size_t capacity = std::min(std::max(needed, out.capacity * 2), out.budget);
  auto* grown = static_cast<Uint8*>(SDL_realloc(out.pcm.bytes, capacity));
  if (grown == nullptr) return SDL_OutOfMemory() == 0;
  out.pcm.bytes = grown;
  out.capacity = capacity;
  return true;
}

// Moves what the stream has converted into the buffer.
bool Drain(Converted_Pcm& out) {
  const int available = SDL_AudioStreamAvailable(out.stream);
  if (available <= 0) return true;
  if (!Reserve(out, static_cast<size_t>(available))) return false;
  const int got = SDL_AudioStreamGet(out.stream, out.pcm.bytes + out.pcm.size, available);
  if (got < 0) return false;
  out.pcm.size += static_cast<size_t>(got);
  return true;
}

bool AddSamples(Converted_Pcm& out, const void* samples, size_t bytes) {
  if (bytes == 0) return true;
  return SDL_AudioStreamPut(out.stream, samples, static_cast<int>(bytes)) == 0 && Drain(out);
}

bool FinishConversion(Converted_Pcm& out) {
  if (out.stream == nullptr) return SDL_SetError("no sound in the file") == 0;
  if (SDL_AudioStreamFlush(out.stream) != 0 || !Drain(out)) return false;
  if (out.pcm.size == 0) return SDL_SetError("no sound in the file") == 0;
  // Hand back no more than was decoded (a shrinking realloc keeps the bytes where they are
  // or moves them; either way the spare half of the last doubling goes).
  if (auto* fitted = static_cast<Uint8*>(SDL_realloc(out.pcm.bytes, out.pcm.size)))
    out.pcm.bytes = fitted;
  return true;
}

void EndConversion(Converted_Pcm& out, bool keep, Kit_Pcm* pcm) {
  if (out.stream != nullptr) SDL_FreeAudioStream(out.stream);
  if (keep) {
    *pcm = out.pcm;
  } else {
    SDL_free(out.pcm.bytes);
  }
}

bool Cancelled(const std::atomic<bool>& cancel) {
  if (!cancel.load(std::memory_order_relaxed)) return false;
  SDL_SetError("stopped");
  return true;
}

// -------------------------------------------------------------- decoders --

// Every chunk's length cut to the bytes that follow it: SDL's reader allocates what a chunk
// claims, which may be gigabytes in a file of kilobytes.
void CutChunksToFile(std::string& wav) {
  size_t at = 12;  // after "RIFF", the size and "WAVE"
  while (at + 8 <= wav.size()) {
    const size_t left = wav.size() - (at + 8);
    const Uint32 size = LittleEndian32(wav, at + 4);
    if (size > left) {
      for (int i = 0; i < 4; ++i) wav[at + 4 + i] = static_cast<char>(left >> (8 * i));
      return;
    }
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
}

// The whole file, when it holds no more than `limit` bytes.
bool ReadWhole(SDL_RWops* file, size_t limit, std::string* bytes) {
  const Sint64 size = SDL_RWsize(file);
  if (size < 0) return false;
  if (static_cast<Uint64>(size) > limit) {
    return SDL_SetError("a WAV file of more than %u MB",
                        static_cast<unsigned>(limit / (1024 * 1024))) == 0;
  }
  bytes->resize(static_cast<size_t>(size));
  return SDL_RWread(file, bytes->data(), 1, bytes->size()) == bytes->size();
}

// WAV: SDL reads the samples whole, from the file read whole (a WAV file is no larger than
// the budget); they are converted a block at a time so that the budget holds for the
// converted sound too.
bool DecodeWav(SDL_RWops* file, const Kit_Pcm_Format& target, const std::atomic<bool>& cancel,
               Converted_Pcm& out) {
  std::string wav;
  if (!ReadWhole(file, out.budget, &wav)) return false;
  CutChunksToFile(wav);
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  const bool read = SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1,
                                   &spec, &samples, &length) != nullptr;
  std::string().swap(wav);  // no longer needed while the samples are converted
  if (!read) return false;
  bool fine = StartConversion(out, {spec.freq, spec.format, spec.channels}, target);
  for (Uint32 at = 0; fine && at < length; at += kBlockBytes) {
    fine = !Cancelled(cancel) &&
           AddSamples(out, samples + at, std::min<size_t>(kBlockBytes, length - at));
  }
  SDL_FreeWAV(samples);
  return fine;
}

size_t ReadForVorbis(void* into, size_t size, size_t count, void* file) {
  return SDL_RWread(static_cast<SDL_RWops*>(file), into, size, count);
}
int SeekForVorbis(void* file, ogg_int64_t offset, int whence) {
  return SDL_RWseek(static_cast<SDL_RWops*>(file), offset, whence) < 0 ? -1 : 0;
}
long TellForVorbis(void* file) {
  return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(file)));
}

// Ogg Vorbis. A chained file whose later streams change the rate or the channels ends
// where the first stream ends.
bool DecodeOggVorbis(SDL_RWops* file, const Kit_Pcm_Format& target, const std::atomic<bool>& cancel,
                     Converted_Pcm& out) {
  const ov_callbacks callbacks = {ReadForVorbis, SeekForVorbis, nullptr, TellForVorbis};
  OggVorbis_File vorbis;
  if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) != 0)
    return SDL_SetError("not an Ogg Vorbis stream") == 0;
  char block[kBlockBytes];
  constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
  bool fine = true;
  for (;;) {
    if (Cancelled(cancel)) {
      fine = false;
      break;
    }
    int stream = 0;
    const long got = ov_read(&vorbis, block, sizeof block, kBigEndian, kSixteenBits, 1, &stream);
    if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    if (got < 0) {
      fine = SDL_SetError("broken Ogg Vorbis data") == 0;
      break;
    }
    if (got == 0) break;
    const vorbis_info* info = ov_info(&vorbis, stream);
    const Kit_Pcm_Format source = {static_cast<int>(info->rate), AUDIO_S16SYS, info->channels};
    const Format_Met met = MeetFormat(out, source, target);
    if (met != Format_Met::kGoOn) {
      fine = met == Format_Met::kSoundEnds;
      break;
    }
    if (!AddSamples(out, block, static_cast<size_t>(got))) {
      fine = false;
      break;
    }
  }
  ov_clear(&vorbis);
  return fine;
}

mpg123_ssize_t ReadForMpg123(void* file, void* into, size_t bytes) {
  return static_cast<mpg123_ssize_t>(SDL_RWread(static_cast<SDL_RWops*>(file), into, 1, bytes));
}
off_t SeekForMpg123(void* file, off_t offset, int whence) {
  return static_cast<off_t>(SDL_RWseek(static_cast<SDL_RWops*>(file), offset, whence));
}

mpg123_handle* OpenMpg123(SDL_RWops* file) {
  if (mpg123_init() != MPG123_OK) return nullptr;  // nothing to do since mpg123 1.27
  mpg123_handle* mp3 = mpg123_new(nullptr, nullptr);
  if (mp3 == nullptr) return nullptr;
  mpg123_param(mp3, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(mp3);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(mp3, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_replace_reader_handle(mp3, ReadForMpg123, SeekForMpg123, nullptr) != MPG123_OK ||
      mpg123_open_handle(mp3, file) != MPG123_OK) {
    mpg123_delete(mp3);
    return nullptr;
  }
  return mp3;
}

// MP3. A stream whose later frames change the rate or the channels ends there.
bool DecodeMp3(SDL_RWops* file, const Kit_Pcm_Format& target, const std::atomic<bool>& cancel,
               Converted_Pcm& out) {
  mpg123_handle* mp3 = OpenMpg123(file);
  if (mp3 == nullptr) return SDL_SetError("not an MP3 stream") == 0;
  unsigned char block[kBlockBytes];
  bool fine = true;
  for (;;) {
    if (Cancelled(cancel)) {
      fine = false;
      break;
    }
    size_t got = 0;
    const int result = mpg123_read(mp3, block, sizeof block, &got);
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mp3, &rate, &channels, &encoding);
      const Kit_Pcm_Format source = {static_cast<int>(rate), AUDIO_S16SYS, channels};
      const Format_Met met = MeetFormat(out, source, target);
      if (met != Format_Met::kGoOn) {
        fine = met == Format_Met::kSoundEnds;
        break;
      }
      continue;
    }
    if (result != MPG123_OK && result != MPG123_DONE) {
      fine = SDL_SetError("broken MP3 data: %s", mpg123_strerror(mp3)) == 0;
      break;
    }
    if (got > 0 && (out.stream == nullptr || !AddSamples(out, block, got))) {
      fine = false;
      break;
    }
    if (result == MPG123_DONE) break;
  }
  mpg123_close(mp3);
  mpg123_delete(mp3);
  return fine;
}

}  // namespace

Kit_Sound_Format KitSoundFileFormat(const std::string& head) {
  if (HasAt(head, 0, "RIFF") && HasAt(head, 8, "WAVE"))
    return RateInRange(WavSampleRate(head)) ? Kit_Sound_Format::kWav : Kit_Sound_Format::kNone;
  if (HasAt(head, 0, "OggS")) {
    return RateInRange(OggVorbisSampleRate(head)) ? Kit_Sound_Format::kOggVorbis
                                                  : Kit_Sound_Format::kNone;
  }
  if (IsMp3(head)) return Kit_Sound_Format::kMp3;  // its rates are all in range by the format
  SDL_SetError("not a WAV, Ogg Vorbis or MP3 file");
  return Kit_Sound_Format::kNone;
}

bool KitDecodeSoundFile(const char* path, Kit_Sound_Format format, const Kit_Pcm_Format& target,
                        size_t budget, const std::atomic<bool>& cancel, Kit_Pcm* pcm) {
  SDL_RWops* file = KitOpenDataStream(path);
  if (file == nullptr) return false;
  Converted_Pcm out;
  out.budget = budget;
  bool fine = false;
  switch (format) {
    case Kit_Sound_Format::kWav:
      fine = DecodeWav(file, target, cancel, out);
      break;
    case Kit_Sound_Format::kOggVorbis:
      fine = DecodeOggVorbis(file, target, cancel, out);
      break;
    case Kit_Sound_Format::kMp3:
      fine = DecodeMp3(file, target, cancel, out);
      break;
    case Kit_Sound_Format::kNone:
      SDL_SetError("not a sound file");
      break;
  }
  SDL_RWclose(file);
  fine = fine && FinishConversion(out);
  EndConversion(out, fine, pcm);
  return fine;
}
