// The kit's skeleton reader (the format is in skel_json.h). Every name, index and count of the
// text is checked before it is kept; the first problem ends the read with a message that names
// the item it was found in.
#include "runtime/sprites/skeleton/skel_json.h"

#include <json-c/json.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "runtime/core/memory/memory.h"
#include "runtime/ds/json/json.h"
#include "runtime/sprites/skeleton/skel_atlas.h"

namespace skel {

namespace {

// 64 MiB, in bytes.
constexpr int32_t kMaxText = 64 << 20;
constexpr int32_t kMaxItems = 65535;  // bones, slots, vertices of one attachment
constexpr int32_t kMaxWeights = 64;   // bones one vertex may follow
constexpr int kMaxDepth = 64;

// Turns the parsed tree into `data` one part at a time. Failure is sticky: the first Fail clears
// `ok`, and typed reads hand back a fallback or an empty value, so a caller may read several
// members in a row but must test `ok` before it relies on them. `data` may be half filled after a
// failure, and the owner of the Reader must then discard it.
class Reader {
 public:
  Reader(SkeletonData* d, AtlasAttachmentLoader* loader) : data(d), loader_(loader) {}
  bool ok = true;
  std::string error;
  SkeletonData* data;

  // Keeps the first message and ignores later ones, which are often just results of the first. It
  // returns false so that a bool method can end with `return Fail(...)`. Names from the text go in
  // as arguments, not as part of the format, so a percent sign in a name prints as it is. Messages
  // are cut at 511 characters.
  bool Fail(const char* format, const std::string& a = "", const std::string& b = "") {
    if (!ok) return false;
    char text[512];
    snprintf(text, sizeof text, format, a.c_str(), b.c_str());
    error = text;
    ok = false;
    return false;
  }

  // ---- typed members ----
  static json_object* Member(json_object* o, const char* key) {
    // json-c stores a JSON null as a null pointer, so a member set to null looks the same as a
    // missing one to every caller.
    json_object* v = nullptr;
    return o && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
  }
  bool IsNumber(json_object* v) {
    return json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int);
  }
  float Number(json_object* o, const char* key, float fallback, const std::string& where) {
    json_object* v = Member(o, key);
    if (!v) return fallback;
    const double d = json_object_get_double(v);
    // The type is tested as well because json-c would turn the text "5" into 5. The limit of 1e30
    // keeps the value finite once it becomes a float.
    if (!IsNumber(v) || !std::isfinite(d) || std::fabs(d) > 1e30) {
      Fail("%s: \"%s\" must be a finite number", where, key);
      return fallback;
    }
    return float(d);
  }
  int32_t Int(json_object* o, const char* key, int32_t fallback, const std::string& where) {
    const float f = Number(o, key, float(fallback), where);
    if (!ok) return fallback;
    // 2147483520 is the largest float below 2^31, so the cast to int32_t cannot overflow. 3.0
    // passes as 3, and 2.5 is refused.
    if (f != std::floor(f) || std::fabs(f) > 2147483520.0f) {
      Fail("%s: \"%s\" must be a whole number", where, key);
      return fallback;
    }
    return int32_t(f);
  }
  // A missing member and an empty text both come back empty. `required` refuses the first but not
  // the second.
  std::string Text(json_object* o, const char* key, const std::string& where, bool required = false) {
    json_object* v = Member(o, key);
    if (!v || json_object_is_type(v, json_type_null)) {
      if (required) Fail("%s: \"%s\" is missing", where, key);
      return std::string();
    }
    if (!json_object_is_type(v, json_type_string)) {
      Fail("%s: \"%s\" must be text", where, key);
      return std::string();
    }
    // The length is passed on, so text with a NUL inside is kept whole.
    return std::string(json_object_get_string(v), size_t(json_object_get_string_len(v)));
  }
  // Null means either that the member is missing, which is allowed, or that it has the wrong type;
  // `ok` tells the two apart.
  json_object* Array(json_object* o, const char* key, const std::string& where) {
    json_object* v = Member(o, key);
    if (v && !json_object_is_type(v, json_type_array)) {
      Fail("%s: \"%s\" must be a list", where, key);
      return nullptr;
    }
    return v;
  }
  json_object* Object(json_object* o, const char* key, const std::string& where) {
    json_object* v = Member(o, key);
    if (v && !json_object_is_type(v, json_type_object)) {
      Fail("%s: \"%s\" must be an object", where, key);
      return nullptr;
    }
    return v;
  }
  std::vector<float> Floats(json_object* o, const char* key, const std::string& where) {
    std::vector<float> out;
    json_object* a = Array(o, key, where);
    if (!a) return out;
    const size_t n = json_object_array_length(a);
    // Room for the longest weighted vertex list: per vertex one count and 64 groups of four, so
    // 65535 * 257 = 16842495 numbers. Tested before the reserve below, which would otherwise
    // follow whatever length the text has.
    if (n > size_t(kMaxItems) * (1 + 4 * size_t(kMaxWeights))) {
      Fail("%s: \"%s\" is too long", where, key);
      return out;
    }
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      json_object* v = json_object_array_get_idx(a, i);
      const double d = json_object_get_double(v);
      if (!IsNumber(v) || !std::isfinite(d) || std::fabs(d) > 1e30) {
        Fail("%s: \"%s\" must hold finite numbers", where, key);
        return {};
      }
      out.push_back(float(d));
    }
    return out;
  }
  // "RRGGBBAA" (or "RRGGBB" when `alpha` is false) into the colour.
  void ColorOf(json_object* o, const char* key, Color* c, bool alpha, const std::string& where) {
    json_object* v = Member(o, key);
    // A missing colour leaves the caller's default in place.
    if (!v) return;
    const std::string s = Text(o, key, where);
    const size_t want = alpha ? 8 : 6;
    unsigned int bytes[4] = {0, 0, 0, 255};
    // The digits are checked beforehand because sscanf's %2x also takes blanks and signs.
    // "FF8000FF" gives 255, 128, 0, 255; six digits leave the last byte at 255, which is opaque.
    bool good = s.size() == want && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    for (size_t k = 0; good && k < want / 2; ++k) good = sscanf(s.c_str() + 2 * k, "%2x", &bytes[k]) == 1;
    if (!good) {
      Fail("%s: \"%s\" must be a hex colour", where, key);
      return;
    }
    c->r = float(bytes[0]) / 255, c->g = float(bytes[1]) / 255, c->b = float(bytes[2]) / 255;
    c->a = float(bytes[3]) / 255;
  }

