/*
 * Turns each frame's phase times into running sums in seconds and appends them to one ring of
 * points per line, growing the plot's y limit in powers of ten.
 */
#include "runtime/debug/overlay/fps_history.h"

#include <cmath>

void ScrollingBuffer::AddPoint(float x, float y) {
  if (int(data.size()) < kMaxSize) {
    data.push_back({x, y});
    return;
  }
  // A full ring overwrites its oldest point, then moves offset to the next oldest.
  data[size_t(offset)] = {x, y};
  offset = (offset + 1) % kMaxSize;
}

void FpsHistory::AddFrame(const FramePhases& phases, float deltaSeconds) {
  const int n = phases.count;
  if (n <= 0) return;
  if (historyCount != n) {
    history.assign(size_t(n), ScrollingBuffer());
    historyCount = n;
  }
  time += deltaSeconds;
  history[0].AddPoint(time, float(double(phases.phase[0].end - phases.phase[0].start) / 1000000.0));
  double sum = 0;
  for (int k = 1; k < n; ++k) {
    sum += double(phases.phase[k].end - phases.phase[k].start) / 1000000.0;
    history[size_t(k)].AddPoint(time, float(sum));
  }
  // Frames slower than 30 per second do not stretch the axis; it never shrinks.
  if (sum < 1.0 / 30.0) {
    // Rounds up to a power of ten: 0.012 s gives 0.1 and 0.008 s gives 0.01. A sum of 0 yields 0
    // and leaves yMax alone.
    const double c = double(powf(10.0f, ceilf(log10f(float(sum)))));
    if (c > yMax) yMax = c;
  }
}
