// scr_spawnememy(): the earlier enemy chooser, kept with its global binding though no game code
// calls it. It walks its own list of kinds with the round gates and chance rolls of
// scr_spawnememyGOOD, but with no caps, no boss-progress gates and no L.E.O., and it never
// counts `spawned`. Each enemy is put near the caller instead of being moved out: at the
// caller's position shifted on each axis by random(30) - random(30), x first. A call begins with
// a rare vehicle, one chance in max(83000 - 3000 x rnd, 10000) + 1, and ends with a zombie whose
// `bomb` is set.
#include "game/scripts/enemy_choice.h"

using namespace game;

namespace {

// What a kind's enemy is given after its Create event.
enum class EarlyFields {
  kNone,
  kFacing,       // direction towards the player
  kBus,          // direction towards the player, image_angle the caller's direction, speed 0.1
  kTank,         // direction towards the player, speed 0.5
  kGhost,        // direction towards the player, speed 1
  kSquad,        // twelve bombers follow
};

struct EarlyKind {
  double base, chance;
  int32_t object;
  bool needsPlayer;  // target = the nearest obj_parent; with none the kind creates nothing
  EarlyFields fields;
};

constexpr EarlyKind kKinds[] = {
    {40, 1000, obj::kVaz, false, EarlyFields::kNone},
    {34, 400, obj::kBossTank, false, EarlyFields::kNone},
    {32, 300, obj::kBossBomber, false, EarlyFields::kNone},
    {28, 200, obj::kBossEnemy, false, EarlyFields::kNone},
    {23, 120, obj::kBus, true, EarlyFields::kBus},
    {15, 90, obj::kBigGhost, true, EarlyFields::kFacing},
    {21, 85, obj::kAlphaBomber, false, EarlyFields::kSquad},
    {18, 75, obj::kTank, true, EarlyFields::kTank},
    {14, 45, obj::kBigEnemy, false, EarlyFields::kNone},
    {10, 30, obj::kGhost, true, EarlyFields::kGhost},
    {8, 45, obj::kArcher, false, EarlyFields::kNone},
    {7, 35, obj::kSpawnedCar, true, EarlyFields::kFacing},
    {4, 5, obj::kBomber, false, EarlyFields::kNone},
};

// i = instance_create(x + random(30) - random(30), y + random(30) - random(30), object)
bdl::Value CreateNearCaller(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  // The draws are made in this order: x's two, then y's two.
  double shift[4];
  for (double& s : shift) s = c.Call(F::random, bdl::Value(30.0)).AsReal();
  const bdl::Value x(Own(self, V::x).AsReal() + shift[0] - shift[1]);
  const bdl::Value y(Own(self, V::y).AsReal() + shift[2] - shift[3]);
  bdl::Value made = c.Run(bdl_Script_instance_create, x, y, Object(object));
  SetMy(self, V::i, made);
  return made;
}

void Give(CInstance* self, CInstance* other, const bdl::Value& made, EarlyFields fields) {
  if (fields == EarlyFields::kNone || fields == EarlyFields::kSquad) return;
  Set(self, other, made, V::direction, choice::FacingTarget(self, other));
  if (fields == EarlyFields::kBus) {
    Set(self, other, made, V::image_angle, Own(self, V::direction));
    Set(self, other, made, V::speed, 0.1);
  }
  if (fields == EarlyFields::kTank) Set(self, other, made, V::speed, 0.5);
  if (fields == EarlyFields::kGhost) Set(self, other, made, V::speed, 1.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_spawnememy, 1) {
  BDL_SCRIPT("bdl_Script_scr_spawnememy", 1);
  const bdl::Ctx c{self, other};
  // The rare vehicle, facing the nearest player and driving at 7.
  const bdl::Value odds =
      c.Call(F::max, bdl::Value(83000.0 - 3000.0 * GetGlobal(V::rnd).AsReal()), bdl::Value(10000.0));
  if (c.Call(F::irandom, odds) == odds && choice::FindTarget(self, other, obj::kPlayer)) {
    const bdl::Value made = CreateNearCaller(self, other, obj::kRainbowCar);
    const bdl::Value facing = choice::FacingTarget(self, other);
    Set(self, other, made, V::direction, facing);
    Set(self, other, made, V::image_angle, facing);
    Set(self, other, made, V::speed, 7.0);
  }
  int line = 2;
  for (const EarlyKind& k : kKinds) {
    BDL_LINE(line++);
    if (!choice::Eligible(k.base) || !choice::Chance(self, other, k.chance)) continue;
    if (k.needsPlayer && !choice::FindTarget(self, other, obj::kParent)) continue;
    Give(self, other, CreateNearCaller(self, other, k.object), k.fields);
    if (k.fields == EarlyFields::kSquad)
      for (int n = 0; n < 12; ++n) CreateNearCaller(self, other, obj::kBomber);
  }
  BDL_LINE(line);  // the zombie, always, carrying a bomb
  SetOn(self, other, CreateNearCaller(self, other, obj::kEnemy), V::bomb, Bool(true));
  return result;
}

GAME_BINDER(scr_spawnememy)