  // Names seen so far, for lookups that stay fast however long the text is.
  std::unordered_map<std::string, int32_t> boneNames, slotNames, skinNames, eventNames;
  int32_t Find(const std::unordered_map<std::string, int32_t>& names, const std::string& name) const {
    auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
  }

  // ---- the parts ----
  void Bones(json_object* root);
  void Slots(json_object* root);
  void Skins(json_object* root);
  void Events(json_object* root);
  void Animations(json_object* root);

 private:
  AtlasAttachmentLoader* loader_;
  // A clip whose end slot is still a name. The pointer holds no reference of its own: the skin
  // that lists the clip keeps it alive until Skins has looked the name up.
  struct PendingClip {
    ClippingAttachment* clip;
    std::string end, where;
  };
  std::vector<PendingClip> clips_;
  // Returns the attachment with one reference for the caller, or null after a Fail.
  Attachment* ReadAttachment(json_object* o, int32_t slot, const std::string& name, const std::string& where);
  bool ReadVertices(json_object* o, VertexAttachment* a, int32_t count, const std::string& where);
  void ReadCurve(json_object* key, Curve* c, const std::string& where);
  void ReadKeys(json_object* list, Timeline* t, const std::string& where);
  void Animation(const std::string& name, json_object* o);
};

void Reader::Bones(json_object* root) {
  json_object* list = Array(root, "bones", "the skeleton");
  // A missing list counts as empty, so a skeleton without bones is accepted.
  const size_t n = list ? json_object_array_length(list) : 0;
  if (n > size_t(kMaxItems)) {
    Fail("the skeleton has too many bones");
    return;
  }
  for (size_t i = 0; i < n && ok; ++i) {
    json_object* o = json_object_array_get_idx(list, i);
    // Messages name the bone by its position until its name has been read.
    const std::string where = "bone " + std::to_string(i);
    if (!json_object_is_type(o, json_type_object)) {
      Fail("%s must be an object", where);
      return;
    }
    BoneData b;
    b.index = int32_t(i);
    b.name = Text(o, "name", where, true);
    if (!ok) return;
    // emplace does not overwrite, so a false result means the name was taken. The bone is entered
    // before its parent is looked up, which is why a bone naming itself is found and has to be
    // refused by index below.
    if (!boneNames.emplace(b.name, b.index).second) {
      Fail("bone \"%s\" is listed twice", b.name);
      return;
    }
    const std::string parent = Text(o, "parent", "bone " + b.name);
    if (!parent.empty()) {
      // Later bones are not in the map yet, so a parent listed after its child gives -1. That is
      // what keeps each parent's index lower than its child's.
      b.parent = Find(boneNames, parent);
      if (b.parent < 0 || b.parent == b.index) {
        Fail("bone \"%s\": parent \"%s\" is not a bone listed before it", b.name, parent);
        return;
      }
    }
    const std::string w = "bone " + b.name;
    b.length = Number(o, "length", 0, w);
    b.x = Number(o, "x", 0, w);
    b.y = Number(o, "y", 0, w);
    b.rotation = Number(o, "rotation", 0, w);
    b.scaleX = Number(o, "scaleX", 1, w);
    b.scaleY = Number(o, "scaleY", 1, w);
    b.shearX = Number(o, "shearX", 0, w);
    b.shearY = Number(o, "shearY", 0, w);
    const std::string mode = Text(o, "transform", w);
    static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                         "noScaleOrReflection"};
    if (!mode.empty()) {
      int32_t m = -1;
      for (int32_t k = 0; k < 5; ++k)
        if (mode == kModes[k]) m = k;
      if (m < 0) {
        Fail("%s: unknown transform \"%s\"", w, mode);
        return;
      }
      // The position in kModes becomes the enum value, so the list must keep the order of Inherit.
      b.inherit = Inherit(m);
    }
    // Reached even if a number above failed; the loop then stops on `ok`.
    data->bones.push_back(std::move(b));
  }
}

