// What the overlay's audio window shows: the last block each mixer produced, one line per channel,
// on a y range that every plotted sample widens and nothing narrows, and the audio sources as
// rows coloured by state (initial sources get no row).
//
// Threads: main thread; the blocks are copies taken under the mixer's lock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AudioMixerBlock {
  std::vector<uint8_t> bytes;
  int32_t samples = 0;  // all channels together
  int32_t channels = 0;
  int32_t bytesPerSample = 0;  // 2: signed 16-bit, 4: float
};

struct AudioSourceRow {
  int32_t source, buffer;
  std::string name;
  int32_t numProcessed, numQueued, gain, pos;
  int32_t state;
};

struct AudioPlotRange {
  float min, max;
};

// One block per mixer of the capture table, in order; a mixer that has produced nothing has no
// samples (and gets no plot, though it keeps its number).
std::vector<AudioMixerBlock> AudioPlot_Mixers();
std::vector<AudioSourceRow> AudioPlot_Sources();
// Points per channel line.
int AudioPlot_PointCount(const AudioMixerBlock& block);
// Sample `index` of `channel` in -1..1 (0 outside the block or for other sample sizes); widens
// the range.
float AudioPlot_Sample(const AudioMixerBlock& block, int channel, int index);
const AudioPlotRange& AudioPlot_Range();
// The row colour of a source state (0xAABBGGRR): white playing, yellow paused, red stopped;
// false for a source that gets no row.
bool AudioPlot_RowColour(int32_t state, uint32_t* colour);
// Test support: the range back to its start.
void AudioPlot_ResetRange();
