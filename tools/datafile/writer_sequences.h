// SEQN: the sequences. u32 format word 1, u32 count, count record offsets (0 for a missing
// record); a record is {name, i32 loop mode, f32 speed, i32 speed type, f32 length, i32 x origin,
// i32 y origin, f32 volume, message keyframes, tracks, event functions, moment keyframes}, each
// list led by its i32 count. A track is {model name, name, i32 sub-type, i32 traits, i32 creation
// flag, i32 tag count, i32 resource count, i32 sub-track count, tags, resources, sub-tracks}, then
// at the next multiple of 4 of the file its keyframe section (real and colour tracks lead with
// their interpolation). A keyframe is {f32 frame, f32 length, i32 stretch, i32 disabled, i32
// channel count} and its channel entries: the channel number and the key's words by key class.
// Model names are a two-character prefix and the class name ("SwRealTrack").
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_curves.h"

namespace datafile {

// One key; which fields are written depends on the track (or event list) it belongs to:
//   graphic, bool, sequence, sprite frames, instance, particle: ints[0];
//   audio: ints[0..2] (sound, emitter, mode); text: texts[0], ints[0..2] (wrap, alignment, font);
//   real: value; colour: colour; both then the curve words (embedded when `embedded`);
//   string: texts[0]; message events: every text; moment events: texts[0] when there is one.
// An empty text is written as no text (0).
struct SequenceKeySpec {
  int32_t channel = 0;
  std::vector<int32_t> ints;
  float value = 0;
  uint32_t colour = 0;
  int32_t curveIndex = -1;
  bool embedded = false;
  std::vector<CurveChannelSpec> curve;  // the embedded curve's channels
  std::vector<std::string> texts;
};

struct SequenceKeyframeSpec {
  float frame = 0;
  float length = 1;
  bool stretch = false;
  bool disabled = false;
  std::vector<SequenceKeySpec> keys;
};

struct SequenceTrackSpec {
  int32_t type = 3;     // the track type number: it picks the model name and the key layout
  std::string model;    // written instead of the type's model name when not empty
  std::string name;
  int32_t subType = 0;
  int32_t traits = 0;
  bool creationOnly = false;
  std::vector<std::pair<int32_t, int32_t>> tags;  // {type, linked track id (type 0 only)}
  // Owned resources: a model name each; "BdAnimCurve" is followed by the next of `curves`.
  std::vector<std::string> resources;
  std::vector<std::vector<CurveChannelSpec>> curves;
  std::vector<SequenceTrackSpec> subTracks;
  int32_t interpolation = 0;
  std::vector<SequenceKeyframeSpec> keyframes;
};

struct SequenceSpec {
  bool present = true;   // false: the table holds 0 for it
  uint32_t misalign = 0; // filler bytes before the record (its words then lie off the 4-byte grid)
  std::string name;
  int32_t loopmode = 0;
  float playbackSpeed = 30;
  int32_t playbackSpeedType = 0;
  float length = 60;
  int32_t xorigin = 0, yorigin = 0;
  float volume = 1;
  std::vector<SequenceKeyframeSpec> messages;
  std::vector<SequenceTrackSpec> tracks;
  std::vector<std::pair<int32_t, std::string>> eventFunctions;
  std::vector<SequenceKeyframeSpec> moments;
};

// The payload offsets of what a test may want to damage or check, filled by BuildSequenceChunk.
struct SequenceChunkLayout {
  std::vector<uint32_t> records;          // each record's payload offset (0 when missing)
  std::vector<uint32_t> keyframeSections; // each keyframe section's payload offset, in writing order
};

Chunk BuildSequenceChunk(const std::vector<SequenceSpec>& sequences, SequenceChunkLayout* layout = nullptr);
void AddSequences(DataFileWriter& w, const std::vector<SequenceSpec>& sequences);

}  // namespace datafile