void Reader::Slots(json_object* root) {
  json_object* list = Array(root, "slots", "the skeleton");
  const size_t n = list ? json_object_array_length(list) : 0;
  if (n > size_t(kMaxItems)) {
    Fail("the skeleton has too many slots");
    return;
  }
  for (size_t i = 0; i < n && ok; ++i) {
    json_object* o = json_object_array_get_idx(list, i);
    const std::string where = "slot " + std::to_string(i);
    if (!json_object_is_type(o, json_type_object)) {
      Fail("%s must be an object", where);
      return;
    }
    SlotData s;
    s.index = int32_t(i);
    s.name = Text(o, "name", where, true);
    if (!ok) return;
    if (!slotNames.emplace(s.name, s.index).second) {
      Fail("slot \"%s\" is listed twice", s.name);
      return;
    }
    const std::string w = "slot " + s.name;
    const std::string bone = Text(o, "bone", w, true);
    if (!ok) return;
    // Looks in the names that Bones collected, so Bones must have run first.
    s.bone = Find(boneNames, bone);
    if (s.bone < 0) {
      Fail("%s: bone \"%s\" does not exist", w, bone);
      return;
    }
    // Kept as a name and not compared with the skins, which are read after the slots.
    s.attachment = Text(o, "attachment", w);
    ColorOf(o, "color", &s.color, true, w);
    // `hasDark` records that the text gave a dark colour, since `dark` holds black either way
    // until ColorOf fills it. It is written with six digits and gets an alpha of 1.
    if (Member(o, "dark")) {
      s.hasDark = true;
      ColorOf(o, "dark", &s.dark, false, w);
    }
    const std::string blend = Text(o, "blend", w);
    static const char* const kBlends[] = {"normal", "additive", "multiply", "screen"};
    if (!blend.empty()) {
      int32_t m = -1;
      for (int32_t k = 0; k < 4; ++k)
        if (blend == kBlends[k]) m = k;
      if (m < 0) {
        Fail("%s: unknown blend \"%s\"", w, blend);
        return;
      }
      // kBlends must keep the order of BlendMode, as its position is cast to the enum.
      s.blend = BlendMode(m);
    }
    data->slots.push_back(std::move(s));
  }
}

