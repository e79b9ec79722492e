// Paths: control points with a speed factor, straight or smooth, open or closed, and the sample
// list every query and the path follower read; the path registry filled from the PATH chunk and
// grown at run time. All path arithmetic is in 32-bit floats. Main thread only.
//
// Invariant: after every change of the points, the kind, the closed flag or the precision the
// sample list, its distances and the length are rebuilt before the change returns, so queries
// never recompute curves (without memory for all of the samples, with those that fit). A change
// that needs more room for the points is made whole or not at all: false, with the path as it
// was, when the memory manager has no block for them.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/data/data_image.h"

// A control point: position in room units and speed factor in percent (100 = unchanged).
struct PathPoint {
  float x, y, speed;
};

// One entry of the sample list: a point and the polyline length from the first sample to it.
struct PathSample {
  float x, y, speed, distance;
};

enum : int32_t { PATH_STRAIGHT = 0, PATH_SMOOTH = 1 };

class CPath {
 public:
  SW_ENGINE_ALLOC
  // Straight, closed, precision 4, no points.
  CPath() = default;
  ~CPath() { Clear(); }
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  // Kind, closed flag, precision and points from a PATH record at `record` (absolute in the
  // image), the index-th of the chunk, as the record gives them. The points read and the samples
  // a smooth path makes of them (up to 2^precision - 1 a point) are charged to the load before
  // they are made. False when the record or its points do not lie in the image, or the load's
  // budget refuses them.
  bool LoadFromChunk(const DataChunk& chunk, uint32_t record, uint32_t index);
  // Becomes a copy of the other path's kind, closed flag, precision, points and samples; false,
  // with the path as it was, without memory for them.
  bool Assign(const CPath& other);
  // Appends the other path's points (itself included: the points double).
  bool Append(const CPath* other);
  // The new point's index, or -1.
  int32_t AddPoint(float x, float y, float speed);
  // 0 <= index <= number of points; anything else changes nothing (false).
  bool InsertPoint(int32_t index, float x, float y, float speed);
  void ChangePoint(int32_t index, float x, float y, float speed);
  void DeletePoint(int32_t index);
  // Frees points and samples; kind, closed flag and precision stay.
  void Clear();
  // Replaces every point with `count` points, straight and open, rebuilt once (the planners
  // write whole paths this way instead of point by point).
  bool SetStraightOpenPoints(const PathPoint* points, int32_t count);

  // A point outside the range reads as x 0, y 0, speed 1.
  PathPoint GetPoint(int32_t index) const;
  int32_t GetNumberOfPoints() const { return m_pointCount; }
  int32_t GetKind() const { return m_kind; }
  bool GetClosed() const { return m_closed; }
  int32_t GetPrecision() const { return m_precision; }
  float GetLength() const { return m_length; }
  int32_t GetSampleCount() const { return m_sampleCount; }
  const PathSample& GetSample(int32_t i) const { return m_samples[i]; }

  // Kind 0 or 1; anything else is straight.
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  // Clamped to 0..8.
  void SetPrecision(int32_t precision);

  // Position and speed factor at a fraction of the length (clamped to 0..1): x 0, y 0, speed
  // 100 without samples.
  PathPoint GetPosition(float t) const;
  float GetX(float t) const { return GetPosition(t).x; }
  float GetY(float t) const { return GetPosition(t).y; }
  float GetSpeed(float t) const { return GetPosition(t).speed; }
  // The middle of the points' bounding box ((0, 0) without points).
  void GetCentre(float* cx, float* cy) const;

  // Geometric edits; Scale, Rotate (degrees, counter-clockwise on screen), Mirror (x) and Flip
  // (y) work about the centre.
  void Shift(float dx, float dy);
  void Scale(float sx, float sy);
  void Rotate(float degrees);
  void Mirror();
  void Flip();
  void Reverse();

  // Adds the path as a line strip to the vertex builder, starting at (x, y) when not absolute;
  // colour is 0xAABBGGRR, z the current drawing depth.
  void Draw(float x, float y, bool absolute, uint32_t colour) const;

 private:
  void Rebuild();
  void RebuildSmooth();
  void SubdividePiece(int32_t depth, PathPoint a, PathPoint b, PathPoint c);
  void AppendSample(float x, float y, float speed);
  // The samples Rebuild would make, counted without making them; the count stops past `limit`.
  int64_t CountSamples(int64_t limit);
  template <class Edit>
  void EditAboutCentre(Edit edit);

  int32_t m_pointCapacity = 0;
  PathPoint* m_points = nullptr;
  int32_t m_sampleCapacity = 0;
  PathSample* m_samples = nullptr;
  int32_t m_pointCount = 0;
  int32_t m_kind = PATH_STRAIGHT;
  bool m_closed = true;
  int32_t m_precision = 4;
  int32_t m_sampleCount = 0;
  float m_length = 0;
  int64_t m_counted = -1;  // >= 0 while CountSamples runs: AppendSample only counts
  int64_t m_countLimit = 0;
};

// ---- registry ----------------------------------------------------------------------------------
// Slots are never reused by Path_Add or Path_Duplicate: a deleted path leaves an empty slot and
// new paths take the slot after the last.

void Path_InitRegistry();
// The PATH chunk: N record offsets (0 = empty slot). False with a load error for a count, record,
// name or point list that does not lie in the file.
bool Path_LoadChunk(const DataChunk& chunk);
// A new empty path named "__newpath<index>"; its index (-1 without memory for it).
int32_t Path_Add();
// A copy of an existing path in a new slot; -1 when the source does not exist or there is no
// memory for the copy (nothing is added then).
int32_t Path_Duplicate(int32_t source);
// Target becomes a copy of source (an empty target slot gets a new path, its name untouched).
// False for a missing source, a target outside the slots, or no memory for the copy (the target
// as it was); assigning a path to itself reports "ERROR: Can not assign a path to itself!" and
// gives false.
bool Path_Assign(int32_t target, int32_t source);
bool Path_Delete(int32_t index);
CPath* Path_Get(int32_t index);
bool Path_Exists(int32_t index);
// "<undefined>" when the path does not exist (or has no name).
const char* Path_GetName(int32_t index);
int32_t Path_GetCount();
int32_t Path_CountExisting();
// How many paths the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Path_ReportTables(MeteredTables& tables);
// The lowest index of an existing path with exactly this name, -1 when none.
int32_t Path_FindByName(const char* name);
void Path_GetIds(std::vector<int32_t>& out);
void Path_FreeAll();
