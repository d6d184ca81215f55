// One row per saving tracker. The levels and panning laws are the trackers'
// own as the reference player renders them (tests/unit/loudness holds us to
// it); the rule fields are what each family does, and where a saving
// tracker differs from its format's own tracker, its row says so.
#include "player/trackers.h"

static constexpr TrackerRules Ft2() {
  TrackerRules r;
  r.name = "FastTracker II";
  r.family = FT2;
  r.gain = 0.375f;  // FT2 at its usual amplification, whatever the channel count
  r.panning = PAN_EQUAL_POWER;
  r.finetuneSixteenths = true;
  r.randomAsSquare = true;
  r.tremoloScale = 64;
  r.tremoloRamp = true;
  r.panSlideZeroLeft = true;
  r.portaKeepsGoal = r.ft2Replayer = true;
  r.periodMax = 0xFFFF;
  r.periodWraps = true;
  r.glideVolume = r.glidePanning = true;
  return r;
}

// The other XM trackers mix at FT2's level but pan linearly.
static constexpr TrackerRules LinearXm(const char *name) {
  TrackerRules r = Ft2();
  r.name = name;
  r.panning = PAN_LINEAR;
  return r;
}

// ModPlug Tracker and OpenMPT before it played XMs as FT2 keep the whole
// finetune.
static constexpr TrackerRules FineXm(const char *name) {
  TrackerRules r = LinearXm(name);
  r.finetuneSixteenths = false;
  return r;
}

// ModPlug Tracker's own level: below FT2's, and lower still with more channels.
static constexpr TrackerRules ModPlugXm() {
  TrackerRules r = FineXm("ModPlug Tracker");
  r.gain = 0.25f;
  r.channelLevel = LEVEL_PRE_AMP;
  // Its D0 leaves the panning where it is; its tone portamento slides to the
  // last note; it follows none of FT2's replayer rules.
  r.panSlideZeroLeft = false;
  r.portaKeepsGoal = r.ft2Replayer = false;
  return r;
}

static constexpr TrackerRules ProTracker(const char *name) {
  TrackerRules r;
  r.name = name;
  r.family = PROTRACKER;
  // Four Amiga channels, two hard on each side; PC trackers playing more
  // channels share that room among up to eight.
  r.gain = 0.5f;
  r.channelLevel = LEVEL_SHARED;
  r.threeOctaves = true;
  r.sampleSwap = true;
  r.tempoNextTick = true;  // the Amiga's timer takes a new rate as it next runs out
  r.wholeBeforeLoop = true;
  r.randomAsSquare = true;
  r.tremoloScale = 64;
  r.tremoloRamp = true;
  r.ptOffset = true;
  r.tremoloRowPlain = true;
  return r;
}

// Soundtracker plays a looped sample from its loop start (the loader cuts
// what comes before), and its Fxx is a speed of one digit.
static constexpr TrackerRules Soundtracker() {
  TrackerRules r = ProTracker("Soundtracker");
  r.wholeBeforeLoop = false;
  r.speedOnly = 15;
  return r;
}

// NoiseTracker's pattern break has no parameter: it goes on at the next
// pattern's first row.
static constexpr TrackerRules NoiseTracker() {
  TrackerRules r = ProTracker("NoiseTracker");
  r.breakToFirstRow = true;
  return r;
}

// The PC trackers play MODs without ProTracker's sample offset and swap,
// with notes past its three octaves, slide down as far as a period goes
// and up to period 14, time a tempo's own tick by it, loop from the start
// at once, and hold the tremolo on a row's first tick as FT2 does.
static constexpr TrackerRules PcMod() {
  TrackerRules r = ProTracker("PC tracker (MOD)");
  r.ptOffset = false;
  r.tremoloRowPlain = false;
  r.sampleSwap = false;
  r.threeOctaves = false;
  r.tempoNextTick = false;
  r.wholeBeforeLoop = false;
  r.periodMin = 14 * 4;
  r.periodMax = 1 << 24;
  return r;
}

// Startrekker plays its FLT4 and FLT8 files as the PC trackers play MODs, but times
// its rows by the display alone: Fxx is a speed, however large.
static constexpr TrackerRules Startrekker() {
  TrackerRules r = PcMod();
  r.name = "Startrekker";
  r.speedOnly = 31;
  return r;
}

static constexpr TrackerRules St3(const char *name) {
  TrackerRules r;
  r.name = name;
  r.family = ST3;
  r.gain = 1;  // ST3's master volume in 128ths
  r.byMixVolume = true;
  r.fineVibratoAsWritten = true;
  r.oneMemory = true;
  r.globalPastMaxIgnored = true;  // V41..VFF
  // ST3 keeps periods and C2SPD in 16 bits: a slide down stops short of
  // 32768, and the mixer plays periods from 64 up.
  r.periodMax = 32767;
  r.slideUpEnds = true;
  r.heardMin = 64, r.heardMax = 32767;
  r.st3Periods = true;
  r.rateMax = 65535;
  r.tempoSlideMin = 33;  // the lowest tempo an S3M header keeps
  r.slowHeaderTempo = false;
  r.glideVolume = true;
  return r;
}

