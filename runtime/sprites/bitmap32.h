// CBitmap32: a 32-bit bitmap held in memory, one 0xAARRGGBB word a pixel, rows from the top.
// Frames of sprites made at run time keep their pixels in these; the collision code reads their
// alpha for masks and automatic bounding boxes. The one definition is the bitmaps' own.
#pragma once
#include "runtime/graphics/images/bitmap.h"
