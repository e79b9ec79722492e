#include "tools/datafile/amplification.h"

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_objects.h"

namespace datafile {
namespace {

const std::string kLongText(64 * 1024, 'n');

// The slots of the table at `table` all lead to what is written next.
void PointTableHere(Chunk& c, uint32_t table, uint32_t count) {
  uint32_t here = c.Size();
  for (uint32_t i = 0; i < count; ++i) c.SetLocal(table + 4 * i, here);
}

// The fixed part of an object record of format version 9 on (words 0-80): name, sprite -1,
// visible, not managed, solid or persistent, no parent, mask -1, no physics and no points.
void PutObjectHeader(Chunk& c, const std::string& name) {
  c.PutString(name);
  const uint32_t words[20] = {0xFFFFFFFFu, 1, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0,
                              0,           0, 0, 0, 0, 0, 0,           0,           1, 0};
  for (uint32_t w : words) c.PutU32(w);
}

std::vector<uint8_t> Build(Chunk c) {
  DataFileWriter w;
  w.AddChunk(std::move(c));
  return w.Build();
}

// 16,384 timeline slots lead to one entry of 8,192 moments, all with one action list.
std::vector<uint8_t> SharedTimeline() {
  Chunk c("TMLN");
  const uint32_t slots = 16384, moments = 8192;
  PointTableHere(c, PutTable(c, slots), slots);
  c.PutString("shared");
  c.PutU32(moments);
  uint32_t pairs = c.Size();
  c.Grow(8 * size_t(moments));
  uint32_t list = c.Size();
  c.PutU32(1);  // one action, its record next
  uint32_t recordSlot = c.Size();
  c.Grow(4);
  c.SetLocal(recordSlot, c.Size());
  c.Grow(36);
  c.SetU32(c.Size() - 4, 0xFFFFFFFFu);  // no code
  for (uint32_t m = 0; m < moments; ++m) {
    c.SetU32(pairs + 8 * m, m);
    c.SetLocal(pairs + 8 * m + 4, list);
  }
  return Build(std::move(c));
}

// One object whose 1,024 event types lead to one list of 4,096 slots that lead to one entry.
std::vector<uint8_t> SharedEventList() {
  Chunk c("OBJT");
  PointTableHere(c, PutTable(c, 1), 1);
  PutObjectHeader(c, "o");
  const uint32_t types = 1024, entries = 4096;
  PointTableHere(c, PutTable(c, types), types);
  PointTableHere(c, PutTable(c, entries), entries);
  c.PutU32(0);  // subtype 0
  c.PutU32(0);  // no actions
  return Build(std::move(c));
}

// 8,192 object slots lead to one record with 15 event types of 2,048 events each.
std::vector<uint8_t> SharedObjectWithEvents() {
  Chunk c("OBJT");
  const uint32_t slots = 8192, types = 15, events = 2048;
  PointTableHere(c, PutTable(c, slots), slots);
  PutObjectHeader(c, "");
  uint32_t typeTable = PutTable(c, types);
  for (uint32_t t = 0; t < types; ++t) {
    c.SetLocal(typeTable + 4 * t, c.Size());
    uint32_t entryTable = PutTable(c, events);
    for (uint32_t e = 0; e < events; ++e) {
      c.SetLocal(entryTable + 4 * e, c.Size());
      c.PutU32(e);  // subtype
      c.PutU32(0);  // no actions
    }
  }
  return Build(std::move(c));
}

// 262,144 object slots lead to one empty record.
std::vector<uint8_t> SharedEmptyObject() {
  Chunk c("OBJT");
  const uint32_t slots = 262144;
  PointTableHere(c, PutTable(c, slots), slots);
  PutObjectHeader(c, "");
  c.PutU32(0);  // no event types
  return Build(std::move(c));
}

// 16,384 script slots lead to one entry named by a 64 KiB text.
std::vector<uint8_t> SharedScriptName() {
  Chunk c("SCPT");
  const uint32_t slots = 16384;
  PointTableHere(c, PutTable(c, slots), slots);
  c.PutString(kLongText);
  c.PutU32(0xFFFFFFFFu);
  return Build(std::move(c));
}

// 16,384 object slots lead to one record named by a 64 KiB text.
std::vector<uint8_t> SharedObjectName() {
  Chunk c("OBJT");
  const uint32_t slots = 16384;
  PointTableHere(c, PutTable(c, slots), slots);
  PutObjectHeader(c, kLongText);
  c.PutU32(0);
  return Build(std::move(c));
}

// 8,192 option constants whose name and value are one 64 KiB text. The text lies in the chunk
// itself: as a pooled string, each of its 16,384 references would copy it inside the writer.
std::vector<uint8_t> SharedOptionText() {
  Chunk c("OPTN");
  const uint32_t constants = 8192;
  c.Grow(64);
  c.SetU32(0, 0x80000000u);  // the newer layout, version 2
  c.SetU32(4, 2);
  c.SetU32(60, constants);
  uint32_t pairs = c.Size();
  c.Grow(8 * size_t(constants));
  uint32_t text = c.Size();
  c.bytes.insert(c.bytes.end(), kLongText.begin(), kLongText.end());
  c.bytes.push_back(0);
  for (uint32_t i = 0; i < 2 * constants; ++i) c.SetLocal(pairs + 4 * i, text);
  return Build(std::move(c));
}

// 5,000 objects, each the parent of the next and with one event of its own: object n inherits
// n events.
std::vector<uint8_t> ParentChain() {
  DataFileWriter w;
  std::vector<ObjectSpec> objects(5000);
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i].parent = int32_t(i) - 1;
    objects[i].events = {EventSpec{3, int32_t(i), -1, 0}};
  }
  AddObjects(w, objects);
  return w.Build();
}

// 5,000 objects, all children of the first, each with a collision event against the first: each
// collision event answers for all 6,000 descendants.
std::vector<uint8_t> CollisionFanOut() {
  DataFileWriter w;
  std::vector<ObjectSpec> objects(5000);
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i].parent = i == 0 ? -1 : 0;
    objects[i].events = {EventSpec{4, 0, -1, 0}};
  }
  AddObjects(w, objects);
  return w.Build();
}

}  // namespace

const std::vector<AmplificationFile>& AmplificationFiles() {
  static const std::vector<AmplificationFile> files = {
      {"timelines", "16,384 timeline slots share one entry of 8,192 moments", SharedTimeline},
      {"event-types", "1,024 event types share one list of 4,096 slots of one entry", SharedEventList},
      {"object-events", "8,192 object slots share one record with 15 x 2,048 events", SharedObjectWithEvents},
      {"objects", "262,144 object slots share one empty record", SharedEmptyObject},
      {"script-names", "16,384 script slots share one entry named by a 64 KiB text", SharedScriptName},
      {"object-names", "16,384 object slots share one record named by a 64 KiB text", SharedObjectName},
      {"option-constants", "8,192 option constants share one 64 KiB text as name and value", SharedOptionText},
      {"parent-chain", "5,000 objects in one parent chain inherit 12.5 million events", ParentChain},
      {"collision-fan-out", "5,000 collision events each answer for 5,000 descendants", CollisionFanOut},
  };
  return files;
}

}  // namespace datafile
