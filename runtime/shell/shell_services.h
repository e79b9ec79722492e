// Stand-in for the runner shell's frame rates, frame delta and folders, read by the shell's
// builtin variables (shell_variables.cpp) until the frame loop lands. The frame timer that
// lower areas read goes through Variables_Hooks().
#pragma once
#include <cstdint>

struct ShellServices {
  int32_t (*framesLastSecond)() = nullptr;
  double (*fpsReal)() = nullptr;
  int64_t (*deltaMicros)() = nullptr;     // between the previous frame and this one
  const char* (*saveDirectory)() = nullptr;  // Runner_GetSaveDirectory
  const char* (*exePath)() = nullptr;        // Runner_GetExePath
};
ShellServices& Shell_Services();
