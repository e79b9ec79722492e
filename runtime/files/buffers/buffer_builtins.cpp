// The buffer builtins: they read script arguments, call the buffer model and table, and set
// the result. Buffers are passed as references of type kBufferRefType (or plain numbers).
#include "runtime/files/buffers/buffer_builtins.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/arguments.h"
#include "runtime/core/mutex.h"
#include "runtime/core/console.h"
#include "runtime/files/buffers/buffer_async_options.h"
#include "runtime/files/buffers/buffer_table.h"

// A reference to an empty slot does not stop at the shortcut: it falls through to the general
// reader and ends at the report for an empty slot. An index outside the table returns null without
// a second report here. Callers just return on null, so a result they set beforehand is what the
// script sees.
IBuffer* Buffer_ArgBuffer(RValue* args, int i) {
  // A buffer reference to a filled slot, the usual case, needs no reader.
  if (args[i].Kind() == VALUE_REF && RValue_RefType(args[i]) == kBufferRefType)
    if (IBuffer* b = Buffer_Get(RValue_RefIndex(args[i]))) return b;
  int32_t length = Buffer_TableLength();
  int32_t index = Arg_GetAssetIndex(args, i, kBufferRefType, length, nullptr, false);
  if (index < 0 || index >= length) return nullptr;
  IBuffer* b = Buffer_Get(index);
  if (!b) Error_Report("Illegal Buffer Index %d", index);
  return b;
}

namespace {
using Args = RValue*;

// Callers often put -1 in the result first; that value is cleared before the reference is built
// over it.
void SetRef(RValue& result, int32_t index) {
  result.SetUndefined();
  result.ConstructRefTyped(index, kBufferRefType);
}

// The slot index of a buffer argument read without the table check (the builtins that report
// their own message for a bad one): as a reference, or as a plain number.
int32_t ArgIndex(Args args, int i, bool asReference) {
  return asReference ? Arg_GetRef(args, i, kBufferRefType, false) : TdGI32(args, i);
}

// The value argument i encoded for the data type, read as that type reads it.
BufferValue ArgValue(Args args, int i, int32_t type) {
  // The type picks the reader, so a caller has to read its type argument before it can read the
  // value. U64 travels as the 64 bits of a signed integer. An unknown type gives an empty value
  // and reads nothing; the type number itself still reaches the buffer method.
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_S16:
    case eBuffer_S32: return BufferValue::FromInteger(type, TdGI32(args, i));
    case eBuffer_U16:
    case eBuffer_U32: return BufferValue::FromInteger(type, TdGU32(args, i));
    case eBuffer_F16:
    case eBuffer_F64: return BufferValue::FromReal(type, TdGR(args, i));
    case eBuffer_F32: return BufferValue::FromReal(type, TdGF(args, i));
    case eBuffer_Bool: return BufferValue::FromInteger(type, TdGB(args, i) ? 1 : 0);
    case eBuffer_U64: return BufferValue::FromInteger(type, RValue_ToInt64(&args[i]));
    case eBuffer_String:
    case eBuffer_Text: return BufferValue::FromText(TdGS(args, i));
    default: return BufferValue{};
  }
}

// The slot an argument names without any report (buffer_exists and its siblings): numbers,
// numeric strings, int32, int64, bools and buffer references; -1 for anything else.
int32_t QuietIndex(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_REAL:
    // The range is tested before the cast because converting an out-of-range double to int32_t is
    // undefined. NaN fails both comparisons and gives -1; 2.9 is cut to 2.
    case VALUE_BOOL: return v.val >= INT32_MIN && v.val <= INT32_MAX ? int32_t(v.val) : -1;
    case VALUE_INT32: return v.v32;
    case VALUE_INT64: return int32_t(v.v64);
    case VALUE_REF: return RValue_RefType(v) == kBufferRefType ? RValue_RefIndex(v) : -1;
    case VALUE_STRING: {
      double d;
      const char* text = RValue::GetString(v);
      // The range test is written as a negated "inside" test so that a parsed NaN is turned away
      // too.
      if (!text || !Text_ParseReal(text, &d) || !(d >= INT32_MIN && d <= INT32_MAX)) return -1;
      return int32_t(d);
    }
    default: return -1;
  }
}

