// What the shared player scripts share: the assets they name by index, and the movement-step
// family, which every slot's movement script runs with its own settings.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game {

namespace obj {
constexpr int32_t kExplosion = 24, kSolid = 26, kEmpWave = 32, kPlasmaRing = 53, kPlayerShield = 55,
                  kEnemyProjectile = 58, kEnemyHurtbox = 74, kPlayer2 = 105, kPlayer3 = 106, kPlayer4 = 107,
                  kDeathAnimation2 = 115, kWater = 116, kHitPlayer = 120, kDeathTimer = 224, kGuardBreak = 304,
                  kTrail = 458;
}  // namespace obj
namespace spr {
constexpr int32_t kPlayerStart = 123, kShield = 581;
}  // namespace spr
namespace snd {
constexpr int32_t kPlasmaRing = 12;
}  // namespace snd

// Effect kinds, sizes and colours of effect_create_above as the player scripts use them.
namespace effect {
constexpr double kSmoke = 4, kSpark = 7, kMedium = 1, kLarge = 2, kGrey = 8421504, kYellow = 65535;
}  // namespace effect

// The class ids of the player record.
namespace cls {
constexpr double kDodize = 1, kRodez = 2, kDoz = 8, kQuest = 10;
}  // namespace cls

// One member of the movement-step family: where its input comes from and how its dash and
// facing differ (the player-1 step is the model; the others differ only in these).
struct MovementMember {
  enum class Source { kPlayerOne, kPadWithDpad, kSlotIndependent, kSpeedBased };
  enum class Guard { kNone, kPadOnly, kPadOrKey };
  Source source;
  Guard guard;         // the guard hand-off of the pad source (player 1's keyboard reads key 88)
  int slot;            // 1-4: the class global, the controller global, `forp` and the throw-out
  bool questDashes;    // Quest's dash start is tested (player 1 only)
  double dodizeCost;   // stamina the Dodize dash spends (a fraction of `maxstam`; 0 for none)
  double dodizeNeeds;  // stamina the Dodize dash needs (a fraction of `maxstam`; 0 for none)
  double dodizeCooldown;
  bool faceUnlessCause3;  // the walk leaves `direction` alone while `cause` is 3
};

// The damage-number and invulnerability timers of the player record (and of a defense's subset)
// at their start: 30-step spacing, nothing gathered, no invulnerability.
void StartDamageNumbers(CInstance* self);

// One movement step of `self` by the member; `player` is the slot-independent member's argument.
void MovementStep(CInstance* self, CInstance* other, const MovementMember& member, const RValue& player);

// image_xscale -1 after moving right, 1 after moving left (kept when x did not change).
inline void FaceMovement(CInstance* self) {
  const bdl::Value x = Own(self, V::x), previous = Own(self, V::xprevious);
  if (x > previous)
    SetOwn(self, V::image_xscale, -1.0);
  else if (x < previous)
    SetOwn(self, V::image_xscale, 1.0);
}
// A pose held by `delay`: a hit (cause 4) blinks the player, any other pose stands it upright and
// opaque.
inline void HoldBlinkOrUpright(CInstance* self, const RValue& cause) {
  if (bdl::Equal(cause, 4.0)) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0);
  } else {
    SetOwn(self, V::image_angle, 0.0);
    SetOwn(self, V::image_alpha, 1.0);
  }
}
// The end of a class kit's free step: the death check (a death destroys the player; the rest still
// runs on it), hp capped at player_maxhp, the facing.
inline void KitStepEnd(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_checkdeath);
  if (My(self, V::hp) > My(self, V::player_maxhp)) SetMy(self, V::hp, My(self, V::player_maxhp));
  FaceMovement(self);
}
// A class kit's step while the player has control: the special charge, regeneration, the slot's
// movement, then, unless a dash runs, the class's sprite and, off cooldown, the slot's attack
// input; then the free step's end.
inline void KitInControl(CInstance* self, CInstance* other, TScriptRoutine movement, TScriptRoutine sprites,
                         TScriptRoutine attack) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_specialRegen, My(self, V::specialRegenLvl));
  c.Run(bdl_Script_scr_regen, GetGlobal(V::regenlvl));
  c.Run(movement);
  if (My(self, V::dashtime) <= 0.0) {
    c.Run(sprites);
    if (My(self, V::cooldown) <= 0.0) c.Run(attack);
  }
  KitStepEnd(self, other);
}
// The pose a class kit holds while `delay` keeps the player from acting, for every cause but the
// kit's own attack (cause 1, whose pose is the kit's): the throw pose walked slowly (cause 2), the
// blink of a hit (cause 4: alpha flips every step), and upright and opaque for every cause but 4.
inline void KitHeldPose(CInstance* self, int32_t throwSprite) {
  const bdl::Value cause = My(self, V::cause);
  if (cause == 2.0) {
    SetOwn(self, V::sprite_index, Sprite(throwSprite));
    SetOwn(self, V::image_speed, 0.1);
  }
  if (cause == 4.0) {
    SetOwn(self, V::image_alpha, Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0);
  } else {
    SetOwn(self, V::image_angle, 0.0);
    SetOwn(self, V::image_alpha, 1.0);
  }
}
// The knockback of a class kit's step: pushed while a hit holds the player (delay at least 1 and
// cause 4); otherwise opaque with no knockback velocity.
inline void KitKnockback(CInstance* self, CInstance* other) {
  if (My(self, V::delay) >= 1.0 && My(self, V::cause) == 4.0) {
    bdl::Ctx{self, other}.Run(bdl_Script_scr_knockback);
    return;
  }
  SetOwn(self, V::image_alpha, 1.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
}
// Health kept full in the shop room.
inline void KitShopRefill(CInstance* self) {
  if (Own(self, V::room) == double(room::kShop)) SetMy(self, V::hp, My(self, V::player_maxhp));
}
// The close of a class kit's step: the knockback (a delay between 0 and 1 holds the pose without a
// push) and full health in the shop room.
inline void KitStepClose(CInstance* self, CInstance* other) {
  KitKnockback(self, other);
  KitShopRefill(self);
}
// A class kit's standing and walking sprites, each with its facing-up form (only a direction of
// exactly 90 takes it): walking while this step moved the player, animated at spd / walkDivisor,
// else standing still.
struct KitSprites {
  int32_t stand, standUp, walk, walkUp;
  double walkDivisor;
};
inline void KitSpriteControl(CInstance* self, const KitSprites& s) {
  const bool moved = Own(self, V::x) != Own(self, V::xprevious) || Own(self, V::y) != Own(self, V::yprevious);
  const bool up = Own(self, V::direction) == 90.0;
  if (moved) {
    SetOwn(self, V::sprite_index, Sprite(up ? s.walkUp : s.walk));
    SetOwn(self, V::image_speed, My(self, V::spd) / s.walkDivisor);
  } else {
    SetOwn(self, V::sprite_index, Sprite(up ? s.standUp : s.stand));
    SetOwn(self, V::image_speed, 0.0);
  }
}

}  // namespace game
