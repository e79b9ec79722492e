// The scripts of the numbered menus: their navigation and their buttons.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_SCRIPT(scr_menucontrols);
GAME_SCRIPT(scr_draw_button);