// ---- creation and deletion ----------------------------------------------------------------

void F_BufferCreate(RValue& result, CInstance*, CInstance*, int, Args args) {
  // Set before any check, so each early return below leaves -1 as the script's result.
  result.SetReal(-1);
  int32_t size = TdGI32(args, 0);
  int32_t type = TdGI32(args, 1);
  int32_t alignment = TdGI32(args, 2);
  if (size < 0) {
    Error_Report("buffer_create: Illegal size %d", size);
    return;
  }
  // The bounds are inclusive: 1 and 1024 pass, 0 and 1025 are reported. Powers of two are not
  // required here, and the fill code copes with that by using a remainder rather than a bit mask.
  if (alignment < 1 || alignment > 1024) {
    Error_Report("buffer_create: Illegal alignment size %d", alignment);
    return;
  }
  const int32_t index = Buffer_Create(size, type, alignment);
  if (index < 0) {
    Error_Report("buffer_create: no memory for a buffer of %d bytes", size);
    return;
  }
  SetRef(result, index);
}

// The lookup, the user count test and the deletion happen under one hold of the table mutex, so no
// other holder of it can change the slot between the test and the delete. A buffer with users is
// left in place and reported.
void F_BufferDelete(RValue&, CInstance*, CInstance*, int, Args args) {
  int32_t length = Buffer_TableLength();
  int32_t index = Arg_GetAssetIndex(args, 0, kBufferRefType, length, nullptr, false);
  int32_t users = 0;
  {
    MutexLock lock(Buffer_AllocMutex());
    IBuffer* b = Buffer_Get(index);
    if (!b) return;  // an empty slot is ignored
    users = b->refCount;
    if (users <= 0) Buffer_Delete(index);
  }
  // Reported from the copied count after the lock has gone, so the error path does not run with
  // the table mutex held.
  if (users > 0) Error_Report("Cannot delete buffer, it's in use by %d others", users);
}

// ---- typed access -------------------------------------------------------------------------

void F_BufferWrite(RValue& result, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t type = TdGI32(args, 1);
  // The script gets the status Write returns, as a number. With an illegal buffer the function
  // leaves before this and the result is not touched.
  result.SetReal(b->Write(type, ArgValue(args, 2, type)));
}

void F_BufferRead(RValue& result, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t type = TdGI32(args, 1);
  // A failing status alone is not enough to report: the result must also be the real number
  // kBufferReadFailed, the marker for a read outside the buffer. It is then replaced by 0 so that
  // the marker does not reach the script. A failure that left something else in the result passes
  // through silently, and the status test keeps a genuine value equal to the marker from being
  // taken for a failure.
  if (b->Read(type, &result) != eBufferStatus_Ok && result.Kind() == VALUE_REAL &&
      result.val == kBufferReadFailed) {
    result.SetReal(0);
    Error_Report("Attempting to read from outside the buffer, returning 0");
  }
}

void F_BufferPoke(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  // Here the offset comes before the type, unlike the write builtin. The status of the poke is not
  // handed to the script.
  int32_t offset = TdGI32(args, 1);
  int32_t type = TdGI32(args, 2);
  b->Poke(offset, type, ArgValue(args, 3, type));
}

void F_BufferPeek(RValue& result, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t offset = TdGI32(args, 1);
  b->Peek(offset, TdGI32(args, 2), &result);
}

void F_BufferSeek(RValue& result, CInstance*, CInstance*, int, Args args) {
  // Stays -1 when the buffer is illegal; otherwise Seek's own return value replaces it.
  result.SetReal(-1);
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t base = TdGI32(args, 1);
  result.SetReal(b->Seek(base, TdGI32(args, 2)));
}

// ---- files --------------------------------------------------------------------------------

