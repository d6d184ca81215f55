// Who saved a module, and what that changes. A file's header says which
// tracker wrote it (each loader reads that); the trackers mix at levels and
// with panning laws of their own, and differ from the format's own tracker
// in a few rules. Where they differ only in a value or a yes/no, that is a
// field of the tracker's row below, chosen at load, and the player reads
// the field; rules that differ in structure follow the row's family
// (Module::tracker).
#pragma once
#include <cstdint>

#include "player/module.h"

// How the mixing level follows the channel count.
enum ChannelLevel : uint8_t {
  LEVEL_FIXED,    // the same whatever the count
  LEVEL_SHARED,   // up to eight channels share the room of four
  LEVEL_PRE_AMP,  // ModPlug: falls in steps, every two channels past five
};

// How a channel's panning splits its level between the sides.
enum PanningLaw : uint8_t {
  PAN_LINEAR,
  PAN_EQUAL_POWER,
};

struct TrackerRules {
  const char *name = "";     // as modrender prints it (SongSavedBy)
  Tracker family = FT2;      // whose rules it follows where they differ in structure
  float gain = 0;            // a full-scale sample at full volume, on the side it is panned to
  bool byMixVolume = false;  // the gain scales with the file's mixing volume, in 128ths
  PanningLaw panning = PAN_LINEAR;
  ChannelLevel channelLevel = LEVEL_FIXED;   // how the gain follows the channel count
  int32_t periodMin = 1, periodMax = 32000;  // slides stop here (4x Amiga periods, or linear)
  bool slideUpEnds = false;  // an Amiga period slid up to 0 or past it ends the note
  // Amiga periods are kept in this many parts of a 4x period: IT keeps the
  // frequency itself, so its notes play at their exact pitch.
  int32_t periodParts = 1;
  bool wholeHertz = false;  // a voice plays at a whole number of Hz, rounded down
  // MOD: ProTracker's three octaves: its table's notes alone, slides held
  // between C-1 and B-3 of the finetune's row (periodMin and periodMax unused)
  bool threeOctaves = false;
  // MOD: an instrument number loads the channel's sample and finetune, as
  // ProTracker's does: alone it swaps the sample at the playing one's end,
  // and a tone portamento's note that starts a sample plays at the finetune
  bool sampleSwap = false;
  bool tempoNextTick = false;    // a tempo set times the ticks after this one, not this one
  bool wholeBeforeLoop = false;  // MOD: a loop from the start plays after the whole sample
  int32_t heardMin = 1, heardMax = 1 << 30;  // a period past these plays as the limit
  bool st3Periods = false;                   // S3M: notes take ST3's whole-number periods
  uint32_t rateMax = 0xFFFFF;                // S3M: the highest C2SPD, in Hz
  // MOD: Fxx sets the speed alone, never the tempo, and 0 nothing: 31 holds
  // it at 31 (Startrekker), 15 takes its low digit (Soundtracker); 0 = no
  uint8_t speedOnly = 0;
  uint8_t tempoSlideMin = 32;       // T0x slides the tempo down to this BPM
  bool slowHeaderTempo = true;      // S3M: a header's tempo below that plays at it, not at 125
  bool finetuneSixteenths = false;  // XM: finetunes in 16ths of a semitone, as FT2 keeps them
  bool randomAsSquare = false;      // vibrato and tremolo wave 3 plays as a square, not at random
  uint8_t tremoloScale = 128;       // the tremolo moves the volume by depth * wave / this
  bool tremoloRamp = false;         // the ramp-down tremolo takes half its ramp from the vibrato's
  bool fineVibratoAsWritten = false;  // Uxy keeps its depth as written (4x deep after Hxy)
  bool oneMemory = false;             // S3M: most effects share one parameter memory
  bool itLetters = false;             // S3M: plays IT's own letters M, N, P, W, Y and Z
  bool itRetrigger = false;  // S3M: Qxy counts as IT's does and leaves an ended sample alone
  // S3M: an instrument number alone restarts its ended sample and swaps in
  // another's, as ST3 does on a SoundBlaster
  bool numberSwaps = false;
  bool globalPastMaxIgnored = false;  // a global volume set past its range keeps the last one
  bool ptOffset = false;  // MOD: ProTracker's 9xx, kept for the next note and past the end
  bool tremoloRowPlain =
      false;  // MOD: a tremolo row's first tick plays the volume as it is (ProTracker)
  bool breakToFirstRow = false;  // MOD: Dxx goes on at the next pattern's first row (NoiseTracker)
  // Output frames per second that a new note's fade-in, the old note's
  // fade-out and a set volume take (FT2: 1/200 s); 0 = at once.
  uint16_t quickRampRate = 0;
  bool carryFromFading = false;  // IT: a note fading out still hands on its envelopes
  // IT: a default panning, the instrument's or the sample's, stays the
  // channel's after its note; else the next note without one goes back
  bool instrumentPanningKept = false;
  // IT: a note's level in whole steps (the instrument's global volume in 64ths, see FinishTick)
  bool wholeLevels = false;
  // A volume changed on a tick glides over the tick, not set at once; with
  // glidePanning also where the panning changes. glideHeard (IT, FT2 itself): not
  // into silence, and a new global volume rescales a glide under way.
  bool glideVolume = false, glidePanning = false, glideHeard = false;
  bool panSlideZeroLeft = false;  // XM: a volume-column pan slide left by 0 is hard left (FT2)
  // XM: the tone portamento slides to the last portamento note, past the
  // notes played since, the way that note set (FT2); else to the last note.
  bool portaKeepsGoal = false;
  // XM: FT2's own rules that ModPlug Tracker's XMs do not follow: a number
  // beside a tone portamento leaves the channel's instrument, and a volume
  // set in the volume column holds the Rxy beside it back a tick.
  bool ft2Replayer = false;
  // XM: FT2 keeps a period in 16 bits (periodMax 65535): a slide down past
  // it wraps round; and its octave shift for a linear period runs over from
  // 9984 up: there the voice all but stands, 10 octaves and more below it,
  // until from 14848 it plays 21 octaves higher (22 a third of the way into
  // each octave's 768 steps), and 32 more each time round.
  bool periodWraps = false;
};