// Fills `a` from "vertices" in one of two layouts. The attachment must be new, because the
// weighted layout appends to `bones` and `vertices`.
bool Reader::ReadVertices(json_object* o, VertexAttachment* a, int32_t count, const std::string& where) {
  std::vector<float> v = Floats(o, "vertices", where);
  if (!ok) return false;
  if (count < 0 || count > kMaxItems) return Fail("%s: the vertex count is out of range", where);
  a->worldVerticesLength = 2 * count;
  // The length alone picks the layout. Weighted vertices take at least five numbers each, so the
  // two cannot be mixed up: four vertices are 8 numbers plain and 20 or more weighted. A count of
  // 0 with an empty list passes here as a shape without vertices.
  if (v.size() == size_t(2 * count)) {
    a->vertices = std::move(v);
    return true;
  }
  // Weighted: per vertex n, then n (bone, x, y, weight) groups.
  const int32_t boneCount = int32_t(data->bones.size());
  size_t i = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (i >= v.size()) return Fail("%s: the vertices end early", where);
    const float nf = v[i++];
    const int32_t n = int32_t(nf);
    // Comparing the cast with the original refuses fractions such as 1.5. The last test makes sure
    // that all n groups are present, so the loop below can read them without checking again.
    if (float(n) != nf || n < 1 || n > kMaxWeights || i + 4 * size_t(n) > v.size())
      return Fail("%s: a weighted vertex is damaged", where);
    a->bones.push_back(n);
    for (int32_t j = 0; j < n; ++j, i += 4) {
      const int32_t bone = int32_t(v[i]);
      if (float(bone) != v[i] || bone < 0 || bone >= boneCount)
        return Fail("%s: a vertex names a bone that does not exist", where);
      a->bones.push_back(bone);
      // The numbers 2, 0, 1, 2, 0.5, 3, 4, 5, 0.5 put 2, 0, 3 into `bones` and 1, 2, 0.5, 4, 5,
      // 0.5 into `vertices`, the layout VertexAttachment::ComputeWorldVertices walks.
      a->vertices.insert(a->vertices.end(), {v[i + 1], v[i + 2], v[i + 3]});
    }
  }
  // Numbers left over mean that the list was made for another vertex count.
  if (i != v.size()) return Fail("%s: the vertices do not match the vertex count", where);
  return true;
}

Attachment* Reader::ReadAttachment(json_object* o, int32_t slot, const std::string& name, const std::string& where) {
  if (!json_object_is_type(o, json_type_object)) {
    Fail("%s must be an object", where);
    return nullptr;
  }
  const std::string type = Text(o, "type", where);
  std::string path = Text(o, "path", where);
  if (!ok) return nullptr;
  // The path picks the atlas region; without one, the attachment's own name does.
  if (path.empty()) path = name;
  AttachmentType kind;
  if (type.empty() || type == "region") kind = AttachmentType::Region;
  else if (type == "mesh") kind = AttachmentType::Mesh;
  else if (type == "boundingbox") kind = AttachmentType::BoundingBox;
  else if (type == "clipping") kind = AttachmentType::Clipping;
  else {
    Fail("%s: unknown attachment type \"%s\"", where, type);
    return nullptr;
  }
  Attachment* made = loader_->NewAttachment(kind, name, path);
  if (!made) {
    Fail("%s: %s", where, loader_->Error());
    return nullptr;
  }
  // Drops the one reference on every early return below. A plain delete would go around the count.
  std::unique_ptr<Attachment, void (*)(Attachment*)> a(made, [](Attachment* x) { x->Release(); });
  // The casts in each case rely on the loader returning the class that belongs to `kind`.
  switch (kind) {
    case AttachmentType::Region: {
      auto* r = static_cast<RegionAttachment*>(made);
      r->x = Number(o, "x", 0, where);
      r->y = Number(o, "y", 0, where);
      r->rotation = Number(o, "rotation", 0, where);
      r->scaleX = Number(o, "scaleX", 1, where);
      r->scaleY = Number(o, "scaleY", 1, where);
      r->width = Number(o, "width", 32, where);
      r->height = Number(o, "height", 32, where);
      ColorOf(o, "color", &r->color, true, where);
      // The loader's SetRegion worked out the corners from the default size and placing, so they
      // are made again now that the fields are read.
      r->UpdateOffset();
      break;
    }
    case AttachmentType::Mesh: {
      auto* m = static_cast<MeshAttachment*>(made);
      m->regionUVs = Floats(o, "uvs", where);
      if (!ok) return nullptr;
      if (m->regionUVs.size() % 2 || m->regionUVs.size() < 6) {
        Fail("%s: a mesh needs at least three vertices of two texture coordinates", where);
        return nullptr;
      }
      // The texture coordinates set the number of vertices, so both lists describe the same ones.
      const int32_t count = int32_t(m->regionUVs.size() / 2);
      if (!ReadVertices(o, m, count, where)) return nullptr;
      const std::vector<float> tri = Floats(o, "triangles", where);
      if (!ok) return nullptr;
      if (tri.size() % 3) {
        Fail("%s: the triangle list is not whole triangles", where);
        return nullptr;
      }
      for (float t : tri) {
        // ReadVertices has already held `count` to 65535, so an index that passes this test fits
        // the uint16_t below. That is why the triangles are read after the vertices.
        if (t != std::floor(t) || t < 0 || t >= float(count)) {
          Fail("%s: a triangle names a vertex that does not exist", where);
          return nullptr;
        }
        m->triangles.push_back(uint16_t(t));
      }
      ColorOf(o, "color", &m->color, true, where);
      // The loader's SetRegion ran while `regionUVs` was still empty, so `uvs` gets its contents
      // here.
      m->UpdateUVs();
      break;
    }
    case AttachmentType::BoundingBox:
    case AttachmentType::Clipping: {
      auto* v = static_cast<VertexAttachment*>(made);
      // A bad "vertexCount" arrives as 0 with `ok` already cleared, and ReadVertices returns false
      // on that.
      if (!ReadVertices(o, v, Int(o, "vertexCount", 0, where), where)) return nullptr;
      if (kind == AttachmentType::Clipping) {
        const std::string end = Text(o, "end", where);
        // Set aside with its `where`, so a message about the end slot can still name this
        // attachment. Without "end", endSlot stays -1.
        if (!end.empty()) clips_.push_back({static_cast<ClippingAttachment*>(made), end, where});
      }
      break;
    }
  }
  (void)slot;
  // Number and ColorOf do not end the switch when they fail; this is where their failures are
  // caught, and the guard then releases the attachment.
  return ok ? a.release() : nullptr;
}

