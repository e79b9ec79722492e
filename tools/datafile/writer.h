// Writes game data files: the FORM container with the chunks the runtime reads. Every reference
// inside the file is a u32 offset from the file's first byte; every string the chunks name is
// kept once in the string pool (STRG) and referenced by the offset of its text.
//
// Layouts written here:
// - FORM: "FORM", u32 length of the rest, then the chunks: tag, u32 payload length, payload.
//   Payloads are padded to a multiple of 4 bytes.
// - STRG: u32 count, count u32 offsets of string records; a record is u32 byte length, the UTF-8
//   text and a NUL. A string reference elsewhere points at the text (record + 4), 0 for none.
// - GEN8: the general information. The game speed, which the general information has no field
//   for, is written as an f32 (steps per second) at payload byte 72, inside the reserved bytes
//   72-99. The room order (u32 count, count i32 room indices) lies where the format version puts
//   it: below 8 at byte 44, 8-9 at 100, 10 at 104, 11 at 112, 12 at 120, 13 at 124, 14 on at 128.
// - OPTN: the newer layout (word 0 with the top bit set, word 1 = layout version) or the older
//   one-word-per-option layout; constants are {name, value} string references.
// - LANG: u32 1, u32 language count, u32 entry count, the entry names, then per language two
//   header strings and one text per entry.
// - CODE: u32 count, entry offsets; an entry is {u32 name, u32 bytecode length, bytecode}.
// - VARI (format 15 on): u32 global count, u32 instance count, u32 maximum locals, then 20-byte
//   entries {name, kind, id, occurrence count, first occurrence}. Below format 15: 12-byte
//   entries {name, occurrence count, first occurrence} and nothing else.
// - FUNC (format 15 on): u32 count, 12-byte entries {name, occurrence count, first occurrence},
//   then u32 0 (no code-unit local lists). Below format 15: the entries alone.
//   The writer leaves every occurrence count 0; a test patches the chains it needs.
// - GLOB and BdEN: u32 count, count i32 code indices. FEAT: u32 count, string references.
// - TPAG: u32 count, entry offsets; an entry is ten i16 placement fields (source x, y, width,
//   height; target x, y, width, height; frame width, height) and the i16 texture page index at
//   byte 20, padded to 24 bytes. Other chunks refer to an entry by its offset (Chunk::SetPageEntry).
// - TXTR: u32 count, entry offsets; an entry is seven u32 {flags, mip-level count, data size,
//   width, height, texture group, data offset (0 = no data)}; the data follows the entries.
//   PngPage encodes 8-bit RGBA pixels as a PNG page with libpng.
// - EMBI: u32 version 1, u32 count, count x {u32 name (a string reference), u32 offset of a TPAG
//   entry}.
// Any other chunk can be added as a raw payload (later readers' chunks, test cases).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/writer_chunk.h"

