// The game-data registries of the sprite, background, script, timeline, object, texture and audio
// areas, wired into the loader.
#pragma once
#include <cstdint>
#include <vector>

// Registers every chunk reader of the product with the loader: the object and texture readers
// below and the audio area's SOND, AUDO and AGRP.
void GameData_InstallChunkReaders();
// Registers the SPRT, BGND, SCPT, TMLN, OBJT, PATH and ROOM chunk readers with the loader.
void GameData_InstallObjectReaders();
// Empties the room, script, timeline, object and path registries, in the loader's reset order
// (the rooms with every live room and the camera table, scripts, timelines, objects, paths).
void GameData_ResetObjectRegistries();
// Every registry of loaded assets, emptied before a game's chunks are read, in the loader's
// order: sprites, backgrounds, the texture-page entries and embedded images, then the ones above
// (the asset areas add theirs as they land).
// The start-up hands it to the loader as its registry reset.
void GameData_ResetAssetRegistries();
// Frees those registries (every live room and its instances first) and the per-event object
// lists (shutdown).
void GameData_FreeObjectRegistries();

// Registers the TPAG, TXTR, TGIN and EMBI chunk readers: the texture pages are made, the
// texture-page entries become live for scripts' texture handles, and the embedded-image list
// names entries of the data file.
void GameData_InstallTextureReaders();
// After TXTR: the texture groups' pages become those texture ids and learn their groups (TGIN
// read later does the same with the graphics area's page ids).
void GameData_TexturesRead(const std::vector<int32_t>& textureIds);
// Forgets the live texture-page entries, the embedded images and the texture groups, which point
// into the data file of the previous load (the loader's registry reset).
void GameData_ResetTextureRegistries();
// Registers the SHDR and FONT chunk readers.
void GameData_InstallShaderAndFontReaders();
// Forgets the shaders and fonts of the previous load (the loader's registry reset; the font
// table is emptied by Font_Init).
void GameData_ResetShadersAndFonts();
// After the chunk walk: the embedded fallback image and the distance-field text shaders.
void GameData_AfterChunks();
// Shutdown after the sprites, in this order: vertex formats, texture pages, fonts (with their
// glyph-cache textures), then the shader records and their device objects (before the data
// file is freed).
void GameData_FreeGraphics();
// Frees the audio groups (a running loader ends first; a group file's bytes go back to the
// memory manager) and the sound tables (shutdown).
void GameData_FreeAudioRegistries();
