// The particle builtin family (part_*, particle_*) and the legacy effect builtins (effect_*),
// registered from one table. Handles are references of their type or plain numbers; a bad handle
// is reported here, before the back end runs (the back ends ignore bad indices quietly).
#include "runtime/particles/particle_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"
#include "runtime/sprites/sprite.h"

namespace {
// Script-facing layer of the particle system: a table maps builtin names to small functions that
// read and check their arguments, then hand over to the ParticleType_, ParticleSystem_,
// ParticleEmitter_ and Effect_ calls that do the work. Handles reach those calls as plain indices,
// and results go back through r as typed references, numbers, bools or structs. Creation goes
// through the Noted functions first, so that a metered run can undo it. The info builtins copy the
// fields of live or asset data into new script structs. An emitter handle is an index within one
// system, so its system has to be read first.
const char* Name() { return g_CurrentBuiltin ? Function_GetName(g_CurrentBuiltin) : "?"; }

// A handle checked against its table: another reference type, or an index outside the table or
// naming an empty slot, is reported.
int32_t Checked(RValue* args, int i, int32_t refType, int32_t count, bool (*exists)(int32_t)) {
  const int32_t index = Arg_GetRef(args, i, refType, false);
  // The range tests come first, so exists is only asked about an index inside the table. With a
  // count of 4, index 4 is reported with "max is 3"; with an empty table the message says -1.
  if (index < 0 || index >= count || (exists && !exists(index)))
    Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", Name(), i + 1,
                 RefType_Name(refType), index, count - 1);
  return index;
}

int32_t Type(RValue* args, int i) {
  return Checked(args, i, REFTYPE_PARTICLE_TYPE, ParticleType_Count(), ParticleType_Exists);
}
int32_t System(RValue* args, int i) {
  return Checked(args, i, REFTYPE_PARTICLE_SYSTEM_INSTANCE, ParticleSystem_Count(), ParticleSystem_Exists);
}
// The range is that of the given system, not of a global table. When the system can't be found the
// count is 0, so whatever index was passed is reported, with a max of -1. Only the range is
// checked: no exists function is given, so an empty slot below emitterCount passes here.
int32_t Emitter(RValue* args, int i, int32_t system) {
  const CParticleSystem* s = ParticleSystem_Get(system);
  return Checked(args, i, REFTYPE_PARTICLE_EMITTER, s ? s->emitterCount : 0, nullptr);
}
int32_t Asset(RValue* args, int i) {
  return Arg_GetAssetIndexChecked(args, i, REFTYPE_PARTICLE_SYSTEM_RESOURCE, ParticleSystemAsset_IsValid, false);
}
// Reads a handle with no look at the table. It serves arguments where an index that names nothing
// must not raise Checked's report, such as the follow-up types of step and death, or a system
// being destroyed.
int32_t Unvalidated(RValue* args, int i, int32_t refType) { return Arg_GetRef(args, i, refType, false); }
// Differs from Unvalidated only in the last flag given to Arg_GetRef. The _exists builtins read
// through it, since a handle that names nothing is an ordinary question there, answered with
// false.
int32_t Quiet(RValue* args, int i, int32_t refType) { return Arg_GetRef(args, i, refType, true); }

// Releases what the result slot held before building the reference over it; the Construct call
// would otherwise overwrite an owned value without freeing it. A failed creation comes through
// here too, as a reference with index -1.
void Ref(RValue& r, int32_t index, int32_t refType) {
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(index, refType);
}
void Real(RValue& r, double v) { r.SetReal(v); }
void Bool(RValue& r, bool b) {
  RValue::FreeIfOwning(r);
  r.ConstructFromBool(b);
}

// Whether argument i is there and is a string (the readers take care of missing ones).
bool IsString(RValue* args, int argc, int i) { return i < argc && args[i].Kind() == VALUE_STRING; }

// A layer argument: an id, or a name in the target room.
int32_t Layer(RValue* args, int argc, int i) {
  auto find = Particle_Hooks().findLayer;
  const bool byName = IsString(args, argc, i);
  const char* name = byName ? TdGS(args, i) : nullptr;
  const int32_t id = byName ? -1 : TdGI32(args, i);
  // The hook may be unset. The result is then -1, so each lookup ends in the "does not exist"
  // report below instead of a call through a null pointer.
  const int32_t found = find ? find(name, id) : -1;
  if (found >= 0) return found;
  if (byName)
    Error_Report("%s invalid argument %d layer name (%s) does not exist", Name(), i + 1, name);
  else
    Error_Report("%s invalid argument %d layer ID (%d) does not exist", Name(), i + 1, id);
  return -1;
}

