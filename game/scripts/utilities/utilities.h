// The game's general helper scripts that other routines call directly: the legacy action and
// texture wrappers, the chance test and the blocking wait.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(action_kill_object, 1);
GAME_DIRECT_SCRIPT(action_sound, 2);
GAME_DIRECT_SCRIPT(action_draw_text, 3);
GAME_DIRECT_SCRIPT(texture_set_repeat, 1);
GAME_DIRECT_SCRIPT(percent_chance, 1);
GAME_SCRIPT(sleep);
