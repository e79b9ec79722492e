// EffectInstance and FilterHost: the collected objects behind an fx value, their parameter
// members, and making an effect from its name.
#include <cstring>
#include <initializer_list>

#include "runtime/code/methods.h"
#include "runtime/core/array.h"
#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/grow.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/timing.h"
#include "runtime/data/script_registry.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/effects/effects_internal.h"
#include "runtime/graphics/shader.h"
#include "runtime/world/instances/instance.h"
#include "runtime/sprites/sprite.h"

namespace {

// The serial given last; it counts on across all effects, so the first one made gets 1.
int32_t g_lastSerial = 0;
// One prototype slot shared by the filter hosts, emptied by Effects_ForgetPrototypes.
TdObjectBase* g_filterHostPrototype = nullptr;

// Hook calls take a CInstance as self, so a host is passed under that type; the native methods
// below cast it back and check its kind.
CInstance* AsSelf(TdObjectBase* obj) { return reinterpret_cast<CInstance*>(obj); }

// v must already hold a valid value, since the old one is released. The whole 64 bits are cleared
// so that no old bits remain beside the 32 written.
void SetInt32(RValue& v, int32_t x) {
  RValue::FreeIfOwning(v);
  v.v64 = 0;
  v.v32 = x;
  v.kind = VALUE_INT32;
}

// One raw value of a parameter kind as a script value.
void ValueOfKind(RValue& out, int32_t kind, const void* values, int32_t i) {
  switch (kind) {
    case EFFECT_PARAM_FLOAT: out.SetReal(double(static_cast<const float*>(values)[i])); break;
    case EFFECT_PARAM_INT: SetInt32(out, static_cast<const int32_t*>(values)[i]); break;
    case EFFECT_PARAM_BOOL: SetInt32(out, static_cast<const uint8_t*>(values)[i] ? 1 : 0); break;
    // The sprite name is looked up at the moment of storing. A null name gives -1.
    case EFFECT_PARAM_SAMPLER: {
      const char* name = static_cast<char* const*>(values)[i];
      SetInt32(out, name ? Sprite_FindByName(name) : -1);
      break;
    }
    default: out.SetUndefined(); break;
  }
}

// The host member `name` becomes undefined, then a single value or an array of `count`; false,
// with the member as it was, without memory for it.
bool StoreMember(TdObjectBase* host, const char* name, int32_t kind, int32_t count, const void* values) {
  // The array is made before the member is touched, so that a failure leaves the old value in
  // place. A count of 3 gives an array of three; a count of 1 gives a plain value.
  RValue array;
  array.ConstructUndefined();
  if (count >= 2) {
    Objects().createArray(&array, count);
    if (array.Kind() != VALUE_ARRAY || array.pArray->length < count) {
      RValue::FreeIfOwning(array);
      return false;
    }
  }
  // Until the member takes it, the array is reachable only from this local, so it is held against
  // collection.
  GCRootScope holdArray(array.Kind() == VALUE_ARRAY ? reinterpret_cast<TdObjectBase*>(array.pArray->owner) : nullptr);
  RValue* slot = host->GetMemberByName(name);
  if (!slot) {
    RValue::FreeIfOwning(array);
    return false;
  }
  RValue::FreeIfOwning(*slot);
  slot->ConstructUndefined();
  slot->flags = MEMBER_ATTR_ALL;
  if (count < 2) {
    ValueOfKind(*slot, kind, values, 0);
    slot->flags = MEMBER_ATTR_ALL;
    return true;
  }
  for (int32_t i = 0; i < count; ++i) ValueOfKind(array.pArray->items[i], kind, values, i);
  host->SetMemberValue(name, array, MEMBER_ATTR_ALL);
  RValue::FreeIfOwning(array);
  return true;
}

// Nameless parameters are passed over, and of two with the same name the first is found.
const EffectParameter* FindParameter(const EffectInfo* info, const char* name) {
  if (!info || !name) return nullptr;
  for (int32_t i = 0; i < info->paramCount; ++i)
    if (info->params[i].name && !strcmp(info->params[i].name, name)) return &info->params[i];
  return nullptr;
}

// ---- the filter host's method members ----
void HostCleanup(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (FilterHost* h = FilterHost_From(reinterpret_cast<TdObjectBase*>(self))) h->tempSurface = -1;
}
// The first step only records the start; later ones measure from it. With steps at 1000, 1016 and
// 1050, elapsed is left alone, then becomes 16, then 50, in the units of Timing_Time.
void HostStep(RValue&, CInstance* self, CInstance*, int, RValue*) {
  FilterHost* h = FilterHost_From(reinterpret_cast<TdObjectBase*>(self));
  if (!h) return;
  const int64_t now = Timing_Time();
  if (h->startTime == -1)
    h->startTime = now;
  else
    h->elapsed = now - h->startTime;
}
void HostLayerBegin(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (FilterHost* h = FilterHost_From(reinterpret_cast<TdObjectBase*>(self))) h->LayerBegin();
}
void HostLayerEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
  if (FilterHost* h = FilterHost_From(reinterpret_cast<TdObjectBase*>(self))) h->LayerEnd();
}
// Does nothing, but gives the host a callable "room_start" like its other hooks.
void HostRoomStart(RValue&, CInstance*, CInstance*, int, RValue*) {}
void HostRoomEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
  FilterHost* h = FilterHost_From(reinterpret_cast<TdObjectBase*>(self));
  if (!h) return;
  EffectsInternal_FreeSurface(h->tempSurface);
  // Forgotten once freed, so that the id is not used or freed again.
  h->tempSurface = -1;
}

