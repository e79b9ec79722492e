/*
 * Flattens curves into one chunk, with a slot table for the curves but none for their channels,
 * which are stored inline.
 */
#include "tools/datafile/writer_curves.h"

namespace datafile {

Chunk BuildCurveChunk(const std::vector<CurveSpec>& curves) {
  Chunk c("ACRV");
  c.PutU32(1);
  c.PutU32(uint32_t(curves.size()));
  const uint32_t table = c.Size();
  c.Grow(curves.size() * 4);
  for (size_t i = 0; i < curves.size(); ++i) {
    c.SetLocal(table + uint32_t(i) * 4, c.Size());
    c.PutString(curves[i].name);
    c.PutU32(0);
    c.PutU32(uint32_t(curves[i].channels.size()));
    for (const CurveChannelSpec& ch : curves[i].channels) {
      c.PutString(ch.name);
      c.PutU32(ch.type);
      c.PutU32(ch.iterations);
      c.PutU32(uint32_t(ch.points.size()));
      // The point count fixes where the next channel starts: two points take 48 bytes after the
      // 16-byte channel header, 64 in all.
      for (const auto& p : ch.points)
        for (float f : p) c.PutU32(FloatBits(f));
    }
  }
  return c;
}

void AddCurves(DataFileWriter& w, const std::vector<CurveSpec>& curves) { w.AddChunk(BuildCurveChunk(curves)); }

}  // namespace datafile