namespace datafile {

struct GeneralInfoSpec {
  std::string tag = "GEN8";
  uint8_t debugMessagesOff = 0;
  uint8_t formatVersion = 17;
  std::string configName = "Default";  // empty: no reference
  uint32_t lastInstanceId = 100000;
  uint32_t lastTileId = 10000000;
  uint32_t gameId = 0;
  uint32_t gameIdExtra[4] = {};
  std::string gameName = "Stonewake";
  int32_t behaviour = 2;  // 2 or more: the newer behaviour
  int32_t windowWidth = 1280;
  int32_t windowHeight = 720;
  uint32_t windowFlags = 0x20;
  float gameSpeed = 60;
  std::string displayName = "Stonewake";
  uint64_t value104 = 0;
  uint64_t featureMask = ~uint64_t(0);
  uint32_t value120 = 0;
  uint32_t value124 = 0;
  std::vector<int32_t> roomOrder = {0};
};

struct OptionsSpec {
  bool newerLayout = true;
  uint32_t layoutVersion = 2;
  // Newer layout: the option flags word; default: show cursor, full-screen toggle, flags 10-14,
  // 16 and 18.
  uint32_t flags = (1u << 4) | (1u << 9) | (0x1Fu << 10) | (1u << 16) | (1u << 18);
  int32_t valueA = 100;
  uint32_t windowColour = 0xFFFFFF;
  int32_t valueB = 0;
  int32_t valueC = 0;
  std::string text;
  int32_t valueD = 1;
  // Older layout: words 0-34 (word 26, the text reference, is written from `text`).
  std::vector<uint32_t> olderWords = std::vector<uint32_t>(35, 0);
  std::vector<std::pair<std::string, std::string>> constants;
};

struct LanguageSpec {
  std::vector<std::string> entryNames;
  struct Language {
    std::string header[2];
    std::vector<std::string> texts;
  };
  std::vector<Language> languages;
};

struct TextureSpec {
  uint32_t flags = 0;
  uint32_t mipCount = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t group = 0;
  bool hasData = true;
  std::vector<uint8_t> data;
};

// A page's encoded image from RGBA pixels (rows of width x 4 bytes), as a PNG.
TextureSpec PngPage(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);

struct TexturePageEntrySpec {
  int16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  int16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
  int16_t frameWidth = 0, frameHeight = 0;
  uint16_t page = 0;  // TXTR index
};

struct VariableSpec {
  std::string name;
  int32_t kind = 0;
  int32_t id = 0;
};

class DataFileWriter {
 public:
  GeneralInfoSpec& GeneralInfo() { return m_gen; }
  void SetOptions(const OptionsSpec& o) { m_options = o; m_hasOptions = true; }
  void SetLanguages(const LanguageSpec& l) { m_languages = l; m_hasLanguages = true; }
  // Returns the code index of the new code entry.
  int AddCode(const std::string& name, const std::vector<uint8_t>& bytecode = {});
  void AddVariable(const VariableSpec& v) { m_variables.push_back(v); }
  void AddFunction(const std::string& name) { m_functions.push_back(name); }
  void SetGlobalInit(const std::vector<int32_t>& codeIndices) { m_glob = codeIndices; m_hasGlob = true; }
  void SetGameEnd(const std::vector<int32_t>& codeIndices) { m_gameEnd = codeIndices; m_hasGameEnd = true; }
  void AddFeature(const std::string& name) { m_features.push_back(name); }
  void AddTexture(const TextureSpec& t) { m_textures.push_back(t); }
  // A texture page entry whose page index names a TXTR entry; returns its TPAG index.
  int AddTexturePageEntry(uint16_t page) {
    TexturePageEntrySpec e;
    e.page = page;
    return AddTexturePageEntry(e);
  }
  int AddTexturePageEntry(const TexturePageEntrySpec& e) {
    m_pageEntries.push_back(e);
    return int(m_pageEntries.size()) - 1;
  }
  // An EMBI pair naming a TPAG entry (by its index; -1 for none).
  void AddEmbeddedImage(const std::string& name, int pageEntry) {
    m_embedded.emplace_back(name, pageEntry);
  }
  // A chunk written as given, after the chunks above and before the string pool, in the order
  // added. The tag is four characters.
  void AddRawChunk(const std::string& tag, const std::vector<uint8_t>& payload);
  // A chunk with string and payload-relative references, resolved when the file is laid out;
  // placed after the raw chunks, in the order added (the object, script and timeline chunks).
  void AddChunk(Chunk c) { m_chunks.push_back(std::move(c)); }

  std::vector<uint8_t> Build() const;
  bool WriteFile(const std::string& path) const;

 private:
  GeneralInfoSpec m_gen;
  OptionsSpec m_options;
  bool m_hasOptions = false;
  LanguageSpec m_languages;
  bool m_hasLanguages = false;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> m_code;
  std::vector<VariableSpec> m_variables;
  std::vector<std::string> m_functions;
  std::vector<int32_t> m_glob, m_gameEnd;
  bool m_hasGlob = false, m_hasGameEnd = false;
  std::vector<std::string> m_features;
  std::vector<TextureSpec> m_textures;
  std::vector<TexturePageEntrySpec> m_pageEntries;
  std::vector<std::pair<std::string, int>> m_embedded;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> m_raw;
  std::vector<Chunk> m_chunks;
};

}  // namespace datafile
