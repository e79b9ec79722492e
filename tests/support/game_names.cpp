/*
 * Gathers what the running game can still name, as typed references and plain whole numbers, and
 * tells which of the references no longer lead to anything. GameNames::Now hands its roots (the
 * global object, the instances, the caller's extra objects and the engine's own indices) to a
 * Walk, which files names into the result and queues objects. Drain then empties that queue, and
 * objects found on the way join it. Dead tests the gathered references with GameNames_Live; the
 * numbers are only listed, since a number carries no type to look it up by.
 */
#include "tests/support/game_names.h"

#include <cmath>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/core/convert.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/held_visitor.h"
#include "runtime/debug/debug_views.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_proxy.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// The data-structure kind of a reference type, 0 for any other.
int32_t DsKindOf(int32_t refType) {
  // Relies on the kinds being consecutive and none of them being 0, because callers use the result
  // as a condition.
  for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind)
    if (DS_RefType(kind) == refType) return kind;
  return 0;
}

// Objects are queued and visited later by Drain, so long chains of objects do not deepen the call
// stack. The queue holds plain pointers, so the objects must stay alive until it is drained.
class Walk final : public HeldVisitor {
 public:
  explicit Walk(GameNames& names) : m_names(names) {}
  void Value(const RValue& v) override {
    switch (v.kind & KIND_MASK) {
      case VALUE_REAL:
        // 3.0 is filed as 3, while 3.5, 1e10 and NaN are passed over. The range is tested before
        // the cast because converting a double that does not fit an int32_t is undefined.
        if (v.val >= double(INT32_MIN) && v.val <= double(INT32_MAX) && v.val == std::floor(v.val))
          m_names.numbers.push_back(int32_t(v.val));
        break;
      case VALUE_INT32:
        m_names.numbers.push_back(v.v32);
        break;
      case VALUE_INT64:
        if (v.v64 >= INT32_MIN && v.v64 <= INT32_MAX) m_names.numbers.push_back(int32_t(v.v64));
        break;
      default:
        // The remaining kinds are left to HeldVisitor_Names, which gets this visitor to report to.
        HeldVisitor_Names(v, *this);
        break;
    }
  }
  void Object(TdObjectBase* o) override {
    if (!o) return;
    // (Reached once: by the object's table slot, or, for one without, by its address.)
    const int32_t slot = o->slot;
    if (slot >= 0) {
      // The extra entry lets a slot equal to the capacity fit: with capacity 1000, slot 1000 needs
      // 1001 marks. Growing keeps the marks already set.
      if (m_seen.size() <= size_t(slot)) m_seen.resize(size_t(g_ObjectTable.capacity) + 1, 0);
      if (m_seen[size_t(slot)]) return;
      m_seen[size_t(slot)] = 1;
    } else if (!m_unslotted.insert(o).second) {
      return;
    }
    // The object is marked before it is queued, so two objects that hold each other are each
    // visited once.
    m_pending.push_back(o);
  }
  // A negative index names nothing and is dropped here, so callers can pass unset fields
  // unchecked. The key is inserted before the structure is entered, which ends the walk of a list
  // that contains itself. Nested structures are entered by direct recursion, unlike objects.
  void Ref(int32_t refType, int32_t index) override {
    if (index < 0 || !m_names.refs.insert(GameNames::Key(refType, index)).second) return;
    // A structure's values are what it names in turn.
    if (const int32_t kind = DsKindOf(refType))
      if (void* s = DS_Find(kind, index)) DS_VisitHeld(kind, s, *this);
  }
  void Drain() {
    while (!m_pending.empty()) {
      // Taken off the queue before the visit, since the visit may push more objects and move the
      // vector's storage.
      TdObjectBase* o = m_pending.back();
      m_pending.pop_back();
      o->VisitHeld(*this);
    }
  }

 private:
  GameNames& m_names;
  std::vector<TdObjectBase*> m_pending;
  std::vector<uint8_t> m_seen;
  std::unordered_set<const TdObjectBase*> m_unslotted;
};

