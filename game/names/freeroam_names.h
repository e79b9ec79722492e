// The names of the free-roam prototype (the global inventory and its object, the item catalogue,
// item pickups, the selected slot, the item actions and sword swings, block placing, the plane
// and the cars, the free-roam player and its drawing, the hotbar, trees, keys and locks, the
// non-player characters, the list inventory and the path-finding kit with its test objects),
// listed apart from the rest of game/names.h, which takes them into its two lists.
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
  X(fuel) X(fuelmax) X(consumerate) X(enginerunning) X(occu) X(maxoccu)                         \
  /* drawing in hand, cars, the characters and the list inventory */                             \
  X(scr_draw_item_in_hand) X(scr_draw_sword_in_hand) X(scr_car_check) X(scr_ai1) X(scr_ai_run)   \
  X(scr_itempickupNEW) X(scr_itemcheckNEW) X(scr_itemcheckselectedNEW) X(driving) X(turn)        \
  X(ls) X(rs) X(us) X(ds) X(runs) X(ai_state) X(falltimemax) X(falltime)                          \
  /* the path-finding kit */                                                                     \
  X(AI_init) X(AI_reset) X(AI_flush) X(AI_delete) X(AI_add_obstacles) X(AI_add_raw_obstacle)     \
  X(AI_delete_obstacles) X(AI_recheck) X(AI_stop) X(AI_hasReached) X(AI_rur) X(AI_move_target)   \
  X(AI_patrol) X(AI_quickSet) X(AI_add_target) X(AI_move) X(AI_keepMoving) X(width) X(precise)   \
  X(_grid) X(_path) X(_obstacles) X(_priorityGrid) X(path_position)

#define GAME_FREEROAM_BUILTINS(X)                                                                \
  X(mp_grid_create) X(mp_grid_add_instances) X(mp_grid_clear_all) X(mp_grid_destroy)            \
  X(mp_grid_path) X(mp_potential_step) X(path_add) X(path_delete) X(path_end) X(draw_path)       \
  X(ds_list_add) X(ds_grid_add) X(ds_grid_get_max) X(ds_grid_value_x) X(ds_grid_value_y)         \
  X(ds_grid_height) X(room_get_name) X(object_get_sprite)

// clang-format on
