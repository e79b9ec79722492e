// A runner for the two-process rollback test: the shell's own start-up and frame loop over a
// small game of its own routines (the real runner hands the game's routines over the same way).
//
// The game: obj_boot (code 0, Create) asks for 50 ms of extra network latency, an input delay of
// 6 frames (what crosses 50 ms at 120 frames a second, so that the latency does not hold a
// paced game below its 60 frames a second) and creates a two-player game with obj_player as the players' object; obj_player (code 1, Step) folds both
// players' inputs and the rollback random generator into its managed variables; obj_boot's Step
// (code 2, persistent) changes to the second room at frame 150, writes the checksum of the
// managed state (and the players' x and folded inputs) to STONEWAKE_ROLLBACK_RESULT at frame 300
// and ends the game a little later. The local keys are
// scripted: each key of the default input definition is held or released by a pattern of the
// frame number and the local player, so the two processes feed different but reproducible inputs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/core/value.h"
#include "runtime/input/io_state.h"
#include "runtime/language/random.h"
#include "runtime/world/instances/instance.h"
#include "runtime/rollback/inputs.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/rollback/snapshot.h"
#include "runtime/rollback/sync.h"
#include "runtime/shell/startup.h"

namespace {

constexpr int64_t kLastFrame = 300;
constexpr int64_t kRoomChangeFrame = 150;
constexpr int64_t kRunOn = 5;
constexpr int32_t kKeys[] = {32, 37, 38, 39, 40, 65, 67, 68, 83, 87, 88, 90};

void CallBuiltin(const char* name, std::vector<double> args) {
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id < 0) {
    fprintf(stderr, "no builtin %s\n", name);
    exit(3);
  }
  std::vector<RValue> values(args.size());
  std::vector<RValue*> argv;
  for (size_t i = 0; i < args.size(); ++i) {
    values[i].ConstructFromDouble(args[i]);
    values[i].flags = 0;
    argv.push_back(&values[i]);
  }
  RValue result;
  result.ConstructUndefined();
  Code_CallBuiltin(nullptr, nullptr, &result, int(argv.size()), id, argv.data());
  RValue::FreeIfOwning(result);
}

int32_t LocalPlayer() { return atoi(Rollback_CommandLineValue("rollback_player").c_str()); }

void (*g_inputPhase)() = nullptr;

// The keys go in as the window would report them, before the input phase takes them over, so
// the input sampled for frame f is the pattern of frame f.
void ScriptedInputPhase() {
  const int64_t f = Rollback_Runtime().currentFrame;
  const uint32_t pattern = uint32_t(f * 2654435761u) ^ uint32_t((f / 5) * 40503u) ^ uint32_t(LocalPlayer() * 0x9E37u);
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    if ((pattern >> k) & 1u) IO_OnKeyDown(kKeys[k], 0, false);
    else IO_OnKeyUp(kKeys[k], 0);
  }
  if (g_inputPhase) g_inputPhase();
}

void BootCreate(CInstance*, CInstance*) {
  g_inputPhase = Rollback_Hooks().inputPhase;
  Rollback_Hooks().inputPhase = ScriptedInputPhase;
  CallBuiltin("rollback_define_player", {1});
  CallBuiltin("rollback_define_extra_network_latency", {50});
  CallBuiltin("rollback_define_input_frame_delay", {6});
  CallBuiltin("rollback_create_game", {2, 0});
}

void PlayerStep(CInstance* self, CInstance*) {
  const std::vector<uint8_t>& inputs = Rollback_AllInputs();
  const int32_t size = Rollback_InputSize();
  const RValue* idValue = self->FindOwnMemberByName("player_id");
  const int32_t id = idValue ? int32_t(idValue->AsReal()) : 0;
  double acc = 0;
  if (const RValue* v = self->FindOwnMemberByName("acc")) acc = v->AsReal();
  for (int32_t i = 0; i < size * 2 && size_t(i) < inputs.size(); ++i)
    acc = std::fmod(acc * 31 + inputs[size_t(i)] * (i + 1 + id), 1000003.0);
  const size_t own = size_t(id * size);
  const int dx = own < inputs.size() ? (inputs[own] & 3) - 1 : 0;
  self->x += float(dx) + float(Random_IntBelow(3)) - 1.0f;
  self->SetMemberReal("acc", acc, MEMBER_ATTR_ALL);
}

// Frame kLastFrame's result is written once; both sides end the game a few frames later, on the
// same frame, and the one that ends first still hands its peer the inputs it needs on the way out.
void BootStep(CInstance*, CInstance*) {
  const int64_t frame = Rollback_Runtime().currentFrame;
  if (frame == kRoomChangeFrame) CallBuiltin("room_goto", {1});
  if (frame == kLastFrame) {
    // The game's own state of every managed instance, in the snapshot's order. (The snapshot
    // itself differs between the sides by design: each marks its own player local and a user,
    // the other a guest.)
    RollbackBytes state;
    std::string text;
    for (CInstance* in : Rollback_ManagedInstances()) {
      const RValue* id = in->FindOwnMemberByName("player_id");
      const RValue* acc = in->FindOwnMemberByName("acc");
      state.I32(in->id);
      state.I32(in->objectIndex);
      state.F64(id ? id->AsReal() : -1.0);
      state.F64(acc ? acc->AsReal() : -1.0);
      state.F64(in->x);
      state.F64(in->y);
      char line[96];
      snprintf(line, sizeof line, " x=%g acc=%g", double(in->x), acc ? acc->AsReal() : -1.0);
      text += line;
    }
    const char* path = getenv("STONEWAKE_ROLLBACK_RESULT");
    if (FILE* f = path ? fopen(path, "w") : nullptr) {
      fprintf(f, "frame %lld instances %zu checksum %08x%s\n", (long long)frame, Rollback_ManagedInstances().size(),
              Rollback_Checksum(state.data.data(), int32_t(state.data.size())), text.c_str());
      fclose(f);
    }
  }
  if (frame >= kLastFrame + kRunOn) CallBuiltin("game_end", {});
}

}  // namespace

int main(int argc, char** argv) {
  GameCode code;
  code.routines = {GeneratedFunction{"bdl_Object_obj_boot_Create_0", reinterpret_cast<void*>(BootCreate), nullptr},
                   GeneratedFunction{"bdl_Object_obj_player_Step_0", reinterpret_cast<void*>(PlayerStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_boot_Step_0", reinterpret_cast<void*>(BootStep), nullptr}};
  Startup_SetGameCode(std::move(code));
  return Startup_Main(argc, argv);
}
