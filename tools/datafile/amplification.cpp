#include "tools/datafile/amplification.h"

#include <string>

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_curves.h"
#include "tools/datafile/writer_effects.h"
#include "tools/datafile/writer_fonts.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_particles.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_shaders.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_texture_groups.h"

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

// ---- one record shared by many slots, per asset kind ----------------------------------------

// Slots of both files: in the shared one they all name one record, in the distinct one each its
// own, with a list kSlots times shorter than the shared record's.
constexpr uint32_t kSlots = 512;

// A chunk of `records` records whose lists hold `list` items each (anything else the records
// name is added to the writer), and where its slot count lies.
struct KindChunk {
  Chunk (*build)(DataFileWriter& w, uint32_t records, uint32_t list);
  uint32_t countAt;
  uint32_t list;  // the shared record's list length
};

// prefix followed by the number (appended, not prefix + text: GCC 12 at -O3 warns falsely on
// inserting before a string).
std::string Numbered(const char* prefix, uint32_t n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// `n` records named prefix0, prefix1 ... each with a list of `list` items (fill makes them).
template <class Spec>
std::vector<Spec> Records(uint32_t n, const char* prefix, std::string Spec::*name, void (*fill)(Spec&, uint32_t),
                          uint32_t list) {
  std::vector<Spec> made(n);
  for (uint32_t i = 0; i < n; ++i) {
    made[i].*name = Numbered(prefix, i);
    fill(made[i], list);
  }
  return made;
}

Chunk Paths(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildPathChunk(Records<PathSpec>(records, "path", &PathSpec::name, [](PathSpec& p, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) p.points.push_back({float(k), float(k % 7), 100});
  }, list));
}

Chunk Fonts(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildFontChunk(Records<FontSpec>(records, "font", &FontSpec::assetName, [](FontSpec& f, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) f.glyphs.push_back(FontGlyphSpec{uint16_t(32 + k), 0, 0, 4, 8, 4, 0, {}});
  }, list));
}

Chunk Curves(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildCurveChunk(Records<CurveSpec>(records, "curve", &CurveSpec::name, [](CurveSpec& c, uint32_t n) {
    c.channels = {CurveChannelSpec{"x", 0, 16, {}}};
    for (uint32_t k = 0; k < n; ++k) c.channels[0].points.push_back({float(k) / float(n), 0, 0, 0, 0, 0});
  }, list));
}

Chunk Sprites(DataFileWriter& w, uint32_t records, uint32_t list) {
  w.AddTexturePageEntry(0);  // every frame names entry 0
  return BuildSpriteChunk(Records<SpriteSpec>(records, "sprite", &SpriteSpec::name, [](SpriteSpec& s, uint32_t n) {
    s.frames.assign(n, 0);
  }, list), true);
}

Chunk Backgrounds(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildBackgroundChunk(Records<BackgroundSpec>(records, "tiles", &BackgroundSpec::name,
                                                      [](BackgroundSpec& b, uint32_t n) {
    b = TilesetSpec(b.name, int32_t(n), 8, 8, 16);
  }, list));
}

Chunk Shaders(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildShaderChunk(Records<ShaderSpec>(records, "shader", &ShaderSpec::name, [](ShaderSpec& s, uint32_t n) {
    for (ShaderStageSpec* stage : {&s.vertex, &s.pixel}) {
      stage->source = "void main() {}";
      for (uint32_t k = 0; k < n; ++k) stage->uniforms.push_back({Numbered("u", k), 0, 16 * k, 16});
    }
  }, list));
}

Chunk ParticleSystems(DataFileWriter& w, uint32_t records, uint32_t list) {
  w.AddChunk(BuildParticleEmitterChunk({ParticleEmitterSpec{}}));
  return BuildParticleSystemChunk(Records<ParticleSystemSpec>(records, "system", &ParticleSystemSpec::name,
                                                              [](ParticleSystemSpec& p, uint32_t n) {
    p.emitters.assign(n, 0);
  }, list));
}

Chunk TextureGroups(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildTextureGroupChunk(Records<TextureGroupSpec>(records, "group", &TextureGroupSpec::name,
                                                          [](TextureGroupSpec& g, uint32_t n) {
    g.sprites.assign(n, 0);
  }, list));
}

Chunk Rooms(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildRoomChunk(Records<RoomSpec>(records, "room", &RoomSpec::name, [](RoomSpec& r, uint32_t n) {
    r.instances.resize(n);
  }, list));
}

Chunk Timelines(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildTimelineChunk(Records<TimelineSpec>(records, "timeline", &TimelineSpec::name,
                                                  [](TimelineSpec& t, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) t.moments.push_back({int32_t(k), -1, 1});
  }, list));
}

