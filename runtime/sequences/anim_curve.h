// Animation curves: a curve holds named channels, a channel holds points and an interpolation
// type and maps a position in 0..1 to a value. Curves come from the data file's ACRV chunk (the
// curve assets, fromDataFile), from the sequence data (curves owned by tracks and keys) and from
// scripts; the ones with an index live in the curve table (CAnimCurveManager). Scripts see the
// three classes as the structs "AnimationCurve", "AnimationCurveChannel" and "CurvePoint".
//
// A channel is evaluated on its samples, a polyline built from its points when they changed:
// - linear (type 0 and every type but 1 and 2): one sample per point;
// - bezier (2): 2 x iterations samples per segment from the cubic through the points and their
//   handles (offsets from the point: the out-handle where a segment starts, the in-handle where
//   it ends), then the last point;
// - catmull-rom (1): iterations samples per segment of a centripetal spline (knot exponent 0.5)
//   evaluated in the channel's value range scaled down to 1 when it spans more, then the last
//   point; x never decreases inside a segment.
// Evaluation clamps the position to 0..1 (NaN passes), bisects the samples for the segment and
// interpolates linearly (extrapolating outside the samples). Fewer than two samples: the only
// sample's value, or 0.
//
// ACRV payload (little-endian 32-bit words; offsets count from the image's first byte, 0 none):
//   u32 version (not read), i32 count, count x u32 curve offset.
//   curve:   u32 name offset, u32 graph type (not read), i32 channel count, the channels.
//   channel: u32 name offset, u32 type, u32 iterations, i32 point count,
//            point count x six f32 {posx, value, handleInX, handleInY, handleOutX, handleOutY};
//            the next channel follows directly.
// An embedded curve (inside the sequence data) is the same without the name word.
//
// Main thread only (the sampling scratch buffer is shared by all channels).
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/sequences/sequence_object.h"
#include "runtime/sequences/slot_table.h"

struct DataChunk;

class CCurvePoint final : public CSequenceBaseClass {
 public:
  CCurvePoint();
  float posx = 0, value = 0, handleInX = 0, handleInY = 0, handleOutX = 0, handleOutY = 0;
};

struct CurveSample {
  float x, y;
};

// The most samples a channel takes between two points (a Bezier segment takes twice this): more
// would cost the sampling time and memory for no visible gain.
constexpr int32_t kMaxCurveIterations = 1024;

class CAnimCurveChannel final : public CSequenceBaseClass {
 public:
  enum : int32_t { kLinear = 0, kCatmullRom = 1, kBezier = 2 };

  CAnimCurveChannel();
  ~CAnimCurveChannel() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void Refresh() override;

  // The value at a position (samples rebuilt first when stale).
  float Evaluate(float position);
  // Rebuilds the samples from the points, the type and the iterations; the channel's stamp then
  // follows the newest of its points.
  void RebuildSamples();
  // Are the samples out of date? (None, or a point changed since the channel's stamp; the
  // point test runs at most once per counter value.)
  bool NeedsRefresh();
  // Empties the samples (type, iterations or points changed).
  void DropSamples() { sampleCount = 0; }
  // Replaces the point list (the points already hold their write barriers' targets); false, with
  // the list as it was, without memory for the new one.
  bool SetPoints(CCurvePoint* const* list, int32_t n);

  char* name = nullptr;
  int32_t type = kLinear;
  int32_t iterations = 16;
  int32_t pointCount = 0;
  CCurvePoint** points = nullptr;
  int32_t sampleCount = 0;
  int32_t sampleCapacity = 0;
  CurveSample* samples = nullptr;

 private:
  void AppendSample(float x, float y);
  void SampleBezier();
  void SampleCatmullRom();
};

class CAnimCurve final : public CSequenceBaseClass {
 public:
  CAnimCurve();
  ~CAnimCurve() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  void PreFree() override;
  void Refresh() override;

  // Replaces the channel list (write barriers applied); false, keeping the list it had, without
  // memory for the new one.
  bool SetChannels(CAnimCurveChannel* const* list, int32_t n);
  // The index of the first channel named exactly `wanted` (unnamed channels never match), -1.
  int32_t FindChannel(const char* wanted) const;

  int32_t index = -1;
  char* name = nullptr;
  int32_t channelCount = 0;
  CAnimCurveChannel** channels = nullptr;
  bool fromDataFile = false;
};

// The curve table.
class CAnimCurveManager {
 public:
  // A new empty curve in the lowest free slot; null without memory for it.
  static CAnimCurve* AddCurve();
  static CAnimCurve* GetCurve(int32_t index);
  static bool Contains(const CAnimCurve* curve);
  // Takes the curve out of the table and frees it (or hands it to the collector); nothing for
  // null or a curve the table does not hold.
  static void DestroyCurve(CAnimCurve* curve);
  // Takes the curve out of the table without freeing it; false when the table does not hold it.
  static bool Forget(CAnimCurve* curve);
  static int32_t Capacity();
  static SequenceSlotTable<CAnimCurve>& Table();
};

// The ACRV chunk reader: the curves take the indices 0, 1, 2 ... in chunk order.
bool AnimCurve_Load(const DataChunk& chunk);
bool AnimCurve_Exists(int32_t index);
const char* AnimCurve_GetName(int32_t index);
// The index of the first curve, in slot order, named exactly `name`; -1 when none.
int32_t AnimCurve_FindByName(const char* name);
// Appends the number of every used slot, ascending.
void AnimCurve_ListIds(std::vector<int32_t>& out);
// How many curves the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void AnimCurve_ReportTables(MeteredTables& tables);
