// Stand-alone driver for the data-file fuzz entry (used where libFuzzer is not available, and
// as a quick regression run in every build): replays each seed file and a fixed series of
// mutations of it. -shard=K/N replays only every Nth of those inputs, from the Kth (counted from
// 0 over all seeds), so a long replay can run as N tests at once; the inputs are the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
struct Rng {
  uint64_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 11);
  }
};

void FixForm(std::vector<uint8_t>& b) {
  if (b.size() < 8) return;
  uint32_t len = uint32_t(b.size() - 8);
  memcpy(b.data() + 4, &len, 4);
}

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, Rng& rng) {
  std::vector<uint8_t> b = seed;
  int edits = 1 + int(rng.Next() % 4);
  for (int e = 0; e < edits && !b.empty(); ++e) {
    size_t at = rng.Next() % b.size();
    switch (rng.Next() % 6) {
      case 0:
        b[at] ^= uint8_t(1u << (rng.Next() % 8));
        break;
      case 1:
      case 2: {  // an interesting word at an aligned place
        const uint32_t words[] = {0,          1,          2,           0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                  uint32_t(b.size()), uint32_t(b.size() - 1), uint32_t(b.size() + 1),
                                  rng.Next() % uint32_t(b.size() + 16), rng.Next() % 64, 0xFFF5};
        uint32_t v = words[rng.Next() % (sizeof words / sizeof words[0])];
        at &= ~size_t(3);
        if (at + 4 <= b.size()) memcpy(b.data() + at, &v, 4);
        break;
      }
      case 3:
        b.resize(at);
        if (rng.Next() % 2) FixForm(b);
        break;
      case 4: {  // duplicate a slice
        size_t len = rng.Next() % 64;
        if (at + len <= b.size()) b.insert(b.begin() + long(at), b.begin() + long(at), b.begin() + long(at + len));
        if (rng.Next() % 2) FixForm(b);
        break;
      }
      default:
        b[at] = uint8_t(rng.Next());
        break;
    }
  }
  return b;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s corpus-folder-or-file... [-runs=N] [-shard=K/N]\n", argv[0]);
    return 2;
  }
  int runs = 20000;
  size_t shard = 0, shards = 1;
  std::vector<std::filesystem::path> seeds;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "-runs=", 6) == 0) {
      runs = atoi(argv[i] + 6);
      continue;
    }
    if (strncmp(argv[i], "-shard=", 7) == 0) {
      if (sscanf(argv[i] + 7, "%zu/%zu", &shard, &shards) != 2 || shards == 0 || shard >= shards) {
        fprintf(stderr, "bad %s: expected -shard=K/N with K < N\n", argv[i]);
        return 2;
      }
      continue;
    }
    std::filesystem::path p = argv[i];
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) seeds.push_back(e.path());
    } else {
      seeds.push_back(p);
    }
  }
  if (seeds.empty()) {
    fprintf(stderr, "no seed files\n");
    return 2;
  }
  std::sort(seeds.begin(), seeds.end());
  size_t input = 0, total = 0;
  auto mine = [&] { return input++ % shards == shard; };
  for (size_t k = 0; k < seeds.size(); ++k) {
    std::ifstream in(seeds[k], std::ios::binary);
    std::vector<uint8_t> seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (mine()) {
      LLVMFuzzerTestOneInput(seed.data(), seed.size());
      ++total;
    }
    Rng rng{0x9E3779B97F4A7C15ull + k};
    for (int r = 0; r < runs; ++r) {
      // Every mutation is drawn, so each shard's inputs are those of the whole run.
      std::vector<uint8_t> m = Mutate(seed, rng);
      if (mine()) {
        LLVMFuzzerTestOneInput(m.data(), m.size());
        ++total;
      }
    }
  }
  if (shards > 1)
    printf("replayed %zu inputs from %zu seeds (shard %zu of %zu)\n", total, seeds.size(), shard, shards);
  else
    printf("replayed %zu inputs from %zu seeds\n", total, seeds.size());
  return 0;
}