void Reader::Skins(json_object* root) {
  json_object* list = Array(root, "skins", "the skeleton");
  const size_t n = list ? json_object_array_length(list) : 0;
  for (size_t i = 0; i < n && ok; ++i) {
    json_object* o = json_object_array_get_idx(list, i);
    std::string where = "skin " + std::to_string(i);
    if (!json_object_is_type(o, json_type_object)) {
      Fail("%s must be an object", where);
      return;
    }
    const std::string name = Text(o, "name", where, true);
    if (!ok) return;
    if (!skinNames.emplace(name, int32_t(i)).second) {
      Fail("skin \"%s\" is listed twice", name);
      return;
    }
    auto* skin = new Skin(name);
    if (!skin) {
      Fail("%s: out of memory", where);
      return;
    }
    // Handed to `data` at once, so the skin and whatever it already lists are freed with it if a
    // later item fails.
    data->skins.push_back(skin);
    // A second pointer to a skin that `skins` owns.
    if (name == "default") data->defaultSkin = skin;
    where = "skin " + name;
    json_object* slots = Object(o, "attachments", where);
    // Also taken when "attachments" has the wrong type; the loop's test of `ok` then ends the
    // read.
    if (!slots) continue;
    json_object_object_foreach(slots, slotName, perSlot) {
      if (!ok) return;
      const int32_t slot = Find(slotNames, slotName);
      if (slot < 0) {
        Fail("%s: slot \"%s\" does not exist", where, slotName);
        return;
      }
      if (!json_object_is_type(perSlot, json_type_object)) {
        Fail("%s: the attachments of slot \"%s\" must be an object", where, slotName);
        return;
      }
      // json-c keeps one value per key and slot names are unique, so each slot and name comes once
      // per skin. AppendAttachment relies on that, as it does not look for an earlier entry.
      json_object_object_foreach(perSlot, attachmentName, value) {
        Attachment* a = ReadAttachment(value, slot, attachmentName, where + ", attachment " + attachmentName);
        if (!a) return;
        skin->AppendAttachment(slot, attachmentName, a);  // the skin takes the reference
      }
    }
  }
  // Each clip here is listed in a skin by now, so the pointers are good.
  for (const PendingClip& c : clips_) {
    if (!ok) return;
    c.clip->endSlot = Find(slotNames, c.end);
    if (c.clip->endSlot < 0) Fail("%s: end slot \"%s\" does not exist", c.where, c.end);
  }
}

void Reader::Events(json_object* root) {
  json_object* events = Object(root, "events", "the skeleton");
  if (!events) return;
  json_object_object_foreach(events, name, o) {
    if (!ok) return;
    const std::string where = std::string("event ") + name;
    if (!json_object_is_type(o, json_type_object)) {
      Fail("%s must be an object", where);
      return;
    }
    // The index is the position the event takes at the push_back below, so nothing may be added to
    // `events` in between.
    if (!eventNames.emplace(name, int32_t(data->events.size())).second) continue;
    EventData e;
    e.name = name;
    e.intValue = Int(o, "int", 0, where);
    e.floatValue = Number(o, "float", 0, where);
    e.stringValue = Text(o, "string", where);
    data->events.push_back(std::move(e));
  }
}

