// The skeletal-animation kit's shared data: what a skeleton text describes, read once per skeleton
// sprite and shared read-only by every pose made from it.
//
// Coordinates are the artwork's own: x right, y up, angles in degrees counter-clockwise; the pose
// turns them into room coordinates (skel_pose.h). Every index held here has been checked by the
// reader (skel_json.h): a bone's parent comes before it, a slot's bone exists, an attachment's
// bones and triangle corners lie in range, a timeline's target exists.
//
// Attachments are counted references: a skin keeps one on each attachment it lists, so a skin
// put together from others (skeleton_skin_create) keeps them alive on its own.
//
// Not thread-safe; built on one thread and then only read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"

namespace skel {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  // Each channel held to 0..1 (NaN becomes 0).
  void Clamp();
  void Set(float red, float green, float blue, float alpha) {
    r = red, g = green, b = blue, a = alpha;
    Clamp();
  }
};

// How a bone takes on its parent's transform.
enum class Inherit : int32_t {
  Normal = 0,
  OnlyTranslation = 1,
  NoRotationOrReflection = 2,
  NoScale = 3,
  NoScaleOrReflection = 4
};
enum class BlendMode : int32_t { Normal = 0, Additive = 1, Multiply = 2, Screen = 3 };

struct BoneData {
  int32_t index = 0;
  std::string name;
  int32_t parent = -1;  // a lower index, or -1 for a root
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;
};

struct SlotData {
  int32_t index = 0;
  std::string name;
  int32_t bone = 0;
  std::string attachment;  // the setup attachment's name; empty: none
  Color color;
  bool hasDark = false;
  Color dark{0, 0, 0, 1};
  BlendMode blend = BlendMode::Normal;
};

// ---- attachments ----
enum class AttachmentType : int32_t { Region = 0, BoundingBox = 1, Mesh = 2, Clipping = 3 };

struct AtlasRegion;
class Slot;

class Attachment {
 public:
  SW_ENGINE_ALLOC
  Attachment(AttachmentType t, std::string n) : type(t), name(std::move(n)) {}
  virtual ~Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  const AttachmentType type;
  const std::string name;
  std::string path;  // the atlas region's name (the attachment's name unless given)

  void Retain() { ++refs; }
  // Deletes the attachment when the last reference goes.
  void Release() {
    if (--refs <= 0) delete this;
  }

 private:
  int32_t refs = 1;
};

// A textured quad about its bone: its own offset, turn and scale over the region's size.
class RegionAttachment final : public Attachment {
 public:
  explicit RegionAttachment(std::string n) : Attachment(AttachmentType::Region, std::move(n)) {}
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
  Color color;
  const AtlasRegion* region = nullptr;  // null: no image
  // Corners in bone space and their texture coordinates, bottom-left, top-left, top-right,
  // bottom-right (counter-clockwise on a y-down screen once posed).
  float offset[8] = {};
  float uvs[8] = {};
  // Recomputes `offset` from the fields above and the region's size and trim, and `uvs` from
  // the region.
  void UpdateOffset();
  void SetRegion(const AtlasRegion* r);
  // The four posed corners (8 floats) of the attachment on its slot's bone.
  void ComputeWorldVertices(const Slot& slot, float* out) const;
};

// Geometry over one bone, or weighted over several: `bones` empty means `vertices` holds x, y per
// vertex in the slot bone's space; otherwise, per vertex, bones[k] = n followed by n bone
// indices, and `vertices` holds n (x, y, weight) triples for it.
class VertexAttachment : public Attachment {
 public:
  VertexAttachment(AttachmentType t, std::string n) : Attachment(t, std::move(n)) {}
  std::vector<int32_t> bones;
  std::vector<float> vertices;
  int32_t worldVerticesLength = 0;  // 2 per vertex
  // The posed vertices (worldVerticesLength floats) on the slot's skeleton.
  void ComputeWorldVertices(const Slot& slot, float* out) const;
};