void F_BufferSave(RValue& result, CInstance*, CInstance*, int, Args args) {
  // The result is 0 whether or not the file was written; the bool from Save is dropped. Offset 0
  // with count -1 selects the whole used part, so a 100-byte buffer with 10 used bytes saves 10.
  result.SetReal(0);
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (b) b->Save(TdGS(args, 1), 0, -1);
}

void F_BufferSaveExt(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  const char* name = TdGS(args, 1);
  int32_t offset = TdGI32(args, 2);
  // Offset and size go on unchecked because Save clamps both to the used part; a negative size
  // means everything from the offset on.
  b->Save(name, offset, TdGI32(args, 3));
}

void F_BufferLoad(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const char* name = TdGS(args, 0);
  IBuffer* b = new Buffer_Standard();
  if (!b) return;
  if (!b->Load(name, 0, -1, 0)) {
    // The new buffer has no table slot yet, so nothing else would release it. An empty file is not
    // a failure: Load returns true for it and the script still gets a buffer.
    delete b;
    OutputConsole().Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", name);
    return;
  }
  int32_t index = Buffer_Insert(b);
  if (index >= 0) SetRef(result, index);
}

void F_BufferLoadExt(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  const char* name = TdGS(args, 1);
  // The last argument is the place in the buffer, not in the file: the file is read from its start
  // and in full. A failed load is not reported here.
  b->Load(name, 0, -1, TdGI32(args, 2));
}

void F_BufferLoadPartial(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  const char* name = TdGS(args, 1);
  int32_t sourceOffset = TdGI32(args, 2);
  int32_t count = TdGI32(args, 3);
  // The order is file offset, byte count, buffer offset. A negative count means the rest of the
  // file, and Load cuts a larger one to what the file holds.
  b->Load(name, sourceOffset, count, TdGI32(args, 4));
}

void F_BufferAsyncGroupOption(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  const char* option = TdGS(args, 0);
  const char* text = nullptr;
  int64_t number = 0;
  // The kind has to be known before the second argument is read, since a text reader and a number
  // reader treat the same argument differently. For an unknown name the argument is left unread,
  // and the setter call below prints the message and gives 0.
  switch (BufferAsync_OptionValueKind(option)) {
    case BufferOptionValue::Text: text = TdGS(args, 1); break;
    case BufferOptionValue::Boolean: number = TdGB(args, 1) ? 1 : 0; break;
    case BufferOptionValue::Integer: number = TdGI32(args, 1); break;
    case BufferOptionValue::Unknown: break;
  }
  result.SetReal(BufferAsync_SetOption(option, text, number));
}

// ---- whole-range operations ----------------------------------------------------------------

// The two buffers of the copies, each checked with its own message; null after a report.
IBuffer* SourceBuffer(Args args, int i, bool asReference) {
  int32_t index = ArgIndex(args, i, asReference);
  IBuffer* b = Buffer_Get(index);
  if (!b) Error_Report("Illegal Source Buffer Index %d", index);
  return b;
}

// Takes the already checked source so that it can refuse the same buffer on both sides. Compared
// by object, so it does not matter how the two arguments were written.
IBuffer* DestinationBuffer(Args args, int i, bool asReference, const IBuffer* source) {
  int32_t index = ArgIndex(args, i, asReference);
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Error_Report("Illegal Destination Buffer Index %d", index);
  } else if (b == source) {
    Error_Report("Source and Destination buffers can't be the same");
    return nullptr;
  }
  return b;
}

// The source is checked before the numbers are read, and the destination after them, so when both
// are illegal the source is the one reported first.
void F_BufferCopy(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  IBuffer* src = SourceBuffer(args, 0, true);
  if (!src) return;
  int32_t offset = TdGI32(args, 1);
  int32_t size = TdGI32(args, 2);
  IBuffer* dst = DestinationBuffer(args, 3, true, src);
  if (dst) src->Copy(offset, size, dst, TdGI32(args, 4));
}

// A negative offset counts back from the end of a buffer of `size` bytes.
int32_t FromEnd(int32_t offset, int32_t size) {
  // Needs a nonzero size when the offset is negative, as it divides by it. With size 10, -3 gives
  // (10 - 3) % 10 = 7, -13 wraps to the same 7, and -10 gives 10 % 10 = 0, which is what the outer
  // remainder is for. A positive offset is returned as it is, even past the end.
  if (offset >= 0) return offset;
  return int32_t((size + int64_t(offset) % size) % size);
}

