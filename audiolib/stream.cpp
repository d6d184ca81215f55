// A stream keeps its file and decodes a block at a time as it renders; at
// the end of a looping stream the decoder starts over, so the frame after
// the last is the first.
#include "stream.h"

#include <vector>

struct Stream {
  std::vector<uint8_t> file;  // the decoder reads from here
  StreamDecoder decoder;
  std::vector<float> block;  // decoded frames, decoder.channels samples each
  size_t at = 0, have = 0;   // next frame of the block, and frames in it
  bool loop = false;
};

namespace {

constexpr size_t kBlock = 1024;  // frames decoded at a time

// MP3 last: its detection is the weakest.
const OpenDecoder kDecoders[] = {OpenPcmDecoder, OpenVorbisDecoder, OpenMp3Decoder};

// Mono plays on both sides; more channels alternate left and right and each
// side is the mean of its channels, so nothing can exceed full scale.
void MixDown(const float *in, unsigned channels, float *out) {
  if (channels == 1) {
    out[0] = out[1] = in[0];
    return;
  }
  float sum[2] = {0, 0};
  for (unsigned c = 0; c < channels; ++c) sum[c & 1] += in[c];
  out[0] = sum[0] / float((channels + 1) / 2);
  out[1] = sum[1] / float(channels / 2);
}

// Refills the block; false at the end of the stream.
bool Fill(Stream &s) {
  s.at = 0;
  s.have = s.decoder.decode(s.decoder.state, s.block.data(), kBlock);
  return s.have > 0;
}

}  // namespace

bool StreamOpenDecoder(const uint8_t *file, size_t size, StreamDecoder &decoder) {
  for (OpenDecoder open : kDecoders)
    if (open(file, size, decoder)) return true;
  return false;
}

Stream *StreamLoad(const uint8_t *file, size_t size, unsigned flags) {
  Stream *s = new Stream;
  s->file.assign(file, file + size);
  if (!StreamOpenDecoder(s->file.data(), s->file.size(), s->decoder)) {
    delete s;
    return nullptr;
  }
  s->block.resize(kBlock * s->decoder.channels);
  s->loop = flags & STREAM_LOOP;
  return s;
}

void StreamFree(Stream *stream) {
  stream->decoder.release(stream->decoder.state);
  delete stream;
}

size_t StreamRender(Stream *s, float *out, size_t frames) {
  const unsigned channels = s->decoder.channels;
  size_t done = 0;
  while (done < frames) {
    if (s->at == s->have && !Fill(*s)) {
      // A looping stream starts over; one that gives nothing even then has nothing to loop.
      if (!s->loop) break;
      StreamRestart(s);
      if (!Fill(*s)) break;
    }
    MixDown(s->block.data() + s->at * channels, channels, out + 2 * done);
    ++s->at;
    ++done;
  }
  return done;
}

void StreamRestart(Stream *stream) {
  stream->decoder.rewind(stream->decoder.state);
  stream->at = stream->have = 0;
}

double StreamRate(const Stream *stream) { return stream->decoder.rate; }
double StreamLength(const Stream *stream) {
  return double(stream->decoder.frames) / stream->decoder.rate;
}
const char *StreamFormat(const Stream *stream) { return stream->decoder.format; }
int StreamChannels(const Stream *stream) { return int(stream->decoder.channels); }
