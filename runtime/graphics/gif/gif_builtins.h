// The GIF recording builtins (gif_add_surface, gif_save, gif_save_buffer, gif_open), registered
// with the newer data files' behaviour only.
#pragma once

void Gif_RegisterBuiltins();
