// The wind-blown layer effect: small sprites drift across the visible room, pushed by a constant
// wind, by wandering blowers written into a coarse force grid that scrolls with the camera, by
// gravity and by drag, some trailing fading ribbons. It is a struct built by the constructor
// _effect_windblown_particles (its script's binder stores the constructor in the global of that
// name); the effects manager builds one for every layer that carries the effect and calls its
// step, layer_begin / layer_end, room_start / room_end and cleanup methods. No game code calls it.
//
// Every method reads the parameters (the param_* members) when it runs, so a change shows at the
// next call. The methods call each other through the struct's members, as the script does. What
// the files share: the comparisons and remainder of the script runtime on reals, member and
// element access on records, method calls and the four-stop colour gradient.
#pragma once
#include <climits>
#include <cmath>

#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(_effect_windblown_particles, 1);

namespace game::windblown {

// The sprite drawn for every particle unless param_sprite names another.
constexpr int32_t kDefaultSprite = 685;
constexpr double kPi = 3.141592653589793;

// ---- reals as the script runtime compares and divides them -------------------------------------
// Two reals are equal within the comparison epsilon; a NaN is never less, greater or equal.
inline bool Lt(double a, double b) { return b - a > g_CompareEpsilon; }
inline bool Gt(double a, double b) { return a - b > g_CompareEpsilon; }
inline bool Le(double a, double b) { return a - b <= g_CompareEpsilon; }
inline bool Ge(double a, double b) { return b - a <= g_CompareEpsilon; }
inline bool Eq(double a, double b) { return std::fabs(a - b) <= g_CompareEpsilon; }

// A value as a real; a kind arithmetic refuses (a string, an array, undefined) raises the
// runtime's operator error, as the script's arithmetic on it would.
inline double Real(const RValue& v) { return v.kind == VALUE_REAL ? v.val : bdl::Add(v, 0.0).AsReal(); }
// a mod b: the remainder with the sign of a; a zero divisor raises "unable to mod by 0".
inline double Rem(double a, double b) {
  if (b == 0.0 || std::isnan(b)) return bdl::Mod(bdl::Value(a), bdl::Value(b)).AsReal();
  return std::fmod(a, b);
}
// The fractional part with the sign of x.
inline double Frac(double x) {
  double whole;
  return std::modf(x, &whole);
}
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }
// An array index from a real; what no index can be (NaN, far out of range) reads as one the
// array refuses, so the runtime reports it.
inline int32_t Index(double d) { return std::isfinite(d) && std::fabs(d) < 2147483647.0 ? int32_t(d) : INT_MIN; }

// ---- records (the effect itself, particles, blowers, trails) ----------------------------------
// The struct a value holds (null for any other value: reads give undefined, writes report).
inline CInstance* Rec(const RValue& v) {
  return v.kind == VALUE_OBJECT ? reinterpret_cast<CInstance*>(v.pObj) : nullptr;
}
inline bdl::Value Get(CInstance* holder, V v) { return bdl::GetVar(holder, Var(v)); }
inline double Num(CInstance* holder, V v) { return Real(bdl::GetVar(holder, Var(v))); }
inline void Put(CInstance* holder, V v, const RValue& value) { bdl::SetVar(holder, Var(v), value); }
inline void Put(CInstance* holder, V v, double value) { bdl::SetVar(holder, Var(v), value); }
// array[index] read as a real, and array[index] = value.
inline double At(const RValue& array, double index) {
  bdl::Value out;
  bdl::GetElement(array, Index(index), out);
  return Real(out);
}
inline bdl::Value ValueAt(const RValue& array, double index) {
  bdl::Value out;
  bdl::GetElement(array, Index(index), out);
  return out;
}
inline void PutAt(RValue& array, double index, const RValue& value) { bdl::SetElement(array, Index(index), value); }
inline void PutAt(RValue& array, double index, double value) { bdl::SetElement(array, Index(index), bdl::Value(value)); }
// The same on an array member, in place: holder.name[index].
inline bdl::Value ValueAt(CInstance* holder, V v, double index) {
  bdl::Value out;
  bdl::GetVarElement(holder, Var(v), Index(index), out);
  return out;
}
inline double NumAt(CInstance* holder, V v, double index) { return Real(ValueAt(holder, v, index)); }
inline void PutAt(CInstance* holder, V v, double index, const RValue& value) {
  bdl::SetVarElement(holder, Var(v), Index(index), value);
}
inline void PutAt(CInstance* holder, V v, double index, double value) {
  bdl::SetVarElement(holder, Var(v), Index(index), bdl::Value(value));
}

// self.method(args...): the method the member holds, called with its own bound self.
template <typename... A>
bdl::Value Invoke(CInstance* self, CInstance* other, V method, const A&... args) {
  bdl::Value m = Get(self, method);
  bdl::Value out;
  bdl::CallMethod(self, other, out, m, args...);
  return out;
}

// ---- the four-stop colour gradient --------------------------------------------------------------
// The two gradient sets.
enum Gradient { kParticleGradient, kTrailGradient };
// A new particle's or trail's own stops: `cols` and `alphas` (arrays of four), each stop the blend
// `t` (0..1, one for all four) of the set's plain and alternative colour and alpha.
void OwnStops(const bdl::Ctx& c, CInstance* self, Gradient set, CInstance* record, const RValue& t);
// A set's stop positions and the widths between them (particle_col_pos / particle_col_dist, or
// the trail set), read once per drawing pass.
struct Stops {
  double pos[4];
  double dist[3];
};
Stops ReadStops(CInstance* self, V positions, V widths);
// The colour and alpha at age fraction t (0..1) of a particle's or trail's own stops: its `cols`
// and `alphas` members (arrays of four).
struct Shade {
  bdl::Value colour;
  double alpha;
};
Shade Evaluate(const bdl::Ctx& c, const Stops& stops, CInstance* record, double t);

// ---- the methods ----------------------------------------------------------------------------------
#define WINDBLOWN_METHOD(name) RValue& name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv)
WINDBLOWN_METHOD(UpdateColours);
WINDBLOWN_METHOD(Reset);
WINDBLOWN_METHOD(Cleanup);
WINDBLOWN_METHOD(SpawnBlower);
WINDBLOWN_METHOD(SpawnTrail);
WINDBLOWN_METHOD(AddTrailSegment);
WINDBLOWN_METHOD(UpdateTrails);
WINDBLOWN_METHOD(DrawTrails);
WINDBLOWN_METHOD(SetupParticle);
WINDBLOWN_METHOD(DrawParticles);
WINDBLOWN_METHOD(Simulate);
WINDBLOWN_METHOD(RoomStart);
WINDBLOWN_METHOD(RoomEnd);
WINDBLOWN_METHOD(LayerBegin);
WINDBLOWN_METHOD(LayerEnd);

}  // namespace game::windblown
