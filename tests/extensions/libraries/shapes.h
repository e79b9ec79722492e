// The checksum the shapes library returns for a description of its arguments: the test computes
// the same over the description it expects.
#pragma once

inline double ShapeChecksum(const char* text) {
  double sum = 0;
  for (int i = 0; text[i]; ++i) sum += double((i + 1) * static_cast<unsigned char>(text[i]));
  return sum;
}
