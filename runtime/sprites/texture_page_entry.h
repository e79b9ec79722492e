// TexturePageEntry: where a frame lies on a texture page. The one definition is the texture
// pages' (the data file's 22-byte TPAG record, packed so an entry may sit at any offset the file
// gives); this header keeps the sprite code's include short.
#pragma once
#include "runtime/graphics/texture_page.h"