enum SavedBy : uint8_t {
  SAVED_FT2,               // XM: "FastTracker v2.00", song name padded with spaces
  SAVED_MODPLUG_XM,        // XM: ModPlug Tracker, under FT2's name or its own
  SAVED_OPENMPT_XM_OLD,    // XM: OpenMPT before 1.22.07.19
  SAVED_OPENMPT_XM,        // XM: OpenMPT since
  SAVED_MILKYTRACKER,      // XM
  SAVED_MADTRACKER,        // XM
  SAVED_RST_SOUNDTRACKER,  // XM: rst's SoundTracker
  SAVED_OTHER_XM,          // XM: any other name
  SAVED_PROTRACKER,        // MOD: M.K. and its kin, 4 channels
  SAVED_SOUNDTRACKER,      // MOD: 15 instruments, no signature
  SAVED_NOISETRACKER,      // MOD: N.T. and M&K!, and M.K. files with NoiseTracker's effects alone
  SAVED_STARTREKKER,       // MOD: FLT4 and FLT8
  SAVED_PC_MOD,            // MOD: the PC trackers' 1 to 32 channels (xCHN, xxCH, 4CHN, FLT...),
                           // and M.K. files with notes past ProTracker's three octaves
  SAVED_ST3,               // S3M: Scream Tracker 3, and whatever is not recognised
  SAVED_IT_S3M,            // S3M: Impulse Tracker
  SAVED_SCHISM_S3M,        // S3M: Schism Tracker
  SAVED_MODPLUG_S3M,       // S3M: ModPlug Tracker and OpenMPT under ST3's version
  SAVED_OPENMPT_S3M,       // S3M: OpenMPT under its own version
  SAVED_IT,                // IT: Impulse Tracker, and whatever is not recognised
  SAVED_SCHISM_IT,         // IT: Schism Tracker
  SAVED_OPENMPT_IT,        // IT: OpenMPT's compatible export
  SAVED_MODPLUG_IT,        // IT: ModPlug Tracker up to 1.16, OpenMPT 1.17's own format
  SAVED_COUNT
};

extern const TrackerRules kTrackers[SAVED_COUNT];

inline const TrackerRules &Rules(const Module &m) { return kTrackers[m.saver]; }

// S3M: an instrument number alone plays as ST3 on a SoundBlaster plays it.
inline bool SoundBlasterNumbers(const Module &m) {
  return m.card == CARD_SOUNDBLASTER || Rules(m).numberSwaps;
}

// Records who saved the module, and the family of rules that comes with it.
inline void SetSaver(Module &m, SavedBy saver) {
  m.saver = saver;
  m.tracker = kTrackers[saver].family;
}
