// The names of the class steps and shooting scripts of player slots 2 to 4 and
// of the slot-independent player (Dodize's, and the other classes' slot steps),
// listed apart from the rest of game/names.h, which takes them into its two
// lists.
#pragma once

// clang-format off
#define GAME_CLASS_SLOT_VARIABLES(X)                                                             \
  /* Dodize's slot members */                                                                    \
  X(scr_sharp_2) X(scr_sharp_3) X(scr_sharp_4) X(scr_sharp_forall)                               \
  X(scr_shoot2) X(scr_shoot3) X(scr_shoot4) X(scr_dodize_shoot)                                  \
  /* the other classes' slot steps, one class a line */                                          \
  X(scr_sniper_2) X(scr_sniper_3) X(scr_sniper_4)                                                \
  X(scr_magicboi_2) X(scr_magicboi_3) X(scr_magicboi_4)                                          \
  X(scr_sparrow_2) X(scr_sparrow_3) X(scr_sparrow_4)

#define GAME_CLASS_SLOT_BUILTINS(X)
// clang-format on
