#include "runtime/debug/overlay/audio_plot.h"

#include <cfloat>
#include <cstring>

#include "runtime/audio/interface/audio_interface.h"

namespace {
// Starts empty (largest float as the minimum, the smallest positive normal as the maximum).
AudioPlotRange g_range{FLT_MAX, FLT_MIN};
}  // namespace

std::vector<AudioMixerBlock> AudioPlot_Mixers() {
  std::vector<AudioMixerBlock> out;
  for (TdAL_MixCapture& c : AudioIF_MixCaptures()) {
    AudioMixerBlock b;
    b.bytes = std::move(c.bytes);
    b.samples = c.samples;
    b.channels = c.channels;
    b.bytesPerSample = c.bytesPerSample;
    out.push_back(std::move(b));
  }
  return out;
}

std::vector<AudioSourceRow> AudioPlot_Sources() {
  std::vector<AudioSourceRow> rows;
  for (const AudioSourceDebugInfo& s : AudioIF_SourceSnapshot())
    rows.push_back({s.source, s.buffer, s.label ? s.label : "none", s.buffersProcessed, s.buffersQueued, s.gain,
                    s.sampleOffset, s.state});
  return rows;
}

int AudioPlot_PointCount(const AudioMixerBlock& block) {
  return block.channels > 0 ? block.samples / block.channels : 0;
}

float AudioPlot_Sample(const AudioMixerBlock& block, int channel, int index) {
  float y = 0;
  const int64_t offset = (int64_t(index) * block.channels + channel) * block.bytesPerSample;
  const int64_t size = int64_t(block.bytesPerSample) * block.samples;
  if (offset >= 0 && offset + block.bytesPerSample <= size && size <= int64_t(block.bytes.size())) {
    if (block.bytesPerSample == 2) {
      int16_t v;
      memcpy(&v, block.bytes.data() + offset, 2);
      y = float(v) * (1.0f / 32768.0f);
    } else if (block.bytesPerSample == 4) {
      memcpy(&y, block.bytes.data() + offset, 4);
    }
  }
  if (y < g_range.min) g_range.min = y;
  if (y > g_range.max) g_range.max = y;
  return y;
}

const AudioPlotRange& AudioPlot_Range() { return g_range; }
void AudioPlot_ResetRange() { g_range = {FLT_MAX, FLT_MIN}; }

bool AudioPlot_RowColour(int32_t state, uint32_t* colour) {
  switch (state) {
    case 1: *colour = 0xffffffffu; return true;
    case 2: *colour = 0xff00ffffu; return true;
    case 3: *colour = 0xff0000ffu; return true;
    default: return false;
  }
}