// Accepts only the two unit constants. Another number is reported but still returned, so the
// caller passes it on if the report comes back.
int32_t TimeUnit(RValue* args, int i) {
  const int32_t unit = TdGI32(args, i);
  if (unit != PARTICLE_UNIT_SECONDS && unit != PARTICLE_UNIT_FRAMES)
    Error_Report("%s invalid argument %d expecting a time source unit", Name(), i + 1);
  return unit;
}

// What the code made, which a failed bounded run (a debugger's watch) takes back; the systems and
// types the runtime makes for itself (the effects') are not noted.
int32_t NotedType(int32_t id) {
  // A negative id means nothing was made, so there is nothing to take back. The callbacks capture
  // nothing: all they know about the object is the 64-bit number they are given, here simply the
  // id.
  if (id >= 0)
    Metered_NoteCreated([](int64_t made) { ParticleType_Destroy(int32_t(made)); }, id, MeteredName::Ref(REFTYPE_PARTICLE_TYPE, id),
                        [](int64_t made, MeteredCensus& census) {
                          ParticleType_ReportHeld(int32_t(made), census);
                          return true;
                        });
  return id;
}
int32_t NotedSystem(int32_t id) {
  if (id >= 0)
    Metered_NoteCreated([](int64_t made) { ParticleSystem_Destroy(int32_t(made)); }, id,
                        MeteredName::Ref(REFTYPE_PARTICLE_SYSTEM_INSTANCE, id), [](int64_t made, MeteredCensus& census) {
                          // A system reports two things to the census, what it holds and its
                          // place, where a type reports only what it holds.
                          ParticleSystem_ReportHeld(int32_t(made), census);
                          ParticleSystem_ReportPlace(int32_t(made), census);
                          return true;
                        });
  return id;
}
// (An emitter is one of its system's: one the game names keeps the system it is in, which would
// destroy it with its own take-back.)
int32_t NotedEmitter(int32_t system, int32_t slot) {
  if (slot >= 0)
    Metered_NoteCreated([](int64_t made) { ParticleEmitter_Destroy(int32_t(made >> 32), int32_t(made & 0xFFFFFFFF)); },
                        int64_t(system) << 32 | int64_t(uint32_t(slot)), MeteredName::Ref(REFTYPE_PARTICLE_EMITTER, slot),
                        [](int64_t made, MeteredCensus& census) {
                          census.Ref(REFTYPE_PARTICLE_SYSTEM_INSTANCE, int32_t(made >> 32));
                          return true;
                        });
  return slot;
}

// The two instance parameters are unnamed, so no builtin here can depend on the calling instance.
// The names r, argc and args are fixed by this macro, and the helper macros further down use them
// directly. A builtin that never writes r leaves the result as the caller set it up.
#define BUILTIN(name) void name(RValue& r, CInstance*, CInstance*, int argc, RValue* args)

