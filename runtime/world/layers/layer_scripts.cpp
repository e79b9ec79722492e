// A layer's own values: its begin and end scripts and its effect, the collector proxy that keeps
// them alive, the layer-script instance, and the release of a layer's owned parts.
#include "runtime/code/error.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/running_room.h"

namespace {
void InitValue(RValue& v, double d) {
  v.v64 = 0;
  v.flags = 0;
  v.ConstructFromDouble(d);
}

bool IsNumber(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return true;
    default: return false;
  }
}

// Stores a counted copy of value into the layer's slot, the proxy made first for an object value
// and the store seen by the write barrier with the proxy as holder. An object value is not
// stored without its proxy (nothing would keep it alive): false then, the slot as it was.
bool StoreValue(CLayer* l, RValue& slot, const RValue& value) {
  const bool object = value.Kind() == VALUE_OBJECT && value.pObj;
  if (object && !l->gcProxy) {
    l->gcProxy = new Layer_GCProxy(l);
    if (!l->gcProxy) return false;
    GC_KeepAlive(l->gcProxy);
  }
  if (l->gcProxy) GC_PushRoot(l->gcProxy);
  RValue::Assign(slot, value);
  if (object && l->gcProxy) GC_WriteBarrier(GC_TopRoot(), value.pObj);
  if (l->gcProxy) GC_PopRoots(1);
  return true;
}

bool SetScript(CLayer* l, RValue& slot, const RValue& value, const char* builtin) {
  if (!IsNumber(value) && !Object_IsMethodValue(value)) {
    Error_Report("%s :: invalid script reference", builtin);
    return false;
  }
  return StoreValue(l, slot, value);
}
}  // namespace

// ---- CLayer ------------------------------------------------------------------------------------

CLayer::CLayer() {
  InitValue(beginScript, -1);
  InitValue(endScript, -1);
  effect.v64 = 0;
  effect.ConstructUndefined();
}

bool CLayer::SetBeginScript(const RValue& value) { return SetScript(this, beginScript, value, "layer_script_begin"); }
bool CLayer::SetEndScript(const RValue& value) { return SetScript(this, endScript, value, "layer_script_end"); }
bool CLayer::SetEffect(const RValue& value) { return StoreValue(this, effect, value); }

void CLayer::Free() {
  if (ownsName) MM_FREE(const_cast<char*>(name));
  name = nullptr;
  ownsName = false;
  LayerEffectInfo::Free(effectInfo);
  effectInfo = nullptr;
  effectSystem = -1;
  RValue::FreeIfOwning(beginScript);
  RValue::FreeIfOwning(endScript);
  RValue::FreeIfOwning(effect);
  if (gcProxy) {
    gcProxy->layer = nullptr;
    GCObjectContainer_Remove(gcProxy);
    gcProxy = nullptr;
  }
}

// ---- Layer_GCProxy -------------------------------------------------------------------------------

Layer_GCProxy::Layer_GCProxy(CLayer* owner) : TdObjectBase(0, VALUE_UNSET), layer(owner) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_CONTAINER;
}

void Layer_GCProxy::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (layer) {
    visitor.Value(layer->beginScript);
    visitor.Value(layer->endScript);
    visitor.Value(layer->effect);
  }
}

bool Layer_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (layer) {
    GC_MarkValue(&layer->beginScript, this);
    GC_MarkValue(&layer->endScript, this);
    GC_MarkValue(&layer->effect, this);
  }
  return true;
}

// ---- the layer-script instance -------------------------------------------------------------------

CInstance* Layer_GetScriptInstance() { return Layer_System().scriptInstance; }

CInstance* Layer_EnsureScriptInstance() {
  LayerSystem& s = Layer_System();
  if (!s.scriptInstance) {
    // One for the run, made whatever bound the allocation meter holds: every layer script runs
    // with it as self.
    MemoryMeterGrant grant;
    s.scriptInstance = new CInstance(0, 0, 0, Object_GetInternalIndex());
  }
  return s.scriptInstance;
}

bool Room_GCRoots(GCRoomRoots* out) {
  if (!g_RunRoom) return false;
  out->layerScriptInstance = Layer_System().scriptInstance;
  return true;
}

void Layer_ReleaseRoom(CRoom* room) {
  if (!room) return;
  RoomLayers& rl = room->layers;
  Layer_WalkRunningCode(rl, [&rl](CLayer*, CLayerElement* e) {
    const bool runsCleanUp = e->kind == LAYER_ELEMENT_SEQUENCE && e->instantiated;
    Layer_ReleaseElementIn(rl, e);
    return runsCleanUp;
  });
  LayerSystem& s = Layer_System();
  // With the collector running the instance is only forgotten (the collector frees it once no
  // root holds it); without it, it goes at once.
  if (s.scriptInstance && !g_GCEnabled) GC_FreeObject(s.scriptInstance, false);
  s.scriptInstance = nullptr;
}