// A script effect's dispose calls its own "cleanup" when that is a method.
void ScriptEffectDispose(RValue&, CInstance* self, CInstance*, int, RValue*) {
  // The member is looked up at the time of disposal, so a "cleanup" the script assigned later is
  // the one called. Without one nothing happens.
  FilterHost_CallHook(reinterpret_cast<TdObjectBase*>(self), "cleanup", 0, nullptr);
}

// False without memory for the method or the member.
bool AddMethod(TdObjectBase* obj, const char* name, TRoutine routine, int argc) {
  // Adds a native method as a hidden member of the object.
  auto* m = new CScriptRef();
  if (!m) return false;
  // The new method is reachable from nowhere until it is stored, so it is held until then.
  GCRootScope hold(m);
  m->builtinRoutine = routine;
  m->methodName = name;
  (void)argc;  // native methods take what they are given
  RValue v;
  v.ConstructFromObject(m);
  v.flags = 0;
  obj->SetMemberValue(name, v, MEMBER_ATTR_HIDDEN);
  // Asking for the member afterwards is how a failed store is noticed.
  return obj->HasMember(name);
}

// Passes the call to the ordinary struct text routine; without that hook the result stays as it
// was.
void ParameterObjectToString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (TRoutine text = Core_Hooks().structToString) text(result, self, other, argc, args);
}

}  // namespace

// ---- values ----

EffectInstance* EffectInstance_From(const RValue& value) {
  // The object kind is checked before the cast, so any value may be passed, and null means that it
  // is not an effect.
  return value.Kind() == VALUE_OBJECT && value.pObj && value.pObj->objectKind == OBJECT_KIND_EFFECT_INSTANCE
             ? static_cast<EffectInstance*>(value.pObj)
             : nullptr;
}
bool EffectInstance_IsValue(const RValue& value) { return EffectInstance_From(value) != nullptr; }
TdObjectBase* EffectInstance_GetFilterHost(const RValue& value) {
  EffectInstance* e = EffectInstance_From(value);
  return e ? e->host : nullptr;
}
// Accepts null. The native methods go through this check because a script can call them on some
// other object.
FilterHost* FilterHost_From(TdObjectBase* obj) {
  return obj && obj->objectKind == OBJECT_KIND_FILTER_HOST ? static_cast<FilterHost*>(obj) : nullptr;
}

// True means that a method was found and called; whatever it returned is discarded. Only the
// host's own members count, and one that is not a method is treated as missing.
bool FilterHost_CallHook(TdObjectBase* host, const char* name, int argc, RValue* args) {
  if (!host || !name) return false;
  RValue* member = host->FindOwnMemberByName(name);
  if (!member || !Object_IsMethodValue(*member)) return false;
  RValue method, result;
  method.ConstructUndefined();
  result.ConstructUndefined();
  // Calls a copy, because the hook may replace or remove the very member it was found in.
  method.CopyConstruct(*member);
  GCRootScope holdHost(host);
  Code_CallValueSelf(AsSelf(host), &result, &method, argc, args);
  RValue::FreeIfOwning(result);
  RValue::FreeIfOwning(method);
  return true;
}

