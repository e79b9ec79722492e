// The audio core's check of the audio library's error value after a step: the code is read
// (and so reset) and printed with the step's name.
#pragma once
#include <cstdint>

#include "runtime/audio/mixer/al.h"
#include "runtime/core/console.h"

// Reads the audio library's error; prints "OpenAL error: %d (%s)" (or without the text) when
// there is one; answers the code.
inline int32_t Audio_CheckALError(const char* context) {
  const ALenum e = alGetError();
  if (e != AL_NO_ERROR) {
    if (context)
      StdoutConsole().Output("OpenAL error: %d (%s)\n", e, context);
    else
      StdoutConsole().Output("OpenAL error: %d\n", e);
  }
  return e;
}
