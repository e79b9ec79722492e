// Buffers against plain code doing the same work in the same run: typed writes of u8, u32 and
// f64 through the buffer_write builtin (called by index, as compiled scripts call it) against
// appending the same bytes to a std::vector<uint8_t>; and compressing and inflating 1 MB
// through the buffer against zlib's own compress2/uncompress. Ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/core/memory/memory.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/files/buffers/buffer_table.h"

namespace {
// Both write benchmarks use this count, so their times per iteration cover the same number of
// values and divide directly into a ratio. For f64 one iteration writes 4096 * 8 = 32768 bytes.
constexpr int kValuesPerIteration = 4096;

// Every buffer benchmark calls this first, and the library may enter a benchmark function several
// times while it settles the iteration count; the static flag keeps the initialisation to once per
// process.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  MemoryManager_Init();
  Buffer_RegisterBuiltins();
}

// The values written: a spread of small integers and fractions.
double ValueAt(int i) { return (i * 37 % 1000) + (i & 1 ? 0.25 : 0.0); }

void BM_BufferWriteBuiltin(benchmark::State& state) {
  Setup();
  const int32_t type = int32_t(state.range(0));
  int id = -1;
  // The name is looked up once, before the timed loop, so that the loop measures the call by index
  // and not the search.
  BuiltinFunction_Find("buffer_write", &id);
  int32_t index = Buffer_Create(0, eBuffer_Grow, 1);
  IBuffer* buffer = Buffer_Get(index);
  RValue args[3];
  args[0].ConstructRefTyped(index, kBufferRefType);
  args[0].flags = 0;
  args[1].ConstructFromDouble(type);
  args[2].ConstructFromDouble(0);
  RValue* argv[3] = {&args[0], &args[1], &args[2]};
  RValue result;
  result.ConstructUndefined();
  for (auto _ : state) {
    // Rewinds so that each iteration overwrites the same bytes; without it the buffer would grow
    // by another 4096 values every time round.
    buffer->Seek(0, 0);
    for (int i = 0; i < kValuesPerIteration; ++i) {
      // argv points at args, so changing the number in place is enough for the next call; args[2]
      // was constructed as a double and stays one.
      args[2].val = ValueAt(i);
      Code_CallBuiltin(nullptr, nullptr, &result, 3, id, argv);
    }
    benchmark::DoNotOptimize(buffer->Data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kValuesPerIteration);
  Buffer_Delete(index);
}
// The argument becomes the suffix of the benchmark's name, which main rebuilds from the same enum
// value to find the result.
BENCHMARK(BM_BufferWriteBuiltin)->Arg(eBuffer_U8)->Arg(eBuffer_U32)->Arg(eBuffer_F64);

// The same bytes appended to a byte vector (its capacity kept between iterations, as the
// buffer keeps its size).
void BM_VectorAppend(benchmark::State& state) {
  const int32_t type = int32_t(state.range(0));
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    bytes.clear();
    for (int i = 0; i < kValuesPerIteration; ++i) {
      double v = ValueAt(i);
      if (type == eBuffer_U8) {
        // Goes through int32_t because converting a double beyond 255 straight to uint8_t is
        // undefined. At i = 7 the value is 259.25, which becomes 259 and then wraps to 3.
        bytes.push_back(uint8_t(int32_t(v)));
      } else if (type == eBuffer_U32) {
        uint32_t u = uint32_t(v);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&u);
        bytes.insert(bytes.end(), p, p + 4);
      } else {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 8);
      }
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kValuesPerIteration);
}
BENCHMARK(BM_VectorAppend)->Arg(eBuffer_U8)->Arg(eBuffer_U32)->Arg(eBuffer_F64);

