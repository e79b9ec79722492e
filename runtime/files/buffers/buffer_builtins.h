// The buffer builtin family (buffer_create ... buffer_decompress, 42 names).
#pragma once
#include <initializer_list>

#include "runtime/code/builtins.h"

class IBuffer;

// Registers the family in its fixed order; called once by the start-up registration sequence.
// The builtins that move bytes between buffers and surfaces or vertex buffers belong to the
// graphics area, and the asynchronous saves and loads to the net area (both see buffers; this
// area cannot see them): their tables fill those places by name. Without them (tests of this
// area alone) those names are left out.
void Buffer_RegisterBuiltins(std::initializer_list<BuiltinTable> providers = {});

// The buffer named by argument i of a builtin: a reference or number inside the table ("...
// invalid reference to ..." otherwise) whose slot holds a buffer ("Illegal Buffer Index %d");
// null after the report. For the binding files of the family in other areas.
IBuffer* Buffer_ArgBuffer(RValue* args, int i);
