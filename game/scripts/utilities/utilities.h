// The game's general helper scripts that other routines call directly: the legacy action and
// texture wrappers, the chance test and the blocking wait.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_SCRIPT(action_kill_object);
GAME_SCRIPT(action_sound);
GAME_SCRIPT(action_draw_text);
GAME_SCRIPT(texture_set_repeat);
GAME_SCRIPT(percent_chance);
GAME_SCRIPT(sleep);