// About 1 MB of save-file-like text: repetitive but not trivial to compress.
const std::string& Payload() {
  static const std::string text = [] {
    std::string t;
    // Stops after the line that crosses 1048576 bytes, so the text ends on a whole line and is
    // slightly longer than that.
    for (uint32_t i = 0; t.size() < (1u << 20); ++i) {
      char line[96];
      // The unsigned product wraps modulo 2^32, which scatters the second number while keeping the
      // text the same on every run. At i = 1 the line is enemy1="2135" wave="0" hp="1.75".
      snprintf(line, sizeof line, "enemy%u=\"%u\" wave=\"%u\" hp=\"%.2f\"\r\n", i, (i * 2654435761u) % 9973,
               i / 40, (i % 313) * 1.75);
      t += line;
    }
    return t;
  }();
  return text;
}

void BM_CompressBuffer(benchmark::State& state) {
  Setup();
  const std::string& p = Payload();
  Buffer_Standard b(0, eBuffer_Grow, 1);
  b.WriteBytes(p.data(), int32_t(p.size()), 1);
  for (auto _ : state) {
    int32_t n = 0;
    uint8_t* z = b.Compress(0, -1, &n);
    benchmark::DoNotOptimize(z);
    // Compress hands over a new block each time, so its release is part of the measured time; the
    // zlib side reuses one output vector.
    MemoryManager_Free(z);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_CompressBuffer)->Unit(benchmark::kMillisecond);

void BM_CompressZlib(benchmark::State& state) {
  const std::string& p = Payload();
  std::vector<uint8_t> out(compressBound(uLong(p.size())));
  for (auto _ : state) {
    // In and out: the capacity going in, the compressed length coming out. It is set afresh each
    // time, or the second pass would be offered only the first one's length.
    uLongf n = out.size();
    compress2(out.data(), &n, reinterpret_cast<const Bytef*>(p.data()), uLong(p.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_CompressZlib)->Unit(benchmark::kMillisecond);

void BM_DecompressBuffer(benchmark::State& state) {
  Setup();
  const std::string& p = Payload();
  Buffer_Standard src(0, eBuffer_Grow, 1);
  src.WriteBytes(p.data(), int32_t(p.size()), 1);
  int32_t zn = 0;
  // Compressed once, outside the timing, to give the loop its input.
  uint8_t* z = src.Compress(0, -1, &zn);
  Buffer_Standard packed(0, eBuffer_Grow, 1);
  packed.WriteBytes(z, zn, 1);
  MemoryManager_Free(z);
  for (auto _ : state) {
    int32_t n = 0;
    uint8_t* out = packed.Decompress(&n);
    benchmark::DoNotOptimize(out);
    MemoryManager_Free(out);
  }
  // Counts the inflated bytes, not the packed ones, as the zlib side does.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_DecompressBuffer)->Unit(benchmark::kMillisecond);

// zlib with the output size known in advance (the buffer has to discover it).
void BM_DecompressZlib(benchmark::State& state) {
  const std::string& p = Payload();
  std::vector<uint8_t> z(compressBound(uLong(p.size())));
  uLongf zn = z.size();
  compress2(z.data(), &zn, reinterpret_cast<const Bytef*>(p.data()), uLong(p.size()), Z_DEFAULT_COMPRESSION);
  std::vector<uint8_t> out(p.size());
  for (auto _ : state) {
    uLongf n = out.size();
    // Takes zn, the length compress2 reported, because z itself keeps its larger worst-case size.
    uncompress(out.data(), &n, z.data(), zn);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_DecompressZlib)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // Has to come before the ratios, which are looked up by benchmark name among the times the
  // reporter collected.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printf("\nTime of the buffer path / time of the baseline:\n");
  const std::pair<const char*, int> types[] = {{"u8", eBuffer_U8}, {"u32", eBuffer_U32}, {"f64", eBuffer_F64}};
  for (auto [name, type] : types) {
    std::string what = std::string("buffer_write ") + name + " / vector append";
    reporter.Ratio(what.c_str(), "BM_BufferWriteBuiltin/" + std::to_string(type),
                   "BM_VectorAppend/" + std::to_string(type));
  }
  // These four take no argument, so their names carry no suffix.
  reporter.Ratio("compress / zlib compress2", "BM_CompressBuffer", "BM_CompressZlib");
  reporter.Ratio("decompress / zlib uncompress", "BM_DecompressBuffer", "BM_DecompressZlib");
  benchmark::Shutdown();
  return 0;
}