void F_BufferCopyStride(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  IBuffer* src = SourceBuffer(args, 0, false);
  if (!src) return;
  int32_t srcOffset = TdGI32(args, 1);
  int32_t size = TdGI32(args, 2);
  int32_t srcStride = TdGI32(args, 3);
  int32_t count = TdGI32(args, 4);
  // Negative sizes and counts are errors, while zero is accepted and ends quietly further down,
  // after the destination check. A bad destination is therefore reported even if nothing would be
  // copied.
  if (size < 0) {
    Error_Report("Size cannot be a negative number");
    return;
  }
  if (count < 0) {
    Error_Report("Count cannot be a negative number");
    return;
  }
  IBuffer* dst = DestinationBuffer(args, 5, false, src);
  if (!dst) return;
  int32_t dstOffset = TdGI32(args, 6);
  int32_t dstStride = TdGI32(args, 7);
  if (size == 0 || count == 0) return;
  // A buffer of size 0 has no end to count a negative offset from: nothing to copy.
  if ((srcOffset < 0 && src->Size() == 0) || (dstOffset < 0 && dst->Size() == 0)) return;
  // Both negative offsets are resolved against the sizes as they are now, before a grow
  // destination is enlarged by the copy.
  Buffer_CopyStride(src, FromEnd(srcOffset, src->Size()), size, srcStride, count, dst,
                    FromEnd(dstOffset, dst->Size()), dstStride);
}

void F_BufferFill(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t offset = TdGI32(args, 1);
  int32_t type = TdGI32(args, 2);
  BufferValue value = ArgValue(args, 3, type);
  // Stride -1 selects packing by the buffer's alignment, and the last flag makes the skipped bytes
  // zeros. The value is read before the size, following the argument order.
  b->Fill(offset, TdGI32(args, 4), type, value, -1, true);
}

void F_BufferResize(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t size = TdGI32(args, 1);
  // Only negative sizes are stopped here; 0 goes on to Resize.
  if (size < 0) {
    Error_Report("buffer_resize: Illegal size %d", size);
    return;
  }
  b->Resize(size);
}

// The range operations that give their result through an out value: (buffer, offset, size).
void CallRangeOperation(RValue& result, Args args, void (IBuffer::*operation)(RValue*, int32_t, int32_t)) {
  if (IBuffer* b = Buffer_ArgBuffer(args, 0)) {
    int32_t offset = TdGI32(args, 1);
    (b->*operation)(&result, offset, TdGI32(args, 2));
  }
}

void F_BufferMd5(RValue& result, CInstance*, CInstance*, int, Args args) {
  CallRangeOperation(result, args, &IBuffer::MD5);
}
void F_BufferSha1(RValue& result, CInstance*, CInstance*, int, Args args) {
  CallRangeOperation(result, args, &IBuffer::SHA1);
}
void F_BufferCrc32(RValue& result, CInstance*, CInstance*, int, Args args) {
  CallRangeOperation(result, args, &IBuffer::CRC32);
}
void F_BufferBase64Encode(RValue& result, CInstance*, CInstance*, int, Args args) {
  CallRangeOperation(result, args, &IBuffer::Base64Encode);
}

void F_BufferBase64Decode(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  const char* text = TdGS(args, 0);
  IBuffer* b = new Buffer_Standard();
  if (!b) return;
  // Text that decodes to no bytes counts as failure, so an empty string gives -1 rather than an
  // empty buffer.
  if (!b->Base64Decode(text, 0, -1)) {
    delete b;
    return;
  }
  int32_t index = Buffer_Insert(b);
  if (index >= 0) SetRef(result, index);
}

void F_BufferBase64DecodeExt(RValue&, CInstance*, CInstance*, int, Args args) {
  if (IBuffer* b = Buffer_ArgBuffer(args, 0)) {
    const char* text = TdGS(args, 1);
    // Count -1 asks for all decoded bytes. A failed decode leaves the buffer alone and is not
    // reported.
    b->Base64Decode(text, TdGI32(args, 2), -1);
  }
}

