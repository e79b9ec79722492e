// Fuzz entry for buffer loading and decompression. The first four bytes choose a buffer type,
// an alignment and offsets; the rest is loaded as a file into buffers of every type, read back
// with every data type, inflated as a zlib stream, decoded as base64 text and read as a text
// file. Nothing may crash, hang, leak or read outside the input.
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/files/buffers/buffer.h"
#include "runtime/files/compression.h"
#include "runtime/files/digest.h"
#include "runtime/files/file_system/load_save_file.h"
#include "runtime/files/save_area.h"
#include "tests/support/test_process.h"

namespace {
std::string g_dir;
std::string g_file;

bool Init() {
  g_dir = Test_MakeTemporaryFolder("sw_buffer_fuzz_");
  if (g_dir.empty()) abort();
  g_file = g_dir + "/input.bin";
  atexit([] {
    unlink(g_file.c_str());
    rmdir(g_dir.c_str());
  });
  LoadSave_SetSaveDirectory(g_dir.c_str());
  LoadSave_SetBundleDirectory(g_dir.c_str());
  // zlib's state blocks are large; keeping freed memory in the heap spares the kernel a trim
  // and a refill for every input.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // Decompression stays small enough for the fuzzer's memory limit.
  Buffer_SetDecompressLimit(4 << 20);
  return true;
}

void Release(RValue& v) { RValue::FreeIfOwning(v); }

// Reads the buffer back with every data type from a few starting points.
void ReadEverything(IBuffer* b, uint8_t start) {
  RValue v;
  v.ConstructUndefined();
  for (int32_t type = 0; type <= 14; ++type) {
    b->Seek(0, start % 7);
    for (int i = 0; i < 64; ++i) {
      if (b->Read(type, &v) != 0) break;
    }
    b->Peek(start, type, &v);
    b->Peek(b->Size() - 1, type, &v);
  }
  b->Seek(1, -int32_t(start));
  b->Seek(2, start);
  b->Read(eBuffer_String, &v);
  uint8_t bytes[64];
  b->Seek(0, start);
  b->ReadBytes(bytes, 64, 1);
  b->CRC32(&v, start, -1);
  b->MD5(&v, -int32_t(start), start * 3);
  b->Base64Encode(&v, start, -1);
  Release(v);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = Init();
  (void)once;
  if (size < 4 || size > (1u << 20)) return 0;
  const uint8_t type = data[0] % 5, alignment = uint8_t(1u << (data[1] % 10)), offset = data[2],
                count = data[3];
  const uint8_t* payload = data + 4;
  const int32_t length = int32_t(size - 4);

  // Loading a file: the payload on disk, loaded into buffers of each type and size. A new file
  // each time: rewriting one in place makes some file systems flush it at every close.
  unlink(g_file.c_str());
  if (FILE* f = fopen(g_file.c_str(), "wb")) {
    fwrite(payload, 1, size_t(length), f);
    fclose(f);
  }
  for (int32_t t = 0; t < 5; ++t) {
    IBuffer* b;
    if (t == eBuffer_Fast)
      b = new Buffer_Fast(count, alignment);
    else
      b = new Buffer_Standard(t == type ? 0 : count, t, alignment);
    b->Load("input.bin", offset - 128, count % 3 == 0 ? -1 : count, offset % 17 - 8);
    ReadEverything(b, offset);
    delete b;
  }

  // The payload as buffer contents and as a zlib stream of its own.
  Buffer_Standard over;
  auto* copy = static_cast<uint8_t*>(MM_ALLOC(uint64_t(length ? length : 1), false));
  memcpy(copy, payload, size_t(length));
  over.InitOver(copy, length, type == eBuffer_Fast ? int32_t(eBuffer_Fixed) : int32_t(type), alignment, true);
  over.RaiseUsedSize(length);
  ReadEverything(&over, count);
  int32_t n = 0;
  if (uint8_t* out = over.Decompress(&n)) MemoryManager_Free(out);
  if (uint8_t* z = over.Compress(offset, count, &n)) MemoryManager_Free(z);
  InflateError error;
  if (uint8_t* out = Compression_Inflate(payload, length, &n, 1 << 20, &error)) MemoryManager_Free(out);

  // The payload as base64 text.
  std::string text(reinterpret_cast<const char*>(payload), size_t(length));
  Buffer_Standard decoded;
  decoded.Base64Decode(text.c_str(), offset % 5, -1);
  Buffer_Standard wrap(count % 9, eBuffer_Wrap, alignment);
  wrap.Base64Decode(text.c_str(), offset, count);
  Base64_DecodedLength(text.c_str());

  // The payload as a text file.
  if (LoadSaveFile* file = LoadSaveFile_Open(g_file.c_str(), offset & 1 ? "rt" : "r+")) {
    double real;
    for (int i = 0; i < 256 && !file->AtEnd(); ++i) {
      switch ((offset + i) % 4) {
        case 0: file->ReadReal(&real); break;
        case 1: file->ReadToLineEnd(); break;
        case 2: file->ReadLine(); break;
        default: file->ReadByte(); break;
      }
    }
    file->writeFlag = 0;  // nothing is written back
    file->Close();
  }
  return 0;
}