Chunk Objects(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildObjectChunk(Records<ObjectSpec>(records, "object", &ObjectSpec::name, [](ObjectSpec& o, uint32_t n) {
    for (uint32_t k = 0; k < n; ++k) o.events.push_back(EventSpec{7, int32_t(k), -1, 1});
  }, list), 17);
}

Chunk Effects(DataFileWriter&, uint32_t records, uint32_t list) {
  return BuildEffectChunk(Records<EffectSpec>(records, "effect", &EffectSpec::name, [](EffectSpec& e, uint32_t n) {
    e.definition = "{\"type\":\"filter\",\"name\":\"" + e.name + "\",\"parameters\":[";
    for (uint32_t k = 0; k < n; ++k) e.definition += std::string(k ? "," : "") + "{\"name\":\"p\",\"type\":0}";
    e.definition += "]}";
  }, list));
}

std::vector<uint8_t> SharedFile(const KindChunk& k) {
  DataFileWriter w;
  w.AddChunk(ShareFirstRecord(k.build(w, 1, k.list), k.countAt, kSlots));
  return w.Build();
}

std::vector<uint8_t> DistinctFile(const KindChunk& k) {
  DataFileWriter w;
  w.AddChunk(k.build(w, kSlots, k.list / kSlots));
  return w.Build();
}

template <const KindChunk& K>
std::vector<uint8_t> Shared() {
  return SharedFile(K);
}
template <const KindChunk& K>
std::vector<uint8_t> Distinct() {
  return DistinctFile(K);
}

// List lengths: the shared record is a few hundred KB.
constexpr KindChunk kPaths{Paths, 0, 16384};
constexpr KindChunk kFonts{Fonts, 0, 12288};
constexpr KindChunk kCurves{Curves, 4, 8192};
constexpr KindChunk kSprites{Sprites, 0, 65536};
constexpr KindChunk kBackgrounds{Backgrounds, 0, 65536};
constexpr KindChunk kShaders{Shaders, 0, 4096};
constexpr KindChunk kParticleSystems{ParticleSystems, 4, 65536};
constexpr KindChunk kTextureGroups{TextureGroups, 4, 65536};
constexpr KindChunk kRooms{Rooms, 0, 4096};
constexpr KindChunk kTimelines{Timelines, 0, 4096};
constexpr KindChunk kObjects{Objects, 0, 4096};
constexpr KindChunk kEffects{Effects, 4, 8192};

}  // namespace

Chunk ShareFirstRecord(Chunk c, uint32_t countAt, uint32_t slots) {
  uint32_t count = 0;
  memcpy(&count, &c.bytes[countAt], 4);
  if (count != 1 || slots < 1) return c;
  const uint32_t first = countAt + 4, at = first + 4, added = 4 * (slots - 1);
  uint32_t record = 0;
  for (const auto& [pos, target] : c.locals)
    if (pos == first) record = target;
  c.bytes.insert(c.bytes.begin() + at, added, 0);
  auto moved = [&](uint32_t pos) { return pos >= at ? pos + added : pos; };
  for (auto& [pos, target] : c.locals) pos = moved(pos), target = moved(target);
  for (auto& entry : c.strings) entry.first = moved(entry.first);
  for (auto& entry : c.pageEntries) entry.first = moved(entry.first);
  c.SetU32(countAt, slots);
  for (uint32_t i = 1; i < slots; ++i) c.SetLocal(first + 4 * i, moved(record));
  return c;
}

const std::vector<SharedRecordFiles>& SharedRecordFileKinds() {
  static const std::vector<SharedRecordFiles> kinds = {
      {"paths", Shared<kPaths>, Distinct<kPaths>},
      {"fonts", Shared<kFonts>, Distinct<kFonts>},
      {"curves", Shared<kCurves>, Distinct<kCurves>},
      {"sprites", Shared<kSprites>, Distinct<kSprites>},
      {"backgrounds", Shared<kBackgrounds>, Distinct<kBackgrounds>},
      {"shaders", Shared<kShaders>, Distinct<kShaders>},
      {"particle_systems", Shared<kParticleSystems>, Distinct<kParticleSystems>},
      {"texture_groups", Shared<kTextureGroups>, Distinct<kTextureGroups>},
      {"rooms", Shared<kRooms>, Distinct<kRooms>},
      {"timelines", Shared<kTimelines>, Distinct<kTimelines>},
      {"objects", Shared<kObjects>, Distinct<kObjects>},
      {"effects", Shared<kEffects>, Distinct<kEffects>},
  };
  return kinds;
}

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
