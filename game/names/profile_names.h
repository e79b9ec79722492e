// The names of the profiles (the unlocks file, the run save, the profile cards, the name grid, the
// save, load and delete buttons and the version check), listed apart from the rest of
// game/names.h, which takes them into its two lists.
#pragma once

// clang-format off
#define GAME_PROFILE_VARIABLES(X)                                                                \
  /* the profile files and their callers */                                                      \
  X(name) X(saveName) X(username) X(playerlevel) X(p1chara) X(p2chara) X(p3chara) X(p4chara)     \
  X(playersa) X(rnda) X(maxrnda) X(sandboxa)                                                     \
  /* profile cards */                                                                            \
  X(forprofile) X(completePercent) X(textColor) X(cycletimermax) X(cycletimer) X(color3)         \
  X(color4) X(nameCreator)                                                                       \
  /* name grid and its input flags */                                                            \
  X(currentName) X(charToName) X(letterString) X(xLetters) X(yLetters) X(a_letters) X(charCount) \
  X(gridX) X(gridY) X(showLowerCase) X(letterCount) X(uniCode) X(spritenumber)                   \
  X(flickerPrevText) X(flickerTextIsOn) X(flickerTextTimeMax) X(flickerTextTime) X(fontSize)     \
  X(BUFFER) X(PL) X(PR) X(PU) X(PD) X(POK) X(PCAN) X(PSEL)                                       \
  /* version check */                                                                            \
  X(ini_url) X(ini_file) X(version_string) X(version_number) X(updateRequest) X(async_load)      \
  /* the scripts' global bindings */                                                             \
  X(scr_unlocks_save_initialize) X(scr_unlocks_save_load) X(scr_unlocks_save)                    \
  X(scr_completePercent) X(scr_profilePreview) X(scr_save_game) X(scr_load_game)                 \
  X(scr_check_for_update)

#define GAME_PROFILE_BUILTINS(X)                                                                 \
  X(ini_open) X(ini_open_from_string) X(ini_close) X(ini_section_delete) X(ini_read_real)       \
  X(ini_read_string) X(ini_write_real) X(ini_write_string) X(file_exists) X(file_delete)         \
  X(http_get_file) X(show_message) X(show_question) X(game_restart) X(font_get_size)             \
  X(draw_set_halign) X(draw_set_valign)                                                          \
  X(ds_map_find_value) X(ord) X(chr) X(string_delete) X(audio_master_gain)                        \
  X(environment_get_variable)
// clang-format on
