// Writes the object, script and timeline chunks of a game data file (OBJT, SCPT, TMLN). The
// global-initialisation list (GLOB) and the game-end list (BdEN) are written by DataFileWriter
// itself (SetGlobalInit, SetGameEnd).
//
// Layouts (every offset absolute from the file's first byte, 0 = none):
// - OBJT: u32 count, count u32 record offsets (0 = empty slot). A record: name, sprite, visible,
//   managed, solid, depth, persistent, parent, mask (words 0-32); from format version 6 the
//   physics block: uses physics, sensor, shape, density, restitution, group, linear damping,
//   angular damping, point count (words 36-68); from version 9 friction, awake, kinematic
//   (72-80); then the points {f32 x, f32 y}; then the event block: u32 type count T, T u32
//   offsets of per-type lists; a list is u32 count M and M u32 entry offsets; an entry is
//   {i32 subtype, u32 action count, action count u32 action-record offsets}.
// - An action record is 36 bytes; word 32 is the code index (-1 none).
// - SCPT: u32 count, count u32 entry offsets (0 = empty); entry {u32 name, u32 code index}.
// - TMLN: u32 count, count u32 entry offsets (0 = empty); entry {u32 name, u32 moment count n,
//   n pairs {i32 time, u32 offset of the moment's action list}}; an action list is
//   {u32 action count, that many action-record offsets}.
// - PATH: u32 count, count u32 record offsets (0 = empty); record {u32 name, i32 kind, u32 closed,
//   i32 precision, i32 point count M, M points {f32 x, f32 y, f32 speed}}.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct EventSpec {
  int32_t type = 0;
  int32_t subtype = 0;
  int32_t codeIndex = -1;
  uint32_t actionCount = 1;  // the first action carries the code index; 0 writes no action
};

struct ObjectSpec {
  bool present = true;  // false: an empty slot (offset 0)
  std::string name;
  int32_t sprite = -1;
  bool visible = true;
  bool managed = false;
  bool solid = false;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  bool usesPhysics = false;
  bool sensor = false;
  int32_t shape = 1;
  float density = 0.5f;
  float restitution = 0.1f;
  int32_t group = 0;
  float linearDamping = 0.1f;
  float angularDamping = 0.1f;
  float friction = 0.2f;
  bool awake = true;
  bool kinematic = false;
  std::vector<std::pair<float, float>> points;
  // Written grouped by type in ascending type order, in this order within a type (a repeated
  // (type, subtype) is written twice).
  std::vector<EventSpec> events;
};

struct ScriptSpec {
  bool present = true;
  std::string name;
  int32_t codeIndex = -1;
};

struct MomentSpec {
  int32_t time = 0;
  int32_t codeIndex = -1;
  uint32_t actionCount = 1;
};

struct TimelineSpec {
  bool present = true;
  std::string name;
  std::vector<MomentSpec> moments;  // written in this order
};

struct PathSpec {
  bool present = true;
  std::string name;
  int32_t kind = 0;
  bool closed = false;
  int32_t precision = 4;
  std::vector<std::array<float, 3>> points;  // x, y, speed
  int32_t pointCountOverride = -1;           // >= 0: written as the count instead (damaged files)
};

Chunk BuildObjectChunk(const std::vector<ObjectSpec>& objects, int formatVersion);
Chunk BuildScriptChunk(const std::vector<ScriptSpec>& scripts);
Chunk BuildTimelineChunk(const std::vector<TimelineSpec>& timelines);
Chunk BuildPathChunk(const std::vector<PathSpec>& paths);

// Adds the chunk to the writer (objects use the writer's format version).
void AddObjects(DataFileWriter& w, const std::vector<ObjectSpec>& objects);
void AddScripts(DataFileWriter& w, const std::vector<ScriptSpec>& scripts);
void AddTimelines(DataFileWriter& w, const std::vector<TimelineSpec>& timelines);
void AddPaths(DataFileWriter& w, const std::vector<PathSpec>& paths);

}  // namespace datafile