// Compress and decompress make a new buffer of the source's type and alignment over the block.
void NewBufferFromBlock(RValue& result, IBuffer* source, uint8_t* block, int32_t length) {
  if (!block) return;
  if (length <= 0) {
    MemoryManager_Free(block);
    return;
  }
  // A fast buffer copies the bytes, so the block is freed here. Other types are told to adopt the
  // block itself, and freeing it here would pull the storage from under the new buffer.
  bool fast = source->Type() == eBuffer_Fast;
  int32_t index = Buffer_CreateFromMemory(block, length, !fast, source->Type(), source->Alignment());
  if (fast) MemoryManager_Free(block);  // the fast buffer took a copy
  if (index >= 0) SetRef(result, index);
}

void F_BufferCompress(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  IBuffer* b = Buffer_Get(ArgIndex(args, 0, true));
  if (!b) {
    Error_Report("Error in buffer_compress(): Illegal Buffer Index");
    return;
  }
  int32_t offset = TdGI32(args, 1);
  int32_t size = TdGI32(args, 2);
  int32_t length = 0;
  // Offset and size are clamped by Compress. An empty used part gives a null block, and the result
  // stays -1.
  uint8_t* block = b->Compress(offset, size, &length);
  NewBufferFromBlock(result, b, block, length);
}

void F_BufferDecompress(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  IBuffer* b = Buffer_Get(ArgIndex(args, 0, true));
  if (!b) {
    Error_Report("Error in buffer_decompress(): Illegal Buffer Index");
    return;
  }
  int32_t length = 0;
  // Takes no range: the whole used part is treated as one compressed stream.
  uint8_t* block = b->Decompress(&length);
  NewBufferFromBlock(result, b, block, length);
}

// ---- queries -------------------------------------------------------------------------------

void F_BufferExists(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetUndefined();
  result.ConstructFromBool(Buffer_Get(QuietIndex(args[0])) != nullptr);
}

void F_BufferGetType(RValue& result, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_Get(QuietIndex(args[0]));
  // -1 covers both a bad argument and an empty slot, with no report, in contrast to the size and
  // position queries below.
  result.SetReal(b ? b->Type() : -1);
}

void F_BufferGetAlignment(RValue& result, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_Get(QuietIndex(args[0]));
  result.SetReal(b ? b->Alignment() : -1);
}

void F_BufferGetSize(RValue& result, CInstance*, CInstance*, int, Args args) {
  // An illegal buffer is reported and also leaves -1 as the answer.
  result.SetReal(-1);
  if (IBuffer* b = Buffer_ArgBuffer(args, 0)) result.SetReal(b->Size());
}

void F_BufferTell(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(-1);
  if (IBuffer* b = Buffer_ArgBuffer(args, 0)) result.SetReal(b->Position());
}

void F_BufferSizeof(RValue& result, CInstance*, CInstance*, int, Args args) {
  result.SetReal(0);
  result.SetReal(Buffer_DataTypeSize(TdGI32(args, 0)));
}

void F_BufferGetAddress(RValue& result, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  result.SetUndefined();
  // The pointer goes straight into the buffer's own bytes and no user count is raised for it, so
  // it is good only while the buffer lives and keeps that storage. The value is cleared first
  // because pointer and kind are then set by hand.
  result.ptr = b->Data();
  result.kind = VALUE_PTR;
}

void F_BufferSetUsedSize(RValue&, CInstance*, CInstance*, int, Args args) {
  IBuffer* b = Buffer_ArgBuffer(args, 0);
  if (!b) return;
  int32_t size = TdGI32(args, 1);
  if (size < 0) {
    Error_Report("Illegal size passed to buffer_set_used_size %d", size);
    return;
  }
  // Passes through the same call that the range writes use to record how far the data reaches.
  b->RaiseUsedSize(size);
}

