/*
 * Serialises objects, scripts, timelines and paths, one chunk for each kind. The builders share a
 * pattern: PutTable writes a count and reserves offset slots, then a slot is set to c.Size() just
 * before its record is appended. Setting it after the append would point past the record. Objects
 * and timelines both end in action lists, which PutActions writes. The Add functions build a chunk
 * at once and hand it to the writer.
 */
#include "tools/datafile/writer_objects.h"

#include <algorithm>
#include <cstring>

namespace datafile {
namespace {

uint32_t F32(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

// Action-record offsets at `table`, then the records: the first carries the code index.
void PutActions(Chunk& c, uint32_t table, uint32_t count, int32_t codeIndex) {
  // Later actions get -1, so an event or moment runs one code entry however many actions it lists.
  // A count of 0 writes nothing, and the code index is then not stored at all.
  for (uint32_t a = 0; a < count; ++a) {
    c.SetLocal(table + 4 * a, c.Size());
    uint32_t rec = c.Size();
    c.Grow(36);
    c.SetU32(rec + 32, uint32_t(a == 0 ? codeIndex : -1));
  }
}

}  // namespace

Chunk BuildObjectChunk(const std::vector<ObjectSpec>& objects, int v) {
  Chunk c("OBJT");
  uint32_t table = PutTable(c, objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    const ObjectSpec& o = objects[i];
    // An empty slot still uses up an index, so objects after it keep their position in the table.
    if (!o.present) continue;
    uint32_t r = c.Size();
    c.SetLocal(uint32_t(table + 4 * i), r);
    c.PutString(o.name);
    c.PutU32(uint32_t(o.sprite));
    c.PutU32(o.visible);
    c.PutU32(o.managed);
    c.PutU32(o.solid);
    c.PutU32(uint32_t(o.depth));
    c.PutU32(o.persistent);
    c.PutU32(uint32_t(o.parent));
    c.PutU32(uint32_t(o.mask));
    // Below version 6 the whole physics block is left out, points included, even if the object has
    // some.
    if (v >= 6) {
      c.PutU32(o.usesPhysics);
      c.PutU32(o.sensor);
      c.PutU32(uint32_t(o.shape));
      c.PutU32(F32(o.density));
      c.PutU32(F32(o.restitution));
      c.PutU32(uint32_t(o.group));
      c.PutU32(F32(o.linearDamping));
      c.PutU32(F32(o.angularDamping));
      c.PutU32(uint32_t(o.points.size()));
      // These three words sit between the point count and the points, so the points start at byte
      // 72 of the record in versions 6 to 8 and at byte 84 from version 9.
      if (v >= 9) {
        c.PutU32(F32(o.friction));
        c.PutU32(o.awake);
        c.PutU32(o.kinematic);
      }
      for (const auto& [x, y] : o.points) {
        c.PutU32(F32(x));
        c.PutU32(F32(y));
      }
    }
    // At least 15 type lists are written, and more if an event needs them: an event of type 17
    // makes 18. Types without events get a list with count 0, not an offset of 0.
    int32_t types = 15;
    for (const EventSpec& e : o.events) types = std::max(types, e.type + 1);
    uint32_t typeTable = PutTable(c, size_t(types));
    for (int32_t t = 0; t < types; ++t) {
      std::vector<const EventSpec*> list;
      // Scanning the events again for each type groups them without reordering those that share a
      // type.
      for (const EventSpec& e : o.events)
        if (e.type == t) list.push_back(&e);
      c.SetLocal(typeTable + 4 * uint32_t(t), c.Size());
      uint32_t entries = PutTable(c, list.size());
      for (size_t k = 0; k < list.size(); ++k) {
        c.SetLocal(uint32_t(entries + 4 * k), c.Size());
        c.PutU32(uint32_t(list[k]->subtype));
        c.PutU32(list[k]->actionCount);
        uint32_t actions = c.Size();
        // The slots must exist before PutActions runs, because it fills them while appending the
        // records behind them.
        c.Grow(4 * list[k]->actionCount);
        PutActions(c, actions, list[k]->actionCount, list[k]->codeIndex);
      }
    }
  }
  return c;
}

Chunk BuildScriptChunk(const std::vector<ScriptSpec>& scripts) {
  Chunk c("SCPT");
  uint32_t table = PutTable(c, scripts.size());
  for (size_t i = 0; i < scripts.size(); ++i) {
    if (!scripts[i].present) continue;
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    c.PutString(scripts[i].name);
    c.PutU32(uint32_t(scripts[i].codeIndex));
  }
  return c;
}

Chunk BuildTimelineChunk(const std::vector<TimelineSpec>& timelines) {
  Chunk c("TMLN");
  uint32_t table = PutTable(c, timelines.size());
  for (size_t i = 0; i < timelines.size(); ++i) {
    const TimelineSpec& t = timelines[i];
    if (!t.present) continue;
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    c.PutString(t.name);
    c.PutU32(uint32_t(t.moments.size()));
    uint32_t pairs = c.Size();
    // All pairs are reserved before the first action list so that they stay contiguous. Pair 2 has
    // its time at pairs + 16 and its list offset at pairs + 20.
    c.Grow(8 * t.moments.size());
    for (size_t m = 0; m < t.moments.size(); ++m) {
      c.SetU32(uint32_t(pairs + 8 * m), uint32_t(t.moments[m].time));
      c.SetLocal(uint32_t(pairs + 8 * m + 4), c.Size());
      uint32_t actions = PutTable(c, t.moments[m].actionCount);
      PutActions(c, actions, t.moments[m].actionCount, t.moments[m].codeIndex);
    }
  }
  return c;
}

void AddObjects(DataFileWriter& w, const std::vector<ObjectSpec>& objects) {
  // The format version is read now, so it has to be set on the writer before this call.
  w.AddChunk(BuildObjectChunk(objects, w.GeneralInfo().formatVersion));
}
void AddScripts(DataFileWriter& w, const std::vector<ScriptSpec>& scripts) {
  w.AddChunk(BuildScriptChunk(scripts));
}
void AddTimelines(DataFileWriter& w, const std::vector<TimelineSpec>& timelines) {
  w.AddChunk(BuildTimelineChunk(timelines));
}

void AddPaths(DataFileWriter& w, const std::vector<PathSpec>& paths) { w.AddChunk(BuildPathChunk(paths)); }

Chunk BuildPathChunk(const std::vector<PathSpec>& paths) {
  Chunk c("PATH");
  uint32_t table = PutTable(c, paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const PathSpec& p = paths[i];
    if (!p.present) continue;
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    c.PutString(p.name);
    c.PutU32(uint32_t(p.kind));
    c.PutU32(p.closed ? 1 : 0);
    c.PutU32(uint32_t(p.precision));
    // An override changes the count alone. With 2 points and an override of 5, the count says 5
    // but 24 bytes of points follow.
    c.PutU32(uint32_t(p.pointCountOverride >= 0 ? p.pointCountOverride : int32_t(p.points.size())));
    for (const auto& pt : p.points)
      for (float f : pt) c.PutU32(F32(f));
  }
  return c;
}

}  // namespace datafile