// ---- EffectInstance ----

EffectInstance::EffectInstance(TdObjectBase* h, EffectInfo* i) : TdObjectBase(0, VALUE_UNSET), info(i) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_EFFECT_INSTANCE;
  host = h;
  // Tells the collector of the new reference from this object to its host.
  if (host) GC_WriteBarrier(this, host);
  // Starts again at 0 after INT32_MAX, since adding 1 there would overflow a signed integer.
  g_lastSerial = g_lastSerial == INT32_MAX ? 0 : g_lastSerial + 1;
  serial = g_lastSerial;
}

// Reports the host besides what the base holds. The info is left out because it is no collected
// object: the registry owns it.
void EffectInstance::VisitHeld(HeldVisitor& visitor) {
  TdObjectBase::VisitHeld(visitor);
  if (host) visitor.Object(host);
}

bool EffectInstance::Mark(uint32_t* bitmap, int32_t bitCount) {
  // When the base declines, the host is not pushed again, so marking does not go round in circles.
  if (!TdObjectBase::Mark(bitmap, bitCount)) return false;
  if (host) GC_PushMark(host, false);
  return true;
}

void EffectInstance::PreFree() {
  // Only the reference is dropped. The host is a collected object with a lifetime of its own.
  host = nullptr;
  TdObjectBase::PreFree();
}

// The object is gone when this returns, so a caller must not touch it again.
void EffectInstance::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

// Unlike Free, this does not run PreFree itself, and it passes the deferral list on to the release
// of the members.
void EffectInstance::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  delete this;
}

// An effect without host or info has nothing to store and counts as success. The first failure
// ends the loop, with the earlier defaults already stored.
bool EffectInstance::ApplyDefaults() {
  if (!host || !info) return true;
  for (int32_t i = 0; i < info->paramCount; ++i) {
    const EffectParameter& p = info->params[i];
    // A parameter without defaults gets no member here, so it stays absent until something sets
    // it.
    if (p.name && p.defaults && !StoreMember(host, p.name, p.kind, p.Count(), p.defaults)) return false;
  }
  return true;
}

// The values are raw and must match the kind, with count elements of it. The name is not checked
// against the effect's parameters, unlike in SetParameter.
void EffectInstance::SetParameterFromData(const char* name, int32_t kind, int32_t count, const void* values) {
  if (!host || !name || !values) return;
  StoreMember(host, name, kind, count, values);
}

// The parameter check comes first, so that other host members, such as its methods, are not handed
// out as parameters.
RValue* EffectInstance::GetParameter(const char* name) {
  if (!host || !FindParameter(info, name)) return nullptr;
  return host->GetMemberByName(name);
}

// Leaves the result untouched when there are no parameters. A nameless one gives an empty text, so
// that index i still belongs to parameter i.
void EffectInstance::GetParameterNames(RValue& result) {
  if (!host || !info || info->paramCount == 0) return;
  if (!Array_CreateOfLength(result, info->paramCount)) return;
  for (int32_t i = 0; i < info->paramCount; ++i)
    RValue::SetString(result.pArray->items[i], info->params[i].name ? info->params[i].name : "");
}

// Builds a new struct from the host's present values. Setting a member of that struct does not
// change the effect; SetParameters is the way back.
bool EffectInstance::GetParameters(RValue& result) {
  if (!host || !info || info->paramCount == 0) return false;
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  TdObjectBase* out = Objects().createStruct(&result);
  // Held because the steps below allocate while the new struct is still being filled.
  GCRootScope holdOut(out);
  out->className = "EffectParameterObject";
  RValue protoValue;
  protoValue.ConstructUndefined();
  TdObjectBase* proto = Objects().createStruct(&protoValue);
  GCRootScope holdProto(proto);
  proto->className = "[[EffectParameterObject]]";
  proto->objectKind = OBJECT_KIND_PROTOTYPE;
  // Placed on the prototype, so that the struct's own members are the parameters alone.
  AddMethod(proto, "toString", ParameterObjectToString, 0);
  out->SetPrototype(proto);
  GC_WriteBarrier(out, proto);
  // Released only after the struct refers to the prototype, which keeps it alive from there on.
  RValue::FreeIfOwning(protoValue);
  for (int32_t i = 0; i < info->paramCount; ++i) {
    const char* name = info->params[i].name;
    const RValue* v = name ? host->FindOwnMemberByName(name) : nullptr;
    if (v && v->Kind() != VALUE_UNSET) out->SetMemberValue(name, *v, MEMBER_ATTR_ALL);
  }
  return true;
}