// Position matters: ids follow the order of registration, so inserting or moving a row shifts the
// ones after it. A null routine keeps the place for a function found by name at registration, so
// the name here must match the one in the providing table.
const BuiltinFunctionEntry kBufferBuiltins[] = {
    {"buffer_create", F_BufferCreate, 3},
    {"buffer_delete", F_BufferDelete, 1},
    {"buffer_write", F_BufferWrite, 3},
    {"buffer_read", F_BufferRead, 2},
    {"buffer_poke", F_BufferPoke, 4},
    {"buffer_peek", F_BufferPeek, 3},
    {"buffer_seek", F_BufferSeek, 3},
    {"buffer_save", F_BufferSave, 2},
    {"buffer_save_ext", F_BufferSaveExt, 4},
    {"buffer_load", F_BufferLoad, 1},
    {"buffer_load_ext", F_BufferLoadExt, 3},
    {"buffer_load_partial", F_BufferLoadPartial, 5},
    {"buffer_save_async", nullptr, 4},  // the net area fills it (asynchronous requests)
    {"buffer_load_async", nullptr, 4},  // the net area fills it
    {"buffer_async_group_begin", nullptr, 1},  // the net area fills it
    {"buffer_async_group_end", nullptr, 0},  // the net area fills it
    {"buffer_async_group_option", F_BufferAsyncGroupOption, 2},
    {"buffer_copy", F_BufferCopy, 5},
    {"buffer_copy_stride", F_BufferCopyStride, 8},
    {"buffer_exists", F_BufferExists, 1},
    {"buffer_get_type", F_BufferGetType, 1},
    {"buffer_get_alignment", F_BufferGetAlignment, 1},
    {"buffer_fill", F_BufferFill, 5},
    {"buffer_get_size", F_BufferGetSize, 1},
    {"buffer_tell", F_BufferTell, 1},
    {"buffer_resize", F_BufferResize, 2},
    {"buffer_md5", F_BufferMd5, 3},
    {"buffer_sha1", F_BufferSha1, 3},
    {"buffer_crc32", F_BufferCrc32, 3},
    {"buffer_base64_encode", F_BufferBase64Encode, 3},
    {"buffer_base64_decode", F_BufferBase64Decode, 1},
    {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
    {"buffer_sizeof", F_BufferSizeof, 1},
    {"buffer_get_address", F_BufferGetAddress, 1},
    {"buffer_get_surface", nullptr, 3},  // the graphics area fills it
    {"buffer_set_surface", nullptr, 3},  // the graphics area fills it
    {"buffer_set_used_size", F_BufferSetUsedSize, 2},
    {"buffer_create_from_vertex_buffer", nullptr, 3},  // the graphics area fills it
    {"buffer_create_from_vertex_buffer_ext", nullptr, 5},  // the graphics area fills it
    {"buffer_copy_from_vertex_buffer", nullptr, 5},  // the graphics area fills it
    {"buffer_compress", F_BufferCompress, 3},
    {"buffer_decompress", F_BufferDecompress, 1},
};
}  // namespace

void Buffer_RegisterBuiltins(std::initializer_list<BuiltinTable> providers) {
  // The returned mutexes are not used; the calls make sure both have been asked for once before a
  // buffer builtin is registered.
  Buffer_AllocMutex();
  Buffer_FrameMutex();
  for (const BuiltinFunctionEntry& e : kBufferBuiltins) {
    TRoutine routine = e.routine;
    // A routine from the table above wins over the providers, and among these the first with a
    // non-null routine for the name does; once one is found the remaining tables are not searched.
    for (const BuiltinTable& t : providers)
      if (const BuiltinFunctionEntry* provided = routine ? nullptr : BuiltinTable_Find(t, e.name))
        routine = provided->routine;
    if (!routine && providers.size() > 0) {
      // A place of the family that no table fills is a build mistake: every later id would shift.
      fprintf(stderr, "Buffer family: no routine for %s\n", e.name);
      abort();
    }
    // Reached with a null routine only when no providers were given, and then the name is skipped.
    if (routine) BuiltinFunction_Register(e.name, routine, e.argc, 0);
  }
}
