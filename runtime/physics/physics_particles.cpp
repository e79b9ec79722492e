// The world's particle operations: single particles, deletion in a shape, flags, settings, the
// particle data written into binary buffers, drawing as sprite quads, and the particle groups
// with their slot table. Everything crosses between pixels and metres through the world's scale.
#include <algorithm>
#include <cmath>

#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/core/convert.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/physics/physics_takeback.h"
#include "runtime/physics/physics_world.h"
#include "runtime/sprites/sprite.h"

namespace {

// Red is the lowest byte of the script colour: 255 is pure red and 65280 pure green.
PhysicsParticleColour ParticleColourOf(int32_t colour, float alpha) {
  PhysicsParticleColour c;
  c.r = uint8_t(colour & 255);
  c.g = uint8_t((colour >> 8) & 255);
  c.b = uint8_t((colour >> 16) & 255);
  c.a = uint8_t(Real_TruncInt32(double(alpha * 255.0f)));  // the low 8 bits: alpha 1.5 gives 126, NaN 0
  return c;
}
// A category travels in the particle's pointer-sized user data. Negative values are sign-extended
// on the way in and cut to 32 bits on the way out, so -1 comes back as -1.
uintptr_t CategoryData(int32_t category) { return uintptr_t(intptr_t(category)); }
int32_t CategoryOf(uintptr_t data) { return int32_t(uint32_t(data)); }

// Whether the points span an area: fewer than three, or all on one line, make no polygon.
bool SpansArea(const b2Vec2* p, int32_t n) {
  // The cross product is twice the area of a triangle, and one triple above the threshold is
  // enough. (0,0), (1,0), (2,0) gives 0 and fails; with (0,1) as the third point it gives 1 and
  // passes. Callers need this test because b2PolygonShape::Set asserts on points without area.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j)
      for (int32_t k = j + 1; k < n; ++k)
        if (std::fabs(b2Cross(p[j] - p[i], p[k] - p[i])) > 4 * b2_linearSlop * b2_linearSlop) return true;
  return false;
}

// Which particles the draws take: water (flags 0) or a flag of the mask, of the category (0: any).
struct DrawFilter {
  const uint32_t* flags;
  const uintptr_t* data;
  uint32_t typeMask;
  int32_t category;
  bool operator()(int32_t i) const {
    // Particles with flags 0 pass any mask, so a mask of 0 draws those alone. Since category 0
    // means any, particles of category 0 cannot be selected by themselves.
    return (flags[i] == 0 || (flags[i] & typeMask)) && (category == 0 || CategoryOf(data[i]) == category);
  }
  // The draws reserve their vertices from this count and then fill them with the same test, so
  // flags and categories must not change between the two passes.
  int32_t Count(int32_t n) const {
    int32_t passing = 0;
    for (int32_t i = 0; i < n; ++i) passing += (*this)(i);
    return passing;
  }
};

// A frame's quad: offsets from the particle in pixels and texture coordinates.
struct FrameQuad {
  GPUTexture* texture;
  float left, top, right, bottom;
  float uLeft, vTop, uRight, vBottom;
};

// Works out where a frame lies around a particle and on its texture. A frame with a page entry
// uses the entry's rectangles; one with only a texture uses the whole of it. On false, q is left
// unwritten and the callers draw nothing.
bool QuadOfFrame(CSprite* sprite, int32_t subimage, float xScale, float yScale, FrameQuad* q) {
  if (!sprite || sprite->frameCount <= 0) return false;
  const SpriteFrame frame = sprite->GetFrameTPE(subimage);
  TexturePageEntry* e = frame.entry;
  TexturePage* page = e ? Texture_Acquire(e->page) : frame.texture >= 0 ? Texture_Acquire(frame.texture) : nullptr;
  if (!page) return false;
  float x = 0, y = 0, width = page->width, height = page->height, sx = 0, sy = 0, sw = page->width, sh = page->height;
  if (e) {
    // The correction is written into the page entry itself, so it outlasts this call.
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
    x = e->targetX, y = e->targetY, width = e->targetWidth, height = e->targetHeight;
    sx = e->sourceX, sy = e->sourceY, sw = e->sourceWidth, sh = e->sourceHeight;
  }
  q->texture = page->texture;
  // The origin is subtracted before scaling, which keeps the sprite's origin on the particle at
  // any scale. A 32 pixel wide frame with origin 16, target offset 0 and scale 2 spans -32 to 32.
  q->left = (x - float(sprite->xorigin)) * xScale;
  q->top = (y - float(sprite->yorigin)) * yScale;
  q->right = q->left + width * xScale;
  q->bottom = q->top + height * yScale;
  q->uLeft = sx * page->texelWidth;
  q->uRight = (sx + sw) * page->texelWidth;
  q->vTop = sy * page->texelHeight;
  q->vBottom = (sy + sh) * page->texelHeight;
  return true;
}

// Six vertices of two triangles, corners offset from (x, y) and turned when c, s say so.
void EmitQuad(Vertex24* v, const FrameQuad& q, float x, float y, uint32_t colour, bool turned, float c, float s) {
  // Corners run top left, top right, bottom right, bottom left; kOrder makes triangles 0-1-2 and
  // 2-3-0, which share the diagonal.
  const float dx[4] = {q.left, q.right, q.right, q.left}, dy[4] = {q.top, q.top, q.bottom, q.bottom};
  const float u[4] = {q.uLeft, q.uRight, q.uRight, q.uLeft}, w[4] = {q.vTop, q.vTop, q.vBottom, q.vBottom};
  static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
  for (int k = 0; k < 6; ++k) {
    const int i = kOrder[k];
    // With y growing downwards, a positive angle turns anticlockwise on screen: at a quarter turn
    // (c 0, s 1) the offset (1, 0) becomes (0, -1).
    const float px = turned ? x + dx[i] * c + dy[i] * s : x + dx[i];
    const float py = turned ? y - dx[i] * s + dy[i] * c : y + dy[i];
    v[k] = Vertex24{u[i], w[i], colour, px, py, g_GraphicsDepth};
  }
}

}  // namespace