// ---- types ----
BUILTIN(F_TypeCreate) {
  (void)argc, (void)args;
  // Runs from the inside out: create, note for take-back, then wrap as a reference. Noting must
  // see the raw id, because a negative one is skipped there.
  Ref(r, NotedType(ParticleType_Create()), REFTYPE_PARTICLE_TYPE);
}
// Reports a type that is already gone, unlike part_system_destroy and part_emitter_destroy, which
// read their handles unvalidated.
BUILTIN(F_TypeDestroy) { (void)argc; ParticleType_Destroy(Type(args, 0)); }
BUILTIN(F_TypeExists) { (void)argc; Real(r, ParticleType_Exists(Quiet(args, 0, REFTYPE_PARTICLE_TYPE)) ? 1 : 0); }
BUILTIN(F_TypeClear) { (void)argc; ParticleType_Clear(Type(args, 0)); }
BUILTIN(F_TypeShape) { (void)argc; ParticleType_SetShape(Type(args, 0), TdGI32(args, 1)); }
BUILTIN(F_TypeSprite) {
  (void)argc;
  // Reading the type into a local first fixes the order of the checks: a bad type is reported
  // before a bad sprite. Inside a single call C++ leaves the order in which arguments are
  // evaluated open.
  const int32_t t = Type(args, 0);
  const int32_t sprite = Checked(args, 1, REFTYPE_SPRITE, Sprite_Count(), Sprite_Exists);
  ParticleType_SetSprite(t, sprite, TdGB(args, 2), TdGB(args, 3), TdGB(args, 4));
}
BUILTIN(F_TypeSubimage) { (void)argc; ParticleType_SetSubimage(Type(args, 0), TdGI32(args, 1)); }
// Shared body of the setters that take a type and four floats. It expands to two statements and
// uses argc and args by name, so it only works as the content of a BUILTIN body, not as the branch
// of an unbraced if.
#define FOUR_FLOATS(fn) (void)argc; fn(Type(args, 0), TdGF(args, 1), TdGF(args, 2), TdGF(args, 3), TdGF(args, 4))
BUILTIN(F_TypeSize) { FOUR_FLOATS(ParticleType_SetSize); }
BUILTIN(F_TypeSizeX) { FOUR_FLOATS(ParticleType_SetSizeX); }
BUILTIN(F_TypeSizeY) { FOUR_FLOATS(ParticleType_SetSizeY); }
BUILTIN(F_TypeSpeed) { FOUR_FLOATS(ParticleType_SetSpeed); }
BUILTIN(F_TypeDirection) { FOUR_FLOATS(ParticleType_SetDirection); }
BUILTIN(F_TypeScale) { (void)argc; ParticleType_SetScale(Type(args, 0), TdGF(args, 1), TdGF(args, 2)); }
BUILTIN(F_TypeLife) { (void)argc; ParticleType_SetLife(Type(args, 0), TdGI32(args, 1), TdGI32(args, 2)); }
BUILTIN(F_TypeStep) {
  (void)argc;
  // The type spawned on each step is stored without a table check, so a number that names no type
  // is accepted quietly here. The type being changed, argument 0, is checked as usual.
  ParticleType_SetStep(Type(args, 0), TdGI32(args, 1), Unvalidated(args, 2, REFTYPE_PARTICLE_TYPE));
}
BUILTIN(F_TypeDeath) {
  (void)argc;
  ParticleType_SetDeath(Type(args, 0), TdGI32(args, 1), Unvalidated(args, 2, REFTYPE_PARTICLE_TYPE));
}
BUILTIN(F_TypeOrientation) {
  (void)argc;
  ParticleType_SetOrientation(Type(args, 0), TdGF(args, 1), TdGF(args, 2), TdGF(args, 3), TdGF(args, 4),
                              TdGB(args, 5));
}
BUILTIN(F_TypeGravity) { (void)argc; ParticleType_SetGravity(Type(args, 0), TdGF(args, 1), TdGF(args, 2)); }
BUILTIN(F_TypeColourMix) { (void)argc; ParticleType_SetColourMix(Type(args, 0), TdGI32(args, 1), TdGI32(args, 2)); }
BUILTIN(F_TypeColourRGB) {
  (void)argc;
  ParticleType_SetColourRGB(Type(args, 0), TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3), TdGI32(args, 4),
                            TdGI32(args, 5), TdGI32(args, 6));
}
BUILTIN(F_TypeColourHSV) {
  (void)argc;
  ParticleType_SetColourHSV(Type(args, 0), TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3), TdGI32(args, 4),
                            TdGI32(args, 5), TdGI32(args, 6));
}
BUILTIN(F_TypeColour1) { (void)argc; ParticleType_SetColour1(Type(args, 0), TdGI32(args, 1)); }
BUILTIN(F_TypeColour2) { (void)argc; ParticleType_SetColour2(Type(args, 0), TdGI32(args, 1), TdGI32(args, 2)); }
BUILTIN(F_TypeColour3) {
  (void)argc;
  ParticleType_SetColour3(Type(args, 0), TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3));
}
BUILTIN(F_TypeAlpha1) { (void)argc; ParticleType_SetAlpha1(Type(args, 0), TdGF(args, 1)); }
BUILTIN(F_TypeAlpha2) { (void)argc; ParticleType_SetAlpha2(Type(args, 0), TdGF(args, 1), TdGF(args, 2)); }
BUILTIN(F_TypeAlpha3) {
  (void)argc;
  ParticleType_SetAlpha3(Type(args, 0), TdGF(args, 1), TdGF(args, 2), TdGF(args, 3));
}
BUILTIN(F_TypeBlend) { (void)argc; ParticleType_SetBlend(Type(args, 0), TdGB(args, 1)); }

// ---- info structs ----
void SetReal(TdObjectBase* s, const char* name, double v) {
  RValue value;
  value.ConstructFromDouble(v);
  value.flags = 0;
  Objects().setMember(s, name, &value, 0);
}
void SetBool(TdObjectBase* s, const char* name, bool v) {
  RValue value;
  value.ConstructFromBool(v);
  value.flags = 0;
  Objects().setMember(s, name, &value, 0);
}
// A null text is stored as an empty string, so callers may pass names that were never set.
void SetText(TdObjectBase* s, const char* name, const char* text) {
  RValue value;
  // SetString works on an existing value, so the bare local is made a valid undefined one first.
  value.ConstructUndefined();
  RValue::SetString(value, text ? text : "");
  Objects().setMember(s, name, &value, 0);
  // The local's own hold on the string ends here; the struct has to keep its own. Without this
  // line each text field would leak a reference.
  RValue::FreeIfOwning(value);
}
// Takes over the caller's value: it is stored, then released, so the caller must neither use nor
// free it afterwards. Meant for nested structs and arrays, which own memory.
void SetValue(TdObjectBase* s, const char* name, RValue& value) {
  Objects().setMember(s, name, &value, 0);
  RValue::FreeIfOwning(value);
}

