// The skeletal-animation kit's skeleton reader: a JSON text into SkeletonData, its attachments'
// images found in an atlas.
//
// The text is one object; every member is optional unless said, unknown members are skipped.
// Numbers must be finite; colours are hex text "RRGGBBAA" ("RRGGBB" for dark colours).
//
//   "bones":  [ {"name" (required), "parent" (a bone listed before), "length", "x", "y",
//                "rotation", "scaleX", "scaleY", "shearX", "shearY",
//                "transform": "normal" | "onlyTranslation" | "noRotationOrReflection" |
//                             "noScale" | "noScaleOrReflection"} ]
//   "slots":  [ {"name" (required), "bone" (required), "attachment", "color", "dark",
//                "blend": "normal" | "additive" | "multiply" | "screen"} ]
//   "skins":  [ {"name" (required), "attachments": {slot name: {attachment name: {...}}}} ]
//             attachments by "type":
//               "region" (the default): "path", "x", "y", "rotation", "scaleX", "scaleY",
//                        "width", "height", "color"
//               "mesh": "path", "uvs" (0..1 over the region, 2 a vertex), "triangles" (corner
//                       indices, 3 a triangle), "vertices", "color"
//               "boundingbox": "vertexCount", "vertices" (corners in turn; inside lies to the
//                              left of each edge as the artwork shows it)
//               "clipping": "end" (a slot), "vertexCount", "vertices"
//             "vertices" hold x, y per vertex in the slot bone's space, or, weighted, per
//             vertex: n, then n groups of bone index, x, y, weight.
//   "events": {name: {"int", "float", "string"}}
//   "animations": {name: {
//       "bones": {bone: {"rotate": [{"time", "angle", "curve"}], "translate": [{"time", "x", "y",
//                 "curve"}], "scale": [...x, y...], "shear": [...x, y...]}},
//       "slots": {slot: {"attachment": [{"time", "name" (null: none)}],
//                        "color": [{"time", "color", "curve"}]}},
//       "events": [{"time", "name" (an event above), "int", "float", "string"}]}}
//   "curve" is "linear" (the default), "stepped", or [cx1, cy1, cx2, cy2], a curve through the
//   unit square from (0, 0) to (1, 1) with those control points.
//   Keys are relative to the setup pose: angles, positions and shears are added to the bone's
//   setup values, scales multiply them; colours are the slot's colour itself. Texture
//   coordinates of meshes run from the region's top-left corner.
//
// Keys of a timeline come in time order (equal times allowed). The skin named "default" is the
// default skin. Limits that keep a hostile text from asking for too much: at most 65535 bones,
// slots or vertices of one attachment, and the text at most 64 MiB.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/core/memory/memory.h"
#include "runtime/sprites/skeleton/skel_data.h"

namespace skel {

class Atlas;

// Makes attachments with their regions looked up in an atlas.
class AtlasAttachmentLoader {
 public:
  SW_ENGINE_ALLOC
  explicit AtlasAttachmentLoader(const Atlas* atlas) : atlas_(atlas) {}
  // Null with Error() set when the atlas has no region of that path (region and mesh).
  Attachment* NewAttachment(AttachmentType type, const std::string& name, const std::string& path);
  const std::string& Error() const { return error_; }

 private:
  const Atlas* atlas_;
  std::string error_;
};

class SkeletonJson {
 public:
  SW_ENGINE_ALLOC
  explicit SkeletonJson(const Atlas* atlas) : loader_(atlas) {}
  // The skeleton the text describes (the caller owns it), or null with Error() saying what was
  // wrong and where.
  SkeletonData* ReadSkeletonData(const char* text, int32_t length);
  const std::string& Error() const { return error_; }

 private:
  AtlasAttachmentLoader loader_;
  std::string error_;
};

}  // namespace skel