// Without a "curve" the key stays Linear, the default. Otherwise it is either a word or four
// numbers, cx1, cy1, cx2, cy2.
void Reader::ReadCurve(json_object* key, Curve* c, const std::string& where) {
  json_object* v = Member(key, "curve");
  if (!v) return;
  if (json_object_is_type(v, json_type_string)) {
    const char* s = json_object_get_string(v);
    if (strcmp(s, "stepped") == 0) c->kind = Curve::Stepped;
    else if (strcmp(s, "linear") == 0) c->kind = Curve::Linear;
    else Fail("%s: unknown curve \"%s\"", where, s);
    return;
  }
  const std::vector<float> p = Floats(key, "curve", where);
  if (!ok) return;
  if (p.size() != 4) {
    Fail("%s: a curve needs four numbers", where);
    return;
  }
  c->kind = Curve::Bezier;
  // The control points' x stay within the key's time, so the curve never turns back.
  c->cx1 = p[0] < 0 ? 0 : (p[0] > 1 ? 1 : p[0]);
  // The y values are not limited: a cy2 of 1.5 lets the value run past the next key and come back.
  c->cy1 = p[1];
  c->cx2 = p[2] < 0 ? 0 : (p[2] > 1 ? 1 : p[2]);
  c->cy2 = p[3];
}

// Fills the timeline's lists in step: each key adds one time, one curve and as many values as
// Timeline::Stride gives for the type. ValueAt finds a key's values by that stride, so a key must
// not add more or fewer.
void Reader::ReadKeys(json_object* list, Timeline* t, const std::string& where) {
  if (!json_object_is_type(list, json_type_array)) {
    Fail("%s must be a list of keys", where);
    return;
  }
  const size_t n = json_object_array_length(list);
  // An empty list is refused because ValueAt reads the first key without a check. The upper limit
  // is 65535 * 16 = 1048560 keys.
  if (n == 0 || n > size_t(kMaxItems) * 16) {
    Fail("%s: the key count is out of range", where);
    return;
  }
  for (size_t i = 0; i < n && ok; ++i) {
    json_object* k = json_object_array_get_idx(list, i);
    const std::string w = where + ", key " + std::to_string(i);
    if (!json_object_is_type(k, json_type_object)) {
      Fail("%s must be an object", w);
      return;
    }
    const float time = Number(k, "time", 0, w);
    // Timeline::KeyAt searches by halving and needs ascending times. Equal times are accepted: 0,
    // 0.5, 0.5, 1 passes, while 0.5 followed by 0.2 is refused. A key without "time" counts as 0.
    if (time < 0 || (!t->times.empty() && time < t->times.back())) {
      Fail("%s: keys must come in time order from 0", w);
      return;
    }
    t->times.push_back(time);
    Curve c;
    switch (t->type) {
      case TimelineType::Rotate: t->values.push_back(Number(k, "angle", 0, w)); break;
      case TimelineType::Translate:
      case TimelineType::Shear:
        t->values.push_back(Number(k, "x", 0, w));
        t->values.push_back(Number(k, "y", 0, w));
        break;
      // A missing scale means 1, while a missing angle, offset or shear means 0.
      case TimelineType::Scale:
        t->values.push_back(Number(k, "x", 1, w));
        t->values.push_back(Number(k, "y", 1, w));
        break;
      case TimelineType::Color: {
        Color col;
        // Unlike the numbers above, a colour has no default. ColorOf would accept its absence
        // silently, so that is caught here.
        if (!Member(k, "color")) Fail("%s: \"%s\" is missing", w, "color");
        ColorOf(k, "color", &col, true, w);
        t->values.insert(t->values.end(), {col.r, col.g, col.b, col.a});
        break;
      }
      case TimelineType::Attachment: {
        json_object* name = Member(k, "name");
        // A missing or null name is a valid key that shows no attachment. `present` marks it,
        // since the empty string in `names` does not say so by itself.
        const bool present = name && !json_object_is_type(name, json_type_null);
        t->present.push_back(present);
        t->names.push_back(present ? Text(k, "name", w) : std::string());
        break;
      }
      // Only the time and curve are taken here; Animation adds the event itself.
      case TimelineType::Event: break;
    }
    ReadCurve(k, &c, w);
    // The last key's curve is stored too, which keeps `curves` as long as `times`, although
    // ValueAt stops before using it.
    t->curves.push_back(c);
  }
}

