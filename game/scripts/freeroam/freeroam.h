// What the free-roam prototype shares: its assets by index, the item ids of the catalogue, its
// scripts, and the one way its code reads and writes the global inventory.
//
// The inventory is seven global arrays indexed by slot (id, count, stack limit, has-durability,
// durability, full durability, magic), made by obj_inventory's Create for `maxInvItems` (32)
// entries. The scripts use slots 0 to `maxItems` - 1 (the hotbar); `slotselected` is the slot in
// hand. A slot is empty exactly when its id is -1 (item 0 is a real item); emptying a slot only
// sets its id to -1, and obj_inventory's next Step cleans the rest of it (the stack limit
// excepted). `maxItems` stays within 1 ... `maxInvItems` and `slotselected` within 0 ...
// `maxItems` - 1: every change of either goes through ResizeHotbar or KeepSelectionInRange.
#pragma once
#include "game/objects/player_events.h"

// The inventory model, throws and drops, the catalogue, the selected slot and the pickups.
GAME_DIRECT_SCRIPT(scr_itempickup, 7);
GAME_DIRECT_SCRIPT(scr_itemcheck, 1);
GAME_DIRECT_SCRIPT(scr_itemdrop, 1);
GAME_DIRECT_SCRIPT(scr_itemuse, 1);
GAME_SCRIPT(scr_itemgive_selected_amount);
GAME_DIRECT_SCRIPT(scr_throwdrop_selected, 1);
GAME_DIRECT_SCRIPT(scr_item_drop_all, 1);
GAME_DIRECT_SCRIPT(scr_itemdrop_selected_amount, 2);
GAME_DIRECT_SCRIPT(scr_itemdrop_selected, 1);
GAME_DIRECT_SCRIPT(scr_spawn_item, 3);
GAME_DIRECT_SCRIPT(scr_item_name, 1);
GAME_DIRECT_SCRIPT(scr_itemmacro, 1);
GAME_DIRECT_SCRIPT(scr_item_durability_macro, 1);
GAME_DIRECT_SCRIPT(scr_item_name_macro, 1);
GAME_DIRECT_SCRIPT(scr_open_inventory, 1);
GAME_DIRECT_SCRIPT(scr_itemcheckselected, 1);
GAME_DIRECT_SCRIPT(scr_itemswitch, 1);
GAME_DIRECT_SCRIPT(scr_decrease_durability, 1);
// What the player does with the item in hand, and the player's step.
GAME_DIRECT_SCRIPT(scr_sword1, 1);
GAME_DIRECT_SCRIPT(scr_sword2, 1);
GAME_DIRECT_SCRIPT(scr_sword3, 1);
GAME_DIRECT_SCRIPT(scr_sword4, 1);
GAME_DIRECT_SCRIPT(scr_sword5, 1);
GAME_DIRECT_SCRIPT(scr_placeblock, 1);
GAME_DIRECT_SCRIPT(scr_customshoot, 1);
GAME_DIRECT_SCRIPT(scr_fireball, 1);
GAME_DIRECT_SCRIPT(scr_custom1, 1);
GAME_DIRECT_SCRIPT(scr_custom_sprite_control, 1);
// The item or sword drawn in the player's hand, the car check, the characters' movement step and
// the list inventory.
GAME_DIRECT_SCRIPT(scr_draw_item_in_hand, 1);
GAME_DIRECT_SCRIPT(scr_draw_sword_in_hand, 1);
GAME_DIRECT_SCRIPT(scr_car_check, 1);
GAME_DIRECT_SCRIPT(scr_ai1, 1);
GAME_DIRECT_SCRIPT(scr_ai_run, 1);
GAME_DIRECT_SCRIPT(scr_itempickupNEW, 1);
GAME_DIRECT_SCRIPT(scr_itemcheckNEW, 1);
GAME_DIRECT_SCRIPT(scr_itemcheckselectedNEW, 1);
// The path-finding kit: each instance that uses it owns its motion-planning grid, path, obstacle
// list and target priorities, set up by AI_init (or AI_quickSet) and freed by AI_flush.
GAME_DIRECT_SCRIPT(AI_init, 3);
GAME_DIRECT_SCRIPT(AI_reset, 1);
GAME_DIRECT_SCRIPT(AI_flush, 1);
GAME_DIRECT_SCRIPT(AI_delete, 1);
GAME_DIRECT_SCRIPT(AI_add_obstacles, 1);
GAME_DIRECT_SCRIPT(AI_add_raw_obstacle, 2);
GAME_DIRECT_SCRIPT(AI_delete_obstacles, 1);
GAME_DIRECT_SCRIPT(AI_recheck, 1);
GAME_DIRECT_SCRIPT(AI_stop, 1);
GAME_DIRECT_SCRIPT(AI_hasReached, 1);
GAME_DIRECT_SCRIPT(AI_rur, 1);
GAME_DIRECT_SCRIPT(AI_move_target, 4);
GAME_DIRECT_SCRIPT(AI_patrol, 4);
GAME_DIRECT_SCRIPT(AI_quickSet, 3);
GAME_DIRECT_SCRIPT(AI_add_target, 3);
GAME_DIRECT_SCRIPT(AI_move, 2);
GAME_DIRECT_SCRIPT(AI_keepMoving, 2);

