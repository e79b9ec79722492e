// The asynchronous buffer builtins (buffer_save_async, buffer_load_async,
// buffer_async_group_begin, buffer_async_group_end): their places in the buffer family are filled
// from this table (the files area that registers the family sits below the request list).
#pragma once

#include "runtime/code/builtins.h"

BuiltinTable AsyncSaveLoad_BufferBuiltins();