void Reader::Animation(const std::string& name, json_object* o) {
  const std::string where = "animation " + name;
  if (!json_object_is_type(o, json_type_object)) {
    Fail("%s must be an object", where);
    return;
  }
  // Qualified because inside Reader the plain name Animation means this method.
  skel::Animation anim;
  anim.name = name;
  if (json_object* bones = Object(o, "bones", where)) {
    json_object_object_foreach(bones, boneName, timelines) {
      if (!ok) return;
      const int32_t bone = Find(boneNames, boneName);
      if (bone < 0) {
        Fail("%s: bone \"%s\" does not exist", where, boneName);
        return;
      }
      if (!json_object_is_type(timelines, json_type_object)) {
        Fail("%s: the timelines of bone \"%s\" must be an object", where, boneName);
        return;
      }
      json_object_object_foreach(timelines, kind, keys) {
        Timeline t;
        if (strcmp(kind, "rotate") == 0) t.type = TimelineType::Rotate;
        else if (strcmp(kind, "translate") == 0) t.type = TimelineType::Translate;
        else if (strcmp(kind, "scale") == 0) t.type = TimelineType::Scale;
        else if (strcmp(kind, "shear") == 0) t.type = TimelineType::Shear;
        else {
          Fail("%s: unknown bone timeline \"%s\"", where, kind);
          return;
        }
        // Set after the kind is known, as the index means a bone here and a slot in the part
        // below.
        t.target = bone;
        ReadKeys(keys, &t, where + ", bone " + boneName + " " + kind);
        if (!ok) return;
        anim.timelines.push_back(std::move(t));
      }
    }
  }
  if (json_object* slots = Object(o, "slots", where)) {
    json_object_object_foreach(slots, slotName, timelines) {
      if (!ok) return;
      const int32_t slot = Find(slotNames, slotName);
      if (slot < 0) {
        Fail("%s: slot \"%s\" does not exist", where, slotName);
        return;
      }
      if (!json_object_is_type(timelines, json_type_object)) {
        Fail("%s: the timelines of slot \"%s\" must be an object", where, slotName);
        return;
      }
      json_object_object_foreach(timelines, kind, keys) {
        Timeline t;
        // Slots take these two kinds and bones the four above; a kind under the wrong heading is
        // reported as unknown.
        if (strcmp(kind, "attachment") == 0) t.type = TimelineType::Attachment;
        else if (strcmp(kind, "color") == 0) t.type = TimelineType::Color;
        else {
          Fail("%s: unknown slot timeline \"%s\"", where, kind);
          return;
        }
        t.target = slot;
        ReadKeys(keys, &t, where + ", slot " + slotName + " " + kind);
        if (!ok) return;
        anim.timelines.push_back(std::move(t));
      }
    }
  }
  if (json_object* events = Array(o, "events", where)) {
    Timeline t;
    t.type = TimelineType::Event;
    // Runs first, so that the loop below can count on each key being an object and on times[i]
    // belonging to key i.
    ReadKeys(events, &t, where + ", events");
    for (size_t i = 0; ok && i < json_object_array_length(events); ++i) {
      json_object* k = json_object_array_get_idx(events, i);
      const std::string w = where + ", event key " + std::to_string(i);
      const std::string eventName = Text(k, "name", w, true);
      if (!ok) return;
      Event e;
      e.data = Find(eventNames, eventName);
      if (e.data < 0) {
        Fail("%s: event \"%s\" does not exist", w, eventName);
        return;
      }
      // The event's own numbers serve as defaults: a key without "int" takes its intValue. The
      // reference holds because `events` does not grow here.
      const EventData& d = data->events[size_t(e.data)];
      e.time = t.times[i];
      e.intValue = Int(k, "int", d.intValue, w);
      e.floatValue = Number(k, "float", d.floatValue, w);
      // Tells a key with its own string from one without. The event's default string is not copied
      // into the key.
      e.hasString = Member(k, "string") != nullptr;
      e.stringValue = Text(k, "string", w);
      t.events.push_back(std::move(e));
    }
    if (!ok) return;
    anim.timelines.push_back(std::move(t));
  }
  // Times ascend within a timeline, so its last one is its end. Timelines ending at 0.8 and 1.25
  // give a duration of 1.25, and an animation without any stays at 0.
  for (const Timeline& t : anim.timelines)
    if (!t.times.empty() && t.times.back() > anim.duration) anim.duration = t.times.back();
  data->animations.push_back(std::move(anim));
}

