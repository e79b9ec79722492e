#include "runtime/shell/game_data.h"

#include "runtime/audio/core/audio_chunks.h"
#include "runtime/audio/core/audio_groups.h"
#include "runtime/audio/core/sound_tables.h"
#include "runtime/core/memory/memory.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/data/load_game.h"
#include "runtime/data/script_registry.h"
#include "runtime/extensions/extension_binding.h"
#include "runtime/extensions/extension_packages.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_chunk.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/paths/path.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/particles/particles.h"
#include "runtime/world/rooms/room.h"
#include "runtime/resources/tag_manager.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/time_sources/time_source_layer.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/texture_groups.h"

void GameData_InstallChunkReaders() {
  GameData_InstallObjectReaders();
  GameData_InstallTextureReaders();
  GameData_InstallShaderAndFontReaders();
  Audio_InstallChunkReaders();
}

void GameData_InstallObjectReaders() {
  LoadGame_SetChunkReader("SPRT", Sequence_LoadSpriteChunk);
  LoadGame_SetChunkReader("BGND", Background_Load);
  LoadGame_SetChunkReader("SCPT", Script_Load);
  LoadGame_SetChunkReader("TMLN", TimeLine_Load);
  LoadGame_SetChunkReader("OBJT", Object_Load);
  LoadGame_SetChunkReader("PATH", Path_LoadChunk);
  LoadGame_SetChunkReader("ROOM", Room_Load);
  LoadGame_SetChunkReader("PSEM", ParticleEmitterAsset_LoadChunk);
  LoadGame_SetChunkReader("PSYS", ParticleSystemAsset_LoadChunk);
  LoadGame_SetChunkReader("SEQN", Sequence_LoadChunk);
  LoadGame_SetChunkReader("ACRV", AnimCurve_Load);
  // A chunk of another version leaves the assets untagged; only a damaged one fails the load.
  LoadGame_SetChunkReader("TAGS", [](const DataChunk& c) { return TagManager_Load(c) != TagsLoad::Malformed; });
  // The extension packages are read before the window exists, and their libraries' functions
  // bound at once.
  LoadGame_SetChunkReader(
      "EXTN",
      [](const DataChunk& c) {
        if (!Extension_Load(c)) return false;
        Extension_BindFunctions();
        return true;
      },
      LoadPass::Prepass);
}

void GameData_ResetObjectRegistries() {
  // The rooms of a previous game go first: their instances belong to its objects.
  Room_FreeAll();
  Room_Init();
  Script_Init();
  TimeLine_Init();
  Object_CreateRegistry();
  Path_InitRegistry();
  Sequences_Shutdown();
  TimeSource_Clear();  // the sources call the previous game's routines
  TagManager_Clear();
}

void GameData_ResetAssetRegistries() {
  Sprite_FreeAll();
  Background_Init();
  GameData_ResetTextureRegistries();
  GameData_ResetShadersAndFonts();
  GameData_ResetObjectRegistries();
}

void GameData_FreeObjectRegistries() {
  Room_FreeAll();
  Object_FreeEventLists();
  Object_FreeAll();
  TimeLine_Free();
  Script_Free();
  Path_FreeAll();
  Sequences_Shutdown();
  TimeSource_Clear();
  TagManager_Clear();
}

namespace {
bool g_texturesRead = false;  // the game being read had its TXTR chunk (for a TGIN that follows)
}  // namespace

void GameData_InstallTextureReaders() {
  LoadGame_SetChunkReader("TXTR", [](const DataChunk& c) {
    if (!Texture_LoadChunk(c)) return false;
    GameData_TexturesRead(Texture_FilePageIds());
    return true;
  });
  LoadGame_SetChunkReader("TPAG", [](const DataChunk& c) {
    TPE_RegisterChunk(c);
    return true;  // an entry outside the file is skipped, not a load failure
  });
  LoadGame_SetChunkReader("TGIN", [](const DataChunk& c) {
    if (!TextureGroup_LoadChunk(c)) return false;
    // The chunk may follow TXTR: then the pages are known already.
    if (g_texturesRead) GameData_TexturesRead(Texture_FilePageIds());
    return true;
  });
  LoadGame_SetChunkReader("EMBI", [](const DataChunk& c) {
    EmbeddedImages_Load(c);
    Particle_BindShapeImages();  // embedded images named after a particle shape replace it
    return true;  // a list that does not hold is ignored (no embedded images)
  });
}

void GameData_TexturesRead(const std::vector<int32_t>& textureIds) {
  g_texturesRead = true;
  TextureGroup_RemapPages(textureIds);
  TextureGroup_BindPages();
}

void GameData_ResetTextureRegistries() {
  Texture_ForgetFilePages();
  g_texturesRead = false;
  TextureGroup_FreeAll();
  TPE_ClearRegistry();
  EmbeddedImages_Clear();
}

void GameData_InstallShaderAndFontReaders() {
  LoadGame_SetChunkReader("SHDR", Shader_Load);
  LoadGame_SetChunkReader("FEDS", EffectsManager::LoadChunk);
  LoadGame_SetChunkReader("FONT", Font_LoadChunk);
}

void GameData_ResetShadersAndFonts() {
  Shader_FreeAll();
  EffectsManager::ClearInfos();
  Font_Init();
}

void GameData_AfterChunks() {
  EmbeddedImages_FindFallback();
  Text_FindSDFShaders();
}

void GameData_FreeGraphics() {
  // Vertex buffers, surfaces and texture groups go with the game; their pages with the table.
  VertexBuffer_FreeAll();
  Surface_Reset();
  TextureGroup_FreeAll();
  VertexFormat_FreeAll();
  Texture_FreeAll();
  Font_Shutdown();
  GameData_ResetTextureRegistries();
  // Shader records point into the data file; their device side goes with them.
  Shader_FreeAll();
  GPUShader_FreeAll();
}

void GameData_FreeAudioRegistries() {
  Audio_FreeGroups();
  while (uint8_t* block = Audio_PopFreedGroupData()) MemoryManager_Free(block);
  Audio_FreeSounds();
}