// Builds the struct into out without freeing what was there, so out must be a fresh value. That
// differs from SystemInfo and AssetInfo, which write to the builtin's result and release it first.
void TypeInfo(RValue& out, int32_t id) {
  out.ConstructUndefined();
  TdObjectBase* s = Objects().createStruct(&out);
  CParticleType blank{};
  const CParticleType* t = ParticleType_Get(id);
  if (!t) t = &blank;  // a type destroyed since: its fields read as zero
  SetReal(s, "ind", id);
  SetReal(s, "sprite", t->sprite);
  SetReal(s, "frame", t->frame);
  SetBool(s, "animate", t->animate);
  SetBool(s, "stretch", t->stretch);
  SetBool(s, "random", t->random);
  SetReal(s, "shape", t->shape);
  // The members are added in a fixed sequence, which is why the floats sit in two lists with the
  // life, death and step numbers between them. A new float field needs only a row here, while ints
  // and bools need their own call.
  const struct { const char* name; float v; } floats1[] = {
      {"size_xmin", t->size_xmin}, {"size_xmax", t->size_xmax}, {"size_ymin", t->size_ymin},
      {"size_ymax", t->size_ymax}, {"size_xincr", t->size_xincr}, {"size_yincr", t->size_yincr},
      {"size_xwiggle", t->size_xwiggle}, {"size_ywiggle", t->size_ywiggle}, {"xscale", t->xscale},
      {"yscale", t->yscale}};
  for (const auto& f : floats1) SetReal(s, f.name, f.v);
  SetReal(s, "life_min", t->life_min);
  SetReal(s, "life_max", t->life_max);
  SetReal(s, "death_type", t->death_type);
  SetReal(s, "death_number", t->death_number);
  SetReal(s, "step_type", t->step_type);
  SetReal(s, "step_number", t->step_number);
  const struct { const char* name; float v; } floats2[] = {
      {"speed_min", t->speed_min}, {"speed_max", t->speed_max}, {"speed_incr", t->speed_incr},
      {"speed_wiggle", t->speed_wiggle}, {"dir_min", t->dir_min}, {"dir_max", t->dir_max},
      {"dir_incr", t->dir_incr}, {"dir_wiggle", t->dir_wiggle}, {"grav_amount", t->grav_amount},
      {"grav_dir", t->grav_dir}, {"ang_min", t->ang_min}, {"ang_max", t->ang_max}, {"ang_incr", t->ang_incr},
      {"ang_wiggle", t->ang_wiggle}};
  for (const auto& f : floats2) SetReal(s, f.name, f.v);
  SetBool(s, "ang_relative", t->ang_relative);
  SetReal(s, "color1", t->color1);
  SetReal(s, "color2", t->color2);
  SetReal(s, "color3", t->color3);
  SetReal(s, "alpha1", t->alpha1);
  SetReal(s, "alpha2", t->alpha2);
  SetReal(s, "alpha3", t->alpha3);
  SetBool(s, "additive", t->additive);
}

// Serves live emitters and those of an asset alike, which keeps the entries of both "emitters"
// arrays in one shape. Like TypeInfo it expects a fresh out.
void EmitterInfo(RValue& out, const CParticleEmitter& e) {
  out.ConstructUndefined();
  TdObjectBase* s = Objects().createStruct(&out);
  SetText(s, "name", e.name);
  SetReal(s, "mode", e.mode);
  SetReal(s, "number", e.number);
  SetBool(s, "relative", e.relative);
  SetReal(s, "delay_min", e.delay_min);
  SetReal(s, "delay_max", e.delay_max);
  SetReal(s, "delay_unit", e.delay_unit);
  SetReal(s, "interval_min", e.interval_min);
  SetReal(s, "interval_max", e.interval_max);
  SetReal(s, "interval_unit", e.interval_unit);
  SetReal(s, "xmin", e.xmin);
  SetReal(s, "xmax", e.xmax);
  SetReal(s, "ymin", e.ymin);
  SetReal(s, "ymax", e.ymax);
  SetReal(s, "distribution", e.distribution);
  SetReal(s, "shape", e.shape);
  SetBool(s, "enabled", e.enabled);
  // The whole type is copied into the emitter's struct, not just its id. Two emitters sharing a
  // type each get their own copy, and changing a copy has no effect on the type.
  RValue type;
  TypeInfo(type, e.type);
  SetValue(s, "parttype", type);
}