// ---- particles ----

int32_t CPhysicsWorld::CreateParticle(uint32_t flags, float x, float y, float xSpeed, float ySpeed, int32_t colour,
                                      float alpha, int32_t category) {
  PhysicsParticleDef def;
  def.flags = flags;
  def.position.Set(x * scale, y * scale);
  def.velocity.Set(xSpeed * scale, ySpeed * scale);
  def.colour = ParticleColourOf(colour, alpha);
  def.userData = CategoryData(category);
  const int32_t index = particles.CreateParticle(def);
  // A negative index means no particle was made; it goes back to the caller and nothing is noted
  // for it.
  if (index >= 0) PhysicsTakeBack_NoteParticle(this, index);
  return index;
}

void CPhysicsWorld::DeleteParticle(int32_t index) { particles.DestroyParticle(index); }

void CPhysicsWorld::DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight) {
  b2PolygonShape box;
  // The sizes are half extents, and a negative one counts as its absolute value, since SetAsBox
  // would otherwise wind the corners the wrong way. At scale 0.1, halves of 20 and 10 make a box
  // of 4 by 2 metres centred on (x, y).
  box.SetAsBox(std::fabs(halfWidth * scale), std::fabs(halfHeight * scale));
  particles.DestroyParticlesInShape(box, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

void CPhysicsWorld::DeleteParticlesInCircle(float x, float y, float radius) {
  b2CircleShape circle;
  circle.m_radius = std::fabs(radius * scale);
  particles.DestroyParticlesInShape(circle, b2Transform(b2Vec2(x * scale, y * scale), b2Rot(0)));
}

void CPhysicsWorld::DeleteParticlesInPolygon(const float* points, int32_t pointCount) {
  // Points are x, y pairs; those past Box2D's corner limit are ignored.
  const int32_t n = std::min(pointCount, int32_t(b2_maxPolygonVertices));
  b2Vec2 p[b2_maxPolygonVertices];
  for (int32_t i = 0; i < n; ++i) p[i].Set(points[2 * i] * scale, points[2 * i + 1] * scale);
  // Points that enclose no area delete nothing.
  if (n < 3 || !SpansArea(p, n)) return;
  b2PolygonShape polygon;
  // Set builds the convex hull, so a dented outline also deletes the particles inside its dents.
  polygon.Set(p, n);
  b2Transform identity;
  // The corners are already world positions in metres, so the shape needs no further placing.
  identity.SetIdentity();
  particles.DestroyParticlesInShape(polygon, identity);
}

void CPhysicsWorld::SetParticleFlags(int32_t index, uint32_t flags) {
  if (index < 0 || index >= particles.GetParticleCount()) return;
  // The flags are replaced, not merged: a caller who wants to keep old bits must pass them again.
  particles.GetFlagsBuffer()[index] = flags;
}

// Category 0 reaches every particle, as in the draws.
void CPhysicsWorld::SetParticleFlagsByCategory(int32_t category, uint32_t flags) {
  const uintptr_t* data = particles.GetUserDataBuffer();
  uint32_t* f = particles.GetFlagsBuffer();
  for (int32_t i = 0; i < particles.GetParticleCount(); ++i)
    if (category == 0 || CategoryOf(data[i]) == category) f[i] = flags;
}

void CPhysicsWorld::WriteParticleData(IBuffer* buffer, uint32_t mask, int32_t first, int32_t end) {
  const int32_t count = particles.GetParticleCount();
  // The range is half open and must lie wholly inside the particles, or nothing is written. With
  // 10 particles, 8 to 10 writes the last two, while 8 to 11 is refused rather than shortened.
  if (!buffer || first < 0 || first >= count || end < first || end > count) return;
  const int32_t start = buffer->Position();
  const uint32_t* flags = particles.GetFlagsBuffer();
  const b2Vec2* position = particles.GetPositionBuffer();
  const b2Vec2* velocity = particles.GetVelocityBuffer();
  const PhysicsParticleColour* colour = particles.GetColourBuffer();
  const uintptr_t* data = particles.GetUserDataBuffer();
  auto real = [&](float v) { buffer->Write(eBuffer_F32, BufferValue::FromReal(eBuffer_F32, double(v))); };
  for (int32_t i = first; i < end; ++i) {
    // Each particle is one record whose fields keep this order, and unselected fields leave no
    // gap. Flags take 4 bytes, position 8, velocity 8, colour 4 and category 4, so mask 31 gives
    // 28 bytes per particle and mask 3 gives 12.
    if (mask & 1) buffer->Write(eBuffer_U32, BufferValue::FromInteger(eBuffer_U32, flags[i]));
    if (mask & 2) {
      real(position[i].x / scale);
      real(position[i].y / scale);
    }
    if (mask & 4) {
      real(velocity[i].x / scale);
      real(velocity[i].y / scale);
    }
    if (mask & 8) {
      const PhysicsParticleColour c = colour[i];
      // Here red sits above green and blue, unlike the vertex colours in the draws: opaque red is
      // written as 0xFFFF0000 but drawn as 0xFF0000FF.
      const uint32_t packed = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      buffer->Write(eBuffer_U32, BufferValue::FromInteger(eBuffer_U32, packed));
    }
    if (mask & 16) buffer->Write(eBuffer_S32, BufferValue::FromInteger(eBuffer_S32, CategoryOf(data[i])));
  }
  // The buffer returns to where it stood on entry, so a read that follows starts at the first
  // record.
  buffer->Seek(0, start);
}

// Draws each passing particle unscaled and unturned in its own colour, in as many batches as the
// vertex builder's limit demands.
void CPhysicsWorld::DrawParticles(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage) {
  FrameQuad q;
  if (!QuadOfFrame(sprite, subimage, 1, 1, &q)) return;
  const DrawFilter passes{particles.GetFlagsBuffer(), particles.GetUserDataBuffer(), typeMask, category};
  const int32_t n = particles.GetParticleCount();
  const int32_t passing = passes.Count(n);
  if (passing == 0) return;
  const b2Vec2* position = particles.GetPositionBuffer();
  const PhysicsParticleColour* colour = particles.GetColourBuffer();
  const float toPixels = 1 / scale;
  // Six vertices make a quad, and the division rounds down so that no quad is split between
  // batches: a limit of 100 vertices gives 16 quads.
  const int32_t perBatch = VertexBuilder_MaxBatchVertices() / 6;
  int32_t next = 0;
  for (int32_t left = passing; left > 0;) {
    const int32_t batch = std::min(left, perBatch);
    auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, q.texture, 24, batch * 6));
    // Batches already filled stay queued when a later one gets no memory.
    if (!v) return;
    // next carries on across batches while made restarts at 0. The inner loop has no end test on
    // next; it relies on the count having promised enough passing particles.
    for (int32_t made = 0; made < batch; ++next) {
      if (!passes(next)) continue;
      const PhysicsParticleColour c = colour[next];
      const uint32_t a = uint32_t(std::clamp(int32_t(float(c.a) / 255.0f * 255.0f), 0, 255));
      const uint32_t vc = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | a << 24;
      EmitQuad(v + 6 * made, q, position[next].x * toPixels, position[next].y * toPixels, vc, false, 1, 0);
      ++made;
    }
    left -= batch;
  }
}

