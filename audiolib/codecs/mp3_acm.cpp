// The MP3 codec of the DLL: the system's own, through the Audio Compression
// Manager. msacm32 is loaded at the first MP3 stream and not imported, so a
// program that plays modules loads the same DLLs as before. Windows' codec
// decodes Layer III; Layers I and II play where a codec for them is there
// (Wine has one) and give no stream elsewhere.
//
// Measured under Wine: fed one frame at a time, the codec gives out nothing
// for the first frame and two frames' samples for the second, then one
// frame's for each; the samples run on from the first frame's first, as
// libmpg123's without its gapless trimming do.
#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <cstring>

#include "formats/mp3.h"

namespace {

struct Acm {
  decltype(&acmStreamOpen) open;
  decltype(&acmStreamClose) close;
  decltype(&acmStreamPrepareHeader) prepare;
  decltype(&acmStreamUnprepareHeader) unprepare;
  decltype(&acmStreamConvert) convert;
  decltype(&acmDriverID) driverId;
  decltype(&acmDriverOpen) driverOpen;
  decltype(&acmDriverClose) driverClose;
};

Acm g_acm;  // all null until loaded; it stays loaded for the process's life

template <typename F>
bool Bind(HMODULE dll, const char *name, F &f) {
  f = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(dll, name)));
  return f != nullptr;
}

bool LoadAcm() {
  if (g_acm.convert) return true;
  HMODULE dll = LoadLibraryA("msacm32.dll");
  Acm acm;
  if (!dll || !Bind(dll, "acmStreamOpen", acm.open) || !Bind(dll, "acmStreamClose", acm.close) ||
      !Bind(dll, "acmStreamPrepareHeader", acm.prepare) ||
      !Bind(dll, "acmStreamUnprepareHeader", acm.unprepare) ||
      !Bind(dll, "acmStreamConvert", acm.convert) || !Bind(dll, "acmDriverID", acm.driverId) ||
      !Bind(dll, "acmDriverOpen", acm.driverOpen) || !Bind(dll, "acmDriverClose", acm.driverClose))
    return false;
  g_acm = acm;
  return true;
}

constexpr DWORD kSourceBytes = 4096;               // more than the largest frame (2,881 bytes)
constexpr DWORD kOutputBytes = 16 * 1152 * 2 * 2;  // sixteen stereo frames of 16-bit samples

// The source format: Layer III as MPEG Layer-3, Layers I and II as MPEG-1.
union SourceFormat {
  WAVEFORMATEX wfx;
  MPEGLAYER3WAVEFORMAT layer3;
  MPEG1WAVEFORMAT mpeg;
};

void DescribeSource(const Mp3Header &h, SourceFormat &f) {
  memset(&f, 0, sizeof f);
  f.wfx.nChannels = WORD(h.channels);
  f.wfx.nSamplesPerSec = h.rate;
  f.wfx.nAvgBytesPerSec = h.bitrate / 8;
  f.wfx.nBlockAlign = 1;
  if (h.layer == 3) {
    f.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    f.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    f.layer3.wID = MPEGLAYER3_ID_MPEG;
    f.layer3.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
    f.layer3.nBlockSize = WORD(h.size);
    f.layer3.nFramesPerBlock = 1;
  } else {
    f.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    f.wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
    f.mpeg.fwHeadLayer = h.layer == 1 ? ACM_MPEG_LAYER1 : ACM_MPEG_LAYER2;
    f.mpeg.dwHeadBitrate = h.bitrate;
    f.mpeg.fwHeadMode = h.channels == 1 ? ACM_MPEG_SINGLECHANNEL : ACM_MPEG_STEREO;
    f.mpeg.wHeadEmphasis = 1;
    f.mpeg.fwHeadFlags = h.version == 10 ? ACM_MPEG_ID_MPEG1 : 0;
  }
}

}  // namespace

struct Mp3Codec {
  SourceFormat source;
  WAVEFORMATEX pcm;
  HACMDRIVER driver;  // the codec that took the first stream; null: let ACM choose again
  HACMSTREAM stream;  // null when it could not be opened again
  ACMSTREAMHEADER header;
  DWORD held;  // bytes in source: 0..kSourceBytes
  BYTE input[kSourceBytes];
  BYTE output[kOutputBytes];
};