void SystemInfo(RValue& r, int32_t id) {
  const CParticleSystem* sys = ParticleSystem_Get(id);
  // Returns before touching r, so an unknown system leaves the result as it was instead of giving
  // a half-filled struct.
  if (!sys) return;
  RValue::FreeIfOwning(r);
  r.ConstructUndefined();
  TdObjectBase* s = Objects().createStruct(&r);
  // A system may have no asset behind it, for example one made empty by a script; its name is then
  // the empty string.
  const ParticleSystemAsset* a = ParticleSystemAsset_Get(sys->asset);
  SetText(s, "name", a ? a->name : "");
  SetReal(s, "xorigin", sys->xorigin);
  SetReal(s, "yorigin", sys->yorigin);
  SetBool(s, "oldtonew", sys->oldtonew);
  SetBool(s, "global_space", sys->global_space);
  // Destroyed emitters leave null slots, so the live ones are counted first to give the array its
  // exact size.
  int32_t n = 0;
  for (int32_t i = 0; i < sys->emitterCount; ++i)
    if (sys->emitters[i]) ++n;
  RValue list;
  list.ConstructUndefined();
  Objects().createArray(&list, n);
  // Two counters run here: i over the slots, k over the array. With slots A, null, C the count is
  // 2 and C lands at element 1 although its slot is 2, so a position in the array is not an
  // emitter handle. This loop and the counting one must skip the same slots.
  for (int32_t i = 0, k = 0; i < sys->emitterCount; ++i) {
    if (!sys->emitters[i]) continue;
    RValue e;
    EmitterInfo(e, *sys->emitters[i]);
    Objects().setElement(&list, k++, &e);
    // Each element is released once the array has it; e is rebuilt on the next turn without a
    // free, so leaving this out would leak a struct per emitter.
    RValue::FreeIfOwning(e);
  }
  SetValue(s, "emitters", list);
}

void AssetInfo(RValue& r, int32_t index) {
  const ParticleSystemAsset* a = ParticleSystemAsset_Get(index);
  if (!a) return;
  RValue::FreeIfOwning(r);
  r.ConstructUndefined();
  TdObjectBase* s = Objects().createStruct(&r);
  SetText(s, "name", a->name);
  SetReal(s, "xorigin", a->xorigin);
  SetReal(s, "yorigin", a->yorigin);
  // The asset stores a draw order number where a live system has a bool; 0 is the value reported
  // as old to new.
  SetBool(s, "oldtonew", a->drawOrder == 0);
  SetBool(s, "global_space", a->globalSpace);
  RValue list;
  list.ConstructUndefined();
  Objects().createArray(&list, a->emitterCount);
  for (int32_t k = 0; k < a->emitterCount; ++k) {
    RValue e;
    EmitterInfo(e, *ParticleEmitterAsset_Get(a->emitters[k]));
    Objects().setElement(&list, k, &e);
    RValue::FreeIfOwning(e);
  }
  SetValue(s, "emitters", list);
}

BUILTIN(F_ParticleGetInfo) {
  // Only a typed system reference picks the live system. A plain number falls to the asset branch,
  // so particle_get_info(3) describes asset 3 even while a system 3 exists. Kind is tested before
  // the reference type is read, since the latter applies only to references.
  if (argc >= 1 && args[0].Kind() == VALUE_REF && RValue_RefType(args[0]) == REFTYPE_PARTICLE_SYSTEM_INSTANCE)
    SystemInfo(r, System(args, 0));
  else
    AssetInfo(r, Asset(args, 0));
}
BUILTIN(F_ParticleExists) {
  (void)argc;
  // Gives a bool, where the part_*_exists builtins give the numbers 1 and 0.
  Bool(r, ParticleSystemAsset_IsValid(Quiet(args, 0, REFTYPE_PARTICLE_SYSTEM_RESOURCE)));
}

// ---- systems ----
int32_t CreateFromAssetChecked(RValue* args, int i, int32_t layerId, bool persistent) {
  const int32_t asset = Arg_GetRef(args, i, REFTYPE_PARTICLE_SYSTEM_RESOURCE, false);
  if (!ParticleSystemAsset_IsValid(asset)) {
    Error_Report("%s particle system resource %d does not exist", Name(), asset);
    return -1;
  }
  return ParticleSystem_CreateFromAsset(asset, layerId, persistent, -1);
}