// Unlike DrawParticles, this gives all quads one colour and alpha and ignores those stored in the
// particles. The angle is in radians, and the quads share a single allocation, so without it
// nothing is drawn.
void CPhysicsWorld::DrawParticlesExt(uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage,
                                     float xScale, float yScale, float angle, int32_t colour, float alpha) {
  FrameQuad q;
  if (!QuadOfFrame(sprite, subimage, xScale, yScale, &q)) return;
  const DrawFilter passes{particles.GetFlagsBuffer(), particles.GetUserDataBuffer(), typeMask, category};
  const int32_t n = particles.GetParticleCount();
  const int32_t passing = passes.Count(n);
  if (passing == 0) return;
  // Alpha is clamped here, where a particle's stored alpha wraps: 1.5 gives 255, not 126.
  const int32_t a = std::clamp(int32_t(alpha * 255.0f), 0, 255);
  // The mask clears the colour's top byte so that it cannot mix with the alpha.
  const uint32_t vc = (uint32_t(colour) & 0xFFFFFF) | uint32_t(a) << 24;
  // Below a thousandth of a radian the corners are only offset, which saves the rotation.
  const bool turned = std::fabs(angle) >= 0.001f;
  const float c = std::cos(angle), s = std::sin(angle);
  auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(PR_TRIANGLELIST, q.texture, 24, passing * 6));
  if (!v) return;
  const b2Vec2* position = particles.GetPositionBuffer();
  const float toPixels = 1 / scale;
  for (int32_t i = 0, made = 0; i < n; ++i) {
    if (!passes(i)) continue;
    EmitQuad(v + 6 * made++, q, position[i].x * toPixels, position[i].y * toPixels, vc, turned, c, s);
  }
}

