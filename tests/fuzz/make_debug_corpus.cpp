// Writes the seed corpus of the debugger link's fuzz target: client streams behind the entry's
// 4-byte header. Queries of every kind in one batch, watches whose code binds names, functions
// and strings, breakpoints with conditions in the fuzz unit that then runs and is queried while
// stopped, steps and resumes, variable writes; and the refused ones: a wrong, cut or missing
// token, a command before the handshake, an oversized, a header-less and a cut-short packet.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/shell/startup.h"
#include "tests/fuzz/corpus_folders.h"
#include "tests/fuzz/debug_fuzz.h"
#include "tests/support/vm_assembler.h"

namespace {

struct Stream {
  std::vector<uint8_t> bytes;
  void Add(const std::vector<uint8_t>& packet) { bytes.insert(bytes.end(), packet.begin(), packet.end()); }
  void Add(uint32_t command, const DebugWriter& payload) { Add(DebugFuzz_Packet(command, payload)); }
  void Add(uint32_t command) { Add(command, DebugWriter{}); }
};

// A watch or condition body: its name, code, one name binding, one function binding, one
// string and one end mark.
void WriteWatchBody(DebugWriter& w, const std::vector<uint8_t>& code, bool bindings) {
  w.String("w");
  w.U32(uint32_t(code.size()));
  w.Raw(code.data(), code.size());
  w.U32(bindings ? 1 : 0);
  if (bindings) {
    w.String("hp");
    w.U32(1);
    w.S32(-1);
    w.U32(0);
  }
  w.U32(bindings ? 1 : 0);
  if (bindings) {
    w.String("abs");
    w.U32(1);
    w.U32(uint32_t(code.size() > 4 ? code.size() - 8 : 0));
  }
  w.U32(bindings ? 1 : 0);
  if (bindings) w.String("text");
  w.U32(0);
}

DebugWriter Status(int32_t flags) {
  DebugWriter w;
  w.U32(7);
  w.S32(flags);
  return w;
}

DebugWriter Queries() {
  DebugWriter w;
  w.S32(9);
  w.S32(7);  // instances
  w.U32(2);
  w.S32(0);
  w.S32(-5);
  w.S32(8);  // structs
  w.U32(1);
  w.U64(0x100000001ull);
  w.S32(12);  // arrays
  w.U32(1);
  w.U64(0x8000000100000002ull);
  w.S32(0);
  w.S32(13);  // data structures
  w.U32(1);
  w.U32(0);
  w.S32(0);
  w.S32(0);
  w.S32(15);  // instance under the mouse
  w.S32(16);  // buffers
  w.S32(1);
  w.S32(0);
  w.S32(18);  // textures
  w.S32(1);
  w.S32(0);
  w.U32(1);
  w.S32(11);  // the paused state with locals, self and the call stack
  w.S32(0x70);
  w.S32(1);
  w.U32(1);
  w.S32(0);
  return w;
}

DebugWriter Breakpoints(const std::vector<uint64_t>& addresses, const std::vector<uint8_t>& condition) {
  DebugWriter w;
  w.U32(uint32_t(addresses.size()));
  for (uint64_t a : addresses) {
    w.U64(a);
    w.U32(1);
    DebugWriter body;
    if (!condition.empty()) WriteWatchBody(body, condition, false);
    w.U32(uint32_t(body.Size()));
    w.Raw(body.Data(), body.Size());
  }
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  if (!CorpusFolders(argc, argv, &out)) return 2;
  Startup_InstallHooks();
  Startup_RegisterBuiltins();
  const VMProgram unit = VM_Assemble(kDebugFuzzUnit);
  const VMProgram seven = VM_Assemble("push.d 7\nconv.d.v\nret.v");
  const VMProgram member = VM_Assemble("push.v self.hp\npush.d 2\nset.d.v gt\nret.v");
  const VMProgram local = VM_Assemble("push.v local.i\ncall.i abs 1\nret.v");
  if (!unit.ok() || !seven.ok() || !member.ok() || !local.ok()) {
    fprintf(stderr, "a program did not assemble: %s%s%s%s\n", unit.error.c_str(), seven.error.c_str(),
            member.error.c_str(), local.error.c_str());
    return 1;
  }
  const uint64_t code = uint64_t(1) << 32;  // code index 0
  const uint64_t loop = code | uint32_t(unit.labels.at("loop"));
  const uint64_t done = code | uint32_t(unit.labels.at("done"));

  struct Seed {
    uint8_t flags, chunk;
    Stream before, after;  // the client's bytes before the run, and at its first break
  };
  std::vector<Seed> seeds;
  auto add = [&seeds](uint8_t flags, uint8_t chunk) -> Seed& {
    seeds.push_back(Seed{flags, chunk, {}, {}});
    return seeds.back();
  };
  {  // queries of every kind, game data, the debug file, an unknown command, a second handshake
    Seed& s = add(1, 0);
    s.before.Add(1, Status(3));
    s.before.Add(2);
    s.before.Add(19, Queries());
    s.before.Add(21);
    s.before.Add(99);
    s.before.Add(DebugFuzz_Handshake(kDebugFuzzToken));
    s.before.Add(1, Status(0));
  }
  {  // watches with bindings, evaluated outside any frame
    Seed& s = add(1, 7);
    DebugWriter w;
    w.U32(3);
    w.U32(41);
    WriteWatchBody(w, seven.bytes, false);
    w.U32(42);
    WriteWatchBody(w, member.bytes, true);
    w.U32(43);
    WriteWatchBody(w, local.bytes, true);
    s.before.Add(10, w);
  }
  {  // breakpoints with conditions; stopped in the loop: state, watches, a write, a step, a resume
    Seed& s = add(1 | 2 | 4, 0);
    s.before.Add(9, Breakpoints({loop, done, code | 4, code | 2}, member.bytes));
    s.after.Add(11, Queries());
    s.after.Add(19, Queries());
    DebugWriter w;
    w.U32(1);
    w.U32(5);
    WriteWatchBody(w, local.bytes, true);
    s.after.Add(10, w);
    DebugWriter set;
    set.U32(0);
    set.S32(0);
    set.S32(0);
    set.S32(0);
    set.U32(1);
    set.String("x");
    s.after.Add(17, set);
    DebugWriter step;
    step.S32(0);
    s.after.Add(6, step);
    s.after.Add(4);
  }
  {  // breakpoints without conditions, removed again; a pause, a restart and the quit
    Seed& s = add(1 | 4, 3);
    s.before.Add(9, Breakpoints({loop, done}, {}));
    DebugWriter off;
    off.U32(1);
    off.U64(done);
    off.U32(0);
    s.before.Add(9, off);
    s.before.Add(3);
    s.after.Add(11, Queries());
    s.after.Add(14);
    s.after.Add(20);
  }
  {  // a wrong token, then what would need it
    Seed& s = add(0, 0);
    s.before.Add(DebugFuzz_Handshake("00112233445566778899aabbccddeefe"));
    s.before.Add(9, Breakpoints({loop}, {}));
  }
  {  // the token cut short, one byte at a time
    Seed& s = add(0, 1);
    s.before.Add(DebugFuzz_Handshake("0011223344556677"));
  }
  {  // no handshake: a command first
    Seed& s = add(0, 0);
    s.before.Add(3);
    s.before.Add(DebugFuzz_Handshake(kDebugFuzzToken));
  }
  {  // oversized and header-less packets after the handshake
    Seed& s = add(1, 0);
    DebugWriter big;
    big.U32(kDebugPacketMagic);
    big.U32(uint32_t(kDebugPacketHeaderSize));
    big.U32(3u << 20);
    big.U32(1);
    s.before.bytes.insert(s.before.bytes.end(), big.Data(), big.Data() + big.Size());
  }
  {
    Seed& s = add(1, 5);
    DebugWriter tiny;
    tiny.U32(kDebugPacketMagic);
    tiny.U32(uint32_t(kDebugPacketHeaderSize));
    tiny.U32(12);
    tiny.U32(1);
    s.before.bytes.insert(s.before.bytes.end(), tiny.Data(), tiny.Data() + tiny.Size());
  }
  {  // commands cut short: a breakpoint list, a step, a status and a write
    Seed& s = add(1 | 2, 0);
    DebugWriter cut;
    cut.U32(3);
    cut.U64(loop);
    cut.U32(1);
    cut.U32(40);
    s.before.Add(9, cut);
    s.before.Add(6);
    DebugWriter status;
    status.U32(1);
    s.before.Add(1, status);
    DebugWriter set;
    set.U32(0);
    set.S32(0);
    s.before.Add(17, set);
  }

  int n = 0;
  for (const Seed& s : seeds) {
    const size_t split = s.before.bytes.size();
    std::vector<uint8_t> input = {s.flags, s.chunk, uint8_t(split & 0xff), uint8_t(split >> 8)};
    input.insert(input.end(), s.before.bytes.begin(), s.before.bytes.end());
    input.insert(input.end(), s.after.bytes.begin(), s.after.bytes.end());
    std::ofstream f(out / ("seed" + std::to_string(n++) + ".debug"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    if (!f) {
      fprintf(stderr, "cannot write seed %d\n", n);
      return 1;
    }
  }
  printf("wrote %d seeds\n", n);
  return 0;
}
