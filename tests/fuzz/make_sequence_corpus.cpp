// Writes the seed corpus of the sequence fuzz target: small data files whose SEQN chunk holds
// sequences of every playback mode with tracks of every key layout (embedded and owned curves,
// groups with sub-tracks, links, messages and moments), beside an ACRV chunk of curves of each
// interpolation.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/fuzz/corpus_folders.h"
#include "tests/sequences/sequence_specs.h"
#include "tools/datafile/writer.h"
#include "tools/datafile/writer_curves.h"
#include "tools/datafile/writer_sequences.h"

using namespace datafile;
using seqspec::Key;
using seqspec::Keyframe;
using seqspec::Track;

namespace {
// Every channel gets the same three points, at 0, 0.5 and 1 in rising order, so channels differ
// only in name and type.
CurveChannelSpec Channel(const char* name, uint32_t type) {
  CurveChannelSpec ch;
  ch.name = name, ch.type = type;
  ch.points = {{0, 0, -0.1f, 0, 0.1f, 0.5f}, {0.5f, 2, -0.1f, 1, 0.1f, 2}, {1, 1, -0.1f, 1, 0.1f, 1}};
  return ch;
}

SequenceSpec Sequence(int32_t loopmode, float speed, int32_t speedType) {
  SequenceSpec s;
  s.name = "seq_" + std::to_string(loopmode);
  s.loopmode = loopmode, s.playbackSpeed = speed, s.playbackSpeedType = speedType, s.length = 10;
  s.messages = {Keyframe(9.5f, 1, {Key(0, {}, {"boom"})})};
  s.moments = {Keyframe(2, 0, {Key(0, {}, {"on_moment"})})};
  SequenceTrackSpec real = Track(3, "position");
  real.interpolation = 1;
  SequenceKeySpec plain = Key(0);
  plain.value = 4.5f;
  // This key carries its curve inside itself, while the next one refers to a curve by index.
  // Together with the plain value they give one track all three ways of supplying a number.
  SequenceKeySpec curved = Key(1);
  curved.embedded = true;
  curved.curve = {Channel("x", 1)};
  SequenceKeySpec indexed = Key(0);
  // Index 0 is the single entry put in the track's own curve list below; the two have to be
  // changed together.
  indexed.curveIndex = 0;
  real.keyframes = {Keyframe(0, 5, {plain, curved}), Keyframe(5, 5, {indexed}, true)};
  real.resources = {"BdAnimCurve"};
  real.curves = {{Channel("owned", 2)}};
  SequenceTrackSpec group = Track(11, "group");
  // These tracks hang under the group only and are not repeated in the sequence's own list, so a
  // reader reaches them by descending into the group.
  group.subTracks = {Track(17, "text", {Keyframe(1, 2, {Key(0, {2, 0x0102, 7}, {"hello"})})}),
                     Track(5, "flag", {Keyframe(0, 1, {Key(0, {256})})})};
  group.tags = {{1, 0}, {2, 0}};
  SequenceKeySpec colour = Key(0);
  colour.colour = 0x80FF0000u;
  SequenceTrackSpec colours = Track(4, "blend_multiply", {Keyframe(0, 10, {colour})});
  SequenceTrackSpec audio = Track(2, "sound", {Keyframe(3, 1, {Key(0, {4, 5, 1})})});
  SequenceTrackSpec nested = Track(7, "nested", {Keyframe(0, 4, {Key(0, {0})})});
  SequenceTrackSpec frames = Track(1, "frames", {Keyframe(0, 10, {Key(0, {0})})});
  // The list takes copies, so a track has to be complete by this point; later changes to the
  // locals would not reach the sequence.
  s.tracks = {real, group, colours, audio, nested, frames};
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  int n = 0;
  // Each call makes a fresh writer, so nothing leaks from one seed into the next. The counter
  // advances once per call, which makes the order of the calls below decide the file names. A
  // failed write ends the program with code 1 and leaves the earlier seeds in place.
  auto save = [&](const std::vector<SequenceSpec>& sequences) {
    DataFileWriter w;
    // The same curve chunk goes into every file, one channel for each of the types 0, 1 and 2.
    w.AddChunk(BuildCurveChunk({CurveSpec{"curve_a", {Channel("a", 0), Channel("b", 1), Channel("c", 2)}}}));
    w.AddChunk(BuildSequenceChunk(sequences));
    const std::string path = (out / ("seed" + std::to_string(n++) + ".win")).string();
    if (!w.WriteFile(path)) {
      fprintf(stderr, "cannot write %s\n", path.c_str());
      exit(1);
    }
  };
  save({Sequence(0, 30, 0)});
  // Two sequences in one chunk, the second with a negative speed, so the list holds more than one
  // entry and playback can run backwards.
  save({Sequence(1, 60, 1), Sequence(2, -24, 0)});
  // The second entry sets just its first field to false and leaves the rest at the defaults,
  // putting a bare entry after a full one.
  save({Sequence(2, 0.5f, 1), SequenceSpec{false}});
  return 0;
}
