// Binding of the asynchronous buffer builtins to runtime/net/save_load/async_save_load.h.
#include "runtime/net/save_load/save_load_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/save_load/async_save_load.h"

namespace {
using Args = RValue*;

// The table's length is read anew on each call, so the bound follows buffers created since.
int32_t BufferIndex(Args args) { return Arg_GetAssetIndex(args, 0, kBufferRefType, Buffer_TableLength(), nullptr, true); }

// (buffer, file, offset, size): the request id, or -1 while a group is open.
void F_BufferSaveAsync(RValue& result, CInstance*, CInstance*, int, Args args) {
  // Set before the arguments are read, because reading them can raise an error that unwinds past
  // the last line; the script then still has -1.
  result.SetReal(-1);
  const int32_t index = BufferIndex(args);
  // A negative size saves to the end; offset 4 with size 100 on 10 used bytes saves 6.
  result.SetReal(AsyncSaveLoad_Save(index, TdGS(args, 1), TdGI32(args, 2), TdGI32(args, 3), nullptr, nullptr, true,
                                    nullptr));
}
void F_BufferLoadAsync(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const int32_t index = BufferIndex(args);
  // Here the offset is a place in the buffer, not in the file.
  result.SetReal(AsyncSaveLoad_Load(index, TdGS(args, 1), TdGI32(args, 2), TdGI32(args, 3), nullptr, nullptr, true,
                                    nullptr));
}
void F_BufferAsyncGroupBegin(RValue&, CInstance*, CInstance*, int, Args args) {
  AsyncSaveLoad_GroupBegin(TdGS(args, 0));
}
void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int, Args) {
  result.SetReal(-1);
  // Even a -1 leaves the group closed, so a retry has to begin and queue again.
  result.SetReal(AsyncSaveLoad_GroupEnd());
}

// The handlers ignore the argument count, so each number must cover the highest index read: 4 for
// args 0 to 3.
const BuiltinFunctionEntry kAsyncBufferBuiltins[] = {
    {"buffer_save_async", F_BufferSaveAsync, 4},
    {"buffer_load_async", F_BufferLoadAsync, 4},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
};
}  // namespace

BuiltinTable AsyncSaveLoad_BufferBuiltins() { return BuiltinTable_Of(kAsyncBufferBuiltins); }
