// The skeletal-animation kit's pose: one skeleton's bones, slots, skin and draw order over shared
// data (skel_data.h).
//
// World transform. A bone's local transform is its position, rotation, scale and shear; its world
// transform is the 2x2 matrix (a b; c d) and position (worldX, worldY) in room coordinates. The
// skeleton's own position and scale place the roots; with y-down (always, here) the artwork's y
// axis is turned to point down the screen, so a rotation counter-clockwise in the artwork shows
// counter-clockwise on screen. Children take on their parent's transform by their Inherit mode.
// The skeleton is never rotated here: callers turn posed vertices themselves.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/sprites/skeleton/skel_data.h"

namespace skel {

class Skeleton;

class Bone {
 public:
  const BoneData* data = nullptr;
  Bone* parent = nullptr;
  Skeleton* skeleton = nullptr;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  float appliedRotation = 0;  // the rotation the last world transform used
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

  void SetToSetupPose();
  void UpdateWorldTransform();
  // The world angles of the bone's x and y axes in degrees, counter-clockwise on screen, and the
  // axes' lengths.
  float WorldRotationX() const;
  float WorldRotationY() const;
  float WorldScaleX() const;
  float WorldScaleY() const;
  // Room coordinates into this bone's space (a singular transform gives 0, 0).
  void WorldToLocal(float wx, float wy, float* lx, float* ly) const;

  // All skeletons of the program: the artwork's y axis points down the screen.
  static void SetYDown(bool down);
  static bool YDown();
};

class Slot {
 public:
  const SlotData* data = nullptr;
  Bone* bone = nullptr;
  Skeleton* skeleton = nullptr;
  Color color;
  bool hasDark = false;
  Color dark{0, 0, 0, 1};
  Attachment* attachment = nullptr;  // not owned (a skin's or the host's)
  void SetToSetupPose();
};

class Skeleton {
 public:
  SW_ENGINE_ALLOC
  explicit Skeleton(const SkeletonData* data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData* data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<Slot*> drawOrder;
  Skin* skin = nullptr;  // not owned
  Color color;
  float x = 0, y = 0, scaleX = 1, scaleY = 1;

  void UpdateWorldTransform();
  void SetToSetupPose();
  void SetBonesToSetupPose();
  // Colours and setup attachments (looked up in the skin, then the default skin), and the
  // data's draw order.
  void SetSlotsToSetupPose();
  // With no skin before, each slot shows the new skin's attachment of its setup name when it has
  // one; otherwise the slots are left for the caller to reset.
  void SetSkin(Skin* newSkin);
  // False when the data has no skin of that name (nothing changes).
  bool SetSkinByName(const std::string& name);
  Bone* FindBone(const std::string& name);
  Slot* FindSlot(const std::string& name);
  // The slot's attachment of that name: the skin's, else the default skin's; null when neither.
  Attachment* GetAttachment(int32_t slot, const std::string& name) const;
};

}  // namespace skel
