// The scripts of the menus: the numbered menus' navigation and buttons, the class pages of the
// class-select screen and the two input helpers nothing calls.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_SCRIPT(scr_menucontrols);
GAME_SCRIPT(scr_controls);
GAME_SCRIPT(scr_draw_button);
GAME_SCRIPT(scr_tapdashing);
GAME_SCRIPT(gca_init);
GAME_SCRIPT(scr_char_stats);
GAME_SCRIPT(scr_char_stats2);
GAME_SCRIPT(scr_char_stats3);
GAME_SCRIPT(scr_char_stats4);
GAME_SCRIPT(scr_sharpstats);
GAME_SCRIPT(scr_akbahstats);
GAME_SCRIPT(scr_bobstats);
GAME_SCRIPT(scr_archystats);
GAME_SCRIPT(scr_docstats);
GAME_SCRIPT(scr_snipestats);
GAME_SCRIPT(scr_swardstats);
GAME_SCRIPT(scr_ronstats);
GAME_SCRIPT(scr_sparrowstats);
GAME_SCRIPT(scr_ninjastats);
GAME_SCRIPT(scr_polterstats);
