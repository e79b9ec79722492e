// Writes the seed corpus of the bounded-evaluation fuzz target: watches that make a new
// variable name at every step (the name table's growth refused), that call a native script with
// twenty thousand arguments next to an array that takes most of the bound, and that make texts,
// arrays, structs and data structures, each with several requests of the meter refused.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/shell/startup.h"
#include "tests/fuzz/bounded_fuzz.h"
#include "tests/fuzz/corpus_folders.h"
#include "tests/support/vm_assembler.h"

namespace {

struct Seed {
  const char* code;
  uint8_t flags;
  uint8_t boundLog;                // the bound as 2^(boundLog) KiB, 0: a watch's 64 MiB
  std::vector<uint16_t> refused;   // one seed for each
};

const Seed kSeeds[] = {
    // New names, one a step, under a bound of 1 MiB: the table's doubling passes it.
    {R"(
        push.d 0
        conv.d.v
      loop:
        dup.v 0
        call.i get_timer 0
        push.d 100000
        conv.d.v
        mul.v.v
        add.v.v
        call.i string 1
        call.i variable_get_hash 1
        popz.v
        push.d 1
        conv.d.v
        add.v.v
        b loop
      )", 0, 10, {0, 1, 2, 3, 5, 8, 13, 40, 300}},
    // Twenty thousand arguments for the native script, the last an array of four million values
    // (close to the watch's 64 MiB).
    {R"(
        push.d 0
        pop.v.d local.#0
      loop:
        push.d 1
        conv.d.v
        push.v local.#0
        push.d 1
        add.d.v
        pop.v.v local.#0
        push.v local.#0
        push.d 19999
        set.d.v lt
        bt loop
        push.d 4000000
        conv.d.v
        call.i array_create 1
        call.i 100000 20000
        ret.v
      )", 0, 0, {0, 1, 2, 3, 4, 6, 9}},
    // Texts, an array, a struct literal and a list, caught in a try.
    {R"(
        push.i.i -1
        conv.i.v
        push.i.i caught
        conv.i.v
        call.i @@try_hook@@ 2
        popz.v
        push.d 100
        conv.d.v
        push.ds "ab"
        conv.ds.v
        mul.v.v
        push.d 3
        conv.d.v
        call.i @@NewBDLArray@@ 2
        push.ds "k"
        conv.ds.v
        call.i @@NewObject@@ 2
        call.i string 1
        call.i ds_list_create 0
        popz.v
        ret.v
      caught:
        call.i @@try_unhook@@ 0
        popz.v
        call.i @@finish_catch@@ 0
        popz.v
        push.d 0
        conv.d.v
        ret.v
      )", 2, 0, {0, 1, 2, 4, 7, 11}},
};

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  // The builtin ids of the fuzz target's world (the product's registrations).
  Startup_InstallHooks();
  Startup_RegisterBuiltins();
  int n = 0;
  for (const Seed& s : kSeeds) {
    const VMProgram p = VM_Assemble(s.code);
    if (!p.ok()) {
      fprintf(stderr, "seed %d: %s\n", n, p.error.c_str());
      return 1;
    }
    for (uint16_t refused : s.refused) {
      const std::vector<uint8_t> input = BoundedFuzz_Input(s.flags, refused, s.boundLog, p.bytes);
      std::ofstream f(out / ("seed" + std::to_string(n++) + ".bounded"), std::ios::binary);
      f.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    }
  }
  return 0;
}
