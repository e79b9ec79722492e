// The names of the free-roam prototype (the global inventory and its object, the item catalogue,
// item pickups, the selected slot, the item actions and sword swings, block placing, the plane
// and the free-roam player), listed apart from the rest of game/names.h, which takes them into
// its two lists.
#pragma once

// clang-format off
#define GAME_FREEROAM_VARIABLES(X)                                                               \
  /* scripts */                                                                                  \
  X(scr_itempickup) X(scr_itemcheck) X(scr_itemdrop) X(scr_itemuse)                              \
  X(scr_itemgive_selected_amount) X(scr_throwdrop_selected) X(scr_item_drop_all)                 \
  X(scr_itemdrop_selected_amount) X(scr_itemdrop_selected) X(scr_spawn_item) X(scr_item_name)    \
  X(scr_itemmacro) X(scr_item_durability_macro) X(scr_item_name_macro) X(scr_open_inventory)     \
  X(scr_itemcheckselected) X(scr_itemswitch) X(scr_decrease_durability) X(scr_sword1)            \
  X(scr_sword2) X(scr_sword3) X(scr_sword4) X(scr_sword5) X(scr_placeblock) X(scr_customshoot)   \
  X(scr_fireball) X(scr_custom1) X(scr_custom_sprite_control)                  \
  /* the global inventory and the hotbar's state */                                              \
  X(showInv) X(slotsize) X(slotselected) X(maxInvItems) X(maxItems) X(inventory)                 \
  X(inventory_quantity) X(inventory_slot_max_quantity) X(inventory_slot_has_durability)          \
  X(inventory_slot_durability) X(inventory_slot_max_durability) X(inventory_slot_is_magic)       \
  X(pulsephase) X(pulse) X(itemName)                                                             \
  /* item pickups */                                                                             \
  X(itemType) X(canpickup) X(pickuptimer) X(item_id) X(item_quantity) X(item_max_quantity)       \
  X(has_durability) X(durability) X(max_durability) X(is_magic)                                  \
  /* the free-roam player */                                                                     \
  X(dropItems) X(makesDeathTimer) X(invehicle) X(ss) X(sss) X(ssss) X(sssss)                     \
  /* the plane */                                                                                \
  X(propellor) X(wings) X(tail) X(idlespd) X(maxspd) X(accel) X(turnrate) X(altitude) X(prop)    \
  X(fuel) X(fuelmax) X(consumerate) X(enginerunning) X(occu) X(maxoccu)

// clang-format on
