// Fuzz entry: one input is a whole data file, loaded through both chunk passes; the same bytes
// are also read as options.ini text. Nothing may crash, hang or read outside the input. Built
// with SW_FUZZ_SEQUENCES, the sequences and curves it held are played and sampled as well.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/files/ini/ini_file.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/sprite.h"
#ifdef SW_FUZZ_SEQUENCES
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#endif

namespace {
uint8_t* g_input = nullptr;
uint32_t g_inputSize = 0;
GeneratedFunction g_routines[4] = {
    {"bdl_Script_a", nullptr, nullptr}, {"bdl_Script_b", nullptr, nullptr},
    {"bdl_Script_c", nullptr, nullptr}, {"bdl_Script_d", nullptr, nullptr}};

void Builtin(RValue&, CInstance*, CInstance*, int, RValue*) {}

void Fill(GameInfo* info) {
  info->embeddedImage = g_input;
  info->embeddedImageSize = g_inputSize;
  info->generatedFunctionCount = 4;
  info->generatedFunctions = g_routines;
}

bool Init() {
  DataHooks& s = Data_Hooks();
  Startup_LoadWiring().exitProcess = [](int) {};
  Startup_LoadWiring().showMessage = [](const char*) {};
  BuiltinFunction_Register("show_debug_message", Builtin, 1, 0);
  BuiltinFunction_Register("instance_create", Builtin, 3, 0);
  Startup_LoadWiring().fillGameInfo = Fill;
  Startup_ResetSteps();
  // The product's game-data readers and asset reset: sprites, backgrounds, scripts, timelines,
  // objects, texture pages and their entries and embedded images are read too.
  GameData_InstallObjectReaders();
  GameData_InstallTextureReaders();
  s.resetAssetRegistries = GameData_ResetAssetRegistries;
  s.afterChunks = EmbeddedImages_FindFallback;
  Runner_StartupFlags().exePath = "fuzz";  // no folder: no options.ini beside it
  return true;
}
#ifdef SW_FUZZ_SEQUENCES
// Every sequence read is played from a few heads in both directions for a few steps, and every
// curve channel is sampled across and past its range.
void PlaySequences() {
  // Without sound: the fuzzed data reaches playback, not the mixer.
  Runner_StartupFlags().noAudio = true;
  for (int32_t i = 0; i < CSequenceManager::SequenceCapacity() && i < 64; ++i) {
    CSequence* s = CSequenceManager::GetSequence(i);
    if (!s) continue;
    for (float head : {0.0f, 0.5f, -3.0f, 1e9f}) {
      CSequenceInstance* inst = CSequenceManager::CreateInstance();
      inst->sequenceIndex = s->index;
      inst->headPosition = head;
      inst->headDirection = head < 0 ? -1.0f : 1.0f;
      SequencePlacement place;
      for (int step = 0; step < 6; ++step) Sequence_UpdatePlacement(inst, &place, step == 5);
      CSequenceManager::DestroyInstance(inst);
    }
  }
  float sum = 0;
  for (int32_t i = 0; i < CAnimCurveManager::Capacity() && i < 64; ++i)
    if (CAnimCurve* c = CAnimCurveManager::GetCurve(i))
      for (int32_t k = 0; k < c->channelCount && k < 16; ++k)
        if (CAnimCurveChannel* channel = c->channels[k])
          for (float x : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) sum += channel->Evaluate(x);
  (void)sum;
}
#endif
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = Init();
  (void)once;
  if (size > (1u << 24)) return 0;
  // The loader patches the image in place, so it gets its own copy (exactly `size` bytes, so
  // that any read past the end is caught).
  g_input = static_cast<uint8_t*>(malloc(size ? size : 1));
  if (size) memcpy(g_input, data, size);
  g_inputSize = uint32_t(size);
  GeneralInfo_Get() = GeneralInfo{};
  Options_SetDefaults();
  Language_Get() = LanguageTable{};
  Runner_StartupFlags().gamePath = "fuzz.win";
  Startup_LoadGame();
  // Every mask a sprite found must lie inside the image: the masks are one block of maskCount
  // masks (touched as a block, since a count of empty masks may be as large as the file says).
  uint32_t maskSum = 0;
  for (int32_t i = 0; i < Sprite_Count(); ++i)
    if (const CSprite* sp = Sprite_Get(i); sp && sp->maskData && sp->maskCount > 0)
      for (size_t b = 0, n = size_t(sp->maskCount) * sp->MaskSize(); b < n; ++b) maskSum += sp->maskData[b];
  (void)maskSum;
#ifdef SW_FUZZ_SEQUENCES
  PlaySequences();
#endif
  Startup_UnloadGame();
  free(g_input);
  g_input = nullptr;

  std::string text(reinterpret_cast<const char*>(data), size);
  IniFile* ini = new IniFile();
  ini->SetText(text.c_str());
  Runner_ApplyStartupOptions(ini);
  delete ini;
  Runner_StartupFlags() = RunnerStartupFlags{};
  Runner_StartupFlags().exePath = "fuzz";
  // Errors raised by the load leave exception structs behind; collect them as the frame
  // loop would, so every input starts from an empty heap.
  GC_Collect();
  return 0;
}
