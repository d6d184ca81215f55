// OGG Vorbis through libvorbis's vorbisfile, reading the file from memory.
// vorbisfile plays the first Vorbis stream of a file and passes over pages
// of any other (a Theora video beside it). A chained file plays on through
// the links that keep the first link's rate and channels, and ends before
// the first that changes either: a stream has one rate and channel count.
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "stream.h"

namespace {

struct VorbisState {
  OggVorbis_File file;
  const uint8_t *data = nullptr;
  size_t size = 0, at = 0;  // the file's bytes and the read position in them
  int channels = 0;         // of the first link: 1..kMaxChannels
  int links = 0;            // links played: 1..the file's link count
  // Set at the end of what plays (or at an error) until started over:
  // vorbisfile retries a link whose set-up failed on half-made codebooks.
  bool ended = false;
};

size_t Read(void *to, size_t size, size_t count, void *source) {
  VorbisState &s = *static_cast<VorbisState *>(source);
  if (size == 0) return 0;
  size_t n = count < (s.size - s.at) / size ? count : (s.size - s.at) / size;
  memcpy(to, s.data + s.at, n * size);
  s.at += n * size;
  return n;
}

int Seek(void *source, ogg_int64_t offset, int whence) {
  VorbisState &s = *static_cast<VorbisState *>(source);
  ogg_int64_t from = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? ogg_int64_t(s.at)
                                          : ogg_int64_t(s.size);
  if (offset < -from || offset > ogg_int64_t(s.size) - from) return -1;
  s.at = size_t(from + offset);
  return 0;
}

long Tell(void *source) { return long(static_cast<VorbisState *>(source)->at); }

const ov_callbacks kMemory = {Read, Seek, nullptr, Tell};

// Vorbis orders the channels of 3 to 8 channel files otherwise than WAV
// files do (centre second, LFE last): kWavOrder[channels][i] is the Vorbis
// channel that goes out as the i-th, so every decoder gives WAV's order.
const uint8_t kWavOrder[9][8] = {{},
                                 {0},
                                 {0, 1},
                                 {0, 2, 1},
                                 {0, 1, 2, 3},
                                 {0, 2, 1, 3, 4},
                                 {0, 2, 1, 5, 3, 4},
                                 {0, 2, 1, 6, 5, 3, 4},
                                 {0, 2, 1, 7, 5, 6, 3, 4}};

// Malformed packets can decode to values far beyond full scale, or to NaN.
float Clamp(float x) { return x >= -1 && x <= 1 ? x : x > 1 ? 1 : x < -1 ? -1 : 0; }

int Channel(int channels, int c) { return channels <= 8 ? kWavOrder[channels][c] : c; }

size_t Decode(void *state, float *out, size_t frames) {
  VorbisState &s = *static_cast<VorbisState *>(state);
  size_t done = 0;
  while (done < frames && !s.ended) {
    float **pcm;
    int link;
    long n = ov_read_float(&s.file, &pcm, int(frames - done < 4096 ? frames - done : 4096), &link);
    if (n == OV_HOLE) continue;  // a page lost or spoilt: play on after it
    if (n <= 0 || link >= s.links) {
      s.ended = true;
      break;
    }
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < s.channels; ++c) *out++ = Clamp(pcm[Channel(s.channels, c)][i]);
    done += size_t(n);
  }
  return done;
}

// From the first byte, as when the file was first opened.
bool Open(VorbisState &s) {
  s.at = 0;
  s.ended = false;
  return ov_open_callbacks(&s, &s.file, nullptr, 0, kMemory) == 0;
}

// Starting over opens the file anew: seeking back to the start can decode
// a malformed chain differently from its first pass, and a loop must give
// the same frames every time round. A file that fails to open again (it
// cannot: the bytes are the same) would leave the state cleared, and
// decoding from a cleared state gives nothing.
void Rewind(void *state) {
  VorbisState &s = *static_cast<VorbisState *>(state);
  ov_clear(&s.file);
  Open(s);
}

void Release(void *state) {
  VorbisState *s = static_cast<VorbisState *>(state);
  ov_clear(&s->file);
  delete s;
}

}  // namespace

bool OpenVorbisDecoder(const uint8_t *file, size_t size, StreamDecoder &d) {
  // Only a file that starts with an Ogg page: vorbisfile would search the
  // first 64 KB of anything for one.
  if (size < 4 || memcmp(file, "OggS", 4) != 0) return false;
  VorbisState *s = new VorbisState;
  s->data = file;
  s->size = size;
  if (!Open(*s)) {
    delete s;
    return false;
  }
  const vorbis_info *first = ov_info(&s->file, 0);
  if (!first || first->channels < 1 || unsigned(first->channels) > kMaxChannels ||
      first->rate <= 0 || first->rate > kMaxRate) {
    Release(s);
    return false;
  }
  s->channels = first->channels;
  uint64_t frames = 0;
  for (; s->links < ov_streams(&s->file); ++s->links) {
    const vorbis_info *vi = ov_info(&s->file, s->links);
    ogg_int64_t length = ov_pcm_total(&s->file, s->links);
    if (vi->channels != first->channels || vi->rate != first->rate || length < 0) break;
    frames += uint64_t(length);
  }
  d.state = s;
  d.channels = unsigned(first->channels);
  d.rate = double(first->rate);
  d.frames = frames;
  d.format = "OGG";
  d.decode = Decode;
  d.rewind = Rewind;
  d.release = Release;
  return true;
}
