// The kit's pose: bones' world transforms by their inherit modes, slots' setup state, skins.
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skeleton_math.h"

#include <cmath>

namespace skel {

namespace {
// One flag for every skeleton in the process. It is read when transforms are computed and again
// when angles are read back, so after a change the matrices stay in the old sense until the next
// UpdateWorldTransform.
bool g_yDown = true;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }
}  // namespace

void Bone::SetYDown(bool down) { g_yDown = down; }
bool Bone::YDown() { return g_yDown; }

void Bone::SetToSetupPose() {
  x = data->x;
  y = data->y;
  rotation = data->rotation;
  scaleX = data->scaleX;
  scaleY = data->scaleY;
  shearX = data->shearX;
  shearY = data->shearY;
}

// Reads the parent's world matrix as it stands, so the parent must be updated first. (a, c)
// becomes the bone's x axis in the world and (b, d) its y axis.
void Bone::UpdateWorldTransform() {
  appliedRotation = rotation;
  // The y axis gets its own angle, 90 degrees on from the x axis, so unequal shears skew the bone:
  // rotation 30 with shearY 10 puts the axes at 30 and 130 degrees.
  const float rx = (rotation + shearX) * kDegRad, ry = (rotation + 90 + shearY) * kDegRad;
  const float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
  const float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
  const float sx = skeleton->scaleX, sy = skeleton->scaleY * (g_yDown ? -1.0f : 1.0f);
  if (!parent) {
    a = la * sx, b = lb * sx, c = lc * sy, d = ld * sy;
    worldX = x * sx + skeleton->x;
    worldY = y * sy + skeleton->y;
    return;
  }
  const Bone& p = *parent;
  // The position goes through the parent's full matrix in every mode; the inherit mode only
  // changes the axes below.
  worldX = p.a * x + p.b * y + p.worldX;
  worldY = p.c * x + p.d * y + p.worldY;
  // The parent's transform without the skeleton's own scale: what the modes keep or drop of it.
  float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
  Inherit mode = data->inherit;
  if (mode != Inherit::Normal && mode != Inherit::OnlyTranslation) {
    // A zero skeleton scale cannot be divided out. Normal needs no division, because the parent's
    // matrix already carries that scale.
    if (sx == 0 || sy == 0) mode = Inherit::Normal;
    else pa /= sx, pb /= sx, pc /= sy, pd /= sy;
  }
  switch (mode) {
    case Inherit::Normal:
      a = pa * la + pb * lc, b = pa * lb + pb * ld;
      c = pc * la + pd * lc, d = pc * lb + pd * ld;
      return;
    case Inherit::OnlyTranslation: a = la * sx, b = lb * sx, c = lc * sy, d = ld * sy; return;
    case Inherit::NoRotationOrReflection: {
      // The parent's scale along its own axes, none of its turn.
      const float kx = Length(pa, pc), ky = Length(pb, pd);
      // kx and ky are lengths, so a parent's negative scale loses its sign: scaleX -2 still gives
      // kx = 2.
      a = kx * la * sx, b = kx * lb * sx, c = ky * lc * sy, d = ky * ld * sy;
      return;
    }
    case Inherit::NoScale:
    case Inherit::NoScaleOrReflection: {
      // The parent's turn (and, unless dropped, its reflection) with unit axes.
      const float kx = Length(pa, pc), ky = Length(pb, pd);
      // A parent axis collapsed to zero length has no direction, so the unturned unit axis stands
      // in and the division is avoided.
      float na = kx > 0 ? pa / kx : 1, nc = kx > 0 ? pc / kx : 0;
      float nb = ky > 0 ? pb / ky : 0, nd = ky > 0 ? pd / ky : 1;
      // A negative determinant means the parent mirrors. An unturned parent with scaleY -1 gives
      // axes (1, 0) and (0, -1); flipping the second restores (0, 1).
      if (mode == Inherit::NoScaleOrReflection && na * nd - nb * nc < 0) nb = -nb, nd = -nd;
      a = (na * la + nb * lc) * sx, b = (na * lb + nb * ld) * sx;
      c = (nc * la + nd * lc) * sy, d = (nc * lb + nd * ld) * sy;
      return;
    }
  }
}