// False for a name the effect does not declare, so a host member such as "step" cannot be replaced
// unless a parameter has that name.
bool EffectInstance::SetParameter(const char* name, const RValue& value) {
  if (!host || !FindParameter(info, name)) return false;
  host->SetMemberValue(name, value, MEMBER_ATTR_ALL);
  return true;
}

// Walks the effect's parameters rather than the struct's members. With parameters a and b, a
// struct holding b and c changes only b: c is ignored and a keeps its value. The result is true
// even when nothing matched.
bool EffectInstance::SetParameters(TdObjectBase* values) {
  if (!host || !info || info->paramCount == 0 || !values) return false;
  for (int32_t i = 0; i < info->paramCount; ++i) {
    const char* name = info->params[i].name;
    const RValue* v = name ? values->FindOwnMemberByName(name) : nullptr;
    if (v && v->Kind() != VALUE_UNSET) host->SetMemberValue(name, *v, MEMBER_ATTR_ALL);
  }
  return true;
}

// Reaches any own member of the host, parameter or not, for example "bdAffectsSingleLayerOnly".
RValue* EffectInstance::GetHostMember(const char* name) {
  RValue* v = host && name ? host->FindOwnMemberByName(name) : nullptr;
  return v && v->Kind() != VALUE_UNSET ? v : nullptr;
}

// ---- FilterHost ----

FilterHost::FilterHost(CShader* s, EffectInfo* i) : TdObjectBase(0, VALUE_UNSET), shader(s), info(i) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_FILTER_HOST;
  InitWithAccessorPrototype(&g_filterHostPrototype, "FilterHost", "FilterHostPrototype", nullptr, 0);
  // Nothing refers to the new host yet, so it must be held while its methods are allocated.
  GCRootScope hold(this);
  // Stops at the first method that cannot be added. A constructor returns no result, so
  // CreateEffect reads methodsMade and gives up on an incomplete host.
  methodsMade = AddMethod(this, "cleanup", HostCleanup, 0) && AddMethod(this, "step", HostStep, 0) &&
                AddMethod(this, "layer_begin", HostLayerBegin, 1) && AddMethod(this, "layer_end", HostLayerEnd, 1) &&
                AddMethod(this, "room_start", HostRoomStart, 0) && AddMethod(this, "room_end", HostRoomEnd, 0) &&
                AddMethod(this, "@@Dispose@@", HostCleanup, 0);
  savedWorld = savedView = savedProjection = Matrix44::Identity();
  // The methods exist even without a shader; only the uniform lookups are skipped.
  if (!shader) return;
  hTime = Shader_GetUniformHandle(shader, "bd_vTime");
  hPTime = Shader_GetUniformHandle(shader, "bd_pTime");
  hSurfaceDimensions = Shader_GetUniformHandle(shader, "bd_pSurfaceDimensions");
  hSurfaceTexelSize = Shader_GetUniformHandle(shader, "bd_pSurfaceTexelSize");
  hCamOffset = Shader_GetUniformHandle(shader, "bd_pCamOffset");
  hPreMultiplyAlpha = Shader_GetUniformHandle(shader, "bd_pPreMultiplyAlpha");
  if (info) LookupParameterUniforms();
}

// Both ways of freeing end in delete, so the handle tables are released here once for either.
FilterHost::~FilterHost() {
  MM_FREE(paramHandles);
  MM_FREE(dimensionHandles);
  MM_FREE(texelSizeHandles);
}

void FilterHost::Free(bool recycle) {
  PreFree();
  FreeMembers(recycle, nullptr);
  delete this;
}

void FilterHost::FreeOnGCThread(bool recycle, GCDeferralList* list) {
  FreeMembers(recycle, list);
  delete this;
}

