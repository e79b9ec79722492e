/*
 * Binds the audio functions that scripts call by name, and two decibel conversions, to the audio
 * interface. Audio_RegisterBuiltins hands the kAudio table to the builtin registry; from then on a
 * script call reaches a body here with its arguments and a result slot. The body converts the
 * arguments to C++ types, calls an AudioIF_ function and stores the answer through a small helper
 * such as Real or Int, which frees the slot's old value first. The play builtins gather their
 * arguments in an AudioPlayRequest and share AudioIF_Play, and many creating calls pass the new
 * handle through an AudioMetered_ function on the way out. The code keeps no changing state of its
 * own, only constant tables and names.
 */
#include "runtime/audio/interface/audio_builtins.h"

#include <vector>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/audio/interface/audio_metered.h"
#include "runtime/audio/interface/audio_structs.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/data/load_game.h"

namespace {

// Gives a body the signature the registry table expects. The two instance pointers stay unnamed
// because no builtin here depends on the calling instance.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// Marks both parameters as used, so a body that reads only args, or neither, compiles without
// warnings. Bodies that start with it do not test argc.
#define UNUSED_ARGS (void)argc, (void)args

// The old value is released before the new one is constructed, because constructing overwrites the
// slot and would lose a string or array it still owned. The argument v is computed before the
// call, so the builtin's arguments have been read by the time the slot is freed.
void Real(RValue& r, double v) {
  RValue::FreeIfOwning(r);
  r.ConstructFromDouble(v);
}
void Bool(RValue& r, bool v) {
  RValue::FreeIfOwning(r);
  r.ConstructFromBool(v);
}
// Stores a 32-bit integer by setting the fields directly, so a script gets an int32 value where
// Real would give it a double.
void Int(RValue& r, int32_t v) {
  RValue::FreeIfOwning(r);
  // Clears the wide field before the narrow one is set, so no bits of the old value remain beside
  // the 32-bit number.
  r.v64 = 0;
  r.v32 = v;
  r.kind = VALUE_INT32;
}
void Object(RValue& r, TdObjectBase* o) {
  RValue::FreeIfOwning(r);
  r.ConstructFromObject(o);
}
// Turns a list of ids into a script array in the result slot. With asReal the elements are
// doubles, otherwise int32 values; an empty list gives an array to which no element is written.
void IntArray(RValue& r, const std::vector<int32_t>& values, bool asReal) {
  ArrayRecord* rec = Array_CreateValue(r);
  // Without an array record there is nothing to fill, and the count below could not be touched.
  if (!rec) return;
  // Holds one extra reference while the elements are stored, so the record counts as owned during
  // the calls that receive r; it is dropped again after the loop.
  ++rec->refCount;
  // Runs from the last index down: three values are stored at 2, 1, 0. The highest index comes
  // first, so an array that grows to fit the index written needs to grow only once. The test comes
  // before the decrement takes effect, so the unsigned counter ends cleanly and an empty list
  // never enters the loop.
  for (size_t i = values.size(); i-- > 0;) {
    RValue v;
    if (asReal) v.ConstructFromDouble(values[i]);
    else Int(v, values[i]);
    Array_SetElement(&r, &v, nullptr, int32_t(i));
  }
  --rec->refCount;
}

// A plain function with the signature of the check callback that Arg_GetAssetIndexChecked takes,
// so SoundArg can pass it by name.
bool IsPlayable(int32_t id) { return AudioIF_IsPlayable(id); }

// The sound argument: a sound reference gives its index, another reference type raises the
// type message (quiet: gives -1 silently), a number is read as an integer; a tested argument
// then raises the invalid-reference message when no such sound exists. With the audio off no
// sound was read, so nothing is tested: the call then does nothing instead of ending the game.
int32_t SoundArg(RValue* args, int i, bool tested, bool quiet = false) {
  // The check is dropped by passing null for the callback; the reference type is still looked at
  // in that case, since REFTYPE_SOUND is passed either way.
  const bool test = tested && !AudioIF_IsOff();
  return Arg_GetAssetIndexChecked(args, i, REFTYPE_SOUND, test ? IsPlayable : nullptr, quiet);
}

// Optional gain, offset, pitch and listener mask from argument `first` on, read when the count
// is first + 1 .. first + 4 (with more, all four keep their defaults). Gain, offset and pitch
// are narrowed to float and raised to 0 when below it (NaN too); undefined keeps the default.
void ReadOptional(AudioPlayRequest& r, int argc, RValue* args, int first) {
  // Number of optional arguments present. For audio_play_sound first is 3, so a call with 5
  // arguments gives 2: gain from args[3] and offset from args[4], while pitch and mask keep their
  // defaults.
  const int extra = argc - first;
  if (extra < 1 || extra > 4) return;
  // Reads one optional number into a request field. The field is left alone for undefined, so a
  // script can skip gain and still give an offset.
  auto real = [&](int i, double* out) {
    if (args[i].Kind() == VALUE_UNDEFINED) return;
    float v = float(TdGR(args, i));
    // Written as a negated comparison because every comparison with NaN is false; testing v < 0
    // would let NaN through. An offset of -1 given by a script becomes 0 here, so the request's
    // "none given" value survives only when the argument is missing or undefined.
    if (!(v >= 0.0f)) v = 0.0f;
    *out = v;
  };
  // Arguments are converted from the last to the first, so if several are of a wrong kind, the
  // mask is the first to be met. The mask is a bit set and is not raised or narrowed like the
  // others.
  if (extra >= 4 && args[first + 3].Kind() != VALUE_UNDEFINED) r.listenerMask = TdGU32(args, first + 3);
  if (extra >= 3) real(first + 2, &r.pitch);
  if (extra >= 2) real(first + 1, &r.offset);
  // Needs no count test: the early return above already guarantees at least one optional argument.
  real(first, &r.gain);
}

// ---- playback ------------------------------------------------------------------------------

BUILTIN(F_AudioPlaySound) {
  // The table registers this builtin with a count of -1 rather than a fixed number, so the body
  // checks the minimum itself before it touches args[2]. On failure the result slot is left as it
  // came.
  if (argc < 3) {
    Error_Report("audio_play_sound requires at least 3 arguments");
    return;
  }
  AudioPlayRequest r;
  // A sound that does not exist is reported here, before a request reaches the audio interface.
  r.sound = SoundArg(args, 0, true);
  r.priority = TdGR(args, 1);
  r.loop = TdGB(args, 2);
  ReadOptional(r, argc, args, 3);
  // The voice handle is answered as a double, which holds every 32-bit integer exactly, so 400001
  // or -1 comes back unchanged when the script passes it on.
  Real(result, AudioMetered_Voice(AudioIF_Play(r)));
}

BUILTIN(F_AudioPlaySoundOn) {
  // Four arguments are needed because the emitter comes on top of sound, loop and priority;
  // optional ones start at args[4].
  if (argc < 4) {
    Error_Report("audio_play_sound_on requires at least 4 arguments");
    return;
  }
  AudioPlayRequest r;
  // Kind 2 makes the core place the voice by its emitter; the position and falloff fields of the
  // request stay at their defaults.
  r.kind = 2;
  r.emitter = TdGI32(args, 0);
  // Untested, unlike in the other two positional play calls: only the reference type is checked
  // here, and whether the sound exists is left to the play itself.
  r.sound = SoundArg(args, 1, false);
  // Loop comes before priority here, the reverse of audio_play_sound, so the two argument lists
  // cannot be swapped for one another.
  r.loop = TdGB(args, 2);
  r.priority = TdGR(args, 3);
  ReadOptional(r, argc, args, 4);
  Real(result, AudioMetered_Voice(AudioIF_Play(r)));
}

BUILTIN(F_AudioPlaySoundAt) {
  // The nine required arguments are the sound, three coordinates, three falloff numbers, loop and
  // priority. Optional ones may raise the count to 13; with 14 or more, ReadOptional ignores them.
  if (argc < 9) {
    Error_Report("audio_play_sound_at requires at least 9 arguments");
    return;
  }
  AudioPlayRequest r;
  r.kind = 1;
  r.sound = SoundArg(args, 0, true);
  r.x = float(TdGR(args, 1));
  r.y = float(TdGR(args, 2));
  r.z = float(TdGR(args, 3));
  // The script must give the three falloff values, so the request's own falloff defaults never
  // apply to this call.
  r.falloffReference = float(TdGR(args, 4));
  r.falloffMaximum = float(TdGR(args, 5));
  r.falloffFactor = float(TdGR(args, 6));
  r.loop = TdGB(args, 7);
  r.priority = TdGR(args, 8);
  ReadOptional(r, argc, args, 9);
  Real(result, AudioMetered_Voice(AudioIF_Play(r)));
}

// A member of a struct through its get hooks; false when it is not there.
bool Member(TdObjectBase* s, const char* name, RValue* out) {
  // Marks the output as unset first, so that a lookup which finds nothing can be told from a
  // member that holds undefined. The old content is overwritten without being freed, so callers
  // free it between two reads.
  out->ConstructUnset();
  Struct_GetOwnPropertyHook(s, out, name);
  return out->Kind() != VALUE_UNSET;
}

BUILTIN(F_AudioPlaySoundExt) {
  // The kind is tested before pObj is read, because that field means an object only for
  // VALUE_OBJECT; the null test then covers an object value that points nowhere.
  if (argc < 1 || args[0].Kind() != VALUE_OBJECT || !args[0].pObj) {
    Error_Report("Error: audio_play_sound_ext -> argument must be a struct");
    return;
  }
  TdObjectBase* s = args[0].pObj;
  AudioPlayRequest r;
  RValue m;
  // Reads a numeric member, or keeps the request's default when it is missing. Unlike ReadOptional
  // it neither narrows to float nor raises negative values to 0 at this point.
  auto real = [&](const char* name, double* out) {
    // A double is taken directly; other kinds go through the general conversion.
    if (Member(s, name, &m)) *out = m.Kind() == VALUE_REAL ? m.val : RValue_ToReal(&m);
    RValue::FreeIfOwning(m);
  };
  // Read as a plain integer, so neither the reference type nor the existence of the sound is
  // checked here. Without the member the sound stays -1.
  if (Member(s, "sound", &m)) r.sound = RValue_ToInt32(&m);
  RValue::FreeIfOwning(m);
  real("priority", &r.priority);
  if (Member(s, "loop", &m)) r.loop = RValue_ToBool(&m);
  RValue::FreeIfOwning(m);
  real("gain", &r.gain);
  real("offset", &r.offset);
  real("pitch", &r.pitch);
  // Converted as signed and then reinterpreted, so -1 becomes 0xFFFFFFFF, a mask with all 32 bits
  // set.
  if (Member(s, "listener_mask", &m)) r.listenerMask = uint32_t(RValue_ToInt32(&m));
  RValue::FreeIfOwning(m);
  // Kept apart from m because m is reused for the members inside the position struct, while pos
  // has to go on holding that struct until they are read.
  RValue pos;
  if (Member(s, "position", &pos)) {
    // A position member wins over an emitter: once it is present the emitter member is not looked
    // at, even if the position turns out not to be a struct.
    r.kind = 1;
    // Another kind of value than a struct holds no position members: the defaults stay.
    TdObjectBase* p = pos.Kind() == VALUE_OBJECT ? pos.pObj : nullptr;
    // Pairs member names with request fields so that one loop reads them. A name missing from the
    // struct leaves its field at the default, so a position with only x and y plays at z = 0.
    const struct {
      const char* name;
      float* field;
    } fields[] = {{"x", &r.x}, {"y", &r.y}, {"z", &r.z}, {"falloff_ref", &r.falloffReference},
                  {"falloff_max", &r.falloffMaximum}, {"falloff_fac", &r.falloffFactor}};
    for (const auto& f : fields) {
      if (p && Member(p, f.name, &m)) *f.field = float(m.Kind() == VALUE_REAL ? m.val : RValue_ToReal(&m));
      RValue::FreeIfOwning(m);
    }
  } else if (Member(s, "emitter", &m)) {
    // Reached only without a position member. The index is passed on unchecked; the emitter is
    // resolved when the core builds its own request.
    r.kind = 2;
    r.emitter = RValue_ToInt32(&m);
  }
  RValue::FreeIfOwning(m);
  RValue::FreeIfOwning(pos);
  Real(result, AudioMetered_Voice(AudioIF_Play(r)));
}

// ---- one-line builtins ---------------------------------------------------------------------

BUILTIN(F_AudioStopSound) { UNUSED_ARGS; AudioIF_StopSound(TdGI32(args, 0)); }
BUILTIN(F_AudioPauseSound) { UNUSED_ARGS; AudioIF_PauseSound(TdGI32(args, 0)); }
BUILTIN(F_AudioResumeSound) { UNUSED_ARGS; AudioIF_ResumeSound(TdGI32(args, 0)); }
BUILTIN(F_AudioPauseAll) { UNUSED_ARGS; AudioIF_PauseAll(); }
BUILTIN(F_AudioResumeAll) { UNUSED_ARGS; AudioIF_ResumeAll(); }
BUILTIN(F_AudioStopAll) { UNUSED_ARGS; AudioIF_StopAll(false); }
// This and the next three queries answer 1 or 0 as a real, while others such as
// audio_sound_get_loop answer a bool; a script that inspects the type sees the difference.
BUILTIN(F_AudioIsPlaying) { UNUSED_ARGS; Real(result, AudioIF_IsPlaying(TdGI32(args, 0)) ? 1 : 0); }
BUILTIN(F_AudioIsPaused) { UNUSED_ARGS; Real(result, AudioIF_IsPaused(TdGI32(args, 0)) ? 1 : 0); }
// Quiet and untested, because asking whether a sound exists must not itself raise an error: a
// reference to another asset type becomes -1, and that is what the query is asked about.
BUILTIN(F_AudioExists) { UNUSED_ARGS; Real(result, AudioIF_IsPlayable(SoundArg(args, 0, false, true)) ? 1 : 0); }
// Takes the argument as a plain integer, so the reference type handling of audio_exists does not
// apply.
BUILTIN(F_AudioSoundIsPlayable) { UNUSED_ARGS; Real(result, AudioIF_IsPlayable(TdGI32(args, 0)) ? 1 : 0); }

BUILTIN(F_AudioSoundGain) { UNUSED_ARGS; AudioIF_SetGain(TdGI32(args, 0), TdGF(args, 1), TdGI32(args, 2)); }
BUILTIN(F_AudioSoundPitch) { UNUSED_ARGS; AudioIF_SetPitch(TdGI32(args, 0), TdGF(args, 1)); }
BUILTIN(F_AudioSoundGetGain) { UNUSED_ARGS; Real(result, AudioIF_GetGain(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundGetPitch) { UNUSED_ARGS; Real(result, AudioIF_GetPitch(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundLength) { UNUSED_ARGS; Real(result, AudioIF_GetLength(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundSetTrackPosition) { UNUSED_ARGS; AudioIF_SetTrackPosition(TdGI32(args, 0), TdGF(args, 1)); }
BUILTIN(F_AudioSoundGetTrackPosition) { UNUSED_ARGS; Real(result, AudioIF_GetTrackPosition(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundLoop) { UNUSED_ARGS; AudioIF_SetLoop(TdGI32(args, 0), TdGB(args, 1)); }
BUILTIN(F_AudioSoundGetLoop) { UNUSED_ARGS; Bool(result, AudioIF_GetLoop(TdGI32(args, 0))); }
// Loop points are passed on as doubles, while the track position above is read as a float.
BUILTIN(F_AudioSoundLoopStart) { UNUSED_ARGS; AudioIF_SetLoopStart(TdGI32(args, 0), TdGR(args, 1)); }
BUILTIN(F_AudioSoundGetLoopStart) { UNUSED_ARGS; Real(result, AudioIF_GetLoopStart(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundLoopEnd) { UNUSED_ARGS; AudioIF_SetLoopEnd(TdGI32(args, 0), TdGR(args, 1)); }
BUILTIN(F_AudioSoundGetLoopEnd) { UNUSED_ARGS; Real(result, AudioIF_GetLoopEnd(TdGI32(args, 0))); }
// The mask is answered as a signed 32-bit value, so a mask with all bits set reads as -1 in a
// script.
BUILTIN(F_AudioSoundGetListenerMask) { UNUSED_ARGS; Int(result, AudioIF_GetSoundListenerMask(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundSetListenerMask) { UNUSED_ARGS; AudioIF_SetSoundListenerMask(TdGI32(args, 0), TdGU32(args, 1)); }
// Writes the result by hand because none of the helpers above stores a string; the name is looked
// up before the slot is freed.
BUILTIN(F_AudioGetName) {
  UNUSED_ARGS;
  const char* name = AudioIF_GetName(TdGI32(args, 0));
  RValue::FreeIfOwning(result);
  RValue::SetString(result, name);
}
BUILTIN(F_AudioGetType) { UNUSED_ARGS; Real(result, AudioIF_GetType(TdGI32(args, 0))); }
BUILTIN(F_AudioSoundGetAudioGroup) { UNUSED_ARGS; Int(result, AudioIF_GetAudioGroup(TdGI32(args, 0))); }

BUILTIN(F_AudioEmitterCreate) {
  UNUSED_ARGS;
  Int(result, AudioMetered_Emitter(AudioIF_CreateEmitter()));
}
BUILTIN(F_AudioEmitterFree) { UNUSED_ARGS; AudioIF_FreeEmitter(TdGI32(args, 0)); }
BUILTIN(F_AudioEmitterExists) { UNUSED_ARGS; Bool(result, AudioIF_EmitterExists(TdGI32(args, 0))); }
// C picks the coordinate: 0, 1 and 2 are registered as audio_emitter_get_x, _y and _z. The
// interface fills all three, so reading a full position from a script makes three separate calls.
template <int C>
BUILTIN(F_AudioEmitterGetPos) {
  UNUSED_ARGS;
  float v[3];
  AudioIF_EmitterGetPosition(TdGI32(args, 0), v);
  Real(result, v[C]);
}
// Same scheme for velocity: the instance with C = 1 is registered as audio_emitter_get_vy and
// answers v[1].
template <int C>
BUILTIN(F_AudioEmitterGetVel) {
  UNUSED_ARGS;
  float v[3];
  AudioIF_EmitterGetVelocity(TdGI32(args, 0), v);
  Real(result, v[C]);
}
BUILTIN(F_AudioEmitterPosition) {
  UNUSED_ARGS;
  AudioIF_EmitterSetPosition(TdGI32(args, 0), float(TdGR(args, 1)), float(TdGR(args, 2)), float(TdGR(args, 3)));
}
BUILTIN(F_AudioEmitterVelocity) {
  UNUSED_ARGS;
  AudioIF_EmitterSetVelocity(TdGI32(args, 0), float(TdGR(args, 1)), float(TdGR(args, 2)), float(TdGR(args, 3)));
}
BUILTIN(F_AudioEmitterFalloff) {
  UNUSED_ARGS;
  AudioIF_EmitterSetFalloff(TdGI32(args, 0), float(TdGR(args, 1)), float(TdGR(args, 2)), float(TdGR(args, 3)));
}
BUILTIN(F_AudioEmitterGetGain) { UNUSED_ARGS; Real(result, AudioIF_EmitterGetGain(TdGI32(args, 0))); }
BUILTIN(F_AudioEmitterGain) { UNUSED_ARGS; AudioIF_EmitterSetGain(TdGI32(args, 0), float(TdGR(args, 1))); }
BUILTIN(F_AudioEmitterGetPitch) { UNUSED_ARGS; Real(result, AudioIF_EmitterGetPitch(TdGI32(args, 0))); }
BUILTIN(F_AudioEmitterPitch) { UNUSED_ARGS; AudioIF_EmitterSetPitch(TdGI32(args, 0), float(TdGR(args, 1))); }
BUILTIN(F_AudioEmitterGetListenerMask) { UNUSED_ARGS; Int(result, AudioIF_EmitterGetListenerMask(TdGI32(args, 0))); }
BUILTIN(F_AudioEmitterSetListenerMask) { UNUSED_ARGS; AudioIF_EmitterSetListenerMask(TdGI32(args, 0), TdGU32(args, 1)); }
BUILTIN(F_AudioEmitterGetBus) { UNUSED_ARGS; Object(result, AudioIF_EmitterGetBus(TdGI32(args, 0))); }
// A bus argument of another kind than an object names no bus.
TdObjectBase* BusArg(RValue* args, int i) { return args[i].Kind() == VALUE_OBJECT ? args[i].pObj : nullptr; }
// A second argument that is not an object reaches the interface as a null bus. The result is set
// to undefined explicitly, whereas the neighbouring emitter setters leave the slot untouched.
BUILTIN(F_AudioEmitterBus) {
  UNUSED_ARGS;
  AudioIF_EmitterSetBus(TdGI32(args, 0), BusArg(args, 1));
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
}

// The older listener calls have no listener argument and act on listener 0, so their coordinates
// start at args[0]. The audio_listener_set_ forms take the listener first and everything moves up
// by one.
BUILTIN(F_AudioListenerPosition) { UNUSED_ARGS; AudioIF_SetListenerPosition(0, float(TdGR(args, 0)), float(TdGR(args, 1)), float(TdGR(args, 2))); }
BUILTIN(F_AudioListenerVelocity) { UNUSED_ARGS; AudioIF_SetListenerVelocity(0, float(TdGR(args, 0)), float(TdGR(args, 1)), float(TdGR(args, 2))); }
BUILTIN(F_AudioListenerOrientation) {
  UNUSED_ARGS;
  AudioIF_SetListenerOrientation(0, float(TdGR(args, 0)), float(TdGR(args, 1)), float(TdGR(args, 2)),
                                 float(TdGR(args, 3)), float(TdGR(args, 4)), float(TdGR(args, 5)));
}
BUILTIN(F_AudioListenerSetPosition) {
  UNUSED_ARGS;
  AudioIF_SetListenerPosition(TdGI32(args, 0), float(TdGR(args, 1)), float(TdGR(args, 2)), float(TdGR(args, 3)));
}
BUILTIN(F_AudioListenerSetVelocity) {
  UNUSED_ARGS;
  AudioIF_SetListenerVelocity(TdGI32(args, 0), float(TdGR(args, 1)), float(TdGR(args, 2)), float(TdGR(args, 3)));
}
BUILTIN(F_AudioListenerSetOrientation) {
  UNUSED_ARGS;
  AudioIF_SetListenerOrientation(TdGI32(args, 0), float(TdGR(args, 1)), float(TdGR(args, 2)), float(TdGR(args, 3)),
                                 float(TdGR(args, 4)), float(TdGR(args, 5)), float(TdGR(args, 6)));
}
BUILTIN(F_AudioListenerGetData) { UNUSED_ARGS; Int(result, AudioIF_GetListenerData(TdGI32(args, 0))); }
BUILTIN(F_AudioGetListenerCount) { UNUSED_ARGS; Real(result, AudioIF_GetListenerCount()); }
BUILTIN(F_AudioGetListenerInfo) { UNUSED_ARGS; Real(result, AudioIF_GetListenerInfo(TdGI32(args, 0))); }
BUILTIN(F_AudioGetListenerMask) { UNUSED_ARGS; Int(result, int32_t(AudioIF_GetListenerMask())); }
BUILTIN(F_AudioSetListenerMask) { UNUSED_ARGS; AudioIF_SetListenerMask(TdGU32(args, 0)); }
// Fixed to listener 0; audio_set_master_gain takes the listener index as its first argument.
BUILTIN(F_AudioMasterGain) { UNUSED_ARGS; AudioIF_SetMasterGain(0, TdGR(args, 0)); }
BUILTIN(F_AudioSetMasterGain) { UNUSED_ARGS; AudioIF_SetMasterGain(TdGI32(args, 0), TdGR(args, 1)); }
BUILTIN(F_AudioGetMasterGain) { UNUSED_ARGS; Real(result, AudioIF_GetMasterGain(TdGI32(args, 0))); }
BUILTIN(F_AudioFalloffSetModel) { UNUSED_ARGS; AudioIF_SetFalloffModel(TdGI32(args, 0)); }

BUILTIN(F_AudioSystem) { UNUSED_ARGS; Int(result, AudioIF_System()); }
BUILTIN(F_AudioSystemIsAvailable) { UNUSED_ARGS; Bool(result, AudioIF_IsAvailable()); }
// A constant that does not consult the audio interface, so it can be true while
// audio_system_is_available answers false.
BUILTIN(F_AudioSystemIsInitialised) { UNUSED_ARGS; Bool(result, true); }
BUILTIN(F_AudioChannelNum) { UNUSED_ARGS; AudioIF_SetChannelCount(TdGI32(args, 0)); }
BUILTIN(F_AudioDebug) { UNUSED_ARGS; AudioIF_SetDebug(TdGB(args, 0)); }
BUILTIN(F_LinToDb) { UNUSED_ARGS; Real(result, AudioIF_LinToDb(TdGR(args, 0))); }
BUILTIN(F_DbToLin) { UNUSED_ARGS; Real(result, AudioIF_DbToLin(TdGR(args, 0))); }

BUILTIN(F_AudioGroupLoad) { UNUSED_ARGS; Bool(result, AudioIF_GroupLoad(TdGI32(args, 0))); }
BUILTIN(F_AudioGroupUnload) { UNUSED_ARGS; Bool(result, AudioIF_GroupUnload(TdGI32(args, 0))); }
BUILTIN(F_AudioGroupIsLoaded) { UNUSED_ARGS; Bool(result, AudioIF_GroupIsLoaded(TdGI32(args, 0))); }
BUILTIN(F_AudioGroupLoadProgress) { UNUSED_ARGS; Real(result, AudioIF_GroupLoadProgress(TdGI32(args, 0))); }
BUILTIN(F_AudioGroupName) {
  UNUSED_ARGS;
  const char* name = AudioIF_GroupName(TdGI32(args, 0));
  RValue::FreeIfOwning(result);
  RValue::SetString(result, name);
}
BUILTIN(F_AudioGroupStopAll) { UNUSED_ARGS; AudioIF_GroupStopAll(TdGI32(args, 0)); }
BUILTIN(F_AudioGroupSetGain) { UNUSED_ARGS; AudioIF_GroupSetGain(TdGI32(args, 0), TdGF(args, 1), TdGI32(args, 2)); }
BUILTIN(F_AudioGroupGetGain) { UNUSED_ARGS; Real(result, AudioIF_GroupGetGain(TdGI32(args, 0))); }
// The ids go through a local vector that the interface fills, and come back as int32 elements;
// audio_bus_get_emitters uses the same helper but answers doubles.
BUILTIN(F_AudioGroupGetAssets) {
  UNUSED_ARGS;
  std::vector<int32_t> ids;
  AudioIF_GroupGetAssets(TdGI32(args, 0), &ids);
  IntArray(result, ids, false);
}

// ---- buffer sounds, play queues, recording, sync groups, streams ------------------------------

void SoundRef(RValue& r, int32_t index) {
  // Answers a typed reference instead of a bare number, so that the type check in SoundArg
  // recognises the value when a script later plays it.
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(index, REFTYPE_SOUND);
}
void MapRef(RValue& r, int32_t index) {
  RValue::FreeIfOwning(r);
  r.ConstructRefTyped(index, REFTYPE_DS_MAP);
}

BUILTIN(F_AudioCreateBufferSound) {
  UNUSED_ARGS;
  int32_t a[6];
  // The loop fixes the order of conversion from left to right. C++ does not specify the order in
  // which the arguments of one call are evaluated, so converting inside the call could report a
  // bad argument out of turn.
  for (int i = 0; i < 6; ++i) a[i] = TdGI32(args, i);  // buffer, format, rate, offset, length, channels
  SoundRef(result, AudioMetered_BufferSound(AudioIF_CreateBufferSound(a[0], a[1], a[2], a[3], a[4], a[5])));
}
BUILTIN(F_AudioFreeBufferSound) { UNUSED_ARGS; Bool(result, AudioIF_FreeBufferSound(TdGI32(args, 0))); }
// The queue is answered as a plain int32, not as a sound reference like the buffer sound above.
BUILTIN(F_AudioCreatePlayQueue) {
  UNUSED_ARGS;
  int32_t a[3];
  for (int i = 0; i < 3; ++i) a[i] = TdGI32(args, i);  // format, rate, channels
  // Every buffer of a script's queue is reported when it is done (but those of a queue taken
  // back, which are given back quietly).
  Int(result, AudioMetered_Queue(AudioIF_CreatePlayQueue(a[0], a[1], a[2], true)));
}
BUILTIN(F_AudioFreePlayQueue) { UNUSED_ARGS; Bool(result, AudioIF_FreePlayQueue(TdGI32(args, 0))); }
BUILTIN(F_AudioQueueSound) {
  UNUSED_ARGS;
  int32_t a[4];
  for (int i = 0; i < 4; ++i) a[i] = TdGI32(args, i);  // queue, buffer, offset, length
  Int(result, AudioIF_QueueSound(a[0], a[1], a[2], a[3]));
}

// A live wallpaper may not record; the builtins that name a recorder say so and go on.
template <const char* Name>
void RefuseInWallpaper() {
  // Name is a template parameter, so the message carries the script's name for the builtin without
  // a runtime argument.
  if (Runner_StartupFlags().liveWallpaper) Error_Report("Error :: %s invalid in a Live Wallpaper\n", Name);
}
// Named arrays are needed because a string literal cannot be a template argument; constexpr arrays
// at namespace scope can.
constexpr char kStartRecording[] = "audio_start_recording";
constexpr char kStopRecording[] = "audio_stop_recording";
constexpr char kRecorderInfo[] = "audio_get_recorder_info";

BUILTIN(F_AudioStartRecording) {
  UNUSED_ARGS;
  // Only reports; when Error_Report returns, the recording call below still runs.
  RefuseInWallpaper<kStartRecording>();
  Int(result, AudioMetered_Recorder(AudioIF_StartRecording(TdGI32(args, 0))));
}
BUILTIN(F_AudioStopRecording) {
  UNUSED_ARGS;
  RefuseInWallpaper<kStopRecording>();
  Int(result, AudioIF_StopRecording(TdGI32(args, 0)));
}
BUILTIN(F_AudioGetRecorderCount) {
  UNUSED_ARGS;
  // Answers 0 in a live wallpaper without a message and without asking the interface, so a script
  // that loops over the recorders simply finds none.
  Int(result, Runner_StartupFlags().liveWallpaper ? 0 : AudioIF_GetRecorderCount());
}
BUILTIN(F_AudioGetRecorderInfo) {
  UNUSED_ARGS;
  RefuseInWallpaper<kRecorderInfo>();
  // The info comes back as the index of a ds_map, wrapped in a map reference so scripts can use it
  // with the map functions.
  MapRef(result, AudioIF_GetRecorderInfo(TdGI32(args, 0)));
}

BUILTIN(F_AudioCreateSyncGroup) {
  UNUSED_ARGS;
  // Only a number above 0 turns the flag on, so -1 counts as off.
  Int(result, AudioMetered_SyncGroup(AudioIF_CreateSyncGroup(TdGI32(args, 0) > 0)));
}
BUILTIN(F_AudioDestroySyncGroup) { UNUSED_ARGS; AudioIF_DestroySyncGroup(TdGI32(args, 0)); }
BUILTIN(F_AudioPlayInSyncGroup) {
  UNUSED_ARGS;
  // Group and sound are read into locals so that the group is converted first; inside one call the
  // order would be up to the compiler.
  const int32_t group = TdGI32(args, 0);
  const int32_t sound = SoundArg(args, 1, true);
  Int(result, AudioIF_PlayInSyncGroup(group, sound));
}
BUILTIN(F_AudioStartSyncGroup) { UNUSED_ARGS; AudioIF_StartSyncGroup(TdGI32(args, 0)); }
BUILTIN(F_AudioPauseSyncGroup) { UNUSED_ARGS; AudioIF_PauseSyncGroup(TdGI32(args, 0)); }
BUILTIN(F_AudioResumeSyncGroup) { UNUSED_ARGS; AudioIF_ResumeSyncGroup(TdGI32(args, 0)); }
BUILTIN(F_AudioStopSyncGroup) { UNUSED_ARGS; AudioIF_StopSyncGroup(TdGI32(args, 0)); }
BUILTIN(F_AudioSyncGroupGetTrackPos) { UNUSED_ARGS; Real(result, AudioIF_SyncGroupGetTrackPos(TdGI32(args, 0))); }
BUILTIN(F_AudioSyncGroupDebug) {
  UNUSED_ARGS;
  AudioIF_SetSyncGroupDebug(TdGI32(args, 0));
  // Answers 0 whatever was set, so the result says nothing about the debug state.
  Real(result, 0);
}
BUILTIN(F_AudioSyncGroupIsPlaying) { UNUSED_ARGS; Bool(result, AudioIF_SyncGroupIsPlaying(TdGI32(args, 0))); }
BUILTIN(F_AudioSyncGroupIsPaused) { UNUSED_ARGS; Bool(result, AudioIF_SyncGroupIsPaused(TdGI32(args, 0))); }
BUILTIN(F_AudioCreateStream) {
  UNUSED_ARGS;
  // A stream is answered as a sound reference too, so scripts can hand it to the same play calls
  // as an asset.
  SoundRef(result, AudioMetered_Stream(AudioIF_CreateStream(TdGS(args, 0))));
}
BUILTIN(F_AudioDestroyStream) { UNUSED_ARGS; Int(result, AudioIF_DestroyStream(TdGI32(args, 0))); }

// Three steps run from the inside out: the bus is created, wrapped in a script struct, and that
// struct is metered and stored as the result.
BUILTIN(F_AudioBusCreate) { UNUSED_ARGS; Object(result, AudioMetered_Bus(AudioBusStruct_From(AudioIF_BusCreate()))); }
BUILTIN(F_AudioEffectCreate) {
  if (argc < 1) {
    Error_Report("audio_effect_create requires at least 1 argument");
    return;
  }
  const int32_t type = TdGI32(args, 0);
  // The parameter struct is optional: a missing second argument or one that is not an object
  // becomes null, and the effect is created from its type alone. The count is tested first, so
  // args[1] is not read when absent.
  TdObjectBase* params = argc >= 2 && args[1].Kind() == VALUE_OBJECT ? args[1].pObj : nullptr;
  Object(result, AudioIF_EffectCreate(type, params));
}
BUILTIN(F_AudioBusGetEmitters) {
  UNUSED_ARGS;
  std::vector<int32_t> ids;
  AudioIF_BusGetEmitters(BusArg(args, 0), &ids);
  IntArray(result, ids, true);
}
BUILTIN(F_AudioBusClearEmitters) {
  UNUSED_ARGS;
  AudioIF_BusClearEmitters(BusArg(args, 0));
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
}

// The deprecated music builtins print "<name> :: deprecated function".
template <const char* Name, bool AnswersFalse>
BUILTIN(F_Deprecated) {
  // Ignores its arguments and touches no audio. Only the instance with AnswersFalse writes a
  // result; it serves audio_music_is_playing, so a script that asks gets false.
  UNUSED_ARGS;
  OutputConsole().Output("%s :: deprecated function\n", Name);
  if (AnswersFalse) Bool(result, false);
}
constexpr char kPlayMusic[] = "audio_play_music";
constexpr char kStopMusic[] = "audio_stop_music";
constexpr char kPauseMusic[] = "audio_pause_music";
constexpr char kResumeMusic[] = "audio_resume_music";
constexpr char kMusicIsPlaying[] = "audio_music_is_playing";
constexpr char kMusicGain[] = "audio_music_gain";

// In registration order.
const BuiltinFunctionEntry kAudio[] = {
    {"audio_listener_position", F_AudioListenerPosition, 3},
    {"audio_listener_velocity", F_AudioListenerVelocity, 3},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6},
    {"audio_emitter_create", F_AudioEmitterCreate, 0},
    {"audio_emitter_free", F_AudioEmitterFree, 1},
    {"audio_emitter_exists", F_AudioEmitterExists, 1},
    {"audio_emitter_get_x", F_AudioEmitterGetPos<0>, 1},
    {"audio_emitter_get_y", F_AudioEmitterGetPos<1>, 1},
    {"audio_emitter_get_z", F_AudioEmitterGetPos<2>, 1},
    {"audio_emitter_position", F_AudioEmitterPosition, 4},
    {"audio_emitter_get_vx", F_AudioEmitterGetVel<0>, 1},
    {"audio_emitter_get_vy", F_AudioEmitterGetVel<1>, 1},
    {"audio_emitter_get_vz", F_AudioEmitterGetVel<2>, 1},
    {"audio_emitter_velocity", F_AudioEmitterVelocity, 4},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4},
    {"audio_emitter_get_gain", F_AudioEmitterGetGain, 1},
    {"audio_emitter_gain", F_AudioEmitterGain, 2},
    {"audio_emitter_get_pitch", F_AudioEmitterGetPitch, 1},
    {"audio_emitter_pitch", F_AudioEmitterPitch, 2},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2},
    {"audio_emitter_get_bus", F_AudioEmitterGetBus, 1},
    {"audio_emitter_bus", F_AudioEmitterBus, 2},
    {"audio_system", F_AudioSystem, 0},
    {"audio_play_sound", F_AudioPlaySound, -1},
    {"audio_play_sound_on", F_AudioPlaySoundOn, -1},
    {"audio_play_sound_at", F_AudioPlaySoundAt, -1},
    {"audio_play_sound_ext", F_AudioPlaySoundExt, 1},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1},
    {"audio_stop_sound", F_AudioStopSound, 1},
    {"audio_pause_sound", F_AudioPauseSound, 1},
    {"audio_resume_sound", F_AudioResumeSound, 1},
    {"audio_pause_all", F_AudioPauseAll, 0},
    {"audio_resume_all", F_AudioResumeAll, 0},
    {"audio_is_playing", F_AudioIsPlaying, 1},
    {"audio_is_paused", F_AudioIsPaused, 1},
    {"audio_exists", F_AudioExists, 1},
    {"audio_system_is_available", F_AudioSystemIsAvailable, 0},
    {"audio_system_is_initialised", F_AudioSystemIsInitialised, 0},
    {"audio_sound_is_playable", F_AudioSoundIsPlayable, 1},
    {"audio_master_gain", F_AudioMasterGain, 1},
    {"audio_get_type", F_AudioGetType, 1},
    {"audio_channel_num", F_AudioChannelNum, 1},
    {"audio_play_music", F_Deprecated<kPlayMusic, false>, 2},
    {"audio_stop_music", F_Deprecated<kStopMusic, false>, 0},
    {"audio_pause_music", F_Deprecated<kPauseMusic, false>, 0},
    {"audio_resume_music", F_Deprecated<kResumeMusic, false>, 0},
    {"audio_music_is_playing", F_Deprecated<kMusicIsPlaying, true>, 0},
    {"audio_music_gain", F_Deprecated<kMusicGain, false>, 2},
    {"audio_sound_gain", F_AudioSoundGain, 3},
    {"audio_sound_pitch", F_AudioSoundPitch, 2},
    {"audio_stop_all", F_AudioStopAll, 0},
    {"audio_sound_length", F_AudioSoundLength, 1},
    {"audio_listener_set_position", F_AudioListenerSetPosition, 4},
    {"audio_listener_set_velocity", F_AudioListenerSetVelocity, 4},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7},
    {"audio_listener_get_data", F_AudioListenerGetData, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1},
    {"audio_get_name", F_AudioGetName, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1},
    {"audio_sound_loop", F_AudioSoundLoop, 2},
    {"audio_sound_get_loop", F_AudioSoundGetLoop, 1},
    {"audio_sound_loop_start", F_AudioSoundLoopStart, 2},
    {"audio_sound_get_loop_start", F_AudioSoundGetLoopStart, 1},
    {"audio_sound_loop_end", F_AudioSoundLoopEnd, 2},
    {"audio_sound_get_loop_end", F_AudioSoundGetLoopEnd, 1},
    {"audio_group_load", F_AudioGroupLoad, 1},
    {"audio_group_unload", F_AudioGroupUnload, 1},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1},
    {"audio_group_name", F_AudioGroupName, 1},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3},
    {"audio_group_get_gain", F_AudioGroupGetGain, 1},
    {"audio_group_get_assets", F_AudioGroupGetAssets, 1},
    {"audio_sound_get_audio_group", F_AudioSoundGetAudioGroup, 1},
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 0},
    {"audio_queue_sound", F_AudioQueueSound, 4},
    {"audio_start_recording", F_AudioStartRecording, 1},
    {"audio_stop_recording", F_AudioStopRecording, 1},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1},
    {"audio_destroy_sync_group", F_AudioDestroySyncGroup, 1},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4},
    {"audio_start_sync_group", F_AudioStartSyncGroup, 1},
    {"audio_pause_sync_group", F_AudioPauseSyncGroup, 1},
    {"audio_resume_sync_group", F_AudioResumeSyncGroup, 1},
    {"audio_stop_sync_group", F_AudioStopSyncGroup, 1},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1},
    {"audio_sync_group_is_paused", F_AudioSyncGroupIsPaused, 1},
    {"audio_create_stream", F_AudioCreateStream, 1},
    {"audio_destroy_stream", F_AudioDestroyStream, 1},
    {"audio_bus_create", F_AudioBusCreate, 0},
    {"audio_effect_create", F_AudioEffectCreate, -1},
    {"audio_bus_get_emitters", F_AudioBusGetEmitters, 1},
    {"audio_bus_clear_emitters", F_AudioBusClearEmitters, 1},
    {"audio_debug", F_AudioDebug, 1},
    {"lin_to_db", F_LinToDb, 1},
    {"db_to_lin", F_DbToLin, 1},
};
// Compares the row count with a fixed number while compiling, so a row lost or added by accident
// stops the build. Adding a builtin on purpose means changing the number and the text here.
static_assert(sizeof kAudio / sizeof kAudio[0] == 115, "the audio family has 115 builtins");

}  // namespace

// The one function visible outside this unit; it has to run before scripts look up these names.
void Audio_RegisterBuiltins() { BuiltinFunction_RegisterTable(kAudio); }
