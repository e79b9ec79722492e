// The scripts of the menus: the numbered menus' navigation and buttons, the class pages of the
// class-select screen and the two input helpers nothing calls.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(scr_menucontrols, 1);
GAME_DIRECT_SCRIPT(scr_controls, 1);
GAME_DIRECT_SCRIPT(scr_draw_button, 8);
GAME_DIRECT_SCRIPT(scr_tapdashing, 1);
GAME_DIRECT_SCRIPT(gca_init, 1);
GAME_DIRECT_SCRIPT(scr_char_stats, 1);
GAME_DIRECT_SCRIPT(scr_char_stats2, 1);
GAME_DIRECT_SCRIPT(scr_char_stats3, 1);
GAME_DIRECT_SCRIPT(scr_char_stats4, 1);
GAME_DIRECT_SCRIPT(scr_sharpstats, 1);
GAME_DIRECT_SCRIPT(scr_akbahstats, 1);
GAME_DIRECT_SCRIPT(scr_bobstats, 1);
GAME_DIRECT_SCRIPT(scr_archystats, 1);
GAME_DIRECT_SCRIPT(scr_docstats, 1);
GAME_DIRECT_SCRIPT(scr_snipestats, 1);
GAME_DIRECT_SCRIPT(scr_swardstats, 1);
GAME_DIRECT_SCRIPT(scr_ronstats, 1);
GAME_DIRECT_SCRIPT(scr_sparrowstats, 1);
GAME_DIRECT_SCRIPT(scr_ninjastats, 1);
GAME_DIRECT_SCRIPT(scr_polterstats, 1);