// What a room keeps for the game (room_get_camera, view_surface_id, layer_script_begin and the
// layer element builtins read it): its views' cameras (each a camera, whatever else has its
// number) and surfaces, its layers' scripts and effects, and what its elements show.
void RoomIndices(const CRoom* room, Walk& walk) {
  for (const RoomView& v : room->views) {
    walk.Ref(METERED_CAMERA, v.camera);
    walk.Ref(REFTYPE_SURFACE, v.surfaceId);
  }
  for (const CLayer* l = room->layers.head; l; l = l->next) {
    walk.Value(l->beginScript);
    walk.Value(l->endScript);
    walk.Value(l->effect);
    for (const CLayerElement* e = l->elementHead; e; e = e->next)
      if (e->kind == LAYER_ELEMENT_BACKGROUND) {
        // A background element without props names no sprite.
        if (const BackgroundElementProps* p = static_cast<const CBackgroundElement*>(e)->props)
          walk.Ref(REFTYPE_SPRITE, p->spriteIndex);
      } else if (e->kind == LAYER_ELEMENT_SPRITE) {
        walk.Ref(REFTYPE_SPRITE, static_cast<const CSpriteElement*>(e)->spriteIndex);
      } else if (e->kind == LAYER_ELEMENT_TILE) {
        walk.Ref(REFTYPE_SPRITE, static_cast<const CTileElement*>(e)->spriteIndex);
      } else if (e->kind == LAYER_ELEMENT_SEQUENCE) {
        const auto* s = static_cast<const CSequenceElement*>(e);
        walk.Ref(REFTYPE_SEQUENCE, s->sequenceIndex);
        // The asset is named even when nothing is playing; a playing instance is also queued, so
        // what it holds gets walked.
        if (CSequenceInstance* playing = CSequenceManager::GetInstance(s->instanceIndex)) walk.Object(playing);
      }
  }
}

// What the engine keeps for the game by index, read as the game's builtins read it.
void EngineIndices(Walk& walk) {
  // The running room, the persistent rooms kept for a later visit and the room assets.
  for (int32_t i = 0; i < Room_LiveSlotCount(); ++i)
    if (const CRoom* live = Room_GetLive(i); live && live != g_RunRoom) RoomIndices(live, walk);
  // Both loops skip the running room and it is walked here, so it is covered once whether or not
  // either table lists it.
  if (g_RunRoom) RoomIndices(g_RunRoom, walk);
  for (int32_t i = 0; i < Room_GetCount(); ++i)
    if (const CRoom* asset = Room_GetByIndex(i); asset && asset != g_RunRoom) RoomIndices(asset, walk);
  for (int32_t id = 0; id < CCameraManager::Capacity(); ++id)
    if (const CCamera* c = CCameraManager::FindById(id)) {
      // A target of 99999 or less is not filed as an instance, so Dead cannot report it as one.
      if (c->target > 99999) walk.Ref(REFTYPE_INSTANCE, c->target);
      walk.Value(c->beginScript);
      walk.Value(c->updateScript);
      walk.Value(c->endScript);
    }
  // Goes in as a plain number, not as a camera reference.
  RValue number;
  number.ConstructFromInt(Camera_DefaultId());
  walk.Value(number);
  walk.Ref(REFTYPE_FONT, Text_GetFont());
  for (const int32_t id : Surface_Ids())
    if (Surface_IsTarget(id) || id == Surface_GetApplicationId()) walk.Ref(REFTYPE_SURFACE, id);
  for (int32_t id = 0; id < ParticleSystem_Count(); ++id)
    if (const CParticleSystem* s = ParticleSystem_Get(id))
      for (int32_t k = 0; k < s->emitterCount; ++k)
        if (const CParticleEmitter* e = s->emitters[k]) {
          // A particle stores its own type apart from its emitter's, so both are read; particles
          // no longer alive are ignored.
          walk.Ref(REFTYPE_PARTICLE_TYPE, e->type);
          for (int32_t i = 0; i < e->particleCount; ++i)
            if (e->particles[i] && e->particles[i]->alive) walk.Ref(REFTYPE_PARTICLE_TYPE, e->particles[i]->type);
        }
  for (int32_t id = 0; id < ParticleType_Count(); ++id)
    if (const CParticleType* t = ParticleType_Get(id)) {
      walk.Ref(REFTYPE_SPRITE, t->sprite);
      walk.Ref(REFTYPE_PARTICLE_TYPE, t->step_type);
      walk.Ref(REFTYPE_PARTICLE_TYPE, t->death_type);
    }
}

}  // namespace