namespace game::freeroam {

using player::CreateHere;
using player::Exists;
using player::Nearest;

namespace freeroam_asset {
// Objects.
constexpr int32_t kSolid = 26, kPlayerExplosion = 25, kMolitovFire = 46, kBoomerangShield = 54, kEnemyHurtbox = 74,
                  kWoodenWall = 78, kSwordHitbox = 84, kLightning = 85, kDeathAnimation2 = 115, kDisp = 118,
                  kRevivewave = 122, kPlayerDummy = 109, kBlood = 151, kFloor = 202, kPlane = 221,
                  kDeathTimer = 224, kLevelUp = 225, kCustomPlayer = 264, kItem = 266, kCrit = 441,
                  kPlacePreview = 205, kCar = 213, kTrunk = 219, kBranches = 220, kExpDisplay = 234,
                  kPathObstacle = 111;  // an obstacle of every path-finding grid
// Sprites: the player's poses (walking side and up, standing side, down and up, throwing), the
// item sheet (frame n shows item n), the slash and the plane's propeller.
constexpr int32_t kPlayerStart = 123, kWalkSide = 356, kStandUp = 357, kWalkUp = 358, kStandSide = 359,
                  kStandDown = 360, kThrowPose = 374, kItemSheet = 172, kSlash = 580, kPropeller = 159;
// Sprites of the screen display: the money and gold icons, the sandbox sign, and the hotbar's
// selection marker and slot frames (left end, middle, right end).
constexpr int32_t kMoneyIcon = 170, kGoldIcon = 350, kSandboxSign = 591, kSlotMarker = 173, kSlotLeft = 618,
                  kSlotMiddle = 619, kSlotRight = 621;
// Sounds.
constexpr int32_t kHurtSound = 13, kSlashSound = 28, kHpIncreaseSound = 38;
// Rooms.
constexpr int32_t kControlsRoom = 4, kShopRoom = 31;
}  // namespace freeroam_asset

// The item ids of the catalogue; 1, 2 and 3 are ids without a name or an action.
namespace item {
constexpr double kHpIncrease = 0, kShooter = 4, kBomb = 5, kArrow = 6, kFire = 7, kWoodenSword = 8, kStoneSword = 9,
                 kIronSword = 10, kGoldSword = 11, kDiamondSword = 12, kWood = 13, kWoodenWall = 14,
                 kWoodenFloor = 15, kWand = 16, kStone = 17;
constexpr int kSwords = 5;  // ids kWoodenSword ... kDiamondSword
}  // namespace item

// The keys the free-roam code reads.
namespace key {
constexpr double kShift = 16, kControl = 17, kSpace = 32, kI = 73, kX = 88, kNumpadPlus = 107, kNumpadMinus = 109,
                 kLeftAlt = 164;
}  // namespace key

// An item id is a sword's (kWoodenSword ... kDiamondSword, within the runtime's epsilon).
inline bool IsSword(const RValue& id) {
  return bdl::GreaterEq(id, item::kWoodenSword) && bdl::LessEq(id, item::kDiamondSword);
}

// The id of an empty slot.
constexpr double kEmptySlot = -1;

// ---- the global inventory ---------------------------------------------------------------------

// The seven slot arrays.
enum class Slot { kId, kQuantity, kMaxQuantity, kHasDurability, kDurability, kMaxDurability, kIsMagic };

// global.<array of field>[slot]; a slot outside the arrays is the runtime's index error.
bdl::Value SlotGet(Slot field, int32_t slot);
// global.<array of field>[slot] = value (the array is made or grown as an element assignment does).
void SlotSet(Slot field, int32_t slot, const RValue& value);
inline void SlotSet(Slot field, int32_t slot, double value) { SlotSet(field, slot, bdl::Value(value)); }
inline void SlotSet(Slot field, int32_t slot, bool value) { SlotSet(field, slot, Bool(value)); }

// The slot in hand, global.slotselected, as an index.
int32_t Selected();
// The slots the scripts use as a whole number (global.maxItems; 0 before the inventory exists).
int32_t HotbarSlots();

// Brings global.slotselected back into 0 ... maxItems - 1 (the last slot when it stands at or
// beyond maxItems, the first when it is below 0).
void KeepSelectionInRange();
// maxItems changed by `change` slots, held within 1 ... maxInvItems, with the selection kept in
// range (numpad plus and minus).
void ResizeHotbar(double change);

// The stack values a pickup or a slot carries, in the order the pickup scripts take them.
struct Stack {
  bdl::Value id, quantity, maxQuantity, hasDurability, durability, maxDurability;
};
// The stack in a slot with the given count (the magic flag does not travel).
Stack SlotStack(int32_t slot, const RValue& quantity);
// scr_itemgive_selected_amount with the stack's six values, with self as the caller.
void GiveStack(CInstance* self, CInstance* other, const Stack& stack);

// scr_itemcheckselected(id) as a truth, with its result also kept in self's `s`.
bool HoldsInHand(CInstance* self, CInstance* other, double id);
// The five sword tests (ids kWoodenSword ... kDiamondSword) kept in self's `s`, `ss`, `sss`,
// `ssss` and `sssss`; true when any holds.
bool SwordInHand(CInstance* self, CInstance* other);

// The plane seat: taken in the nearest plane with a seat free (its engine started), or, when
// seated, left (the nearest plane's engine stopped and a seat freed). The item action's seat
// input, which would call it, is bound to nothing.
void TakeOrLeavePlaneSeat(CInstance* self, CInstance* other);

// Drawing order beside the nearest player (obj_parent): one behind a player who stands lower
// down, one in front of any other; with no player the depth stays.
void DepthBesideNearestPlayer(CInstance* self, CInstance* other);

}  // namespace game::freeroam
