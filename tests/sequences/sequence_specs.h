// Small builders of the data-file writer's sequence records (SequenceSpec and its parts): a
// key, a keyframe and a track, for tests and corpus makers that write SEQN chunks.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/writer_sequences.h"

namespace seqspec {

using datafile::SequenceKeyframeSpec;
using datafile::SequenceKeySpec;
using datafile::SequenceTrackSpec;

inline SequenceKeySpec Key(int32_t channel, std::vector<int32_t> ints = {}, std::vector<std::string> texts = {}) {
  SequenceKeySpec k;
  k.channel = channel;
  k.ints = std::move(ints);
  k.texts = std::move(texts);
  return k;
}

inline SequenceKeyframeSpec Keyframe(float frame, float length, std::vector<SequenceKeySpec> keys, bool stretch = false) {
  SequenceKeyframeSpec kf;
  kf.frame = frame;
  kf.length = length;
  kf.stretch = stretch;
  kf.keys = std::move(keys);
  return kf;
}

inline SequenceTrackSpec Track(int32_t type, const char* name, std::vector<SequenceKeyframeSpec> keyframes = {}) {
  SequenceTrackSpec t;
  t.type = type;
  t.name = name;
  t.keyframes = std::move(keyframes);
  return t;
}

}  // namespace seqspec
