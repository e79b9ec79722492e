// Measures what a stretch of code takes from the heap, as counts rather than time: the bytes
// allocated through the global operator new and through the memory manager's heap (its header
// blocks and pool chunks), how many allocations that was, and the peak of what was live at once.
// For tests and benchmarks that bound memory by the size of an input.
//
// A program that calls these functions gets this file's replacement of the global operator new
// and delete (plain forms, with the heap's malloc and free); programs that do not call them
// never link it. The memory manager's heap is switched for the length of a measurement. Main
// thread: one measurement at a time; allocations of other threads during it count too.
#pragma once
#include <cstdint>

namespace allocmeter {

struct Reading {
  uint64_t allocated = 0;  // bytes handed out during the measurement, frees not subtracted
  uint64_t allocations = 0;
  uint64_t peak = 0;       // most bytes live at once, counting only those allocated during it
};

void Start();
Reading Stop();

}  // namespace allocmeter