// ---- groups ----

void CPhysicsWorld::SetParticleGroupDef(uint32_t flags, uint32_t groupFlags, float x, float y, float angle,
                                        float xSpeed, float ySpeed, float angularSpeed, int32_t colour, float alpha,
                                        float strength, int32_t category) {
  // The definition waits in the world until EndParticleGroup and is not cleared there, so a later
  // group made without a new call repeats it. The pending shape is kept apart and is not touched
  // here.
  PhysicsParticleGroupDef& d = m_groupDef;
  d.flags = flags;
  d.groupFlags = groupFlags;
  d.position.Set(x * scale, y * scale);
  d.angle = -angle * kPhysicsPi / 180.0f;
  d.linearVelocity.Set(xSpeed * scale, ySpeed * scale);
  d.angularVelocity = angularSpeed * kPhysicsPi / 180.0f;
  d.colour = ParticleColourOf(colour, alpha);
  d.strength = strength;
  d.destroyAutomatically = true;
  d.userData = CategoryData(category);
}

void CPhysicsWorld::SetParticleGroupBox(float halfWidth, float halfHeight) {
  // A half size of 0 would give a box without area, so it becomes 1 pixel.
  if (halfWidth == 0) halfWidth = 1;
  if (halfHeight == 0) halfHeight = 1;
  m_groupBox.SetAsBox(std::fabs(halfWidth * scale), std::fabs(halfHeight * scale));
  m_groupShape = PendingShape::Box;
}

