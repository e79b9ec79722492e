// The FPS window's history: a 2,000-point ring per plotted line (line 0 the frame time, line k
// the sum of the durations of phases 1..k), rebuilt empty whenever the number of phases per frame
// changes, and the plot's y limit, which only grows.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/debug/overlay/overlay_frame.h"

struct ScrollingBuffer {
  static constexpr int kMaxSize = 2000;
  struct Point {
    float x, y;
  };
  int offset = 0;  // the oldest point once the ring is full
  std::vector<Point> data;

  ScrollingBuffer() { data.reserve(kMaxSize); }
  void AddPoint(float x, float y);
  // Point i in age order (0 the oldest).
  const Point& Oldest(int i) const { return data[size_t((offset + i) % int(data.size()))]; }
};

struct FpsHistory {
  std::vector<ScrollingBuffer> history;
  int historyCount = 0;
  double yMax = 0;   // seconds
  float time = 0;    // seconds of history plotted
  // Adds this frame's points, `deltaSeconds` after the previous ones.
  void AddFrame(const FramePhases& phases, float deltaSeconds);
};