BUILTIN(F_SystemCreate) {
  // Without a layer argument the system gets layer -1 and is persistent, both with and without an
  // asset.
  const int32_t id = argc >= 1 ? CreateFromAssetChecked(args, 0, -1, true) : ParticleSystem_Create(-1, true);
  Ref(r, NotedSystem(id), REFTYPE_PARTICLE_SYSTEM_INSTANCE);
}
BUILTIN(F_SystemCreateLayer) {
  const int32_t layer = Layer(args, argc, 0);
  // Optional arguments are guarded by argc before they are read. One argument gives an empty,
  // non-persistent system; two set persistence; the third names the asset to build from.
  const bool persistent = argc >= 2 && TdGB(args, 1);
  const int32_t id =
      argc >= 3 ? CreateFromAssetChecked(args, 2, layer, persistent) : ParticleSystem_Create(layer, persistent);
  Ref(r, NotedSystem(id), REFTYPE_PARTICLE_SYSTEM_INSTANCE);
}
// Unvalidated on purpose of use: destroying a system a second time raises no table report, while
// the other system builtins go through System and do report it.
BUILTIN(F_SystemDestroy) { (void)argc; ParticleSystem_Destroy(Unvalidated(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE)); }
BUILTIN(F_SystemExists) {
  (void)argc;
  Real(r, ParticleSystem_Exists(Quiet(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE)) ? 1 : 0);
}
BUILTIN(F_SystemClear) { (void)argc; ParticleSystem_Reset(System(args, 0), true); }
BUILTIN(F_SystemDrawOrder) { (void)argc; ParticleSystem_SetDrawOrder(System(args, 0), TdGB(args, 1)); }
BUILTIN(F_SystemDepth) { (void)argc; ParticleSystem_SetDepth(System(args, 0), TdGF(args, 1)); }
BUILTIN(F_SystemColour) { (void)argc; ParticleSystem_SetColour(System(args, 0), TdGI32(args, 1), TdGF(args, 2)); }
BUILTIN(F_SystemPosition) { (void)argc; ParticleSystem_SetPosition(System(args, 0), TdGF(args, 1), TdGF(args, 2)); }
BUILTIN(F_SystemAngle) { (void)argc; ParticleSystem_SetAngle(System(args, 0), TdGF(args, 1)); }
BUILTIN(F_SystemAutoUpdate) { (void)argc; ParticleSystem_SetAutomaticUpdate(System(args, 0), TdGB(args, 1)); }
BUILTIN(F_SystemAutoDraw) { (void)argc; ParticleSystem_SetAutomaticDraw(System(args, 0), TdGB(args, 1)); }
BUILTIN(F_SystemUpdate) { (void)argc; ParticleSystem_Update(System(args, 0)); }
BUILTIN(F_SystemDrawit) { (void)argc; ParticleSystem_Draw(System(args, 0), 0xFFFFFF, 1); }
BUILTIN(F_SystemGetLayer) { (void)argc; Real(r, ParticleSystem_GetLayer(System(args, 0))); }
BUILTIN(F_SystemLayer) {
  const int32_t s = System(args, 0);
  // The system is checked before the layer is looked up, so with both wrong the system is reported
  // first.
  ParticleSystem_SetLayer(s, Layer(args, argc, 1));
}
BUILTIN(F_SystemGlobalSpace) { (void)argc; ParticleSystem_SetGlobalSpace(System(args, 0), TdGB(args, 1)); }
BUILTIN(F_SystemGetInfo) { (void)argc; SystemInfo(r, System(args, 0)); }

// ---- particles ----
BUILTIN(F_ParticlesCreate) {
  (void)argc;
  // Each argument that can raise a report is read in its own statement, which makes the reports
  // come in argument order. Only one read is left inside the final call.
  const int32_t s = System(args, 0);
  const float x = TdGF(args, 1), y = TdGF(args, 2);
  const int32_t t = Type(args, 3);
  ParticleSystem_CreateParticlesDefault(s, x, y, t, TdGI32(args, 4));
}
BUILTIN(F_ParticlesCreateColour) {
  (void)argc;
  const int32_t s = System(args, 0);
  const float x = TdGF(args, 1), y = TdGF(args, 2);
  const int32_t t = Type(args, 3);
  const int32_t colour = TdGI32(args, 4);
  ParticleSystem_CreateParticles(s, x, y, t, colour, TdGI32(args, 5));
}
BUILTIN(F_ParticlesBurst) {
  (void)argc;
  const int32_t s = System(args, 0);
  const float x = TdGF(args, 1), y = TdGF(args, 2);
  ParticleSystem_BurstAsset(s, x, y, Asset(args, 3));
}
BUILTIN(F_ParticlesClear) { (void)argc; ParticleSystem_ClearParticles(System(args, 0)); }
BUILTIN(F_ParticlesCount) { (void)argc; Real(r, ParticleSystem_CountParticles(System(args, 0))); }

// ---- emitters ----
BUILTIN(F_EmitterCreate) {
  (void)argc;
  const int32_t system = System(args, 0);
  // The system index is used twice, to create the emitter and to form the note's key, so it is
  // read once above. A negative slot from a failed creation is not noted.
  Ref(r, NotedEmitter(system, ParticleEmitter_Create(system)), REFTYPE_PARTICLE_EMITTER);
}
BUILTIN(F_EmitterDestroy) {
  (void)argc;
  // Neither handle is checked against a table, so an emitter that went away together with its
  // system can still be passed here without a report.
  const int32_t s = Unvalidated(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE);
  ParticleEmitter_Destroy(s, Unvalidated(args, 1, REFTYPE_PARTICLE_EMITTER));
}
BUILTIN(F_EmitterDestroyAll) { (void)argc; ParticleEmitter_DestroyAll(System(args, 0)); }
// Declares s and e in the body that uses it, so those names are taken there. The order matters:
// the emitter's range comes from s.
#define SYSTEM_AND_EMITTER              \
  const int32_t s = System(args, 0);    \
  const int32_t e = Emitter(args, 1, s)
