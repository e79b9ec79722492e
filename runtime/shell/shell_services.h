// The least of the runner shell that the builtin variables read: the frame timer, frame rates,
// the frame delta and the executable and save folders. The shell installs the entries.
#pragma once
#include <cstdint>

struct ShellServices {
  double (*getFPS)() = nullptr;           // CFrameTimer::GetFPS
  void (*setFPS)(double fps) = nullptr;   // CFrameTimer::SetFPS
  int32_t (*framesLastSecond)() = nullptr;
  double (*fpsReal)() = nullptr;
  int64_t (*deltaMicros)() = nullptr;     // between the previous frame and this one
  const char* (*saveDirectory)() = nullptr;  // Runner_GetSaveDirectory
  const char* (*exePath)() = nullptr;        // Runner_GetExePath
};
ShellServices& Shell_Services();
