// The buffer builtin family (buffer_create ... buffer_decompress, 42 names).
#pragma once

// Registers the family in its fixed order; called once by the start-up registration sequence.
void Buffer_RegisterBuiltins();