BUILTIN(F_EmitterEnable) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  ParticleEmitter_SetEnabled(s, e, TdGB(args, 2));
}
BUILTIN(F_EmitterExists) {
  (void)argc;
  const int32_t s = Quiet(args, 0, REFTYPE_PARTICLE_SYSTEM_INSTANCE);
  Real(r, ParticleEmitter_Exists(s, Quiet(args, 1, REFTYPE_PARTICLE_EMITTER)) ? 1 : 0);
}
BUILTIN(F_EmitterClear) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  ParticleEmitter_Clear(s, e);
}
BUILTIN(F_EmitterRegion) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  ParticleEmitter_SetRegion(s, e, TdGF(args, 2), TdGF(args, 3), TdGF(args, 4), TdGF(args, 5), TdGI32(args, 6),
                            TdGI32(args, 7));
}
BUILTIN(F_EmitterBurst) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  const int32_t t = Type(args, 2);
  // The count is read as a float, brought into the int32 range by Real_ClampInt32 and turned back
  // into the float the back end takes, so huge values are cut off first. The stream builtin treats
  // its number the same way.
  ParticleEmitter_Burst(s, e, t, float(Real_ClampInt32(TdGF(args, 3))));
}
BUILTIN(F_EmitterStream) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  const int32_t t = Type(args, 2);
  ParticleEmitter_SetStream(s, e, t, float(Real_ClampInt32(TdGF(args, 3))));
}
BUILTIN(F_EmitterDelay) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  // The bounds are read in order and handed on as given, with no swap when the first is larger.
  // The unit is checked last.
  const float lo = TdGF(args, 2), hi = TdGF(args, 3);
  ParticleEmitter_SetDelay(s, e, lo, hi, TimeUnit(args, 4));
}
BUILTIN(F_EmitterInterval) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  const float lo = TdGF(args, 2), hi = TdGF(args, 3);
  ParticleEmitter_SetInterval(s, e, lo, hi, TimeUnit(args, 4));
}
BUILTIN(F_EmitterRelative) {
  (void)argc;
  SYSTEM_AND_EMITTER;
  ParticleEmitter_SetRelative(s, e, TdGB(args, 2));
}

// ---- legacy effects ----
BUILTIN(F_EffectBelow) {
  (void)argc;
  Effect_CreateShared(false, TdGI32(args, 0), TdGF(args, 1), TdGF(args, 2), TdGI32(args, 3), TdGI32(args, 4));
}
BUILTIN(F_EffectAbove) {
  (void)argc;
  Effect_CreateShared(true, TdGI32(args, 0), TdGF(args, 1), TdGF(args, 2), TdGI32(args, 3), TdGI32(args, 4));
}
BUILTIN(F_EffectLayer) {
  (void)argc;
  const bool byName = IsString(args, argc, 0);
  auto find = Particle_Hooks().findLayer;
  // Same lookup as in Layer, but with a message that doesn't name the builtin or the argument.
  const int32_t layer = find ? find(byName ? TdGS(args, 0) : nullptr, byName ? -1 : TdGI32(args, 0)) : -1;
  if (layer < 0) {
    Error_Report("Specified layer does not exist");
    // Stops here, so no effect is made for a layer that wasn't found.
    return;
  }
  Effect_CreateOnLayer(false, layer, TdGI32(args, 1), TdGF(args, 2), TdGF(args, 3), TdGI32(args, 4), TdGI32(args, 5));
}
BUILTIN(F_EffectDepth) {
  (void)argc;
  // The true flag makes argument 0 a depth instead of a layer id, so no lookup takes place and
  // negative numbers are valid.
  Effect_CreateOnLayer(true, TdGI32(args, 0), TdGI32(args, 1), TdGF(args, 2), TdGF(args, 3), TdGI32(args, 4),
                       TdGI32(args, 5));
}
BUILTIN(F_EffectClear) {
  (void)argc, (void)args, (void)r;
  Effect_Clear();
}

