// scr_spawnememyGOOD(): one spawn call of the wave spawner (self). Walks the enemy kinds from the
// rarest to the zombie; a kind spawns when its round gate (base - players - difficulty) and, for
// bosses, the boss-progress gate pass and its chance draw (irandom(N) == N) succeeds. Between the
// kinds the round's caps are checked again and the call stops with 0 once one is reached.
#include "game/scripts/enemy_choice.h"

using namespace game;

namespace {

bool CapReached(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  if (GetGlobal(V::spawned) >= GetGlobal(V::req)) return true;
  return c.Call(F::instance_number, Object(obj::kEnemy)) >= My(self, V::maxenemies);
}

void CountOne() { SetGlobal(V::spawned, GetGlobal(V::spawned) + 1.0); }

// i = instance_create(x, y, object)
void CreateAtSpawner(CInstance* self, CInstance* other, int32_t object) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(object));
  SetMy(self, V::i, made);
}

// with (i) scr_spawntheorum();
void PlaceLast(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  bdl::Value last = My(self, V::i);
  BDL_WITH(last) { c.Run(bdl_Script_scr_spawntheorum); }
}

// The usual creation: the enemy, its count, its placement.
void Spawn(CInstance* self, CInstance* other, int32_t object) {
  CreateAtSpawner(self, other, object);
  CountOne();
  PlaceLast(self, other);
}

// target = the nearest obj_parent instance; false when there is none.
bool FindPlayer(CInstance* self, CInstance* other) { return choice::FindTarget(self, other, obj::kParent); }

struct BossKind {
  double base, progress, chance;
  int32_t object;
};
constexpr BossKind kBosses[] = {
    {40, 6, 1000, obj::kVaz}, {34, 3, 400, obj::kBossTank}, {28, 1, 200, obj::kBossEnemy}};

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_spawnememyGOOD, 1) {
  BDL_SCRIPT("bdl_Script_scr_spawnememyGOOD", 1);
  const bdl::Ctx c{self, other};
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  BDL_LINE(2);  // L.E.O.
  if (GetGlobal(V::leoChance) > 0.0 && c.Call(F::random, bdl::Value(5.0)) < GetGlobal(V::leoChance))
    Spawn(self, other, obj::kLeo);
  BDL_LINE(3);  // Necro Master: no cap check before it
  if (choice::Eligible(50) && GetGlobal(V::bossprog) > 5.0 && choice::Chance(self, other, 500))
    Spawn(self, other, obj::kNecroMaster);
  int line = 4;
  for (const BossKind& k : kBosses) {
    BDL_LINE(line++);
    if (CapReached(self, other)) return bdl::Return(result, 0.0);
    if (choice::Eligible(k.base) && GetGlobal(V::bossprog) > k.progress &&
        choice::Chance(self, other, k.chance))
      Spawn(self, other, k.object);
  }
  BDL_LINE(7);  // Big Ghost, facing the player
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(15) && choice::Chance(self, other, 90) && FindPlayer(self, other)) {
    CreateAtSpawner(self, other, obj::kBigGhost);
    Set(self, other, My(self, V::i), V::direction, choice::FacingTarget(self, other));
    CountOne();
    PlaceLast(self, other);
  }
  BDL_LINE(8);  // Alpha Bomber and its twelve bombers
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(21) && choice::Chance(self, other, 85)) {
    Spawn(self, other, obj::kAlphaBomber);
    for (int n = 0; n < 12; ++n) {
      if (CapReached(self, other)) return bdl::Return(result, 0.0);
      CountOne();
      CreateAtSpawner(self, other, obj::kBomber);
      PlaceLast(self, other);
    }
  }
  BDL_LINE(9);  // Tank
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(18) && choice::Chance(self, other, 100) && FindPlayer(self, other)) {
    CreateAtSpawner(self, other, obj::kTank);
    bdl::Value facing = choice::FacingTarget(self, other), made = My(self, V::i);
    Set(self, other, made, V::direction, facing);
    Set(self, other, made, V::image_angle, facing);
    Set(self, other, made, V::speed, 0.5);
    CountOne();
    PlaceLast(self, other);
  }
  BDL_LINE(10);  // Giant
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(14) && choice::Chance(self, other, 45)) Spawn(self, other, obj::kBigEnemy);
  BDL_LINE(11);  // Ghost
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(10) && choice::Chance(self, other, 30) && FindPlayer(self, other)) {
    CreateAtSpawner(self, other, obj::kGhost);
    bdl::Value made = My(self, V::i);
    Set(self, other, made, V::direction, choice::FacingTarget(self, other));
    CountOne();
    Set(self, other, made, V::speed, 1.0);
    PlaceLast(self, other);
  }
  BDL_LINE(12);  // Archer
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(8) && choice::Chance(self, other, 40)) Spawn(self, other, obj::kArcher);
  BDL_LINE(13);  // Car
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(7) && choice::Chance(self, other, 50) && FindPlayer(self, other)) {
    CreateAtSpawner(self, other, obj::kSpawnedCar);
    bdl::Value facing = choice::FacingTarget(self, other), made = My(self, V::i);
    Set(self, other, made, V::direction, facing);
    Set(self, other, made, V::image_angle, facing);
    SetOn(self, other, made, V::life, 600.0);
    CountOne();
    PlaceLast(self, other);
  }
  BDL_LINE(14);  // Bomber
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  if (choice::Eligible(4) && choice::Chance(self, other, 5)) Spawn(self, other, obj::kBomber);
  BDL_LINE(15);  // Zuvudo, always
  if (CapReached(self, other)) return bdl::Return(result, 0.0);
  Spawn(self, other, obj::kEnemy);
  return result;
}

GAME_BINDER(scr_spawnememyGOOD)
