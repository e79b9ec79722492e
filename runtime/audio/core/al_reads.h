// Single reads of the audio library's source properties, for the core's tests of a source's
// state and queue.
#pragma once
#include "runtime/audio/mixer/al.h"

// The integer property of the source (0 when the source or the property is unknown).
inline ALint Audio_SourceInt(ALuint source, ALenum param) {
  ALint v = 0;
  alGetSourcei(source, param, &v);
  return v;
}