// Each row is script name, function and argument count. The functions that ignore argc rely on
// that count to cover the highest argument they read: part_emitter_region reads args[0] to args[7]
// and so has 8. The two rows with -1 look at argc themselves to handle optional arguments. The
// color and colour spellings share one function, so both rows need the same count.
const BuiltinFunctionEntry kParticles[] = {
    {"part_type_create", F_TypeCreate, 0},
    {"part_type_destroy", F_TypeDestroy, 1},
    {"part_type_exists", F_TypeExists, 1},
    {"part_type_clear", F_TypeClear, 1},
    {"part_type_shape", F_TypeShape, 2},
    {"part_type_sprite", F_TypeSprite, 5},
    {"part_type_subimage", F_TypeSubimage, 2},
    {"part_type_size", F_TypeSize, 5},
    {"part_type_size_x", F_TypeSizeX, 5},
    {"part_type_size_y", F_TypeSizeY, 5},
    {"part_type_scale", F_TypeScale, 3},
    {"part_type_life", F_TypeLife, 3},
    {"part_type_step", F_TypeStep, 3},
    {"part_type_death", F_TypeDeath, 3},
    {"part_type_speed", F_TypeSpeed, 5},
    {"part_type_direction", F_TypeDirection, 5},
    {"part_type_orientation", F_TypeOrientation, 6},
    {"part_type_gravity", F_TypeGravity, 3},
    {"part_type_color_mix", F_TypeColourMix, 3},
    {"part_type_colour_mix", F_TypeColourMix, 3},
    {"part_type_color_rgb", F_TypeColourRGB, 7},
    {"part_type_colour_rgb", F_TypeColourRGB, 7},
    {"part_type_color_hsv", F_TypeColourHSV, 7},
    {"part_type_colour_hsv", F_TypeColourHSV, 7},
    {"part_type_color1", F_TypeColour1, 2},
    {"part_type_colour1", F_TypeColour1, 2},
    {"part_type_color2", F_TypeColour2, 3},
    {"part_type_colour2", F_TypeColour2, 3},
    {"part_type_color3", F_TypeColour3, 4},
    {"part_type_colour3", F_TypeColour3, 4},
    {"part_type_alpha1", F_TypeAlpha1, 2},
    {"part_type_alpha2", F_TypeAlpha2, 3},
    {"part_type_alpha3", F_TypeAlpha3, 4},
    {"part_type_blend", F_TypeBlend, 2},
    {"particle_get_info", F_ParticleGetInfo, 1},
    {"particle_exists", F_ParticleExists, 1},
    {"part_system_create", F_SystemCreate, -1},
    {"part_system_destroy", F_SystemDestroy, 1},
    {"part_system_exists", F_SystemExists, 1},
    {"part_system_clear", F_SystemClear, 1},
    {"part_system_draw_order", F_SystemDrawOrder, 2},
    {"part_system_depth", F_SystemDepth, 2},
    {"part_system_color", F_SystemColour, 3},
    {"part_system_colour", F_SystemColour, 3},
    {"part_system_position", F_SystemPosition, 3},
    {"part_system_angle", F_SystemAngle, 2},
    {"part_system_automatic_update", F_SystemAutoUpdate, 2},
    {"part_system_automatic_draw", F_SystemAutoDraw, 2},
    {"part_system_update", F_SystemUpdate, 1},
    {"part_system_drawit", F_SystemDrawit, 1},
    {"part_system_create_layer", F_SystemCreateLayer, -1},
    {"part_system_get_layer", F_SystemGetLayer, 1},
    {"part_system_layer", F_SystemLayer, 2},
    {"part_system_global_space", F_SystemGlobalSpace, 2},
    {"part_system_get_info", F_SystemGetInfo, 1},
    {"part_particles_create", F_ParticlesCreate, 5},
    {"part_particles_create_color", F_ParticlesCreateColour, 6},
    {"part_particles_create_colour", F_ParticlesCreateColour, 6},
    {"part_particles_burst", F_ParticlesBurst, 4},
    {"part_particles_clear", F_ParticlesClear, 1},
    {"part_particles_count", F_ParticlesCount, 1},
    {"part_emitter_create", F_EmitterCreate, 1},
    {"part_emitter_destroy", F_EmitterDestroy, 2},
    {"part_emitter_destroy_all", F_EmitterDestroyAll, 1},
    {"part_emitter_enable", F_EmitterEnable, 3},
    {"part_emitter_exists", F_EmitterExists, 2},
    {"part_emitter_clear", F_EmitterClear, 2},
    {"part_emitter_region", F_EmitterRegion, 8},
    {"part_emitter_burst", F_EmitterBurst, 4},
    {"part_emitter_stream", F_EmitterStream, 4},
    {"part_emitter_delay", F_EmitterDelay, 5},
    {"part_emitter_interval", F_EmitterInterval, 5},
    {"part_emitter_relative", F_EmitterRelative, 3},
    {"effect_create_below", F_EffectBelow, 5},
    {"effect_create_above", F_EffectAbove, 5},
    {"effect_create_layer", F_EffectLayer, 6},
    {"effect_create_depth", F_EffectDepth, 6},
    {"effect_clear", F_EffectClear, 0},
};
}  // namespace

// The array is passed whole, with no separate length, so a new builtin needs only its function and
// a row in the table.
void ParticleBuiltins_Register() { BuiltinFunction_RegisterTable(kParticles); }
