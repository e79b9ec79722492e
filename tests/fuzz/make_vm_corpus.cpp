// Writes the seed corpus of the interpreter's fuzz target: small assembled programs that reach
// calls, loops, try blocks, with statements, arrays, strings and the operator families, each
// behind the fuzz input's 6-byte header.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/shell/startup.h"
#include "tests/fuzz/corpus_folders.h"
#include "tests/support/vm_assembler.h"
#include "tests/support/vm_programs.h"

namespace {

// The four numbers go out unchanged as the first four header bytes, in this order. The table below
// fills the fields by position, so reordering them here would silently change every seed.
struct Seed {
  uint8_t flags, args, locals, codeFlags;
  const char* main;
  const char* script;  // the second unit (function 100000), or null
};

// Each row is a whole scenario and its position gives the file number, so a row added in the
// middle renames the seeds after it. As an example, the second row adds 1 to local 0 while it is
// below 10 and copies each sum to self.hp, so it leaves 10 there and returns it. Rows that call
// function 100000 need a second unit; the others pass null.
const Seed kSeeds[] = {
    {0x12, 1, 0, 4, R"(
        push.v argscope.#0
        conv.v.v
        call.i 100000 1
        ret.v
      )", VM_FIB_PROGRAM("100000")},
    {0x08, 0, 2, 0, R"(
        push.d 0
        pop.v.d local.#0
      loop:
        push.v local.#0
        push.d 10
        set.d.v lt
        bf done
        push.v local.#0
        push.d 1
        add.d.v
        pop.v.v local.#0
        push.v local.#0
        pop.v.v self.hp
        b loop
      done:
        push.v self.hp
        ret.v
      )", nullptr},
    {0x00, 0, 2, 0, R"(
        push.i.i -1
        conv.i.v
        push.i.i catch
        conv.i.v
        call.i @@try_hook@@ 2
        popz.v
        push.ds "boom"
        conv.ds.v
        call.i @@throw@@ 1
        popz.v
      catch:
        call.i @@try_unhook@@ 0
        popz.v
        call.i @@finish_catch@@ 0
        ret.v
      )", nullptr},
    {0x09, 0, 1, 0, R"(
        call.i @@This@@ 0
        pushenv done obj
      body:
        push.d 3
        conv.d.v
        pop.v.v self.hp
        popenv body
      done:
        push.i -3
        pushenv end
      again:
        popenv again
      end:
        exit.i
      )", nullptr},
    {0x00, 0, 1, 0, R"(
        push.d 1
        conv.d.v
        push.d 2
        conv.d.v
        call.i @@NewBDLArray@@ 2
        pop.v.v local.#0
        push.d 9
        conv.d.v
        push.v local.#0
        push.i 3
        chkindex
        pushac
        push.i 1
        popaf
        push.v local.#0
        push.i 3
        pushaf
        isnullish
        popz.i
        ret.v
      )", nullptr},
    {0x02, 1, 0, 0, R"(
        push.ds "ab"
        push.i 3
        mul.ds.i
        push.ds "x"
        add.ds.ds
        conv.ds.v
        push.v argscope.#0
        add.v.v mode=1
        dup.v 0
        set.v.v seq
        conv.b.v
        neg.v.v
        not.v.v mode=2
        conv.v.s
        popz.ds
        pushref.i 0x03000010
        ret.v
      )", nullptr},
    {0x00, 0, 0, 4, R"(
        push.l 7
        push.i -1
        rem.i.l
        push.d 2.5
        mod.d.l
        push.i 33
        shl.i.d
        push.b true
        and.b.d
        push.f 1.5
        conv.f.d
        xor.d.d
        push.e 4
        pop.e.d 0 0
        dup.d 0
        div.d.d
        conv.d.v
        ret.v
      )", nullptr},
    // A script with locals called twice: it catches what it throws, then returns from inside a
    // with statement over self.
    {0x1a, 1, 1, 0, R"(
        push.v argscope.#0
        call.i 100000 1
        push.v argscope.#0
        call.i 100000 1
        add.v.v
        ret.v
      )", R"(
        push.v argscope.#0
        pop.v.v local.#0
      )" VM_TRY_CATCH_AT("caught") R"(
        push.v local.#0
        call.i @@throw@@ 1
      caught:
        call.i @@try_unhook@@ 0
        popz.v
        call.i @@finish_catch@@ 0
        popz.v
        call.i @@This@@ 0
        pushenv done obj
      body:
        push.v local.#0
        ret.v
      done:
        push.v local.#0
        ret.v
      )"},
};

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  // The builtin and variable ids of the fuzz target's world (the product's registrations).
  Startup_InstallHooks();
  // Has to run before the first VM_Assemble: the programs call builtins such as @@try_hook@@ by
  // name and use the variable hp, and the bytes written must hold the ids the fuzz target will
  // know them by.
  Startup_RegisterBuiltins();
  int n = 0;
  // A seed is written as soon as it is assembled, so when a later one fails, those before it are
  // already on disk.
  for (const Seed& s : kSeeds) {
    VMProgram main = VM_Assemble(s.main);
    // A null script takes the same path as a real one, so the check and the append below need no
    // separate case.
    VMProgram script = VM_Assemble(s.script ? s.script : "");
    // The counter has not moved yet, so the message gives the row's index in the table. Both error
    // texts are printed because either unit can be the one that failed.
    if (!main.ok() || !script.ok()) {
      fprintf(stderr, "seed %d: %s%s\n", n, main.error.c_str(), script.error.c_str());
      return 1;
    }
    // The length counts 4-byte words, low byte first, and completes the 6-byte header. A main unit
    // of 1200 bytes is 300 words, stored as 44 and 1, since 1 * 256 + 44 = 300. Two bytes hold at
    // most 65535 words, so a main unit has to stay within that.
    size_t words = main.bytes.size() / 4;
    std::vector<uint8_t> input = {s.flags, s.args, s.locals, s.codeFlags, uint8_t(words & 0xff),
                                  uint8_t(words >> 8)};
    // The main unit has to follow the header directly, because the stored length is the only mark
    // of where it ends.
    input.insert(input.end(), main.bytes.begin(), main.bytes.end());
    // No length is stored for the second unit: it is whatever remains of the input after the main
    // one.
    input.insert(input.end(), script.bytes.begin(), script.bytes.end());
    // Binary mode keeps code bytes equal to a newline from being expanded on Windows, which would
    // shift everything after them.
    std::ofstream f(out / ("seed" + std::to_string(n++) + ".vm"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    if (!f) {
      fprintf(stderr, "cannot write seed %d\n", n);
      return 1;
    }
  }
  return 0;
}