// With y down the matrix holds a negated c. Undoing that makes an unscaled root bone with rotation
// 30 read back as 30, not -30.
float Bone::WorldRotationX() const { return std::atan2(g_yDown ? -c : c, a) / kDegRad; }
float Bone::WorldRotationY() const { return std::atan2(g_yDown ? -d : d, b) / kDegRad; }
// A length is never negative, so mirroring does not show in either world scale.
float Bone::WorldScaleX() const { return Length(a, c); }
float Bone::WorldScaleY() const { return Length(b, d); }

// Inverts the 2x2 matrix after removing the translation. A bone flattened by a zero scale has no
// inverse and yields (0, 0).
void Bone::WorldToLocal(float wx, float wy, float* lx, float* ly) const {
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) {
    *lx = *ly = 0;
    return;
  }
  const float dx = wx - worldX, dy = wy - worldY;
  *lx = (dx * d - dy * b) / det;
  *ly = (dy * a - dx * c) / det;
}

void Slot::SetToSetupPose() {
  color = data->color;
  hasDark = data->hasDark;
  dark = data->dark;
  // The name is resolved through the skeleton's current skin, then the default one, so the result
  // depends on which skin is set at the time.
  attachment = data->attachment.empty() ? nullptr : skeleton->GetAttachment(data->index, data->attachment);
}

Skeleton::Skeleton(const SkeletonData* d) : data(d) {
  // Sized once before any address is taken: parent, bone and drawOrder pointers refer into these
  // vectors, and a later resize could leave them dangling.
  bones.resize(d->bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    Bone& b = bones[i];
    b.data = &d->bones[i];
    b.skeleton = this;
    b.parent = b.data->parent >= 0 ? &bones[size_t(b.data->parent)] : nullptr;
  }
  slots.resize(d->slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    s.data = &d->slots[i];
    s.skeleton = this;
    s.bone = &bones[size_t(s.data->bone)];
  }
  // Sets local values only; world transforms still need UpdateWorldTransform.
  SetToSetupPose();
}

void Skeleton::UpdateWorldTransform() {
  // Parents come before their children.
  for (Bone& b : bones) b.UpdateWorldTransform();
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone& b : bones) b.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  // Rebuilding the list also puts the slots back in the data's order.
  drawOrder.clear();
  for (Slot& s : slots) {
    drawOrder.push_back(&s);
    s.SetToSetupPose();
  }
}

void Skeleton::SetSkin(Skin* newSkin) {
  // Only a change from no skin swaps attachments in here. Replacing one skin with another, or
  // passing null, leaves the slots showing what they had until they are set again.
  if (newSkin && !skin)
    for (Slot& s : slots)
      if (!s.data->attachment.empty())
        if (Attachment* a = newSkin->GetAttachment(s.data->index, s.data->attachment)) s.attachment = a;
  skin = newSkin;
}

bool Skeleton::SetSkinByName(const std::string& name) {
  Skin* s = data->FindSkin(name);
  if (!s) return false;
  SetSkin(s);
  return true;
}

Bone* Skeleton::FindBone(const std::string& name) {
  const int32_t i = data->FindBone(name);
  return i >= 0 ? &bones[size_t(i)] : nullptr;
}

Slot* Skeleton::FindSlot(const std::string& name) {
  const int32_t i = data->FindSlot(name);
  return i >= 0 ? &slots[size_t(i)] : nullptr;
}

Attachment* Skeleton::GetAttachment(int32_t slot, const std::string& name) const {
  // The current skin wins, and a name it lacks falls through to the default skin; null means
  // neither has it.
  if (skin)
    if (Attachment* a = skin->GetAttachment(slot, name)) return a;
  return data->defaultSkin ? data->defaultSkin->GetAttachment(slot, name) : nullptr;
}

}  // namespace skel
