// The song as the channel layer sees it (song.h): loads a module, walks the
// sequencer tick by tick and mixes each channel's voice.
#include "song.h"

#include <cmath>
#include <new>

#include "player/level.h"
#include "player/mixer.h"
#include "player/opl.h"
#include "player/sequencer.h"
#include "player/trackers.h"

struct Song {
  Module module;
  Player player;
  std::vector<Voice> voices;  // per sequencer channel its voice, then the voice fading out of it
  MixScratch scratch;
  size_t sounding = 0;  // voices up to the last one sounding this tick
  unsigned rate = 44100;
  unsigned flags = 0;
  uint32_t rampFrames = 0;  // 0 = changes at once
  float gain = 0;           // the tracker's mixing level (level.h)
  size_t tickLeft = 0;      // frames left in the current tick
  int globalVolume = -1;    // the player's global volume on the tick before
  double length = -1;       // seconds, -1 = not measured yet
  Opl opl;                  // S3M AdLib channels; played only when the module has them
};

enum { MIN_RATE = 1000, MAX_RATE = 192000 };
static const double kMaxSeconds = 4 * 3600.0;  // stops a pathological measure
// The measure also stops after this many cells: every cell of the largest
// song (256 orders of 256 rows, 64 channels) once, so a module that loops on
// and on, or crawls at 255 ticks a row, loads as fast as any other.
static const double kMaxCells = 256.0 * 256 * 64;

// The voice's note fades out on its ghost voice instead of stopping dead.
static void FadeToGhost(Song &s, size_t i) {
  Voice &v = s.voices[i];
  if (!s.rampFrames || !v.sample) return;
  Voice &ghost = s.voices[i + s.player.channels.size()];
  ghost = v;
  ghost.stopAtTarget = true;
  SetVoiceGains(ghost, 0, 0, s.rampFrames);
}

// Points the channel's voice at what the sequencer left for this tick.
static void UpdateVoice(Song &s, size_t i) {
  const Channel &c = s.player.channels[i];
  Voice &v = s.voices[i];
  if (c.movedTo >= 0) {
    // The old note goes on in a background channel: its voice goes with it.
    FadeToGhost(s, size_t(c.movedTo));
    s.voices[size_t(c.movedTo)] = v;
    v.sample = nullptr;
  }
  if (c.released && v.sample) {
    // IT: the same frames without the sustain loop; on the way back of an
    // unrolled ping-pong loop, the frame it copies. ST3: another sample,
    // which ends at once where the frame lies past its end.
    const Sample &from = *v.sample;
    uint32_t frame = uint32_t(v.pos >> 32);
    if (from.pingPongBack && frame >= from.pingPongBack) frame = 2 * from.pingPongBack - 1 - frame;
    // A frame past the end of a ping-pong loop wraps in as a forward loop
    // would and goes on forward.
    const Sample *to = c.sample;  // none when the note lost its sample
    if (to && to->pingPongBack && frame >= to->pingPongBack)
      frame = to->loopStart + (frame - to->loopStart) % (to->pingPongBack - to->loopStart);
    bool past = s.module.tracker == ST3 && to && frame >= to->end;
    v.sample = past ? nullptr : to;
    v.pos = uint64_t(frame) << 32 | (v.pos & 0xFFFFFFFFu);
  }
  if (c.trigger) {
    FadeToGhost(s, i);
    // A one-shot started past its end plays nothing, and leaves nothing
    // (ProTracker's ends from its last frame, see Trigger).
    bool past = c.sample && !c.sample->looped && c.startFrame >= c.sample->end && !c.ptPast;
    v.sample = past ? nullptr : c.sample;
    v.pos = uint64_t(c.startFrame) << 32;
    v.left = v.right = 0;
    v.ramp = 0;
    v.stopAtTarget = false;
    v.swap = nullptr;
  }
  if (c.swap && v.sample) v.swap = c.swap;
  else if (c.wake && !v.sample) v.sample = c.sample, v.pos = 0;
  if (!c.sample) v.sample = nullptr;
  if (!v.sample) return;
  if (s.module.tracker == IT) UpdateVoiceFilter(v, c, s.rate);
  double step = c.frequency / s.rate * 4294967296.0;
  v.step = step < 1 ? 1 : step > 1e15 ? uint64_t(1e15) : uint64_t(step);
  float left, right;
  PanGains(s.module, c.gain * s.gain, c.finalPanning, c.surround, left, right);
  if (!s.rampFrames && c.trigger) v.left = left, v.right = right;
  // FT2 and IT glide each volume change over the tick, and ST3 each one
  // that leaves the panning as it was; a new note, a set volume, a cut and
  // tremor change at once (or over the short ramp), and so do the global
  // volume and a voice coming up from silence; IT's and FT2's do not glide
  // into silence either. MODs glide the tremolo's and the step back from it, but
  // not into silence, and the volume of an instrument number without a
  // note, as the reference renders them.
  const TrackerRules &rules = Rules(s.module);
  bool heard = left || right;
  bool slid = rules.glideVolume && (heard || !rules.glideHeard) &&
              (rules.glidePanning || left * v.targetRight == right * v.targetLeft);
  bool tremolo = s.module.tracker == PROTRACKER && (c.tremSwing || c.tremSwung) && heard;
  bool steady = s.player.globalVolume == s.globalVolume;
  // IT and FT2: a new global volume applies at once, from 0 too (but to a
  // new note, which comes in as ever), and the glide goes on from there.
  if (slid && rules.glideHeard && !steady) {
    if (s.globalVolume > 0) {
      float k = float(s.player.globalVolume) / float(s.globalVolume);
      v.left *= k, v.right *= k;
    } else if (!s.globalVolume && !c.trigger) v.left = left, v.right = right;
    steady = true;
  }
  bool glide = (slid || tremolo || c.numberGlide) && !c.trigger && !c.quickVolume && steady &&
               (v.left || v.right);
  // A glide lasts the tick, but 2048 output frames at most, at any rate.
  uint32_t tick = s.tickLeft < 2048 ? uint32_t(s.tickLeft) : 2048;
  SetVoiceGains(v, left, right, glide ? tick : s.rampFrames);
}