void CPhysicsWorld::SetParticleGroupCircle(float radius) {
  // The circle is centred on the group's own origin; the position in the definition places it in
  // the world.
  m_groupCircle.m_p.SetZero();
  m_groupCircle.m_radius = std::fabs(radius * scale);
  m_groupShape = PendingShape::Circle;
}

// Starts an empty outline: points from an earlier polygon are dropped, and AddParticleGroupPoint
// fills it from here.
void CPhysicsWorld::SetParticleGroupPolygon() {
  m_groupShape = PendingShape::Polygon;
  m_groupPointCount = 0;
}

void CPhysicsWorld::AddParticleGroupPoint(float x, float y) {
  // Points are ignored unless a polygon is the pending shape, so choosing a box or circle midway
  // ends the outline. Points beyond the corner limit are ignored as well.
  if (m_groupShape != PendingShape::Polygon || m_groupPointCount >= b2_maxPolygonVertices) return;
  m_groupPoints[m_groupPointCount++].Set(x * scale, y * scale);
}

// Turns the pending definition and shape into a group and returns its slot number, or -1 when the
// table cannot grow. The lowest empty slot is taken, so numbers of deleted groups are given again.
int32_t CPhysicsWorld::EndParticleGroup() {
  // Working on a copy keeps the address of the local polygon below out of m_groupDef, where it
  // would dangle after the return.
  PhysicsParticleGroupDef def = m_groupDef;
  b2PolygonShape polygon;
  switch (m_groupShape) {
    case PendingShape::Circle:
      def.shape = &m_groupCircle;
      break;
    case PendingShape::Box:
      def.shape = &m_groupBox;
      break;
    case PendingShape::Polygon:
      // Fewer than three corners make no area: the group is made without particles.
      if (SpansArea(m_groupPoints, m_groupPointCount)) {
        polygon.Set(m_groupPoints, m_groupPointCount);
        def.shape = &polygon;
      }
      break;
    case PendingShape::None:
      break;
  }
  // The slot first: without memory for the table's growth no group is made.
  int32_t slot = 0;
  while (slot < m_groupCapacity && m_groupTable[slot]) ++slot;
  if (slot == m_groupCapacity) {
    const int32_t old = m_groupCapacity;
    // The capacity grows by about half, and the + 1 gets it off zero: 0, 1, 3, 6, 10.
    if (!MM_GrowArray(m_groupTable, m_groupCapacity, 3 * (old + 1) / 2)) return -1;
    // An empty slot is recognised by null, so the new part must be cleared before it is searched
    // or read.
    std::fill(m_groupTable + old, m_groupTable + m_groupCapacity, nullptr);
  }
  // If no group comes back, the slot number is still returned but the slot stays empty, and the
  // next group can take it.
  m_groupTable[slot] = particles.CreateParticleGroup(def);
  if (m_groupTable[slot]) PhysicsTakeBack_NoteParticleGroup(this, slot);
  return slot;
}

