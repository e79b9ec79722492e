// The binary form of values: what save games and buffers store. Nothing read is trusted: a
// length, count, kind or nesting that the data cannot hold is refused.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class IBuffer;

void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// False after a report ("Save game format has changed") when the buffer's data is not a valid
// value; value is then undefined.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);
int32_t Buffer_ReadInt32(IBuffer* buffer);