// Schism Tracker, OpenMPT and ModPlug Tracker play an S3M with ST3's
// periods, but C2SPD as the file has it, IT's own letters and tempos down
// to 32; Schism Tracker plays every period, OpenMPT none above ST3's
// highest pitch.
static constexpr TrackerRules WideS3m(const char *name, int32_t heardMin) {
  TrackerRules r = St3(name);
  r.tempoSlideMin = 32, r.slowHeaderTempo = true;
  r.heardMin = heardMin, r.heardMax = 1 << 30;
  r.rateMax = 0xFFFFF;
  r.itLetters = true;
  return r;
}

// Impulse Tracker and Schism Tracker save S3Ms that play with a parameter
// memory per effect, as in IT; Impulse Tracker's notes keep IT's pitches.
static constexpr TrackerRules ItMemoryS3m(const char *name, bool st3Periods) {
  TrackerRules r = WideS3m(name, 1);
  r.oneMemory = false;
  r.st3Periods = st3Periods;
  return r;
}

// Impulse Tracker's S3Ms retrigger as its own files do, play its notes at
// the frequency it keeps, to the whole Hz, and take an instrument number
// alone as ST3 on a SoundBlaster.
static constexpr TrackerRules ItS3m() {
  TrackerRules r = ItMemoryS3m("Impulse Tracker", false);
  r.itRetrigger = true;
  r.numberSwaps = true;
  r.periodParts = 64;
  r.wholeHertz = true;
  return r;
}

static constexpr TrackerRules It(const char *name) {
  TrackerRules r;
  r.name = name;
  r.family = IT;
  r.gain = 1;  // IT's mixing volume in 128ths
  r.byMixVolume = true;
  r.periodMax = 1 << 20;  // IT's notes below C-1 included; in 1024ths, 30 bits
  r.slideUpEnds = true;
  r.globalPastMaxIgnored = true;  // V81..VFF
  r.periodParts = 1024;           // fine enough for high notes of high rates, and for slides there
  r.wholeHertz = true;            // IT keeps a channel's frequency as an integer
  r.carryFromFading = true;
  r.wholeLevels = true;
  r.glideVolume = r.glidePanning = r.glideHeard = true;
  return r;
}

// Schism Tracker's ITs play with whole Amiga periods and the exact
// frequency of a note.
static constexpr TrackerRules SchismIt() {
  TrackerRules r = It("Schism Tracker");
  r.periodParts = 1;
  r.periodMax = 1 << 24;  // whole periods leave room for IT's lowest notes
  r.wholeHertz = false;
  r.instrumentPanningKept = true;
  return r;
}

// ModPlug Tracker plays ITs two thirds as loud as Impulse Tracker, and
// lower still with more channels, as its XMs.
static constexpr TrackerRules ModPlugIt() {
  TrackerRules r = It("ModPlug Tracker");
  r.gain = 2.0f / 3;
  r.channelLevel = LEVEL_PRE_AMP;
  // A new note after one fading out (at its envelope's end, say) starts
  // the envelopes afresh.
  r.carryFromFading = false;
  r.wholeHertz = false;  // a note plays at its exact frequency
  r.instrumentPanningKept = true;
  return r;
}

// FT2 itself ramps every note's start and end and every set volume over
// 5 ms, a slide into silence too; the trackers that only share its rules
// change them at once, and glide into silence over the tick.
static constexpr TrackerRules Ft2Itself() {
  TrackerRules r = Ft2();
  r.quickRampRate = 200;
  r.glideHeard = true;
  return r;
}

static constexpr TrackerRules Renamed(TrackerRules r, const char *name) {
  r.name = name;
  return r;
}

const TrackerRules kTrackers[SAVED_COUNT] = {
    Ft2Itself(),
    ModPlugXm(),
    FineXm("OpenMPT"),
    Renamed(Ft2(), "OpenMPT"),
    LinearXm("MilkyTracker"),
    LinearXm("MadTracker"),
    LinearXm("rst's SoundTracker"),
    LinearXm("another tracker"),
    ProTracker("ProTracker"),
    Soundtracker(),
    NoiseTracker(),
    Startrekker(),
    PcMod(),
    St3("Scream Tracker 3"),
    ItS3m(),
    ItMemoryS3m("Schism Tracker", true),
    WideS3m("ModPlug Tracker", 64),
    WideS3m("OpenMPT", 64),
    It("Impulse Tracker"),
    SchismIt(),
    It("OpenMPT"),
    ModPlugIt(),
};
