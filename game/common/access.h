// Access the game's routines need beyond their own variables: builtin variables (x, y, speed,
// image_angle, room_width, ...) of self or of another instance, instance variables of an
// instance held in a value, and the asset constants the game names by index.
#pragma once
#include <initializer_list>

#include "game/names.h"

namespace game {

// A builtin variable of self (x, y, speed, image_angle, room_width, ...): self.name, and
// self.name = value.
BDL_INLINE bdl::Value Own(CInstance* self, V v) { return bdl::GetBuiltin(self, Var(v)); }
BDL_INLINE void SetOwn(CInstance* self, V v, const RValue& value) { bdl::SetBuiltin(self, Var(v), value); }
BDL_INLINE void SetOwn(CInstance* self, V v, double value) { bdl::SetBuiltin(self, Var(v), bdl::Value(value)); }

// Target of an access to another instance: the other instance (-2) or an instance value.
inline const RValue& OtherTarget() {
  static const bdl::Value kOther(-2.0);
  return kOther;
}

// target.name for a builtin variable of the instance a value designates.
BDL_INLINE bdl::Value Get(CInstance* self, CInstance* other, const RValue& target, V v) {
  return bdl::GetBuiltin(bdl::InstanceOf(self, other, target), Var(v));
}
BDL_INLINE void Set(CInstance* self, CInstance* other, const RValue& target, V v, const RValue& value) {
  bdl::SetBuiltin(bdl::InstanceOf(self, other, target), Var(v), value);
}
BDL_INLINE void Set(CInstance* self, CInstance* other, const RValue& target, V v, double value) {
  Set(self, other, target, v, bdl::Value(value));
}
// holder.name for an instance variable of the instance a value designates (undefined when none).
BDL_INLINE bdl::Value GetOn(CInstance* self, CInstance* other, const RValue& target, V v) {
  return bdl::GetVar(bdl::InstanceOf(self, other, target), Var(v));
}
BDL_INLINE void SetOn(CInstance* self, CInstance* other, const RValue& target, V v, const RValue& value) {
  bdl::SetVar(bdl::InstanceOf(self, other, target), Var(v), value);
}
BDL_INLINE void SetOn(CInstance* self, CInstance* other, const RValue& target, V v, double value) {
  SetOn(self, other, target, v, bdl::Value(value));
}
BDL_INLINE bdl::Value My(CInstance* self, V v) { return bdl::GetVar(self, Var(v)); }
BDL_INLINE void SetMy(CInstance* self, V v, const RValue& value) { bdl::SetVar(self, Var(v), value); }
BDL_INLINE void SetMy(CInstance* self, V v, double value) { bdl::SetVar(self, Var(v), value); }
BDL_INLINE void SetMy(CInstance* self, V v, bool value) { bdl::SetVar(self, Var(v), Bool(value)); }
// self.name += amount, self.name -= amount
BDL_INLINE void AddMy(CInstance* self, V v, const RValue& amount) { SetMy(self, v, My(self, v) + amount); }
BDL_INLINE void AddMy(CInstance* self, V v, double amount) { bdl::AddToVar(self, Var(v), amount); }
// A string made from a text that is not a literal of the routine (a table's entry): freed with
// the value, where a ConstString made on every call would be kept for good.
inline bdl::Value TableText(const char* text) {
  bdl::Value v;
  RValue::InitString(v, text);
  return v;
}
BDL_INLINE void SubMy(CInstance* self, V v, const RValue& amount) { SetMy(self, v, My(self, v) - amount); }
BDL_INLINE void SubMy(CInstance* self, V v, double amount) { bdl::SubFromVar(self, Var(v), amount); }

// Asset constants by pinned index (content/*.json).
inline bdl::Value Object(int32_t index) { return AssetRef(index, REFTYPE_OBJECT); }
inline bdl::Value Sound(int32_t index) { return AssetRef(index, REFTYPE_SOUND); }
inline bdl::Value Sprite(int32_t index) { return AssetRef(index, REFTYPE_SPRITE); }
inline bdl::Value RoomRef(int32_t index) { return AssetRef(index, REFTYPE_ROOM); }

namespace obj {
constexpr int32_t kTank = 64, kSpawnedCar = 69, kEnemy = 87, kGhost = 91, kParent = 97, kPlayer = 101,
                  kAdvanceRound = 103, kAlphaBomber = 104, kBigEnemy = 112, kPlayerDead = 117, kBigGhost = 134,
                  kBomber = 135, kArcher = 137, kBossEnd = 140, kBossEnemy = 141, kBossTank = 144,
                  kDeadBossTank = 265, kConductor = 157, kDrone = 61, kLevelUp = 225, kGoldGet = 227,
                  kSlowTime = 230, kEssence = 238, kLeo = 312, kLevelingUpEnemy = 314, kNecroMaster = 343, kPauseGameBetter = 363,
                  kPlayerParent = 372, kXpDisplay = 379, kVaz = 429, kLevelUpDisplay = 443, kBossBomber = 139,
                  kBus = 150, kRainbowCar = 377;
}  // namespace obj
namespace snd {
constexpr int32_t kBossMusic = 0, kCountdownTick = 3, kCount2 = 6, kCount3 = 7, kCount4 = 8, kCount5 = 9,
                  kGameOver = 10, kGoldPickup = 11, kLevelUp = 35, kShopMusic = 42, kArenaMusic = 63;
}  // namespace snd
namespace path {
constexpr int32_t kLevelUpParade = 0;
}  // namespace path
namespace room {
constexpr int32_t kSurvival = 10, kSurvival2 = 11, kSurvival6 = 12, kSurvival3 = 13, kSurvival5 = 14,
                  kSurvival4 = 15, kShop = 31, kLvlUp = 32, kPreShop = 33, kGameOver = 38;
}  // namespace room
// Colours the game draws with, as BGR numbers.
namespace colour {
constexpr double kWhite = 16777215, kBlack = 0, kYellow = 65535;
}  // namespace colour
// Gamepad input codes the game reads (gamepad_button_check and friends).
namespace gp {
constexpr double kFace1 = 32769, kFace2 = 32770, kFace3 = 32771, kFace4 = 32772, kShoulderL = 32773,
                 kShoulderR = 32774, kPadUp = 32781, kPadDown = 32782, kPadLeft = 32783, kPadRight = 32784,
                 kAxisLH = 32785, kAxisLV = 32786;
}  // namespace gp

}  // namespace game