static bool NextTick(Song &s) {
  // A background note whose sample has played out frees its channel. IT
  // forgets a pattern channel's ended note too: a porta to a note there
  // starts that note instead of sliding.
  size_t first = s.module.tracker == IT ? 0 : size_t(s.module.channels);
  for (size_t i = first; i < s.player.used; i++)
    if (!s.voices[i].sample) s.player.channels[i].sample = nullptr;
  for (size_t i = 0; i < s.player.used; i++) s.player.channels[i].sampleEnded = !s.voices[i].sample;
  if (!PlayTick(s.player)) return false;
  // The trackers mix whole frames per tick and drop the rest.
  s.tickLeft = TickFrames(s.player, s.rate);
  for (size_t i = 0; i < s.player.used; i++) UpdateVoice(s, i);
  s.globalVolume = s.player.globalVolume;
  for (size_t i = 0; i < s.module.adlibChannel.size(); i++)
    if (s.module.adlibChannel[i])
      UpdateAdlib(s.opl, s.module, s.player.channels[i], s.module.adlibChannel[i] - 1);
  // Voices start only here: those past the last one sounding wait for a
  // tick. Channels past those used have neither voices nor ghosts.
  for (s.sounding = s.player.channels.size() + s.player.used;
       s.sounding && !s.voices[s.sounding - 1].sample;)
    s.sounding--;
  return true;
}

// Surround: the side signal (left minus right) is raised by half, so
// panned channels spread wider and leak in opposite phase to the far side.
static void Surround(float *out, size_t frames) {
  for (size_t i = 0; i < frames; i++) {
    float mid = (out[2 * i] + out[2 * i + 1]) * 0.5f, side = (out[2 * i] - out[2 * i + 1]) * 0.75f;
    out[2 * i] = mid + side;
    out[2 * i + 1] = mid - side;
  }
}

size_t SongRender(Song *s, float *out, size_t frames) {
  if (!s || !out) return 0;
  size_t done = 0;
  bool linear = !(s->flags & SONG_NEAREST);
  while (done < frames) {
    if (s->tickLeft == 0 && !NextTick(*s)) break;
    size_t n = frames - done < s->tickLeft ? frames - done : s->tickLeft;
    if (n > MIX_BLOCK) n = MIX_BLOCK;
    float *at = out + 2 * done;
    MixVoices(s->voices.data(), s->sounding, at, n, linear, s->scratch);
    if (!s->module.adlibChannel.empty())
      OplRender(s->opl, at, n, kAdlibGain * float(s->player.globalVolume) / 64);
    if (s->flags & SONG_SURROUND) Surround(at, n);
    s->tickLeft -= n;
    done += n;
  }
  return done;
}

static double MeasureLength(const Song &s) {
  Player p;
  ResetPlayer(p, s.module, false);
  p.timingOnly = true;
  double seconds = 0, cells = 0;
  // A tempo set on a row already times that row's first tick, as in rendering.
  while (seconds < kMaxSeconds && cells < kMaxCells && PlayTick(p)) {
    // Ticks last whole frames, as they are played.
    seconds += double(TickFrames(p, s.rate)) / s.rate;
    if (p.tick == 0) cells += s.module.channels;
  }
  return seconds;
}

Song *SongLoad(const uint8_t *data, size_t size, unsigned rate, unsigned flags) {
  if (!data || rate < MIN_RATE || rate > MAX_RATE) return nullptr;
  Song *s = new (std::nothrow) Song;
  if (!s) return nullptr;
  bool (*const loaders[])(const uint8_t *, size_t, Module &) = {LoadXm, LoadS3m, LoadIt, LoadMod};
  bool loaded = false;
  for (auto load : loaders)
    if (!loaded) s->module = Module{}, loaded = load(data, size, s->module);
  if (!loaded) {
    delete s;
    return nullptr;
  }
  s->rate = rate;
  s->flags = flags;
  // The tracker's own ramp, else the program's 2 ms when it asks for one.
  unsigned quick = Rules(s->module).quickRampRate;
  s->rampFrames = quick ? rate / quick : flags & SONG_RAMPS ? rate / 500 : 0;
  s->gain = MixGain(s->module);
  ResetPlayer(s->player, s->module, flags & SONG_LOOP);
  s->voices.assign(s->player.channels.size() * 2, Voice{});
  if (!s->module.adlibChannel.empty()) OplReset(s->opl, rate);
  if (flags & SONG_PRESCAN) s->length = MeasureLength(*s);
  return s;
}

void SongFree(Song *s) { delete s; }

void SongRestart(Song *s) {
  if (!s) return;
  ResetPlayer(s->player, s->module, s->flags & SONG_LOOP);
  s->voices.assign(s->voices.size(), Voice{});
  if (!s->module.adlibChannel.empty()) OplReset(s->opl, s->rate);
  s->tickLeft = 0;
  s->globalVolume = -1;
}

double SongLength(Song *s) {
  if (!s) return 0;
  if (s->length < 0) s->length = MeasureLength(*s);
  return s->length;
}

const char *SongFormat(const Song *s) { return s ? s->module.format : ""; }
const char *SongSavedBy(const Song *s) { return s ? Rules(s->module).name : ""; }
int SongChannels(const Song *s) { return s ? s->module.channels : 0; }