void Reader::Animations(json_object* root) {
  json_object* animations = Object(root, "animations", "the skeleton");
  if (!animations) return;
  json_object_object_foreach(animations, name, o) {
    if (!ok) return;
    Animation(name, o);
  }
}

}  // namespace

Attachment* AtlasAttachmentLoader::NewAttachment(AttachmentType type, const std::string& name,
                                                 const std::string& path) {
  // The message belongs to the latest call alone.
  error_.clear();
  const AtlasRegion* region = nullptr;
  // Shapes without an image need no region, so they can be made even when there is no atlas.
  if (type == AttachmentType::Region || type == AttachmentType::Mesh) {
    region = atlas_ ? atlas_->FindRegion(path) : nullptr;
    if (!region) {
      error_ = "region \"" + path + "\" is not in the atlas";
      return nullptr;
    }
  }
  Attachment* made = nullptr;
  switch (type) {
    case AttachmentType::Region: {
      auto* r = new RegionAttachment(name);
      if (r) {
        r->path = path;
        // The attachment keeps a bare pointer to the region, so the atlas must outlive it.
        r->SetRegion(region);
      }
      made = r;
      break;
    }
    case AttachmentType::Mesh: {
      auto* m = new MeshAttachment(name);
      if (m) {
        m->path = path;
        m->SetRegion(region);
      }
      made = m;
      break;
    }
    case AttachmentType::BoundingBox: made = new BoundingBoxAttachment(name); break;
    case AttachmentType::Clipping: made = new ClippingAttachment(name); break;
  }
  if (!made) error_ = "out of memory";
  return made;
}

// Returns a new skeleton that the caller must delete, or null with the reason in `error_`.
SkeletonData* SkeletonJson::ReadSkeletonData(const char* text, int32_t length) {
  error_.clear();
  if (!text || length <= 0 || length > kMaxText) {
    error_ = "the skeleton text is empty or too long";
    return nullptr;
  }
  // json-c's tree of the text and the skeleton made of it live outside the memory manager: the
  // tree at most (by json-c's sizes) and as much again for the skeleton are charged to the
  // allocation meter before either is made.
  if (!MemoryManager_ChargeMeter(2 * Json_TreeBytesAtMost(text, size_t(length)))) {
    error_ = "out of memory";
    return nullptr;
  }
  const JsonCText readable(text, size_t(length));
  json_tokener* tok = readable.Text() ? json_tokener_new_ex(kMaxDepth) : nullptr;
  if (!tok) {
    error_ = "out of memory";
    return nullptr;
  }
  json_object* root = json_tokener_parse_ex(tok, readable.Text(), int(readable.Length()));
  // The error and the end position are taken before json_tokener_free, as they live in the
  // tokener.
  const json_tokener_error parseError = json_tokener_get_error(tok);
  const size_t used = json_tokener_get_parse_end(tok);  // in the readable text
  json_tokener_free(tok);
  // Whatever follows the object must be blank (the text may end in NUL padding).
  bool trailing = false;
  for (size_t i = used; root && i < readable.Length(); ++i) {
    const char c = readable.Text()[i];
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != 0) trailing = true;
  }
  // A text that breaks off midway gives no root and an error; a text such as [1, 2] parses well
  // but is refused for its type.
  if (!root || parseError != json_tokener_success || trailing || !json_object_is_type(root, json_type_object)) {
    error_ = std::string("the skeleton text is not a JSON object") +
             (parseError != json_tokener_success ? std::string(": ") + json_tokener_error_desc(parseError) : "");
    // json_object_put accepts null, so this also serves when nothing was parsed.
    json_object_put(root);
    return nullptr;
  }
  auto* data = new SkeletonData();
  if (!data) {
    json_object_put(root);
    error_ = "out of memory";
    return nullptr;
  }
  Reader r(data, &loader_);
  // The order matters, since each part looks up names gathered by earlier ones: slots need bones,
  // skins need slots and, for weighted vertices, bones, and animations need bones, slots and
  // events.
  r.Bones(root);
  if (r.ok) r.Slots(root);
  if (r.ok) r.Skins(root);
  if (r.ok) r.Events(root);
  if (r.ok) r.Animations(root);
  // The tree can go now: the reader has copied its texts and numbers, and nothing in `data` points
  // into it.
  json_object_put(root);
  if (!r.ok) {
    error_ = r.error;
    // Frees the half-built skeleton together with its skins and the attachments they hold.
    delete data;
    return nullptr;
  }
  return data;
}

}  // namespace skel
