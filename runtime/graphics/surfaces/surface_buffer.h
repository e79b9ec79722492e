// Pixels between surfaces and binary buffers: the back ends of buffer_get_surface and
// buffer_set_surface. Rows are packed, width x the bytes per pixel of the surface's format, top
// row first. Main thread only.
#pragma once
#include <cstdint>

class IBuffer;

// The surface's pixels written row by row at the buffer's position, as byte writes write them
// (a grow buffer grows, a full fixed buffer takes no more rows). Nothing for a missing surface.
void Surface_ReadIntoBuffer(int32_t surface, IBuffer* buffer);
// The buffer's bytes from `offset` written into the whole surface. Nothing for a missing
// surface, a negative offset, or a buffer that does not hold a whole image from `offset`.
void Surface_WriteFromBuffer(int32_t surface, IBuffer* buffer, int32_t offset);