class MeshAttachment final : public VertexAttachment {
 public:
  explicit MeshAttachment(std::string n) : VertexAttachment(AttachmentType::Mesh, std::move(n)) {}
  std::vector<float> regionUVs;  // 0..1 over the region, 2 per vertex
  std::vector<float> uvs;        // on the page, made by UpdateUVs
  std::vector<uint16_t> triangles;
  Color color;
  const AtlasRegion* region = nullptr;
  void SetRegion(const AtlasRegion* r);
  void UpdateUVs();
};

// A polygon for hit tests, posed with its bones.
class BoundingBoxAttachment final : public VertexAttachment {
 public:
  explicit BoundingBoxAttachment(std::string n) : VertexAttachment(AttachmentType::BoundingBox, std::move(n)) {}
};

// A polygon that clips the slots drawn after its own, up to and including the end slot.
class ClippingAttachment final : public VertexAttachment {
 public:
  explicit ClippingAttachment(std::string n) : VertexAttachment(AttachmentType::Clipping, std::move(n)) {}
  int32_t endSlot = -1;  // -1: clips to the last slot
};

// ---- skins ----
class Skin {
 public:
  SW_ENGINE_ALLOC
  explicit Skin(std::string n) : name(std::move(n)) {}
  ~Skin();
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;
  struct Entry {
    int32_t slot;
    std::string name;
    Attachment* attachment;  // one reference held
  };
  const std::string name;
  // Takes one reference; an entry of the same slot and name is replaced.
  void SetAttachment(int32_t slot, const std::string& name, Attachment* attachment);
  Attachment* GetAttachment(int32_t slot, const std::string& name) const;
  // Takes the caller's reference; the caller knows no entry of that slot and name exists.
  void AppendAttachment(int32_t slot, const std::string& name, Attachment* attachment) {
    entries_.push_back(Entry{slot, name, attachment});
  }
  // Every entry of the other skin, as SetAttachment.
  void AddSkin(const Skin& other);
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// ---- events and animations ----
struct EventData {
  std::string name;
  int32_t intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct Event {
  int32_t data = 0;  // index into the skeleton's events
  float time = 0;
  int32_t intValue = 0;
  float floatValue = 0;
  bool hasString = false;
  std::string stringValue;
};

// How a value moves from one key to the next.
struct Curve {
  enum Kind : int32_t { Linear = 0, Stepped = 1, Bezier = 2 } kind = Linear;
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;  // control points of the unit square
  // The fraction of the way from one key's value to the next at the fraction `t` of the time.
  float Apply(float t) const;
};

enum class TimelineType : int32_t { Rotate, Translate, Scale, Shear, Attachment, Color, Event };

// Keys of one property of one bone or slot, times ascending. Values per key: rotate 1 (angle),
// translate, scale and shear 2 (x, y), color 4 (r, g, b, a); attachment keys hold names (with
// `present` false for "none"); event keys hold events.
struct Timeline {
  TimelineType type = TimelineType::Rotate;
  int32_t target = -1;  // bone or slot index; -1 for events
  std::vector<float> times;
  std::vector<float> values;
  std::vector<Curve> curves;  // the curve from key i to key i + 1
  std::vector<std::string> names;
  std::vector<bool> present;
  std::vector<Event> events;
  int32_t Stride() const;
  // The index of the last key at or before `time`, or -1 before the first.
  int32_t KeyAt(float time) const;
  // The value of component `c` at `time` (the curve applied between keys); the first key's value
  // before it.
  float ValueAt(float time, int32_t c) const;
};

struct Animation {
  std::string name;
  float duration = 0;  // seconds, the last key's time
  std::vector<Timeline> timelines;
};

class SkeletonData {
 public:
  SW_ENGINE_ALLOC
  SkeletonData() = default;
  ~SkeletonData();
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin*> skins;     // owned
  Skin* defaultSkin = nullptr;  // the skin named "default", among `skins`
  std::vector<EventData> events;
  std::vector<Animation> animations;

  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  int32_t FindEvent(const std::string& name) const;
  Skin* FindSkin(const std::string& name) const;
  const Animation* FindAnimation(const std::string& name) const;
};

}  // namespace skel