GameNames GameNames::Now(const std::vector<TdObjectBase*>& extra) {
  GameNames names;
  Walk walk(names);
  if (TdObjectBase* global = GC_GlobalObject()) walk.Object(global);
  // (A destroyed instance is no longer the game's to read: what it holds is not walked.)
  CInstanceIterator all;
  // This iteration covers active instances only, so the deactivated ones are queued separately
  // below. The cast does not adjust the pointer: it holds only while an instance begins with its
  // TdObjectBase.
  for (all.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); all.Current(); all.Next())
    walk.Object(reinterpret_cast<TdObjectBase*>(all.Current()));
  const InstanceList& deactivated = Instance_Deactivated();
  for (int32_t i = 0; i < deactivated.count; ++i) walk.Object(reinterpret_cast<TdObjectBase*>(deactivated.items[i]));
  for (TdObjectBase* o : extra) walk.Object(o);
  EngineIndices(walk);
  // Must follow every root, EngineIndices included, because that also queues objects.
  walk.Drain();
  // std::unique removes only neighbouring duplicates, hence the sort first: 5, 3, 5 becomes 3, 5,
  // 5 and then 3, 5.
  std::sort(names.numbers.begin(), names.numbers.end());
  names.numbers.erase(std::unique(names.numbers.begin(), names.numbers.end()), names.numbers.end());
  return names;
}

std::vector<std::string> GameNames::Dead() const {
  std::vector<std::string> dead;
  for (const uint64_t key : refs)
    if (!GameNames_Live(TypeOf(key), IndexOf(key))) dead.push_back(GameNames_Text(TypeOf(key), IndexOf(key)));
  return dead;
}

bool GameNames_Live(int32_t refType, int32_t index) {
  if (const int32_t kind = DsKindOf(refType)) return DS_Find(kind, index) != nullptr;
  switch (refType) {
    case REFTYPE_INSTANCE: {
      const CInstance* in = CInstance_FindById(index);
      // An instance can still be found by id after it is flagged destroyed, so being found is not
      // enough.
      return in && !(in->instanceFlags & INSTANCE_FLAG_DESTROYED);
    }
    case REFTYPE_BUFFER: return Buffer_Get(index) != nullptr;
    case REFTYPE_SURFACE: return Surface_Exists(index);
    case REFTYPE_SPRITE: return Sprite_Exists(index);
    case REFTYPE_FONT: return Font_Exists(index);
    case REFTYPE_PATH: return Path_Exists(index);
    case REFTYPE_TIMELINE: return TimeLine_Exists(index);
    case REFTYPE_PARTICLE_TYPE: return ParticleType_Exists(index);
    case REFTYPE_PARTICLE_SYSTEM_INSTANCE: return ParticleSystem_Exists(index);
    case REFTYPE_VERTEX_BUFFER: return VertexBuffer_GetByIndex(index) != nullptr;
    case REFTYPE_SEQUENCE: return CSequenceManager::GetSequence(index) != nullptr;
    case REFTYPE_ANIMCURVE: return CAnimCurveManager::GetCurve(index) != nullptr;
    case REFTYPE_TIME_SOURCE: return TimeSource_Exists(index);
    case REFTYPE_DBGREF: return DbgRef_Get(index) != nullptr;
    // (Without audio no sound was read: none can be looked up.)
    case REFTYPE_SOUND: return AudioIF_IsOff() || AudioIF_IsPlayable(index);
    // A type with no lookup here counts as live, which keeps Dead from reporting what it cannot
    // check.
    default: return true;
  }
}

std::string GameNames_Text(int32_t refType, int32_t index) {
  return std::string("ref ") + RefType_Name(refType) + " " + std::to_string(index);
}
