// The least of frame drawing, the graphics core, audio and dates that the builtin variables
// read. Each owning area installs its entries.
#pragma once
#include <cstdint>
#include <ctime>

class TdObjectBase;

struct DrawingServices {
  int32_t (*viewCurrent)() = nullptr;          // the view being drawn
  int32_t (*applicationSurface)() = nullptr;   // the application surface id
  int32_t (*displayAALevels)() = nullptr;      // bits 2, 4, 8, 16
  TdObjectBase* (*audioMainBus)() = nullptr;   // AudioBus_GetMain
  bool (*currentTm)(struct tm* out) = nullptr; // Date_GetCurrentTm (default: local time)
};
DrawingServices& Drawing_Services();
