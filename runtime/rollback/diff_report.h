// The diff report of two snapshots of one frame (runtime/rollback/diff_report.cpp).
#pragma once
#include <cstdint>

// Prints to the debug console where the first run's snapshot and the re-run's differ.
void Rollback_DiffStates(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize);