// Fills three tables that run parallel to info->params, so entry i of each belongs to parameter i.
void FilterHost::LookupParameterUniforms() {
  const int32_t n = info ? info->paramCount : 0;
  if (!shader || n == 0) return;
  // The three tables have one entry a parameter, or none at all: without memory for them the
  // parameters are not uploaded (the upload skips a host without handles).
  if (!MM_ResizeArray(paramHandles, uint64_t(n)) || !MM_ResizeArray(dimensionHandles, uint64_t(n)) ||
      !MM_ResizeArray(texelSizeHandles, uint64_t(n))) {
    // Some tables may have been made before one failed, so all three are freed. Setting them to
    // null keeps the destructor from freeing them again.
    for (int32_t** table : {&paramHandles, &dimensionHandles, &texelSizeHandles}) {
      MM_FREE(*table);
      *table = nullptr;
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const EffectParameter& p = info->params[i];
    // Only samplers have these two uniforms, so -1 stands for the other kinds.
    dimensionHandles[i] = texelSizeHandles[i] = -1;
    if (!p.name) {
      paramHandles[i] = -1;
      continue;
    }
    if (p.kind != EFFECT_PARAM_SAMPLER) {
      paramHandles[i] = Shader_GetUniformHandle(shader, p.name);
      continue;
    }
    // A sampler "mask" takes a sampler index for itself and two uniforms that tell its size,
    // "maskDimensions" and "maskTexelSize".
    paramHandles[i] = Shader_GetSamplerIndex(shader, p.name);
    std::string dims = std::string(p.name) + "Dimensions", texel = std::string(p.name) + "TexelSize";
    dimensionHandles[i] = Shader_GetUniformHandle(shader, dims.c_str());
    texelSizeHandles[i] = Shader_GetUniformHandle(shader, texel.c_str());
  }
}

// Clears the shared slot, so that the next filter host does not use the old prototype.
void Effects_ForgetPrototypes() { g_filterHostPrototype = nullptr; }

// ---- making effects ----

EffectInstance* EffectsManager::CreateEffect(const char* name) {
  if (!name) return nullptr;
  EffectInfo* info = FindInfo(name);
  if (!info) return nullptr;
  TdObjectBase* host = nullptr;
  RValue hostValue;
  hostValue.ConstructUndefined();
  if (info->kind == EFFECT_KIND_SCRIPT) {
    const int32_t script = Script_FindIdByName(info->target);
    if (script < 0) return nullptr;
    // Creating the object needs an instance as self and other, and no script instance is calling
    // here.
    CInstance* self = EffectsInternal_KeepAliveInstance();
    RValue arg;
    // The script's id is passed as a real, as the first argument of the object creation.
    arg.ConstructFromDouble(double(script));
    arg.flags = 0;
    F_NewBDLObject(hostValue, self, self, 1, &arg);
    if (hostValue.Kind() != VALUE_OBJECT || !hostValue.pObj) {
      RValue::FreeIfOwning(hostValue);
      return nullptr;
    }
    host = hostValue.pObj;
  } else if (info->kind == EFFECT_KIND_FILTER) {
    const int32_t shader = Shader_FindByName(info->target);
    if (shader < 0) return nullptr;
    // The host keeps a plain pointer to the info, which the registry continues to own.
    auto* filter = new FilterHost(Shader_Get(shader), info);
    if (!filter || !filter->methodsMade) return nullptr;  // the collector takes what was made
    host = filter;
  } else {
    return nullptr;
  }
  // Without memory for any part the effect is not made (the collector takes what was).
  GCRootScope holdHost(host);
  // A filter host got its "@@Dispose@@" in its constructor, so only an object made by a script
  // needs one added.
  const bool disposes = info->kind != EFFECT_KIND_SCRIPT || AddMethod(host, "@@Dispose@@", ScriptEffectDispose, 0);
  // Must come after holdHost, which from here on is what keeps the host alive.
  RValue::FreeIfOwning(hostValue);
  auto* fx = disposes ? new EffectInstance(host, info) : nullptr;
  if (!fx) return nullptr;
  GCRootScope holdFx(fx);
  // Runs after the script's constructor, so a default replaces a value the constructor gave a
  // member of the same name.
  if (!fx->ApplyDefaults()) return nullptr;
  RValue zero;
  // Made undefined first because SetInt32 releases the old value, which must therefore be a valid
  // one.
  zero.ConstructUndefined();
  SetInt32(zero, 0);
  host->SetMemberValue("bdAffectsSingleLayerOnly", zero, MEMBER_ATTR_ALL);
  // The last store is checked by asking for the member, so an effect is returned only when it is
  // complete.
  return host->HasMember("bdAffectsSingleLayerOnly") ? fx : nullptr;
}