// Empties any slot that holds this group, so that no number leads to it any more. The group is
// only compared by address, never read.
void CPhysicsWorld::ForgetGroup(void* world, PhysicsParticleGroup* group) {
  auto* w = static_cast<CPhysicsWorld*>(world);
  for (int32_t slot = 0; slot < w->m_groupCapacity; ++slot)
    if (w->m_groupTable[slot] == group) w->m_groupTable[slot] = nullptr;
}

void CPhysicsWorld::DeleteParticleGroup(int32_t slot) {
  PhysicsParticleGroup* g = ParticleGroupAt(slot);
  if (!g) return;
  particles.DestroyParticlesInGroup(g);
  // Clearing the slot at once frees its number for the next group.
  m_groupTable[slot] = nullptr;
}

void CPhysicsWorld::JoinParticleGroups(int32_t slotA, int32_t slotB) {
  PhysicsParticleGroup* a = ParticleGroupAt(slotA);
  PhysicsParticleGroup* b = ParticleGroupAt(slotB);
  // Joining a group to itself must stop here, or its only slot would be cleared below while it
  // lives on.
  if (!a || !b || a == b) return;
  particles.JoinParticleGroups(a, b);
  // The joined group answers to slotA from now on; slotB reads as empty.
  m_groupTable[slotB] = nullptr;
}

int32_t CPhysicsWorld::GetParticleGroupCount(int32_t slot) const {
  const PhysicsParticleGroup* g = ParticleGroupAt(slot);
  return g ? g->GetParticleCount() : 0;
}
int32_t CPhysicsWorld::GetParticleGroupFlags(int32_t slot) const {
  const PhysicsParticleGroup* g = ParticleGroupAt(slot);
  return g ? int32_t(g->GetGroupFlags()) : 0;
}
void CPhysicsWorld::SetParticleGroupFlags(int32_t slot, uint32_t flags) {
  if (PhysicsParticleGroup* g = ParticleGroupAt(slot)) g->SetGroupFlags(flags);
}
void CPhysicsWorld::WriteGroupParticleData(int32_t slot, IBuffer* buffer, uint32_t mask) {
  const PhysicsParticleGroup* g = ParticleGroupAt(slot);
  // A group's particles lie side by side in the buffers: one starting at index 40 with 10
  // particles is written as 40 to 50, the end excluded.
  if (g) WriteParticleData(buffer, mask, g->GetBufferIndex(), g->GetBufferIndex() + g->GetParticleCount());
}

// Each use defines one const getter. The expression is evaluated only after the null test, so it
// may use g freely, and an empty slot reads 0.
#define GROUP_QUERY(Name, expression)                     \
  float CPhysicsWorld::Name(int32_t slot) const {         \
    const PhysicsParticleGroup* g = ParticleGroupAt(slot);      \
    return g ? float(expression) : 0.0f;                  \
  }
// Lengths and speeds are divided by the scale to give pixels and angles become degrees, while mass
// and inertia stay in the solver's units.
GROUP_QUERY(GetParticleGroupX, g->GetPosition().x / scale)
GROUP_QUERY(GetParticleGroupY, g->GetPosition().y / scale)
GROUP_QUERY(GetParticleGroupAngle, g->GetAngle() * 180.0f / kPhysicsPi)
GROUP_QUERY(GetParticleGroupVelocityX, g->GetLinearVelocity().x / scale)
GROUP_QUERY(GetParticleGroupVelocityY, g->GetLinearVelocity().y / scale)
GROUP_QUERY(GetParticleGroupAngularVelocity, g->GetAngularVelocity() * 180.0f / kPhysicsPi)
GROUP_QUERY(GetParticleGroupCentreX, g->GetCenter().x / scale)
GROUP_QUERY(GetParticleGroupCentreY, g->GetCenter().y / scale)
GROUP_QUERY(GetParticleGroupMass, g->GetMass())
GROUP_QUERY(GetParticleGroupInertia, g->GetInertia())
#undef GROUP_QUERY