namespace {

// Converts what the source buffer holds; appends the output. The codec may
// leave input for the next call, or fill the output before it has given out
// all it holds: it goes round until it does neither.
bool Convert(Mp3Codec *c, DWORD flags, std::vector<int16_t> &pcm) {
  ACMSTREAMHEADER &h = c->header;
  for (int round = 0; round < 64; ++round) {
    h.cbSrcLength = c->held;
    h.cbDstLength = kOutputBytes;
    if (g_acm.convert(c->stream, &h, flags)) return false;
    const int16_t *samples = reinterpret_cast<const int16_t *>(c->output);
    pcm.insert(pcm.end(), samples, samples + h.cbDstLengthUsed / 2);
    DWORD used = h.cbSrcLengthUsed < c->held ? h.cbSrcLengthUsed : c->held;
    memmove(c->input, c->input + used, c->held - used);
    c->held -= used;
    if (h.cbDstLengthUsed < kOutputBytes && (c->held == 0 || used == 0)) break;
  }
  return true;
}

// Opens the stream through `driver` and prepares its header.
bool OpenStream(Mp3Codec *c, HACMDRIVER driver) {
  if (g_acm.open(&c->stream, driver, &c->source.wfx, &c->pcm, nullptr, 0, 0,
                 ACM_STREAMOPENF_NONREALTIME)) {
    c->stream = nullptr;
    return false;
  }
  c->held = 0;
  memset(&c->header, 0, sizeof c->header);
  c->header.cbStruct = sizeof c->header;
  c->header.pbSrc = c->input;
  c->header.cbSrcLength = kSourceBytes;
  c->header.pbDst = c->output;
  c->header.cbDstLength = kOutputBytes;
  if (!g_acm.prepare(c->stream, &c->header, 0)) return true;
  g_acm.close(c->stream, 0);
  c->stream = nullptr;
  return false;
}

void CloseStream(Mp3Codec *c) {
  if (!c->stream) return;
  // Unprepared with the lengths it was prepared with, as the contract asks.
  c->header.cbSrcLength = kSourceBytes;
  c->header.cbDstLength = kOutputBytes;
  g_acm.unprepare(c->stream, &c->header, 0);
  g_acm.close(c->stream, 0);
  c->stream = nullptr;
}

}  // namespace

Mp3Codec *Mp3CodecOpen(const Mp3Header &kind) {
  if (!LoadAcm()) return nullptr;
  Mp3Codec *c = new Mp3Codec;
  DescribeSource(kind, c->source);
  memset(&c->pcm, 0, sizeof c->pcm);
  c->pcm.wFormatTag = WAVE_FORMAT_PCM;
  c->pcm.nChannels = WORD(kind.channels);
  c->pcm.nSamplesPerSec = kind.rate;
  c->pcm.wBitsPerSample = 16;
  c->pcm.nBlockAlign = WORD(2 * kind.channels);
  c->pcm.nAvgBytesPerSec = kind.rate * c->pcm.nBlockAlign;
  c->driver = nullptr;
  if (!OpenStream(c, nullptr)) {
    delete c;
    return nullptr;
  }
  // Keep the codec that took it open: a stream through it opens in
  // microseconds, where one that ACM has to find a codec for takes
  // milliseconds (6 to 11 under Wine), too long for the mixer thread.
  HACMDRIVERID id;
  if (g_acm.driverId(reinterpret_cast<HACMOBJ>(c->stream), &id, 0) ||
      g_acm.driverOpen(&c->driver, id, 0))
    c->driver = nullptr;
  return c;
}

bool Mp3CodecFeed(Mp3Codec *c, const uint8_t *frame, size_t size, std::vector<int16_t> &pcm) {
  if (!c->stream || size > kSourceBytes - c->held) return false;
  memcpy(c->input + c->held, frame, size);
  c->held += DWORD(size);
  return Convert(c, ACM_STREAMCONVERTF_BLOCKALIGN, pcm);
}

void Mp3CodecFlush(Mp3Codec *c, std::vector<int16_t> &pcm) {
  if (c->stream) Convert(c, ACM_STREAMCONVERTF_END, pcm);
}

// A fresh stream: measured under Wine, acmStreamReset leaves the decoder's
// state behind, and the next pass differs from the first.
void Mp3CodecReset(Mp3Codec *c) {
  CloseStream(c);
  OpenStream(c, c->driver);
}

void Mp3CodecClose(Mp3Codec *c) {
  CloseStream(c);
  if (c->driver) g_acm.driverClose(c->driver, 0);
  delete c;
}
