// pack <content folder> <data file>: builds the game's data file from its manifest and the
// game's routine table. A manifest problem or an unbound event, script, creation code or routine
// fails with the problems listed and exit code 1.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "tools/pack/manifest.h"
#include "tools/pack/pack.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: pack <content folder> <data file>\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  pack::Manifest manifest;
  std::string error;
  if (!pack::ReadManifest(argv[1], &manifest, &error)) {
    fprintf(stderr, "pack: %s\n", error.c_str());
    return 1;
  }
  int32_t count = 0;
  const game::Routine* table = game::Routines(&count);
  std::vector<std::string> routines;
  for (int32_t i = 0; i < count; ++i) routines.push_back(table[i].name);
  std::vector<uint8_t> bytes;
  if (!pack::PackGame(manifest, routines, {}, &bytes, &error)) {
    fprintf(stderr, "pack: the game cannot be packed:\n%s", error.c_str());
    if (!error.empty() && error.back() != '\n') fputc('\n', stderr);
    return 1;
  }
  // Written beside the target and renamed over it, so a failed write never leaves half a file.
  const std::string target = argv[2], temporary = target + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      fprintf(stderr, "pack: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    fprintf(stderr, "pack: cannot write %s\n", target.c_str());
    return 1;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  printf("pack: %s (%zu bytes, %zu routines) in %.0f ms\n", target.c_str(), bytes.size(), routines.size(), ms);
  return 0;
}
