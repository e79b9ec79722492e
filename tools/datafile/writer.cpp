/*
 * Turns the collected specs into one data file held in memory, a FORM container of tagged chunks,
 * and can write it to disk. The adders only store content; Build does all the work, in stages that
 * must keep their order. It first fills the chunks, noting each reference as a position to patch,
 * then gathers the texts into a pool chunk. Only then are the chunks given places in the file, so
 * offsets can be made absolute just before the bytes are copied out.
 */
#include "tools/datafile/writer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "runtime/data/general_info.h"
#include "runtime/graphics/images/bitmap.h"

namespace datafile {
namespace {

// Writes the count, then the values. A negative value keeps its bits, so -1 is stored as
// 0xFFFFFFFF, and an empty list still writes its count of 0.
void PutI32List(Chunk& c, const std::vector<int32_t>& list) {
  c.PutU32(uint32_t(list.size()));
  for (int32_t v : list) c.PutU32(uint32_t(v));
}

}  // namespace

// The encoder gets a pointer and the two dimensions but not the vector's length, so rgba must hold
// the whole page.
TextureSpec PngPage(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
  TextureSpec t;
  t.width = width;
  t.height = height;
  if (!Image_EncodePNG(rgba.data(), int32_t(width), int32_t(height), &t.data))
    throw std::invalid_argument("the page's pixels could not be written as a PNG");
  return t;
}

// The index returned is the entry's slot in the CODE table, as Build writes entries in the order
// added. Equal names are not merged.
int DataFileWriter::AddCode(const std::string& name, const std::vector<uint8_t>& bytecode) {
  m_code.emplace_back(name, bytecode);
  return int(m_code.size()) - 1;
}

// The payload goes out as given apart from end padding: no references are noted for it, so offsets
// inside it must already be right for the finished file.
void DataFileWriter::AddRawChunk(const std::string& tag, const std::vector<uint8_t>& payload) {
  if (tag.size() != 4) throw std::invalid_argument("chunk tags are four characters");
  m_raw.emplace_back(tag, payload);
}

std::vector<uint8_t> DataFileWriter::Build() const {
  std::vector<Chunk> chunks;

  {  // General information.
    const GeneralInfoSpec& g = m_gen;
    Chunk c(g.tag);
    c.Grow(128);
    c.bytes[0] = g.debugMessagesOff;
    c.bytes[1] = g.formatVersion;
    c.SetString(8, g.configName);
    c.SetU32(12, g.lastInstanceId);
    c.SetU32(16, g.lastTileId);
    c.SetU32(20, g.gameId);
    for (int i = 0; i < 4; ++i) c.SetU32(24 + 4 * i, g.gameIdExtra[i]);
    c.SetString(40, g.gameName);
    c.SetU32(44, uint32_t(g.behaviour));
    // Fields a format version does not have are left 0; the room order may lie over them.
    const int v = g.formatVersion;
    if (v >= 8) {
      c.SetU32(60, uint32_t(g.windowWidth));
      c.SetU32(64, uint32_t(g.windowHeight));
      c.SetU32(68, g.windowFlags);
      uint32_t speed;
      // Copies the bits of gameSpeed as they are, where a cast could convert the value.
      memcpy(&speed, &g.gameSpeed, 4);
      c.SetU32(72, speed);
    }
    if (v >= 10) c.SetString(100, g.displayName);
    if (v >= 11) c.SetU64(104, g.value104);
    if (v >= 12) c.SetU64(112, g.featureMask);
    if (v >= 13) c.SetU32(120, g.value120);
    if (v >= 14) c.SetU32(124, g.value124);
    // The list starts at a place that depends on the version. It is written after the fixed
    // numbers so that its words win where the two overlap.
    uint32_t at = GeneralInfo_RoomOrderOffset(g.formatVersion);
    c.SetU32(at, uint32_t(g.roomOrder.size()));
    for (size_t i = 0; i < g.roomOrder.size(); ++i) c.SetU32(uint32_t(at + 4 + 4 * i), uint32_t(g.roomOrder[i]));
    chunks.push_back(std::move(c));
  }
  if (m_hasOptions) {
    const OptionsSpec& o = m_options;
    Chunk c("OPTN");
    if (o.newerLayout) {
      c.Grow(64);
      c.SetU32(0, 0x80000000u);
      c.SetU32(4, o.layoutVersion);
      c.SetU32(8, o.flags);
      c.SetU32(16, uint32_t(o.valueA));
      c.SetU32(20, o.windowColour);
      c.SetU32(36, uint32_t(o.valueB));
      c.SetU32(40, uint32_t(o.valueC));
      c.SetString(52, o.text);
      c.SetU32(56, uint32_t(o.valueD));
      c.SetU32(60, uint32_t(o.constants.size()));
    } else {
      c.Grow(144);
      // Stops at 35 words because word 35, at byte 140, holds the number of constants. Word 26 is
      // then replaced by the text reference.
      for (size_t i = 0; i < o.olderWords.size() && i < 35; ++i) c.SetU32(uint32_t(4 * i), o.olderWords[i]);
      c.SetString(26 * 4, o.text);
      c.SetU32(140, uint32_t(o.constants.size()));
    }
    for (const auto& [name, value] : o.constants) {
      c.PutString(name);
      c.PutString(value);
    }
    chunks.push_back(std::move(c));
  }
  if (m_hasLanguages) {
    const LanguageSpec& l = m_languages;
    Chunk c("LANG");
    c.PutU32(1);
    c.PutU32(uint32_t(l.languages.size()));
    c.PutU32(uint32_t(l.entryNames.size()));
    for (const auto& n : l.entryNames) c.PutString(n);
    for (const auto& lang : l.languages) {
      c.PutString(lang.header[0]);
      c.PutString(lang.header[1]);
      // Each language writes exactly one text per entry name: with three names and one text, two
      // empty texts follow, and surplus texts are dropped. This keeps all language records the
      // same length.
      for (size_t i = 0; i < l.entryNames.size(); ++i) c.PutString(i < lang.texts.size() ? lang.texts[i] : "");
    }
    chunks.push_back(std::move(c));
  }
  if (!m_features.empty()) {
    Chunk c("FEAT");
    c.PutU32(uint32_t(m_features.size()));
    for (const auto& f : m_features) c.PutString(f);
    chunks.push_back(std::move(c));
  }
  if (!m_code.empty()) {
    Chunk c("CODE");
    c.PutU32(uint32_t(m_code.size()));
    uint32_t table = c.Size();
    // The slots are reserved first, since an entry's offset is known only once the entries before
    // it are written.
    c.Grow(4 * m_code.size());
    for (size_t i = 0; i < m_code.size(); ++i) {
      c.SetLocal(uint32_t(table + 4 * i), c.Size());
      c.PutString(m_code[i].first);
      // The length leaves out the padding: 5 bytes of code record 5 but take up 8.
      c.PutU32(uint32_t(m_code[i].second.size()));
      c.PutBytes(m_code[i].second);
      while (c.Size() % 4) c.bytes.push_back(0);
    }
    chunks.push_back(std::move(c));
  }
  const bool newerReferences = m_gen.formatVersion >= 15;
  if (!m_variables.empty()) {
    Chunk c("VARI");
    if (newerReferences) {
      c.PutU32(uint32_t(m_variables.size()));
      c.PutU32(uint32_t(m_variables.size()));
      c.PutU32(0);
    }
    // Records are 20 bytes in the newer form and 12 in the older, which has no count: three older
    // variables are simply 36 bytes of payload.
    for (const auto& v : m_variables) {
      c.PutString(v.name);
      if (newerReferences) {
        c.PutU32(uint32_t(v.kind));
        c.PutU32(uint32_t(v.id));
      }
      c.PutU32(0);
      c.PutU32(0);
    }
    chunks.push_back(std::move(c));
  }
  if (!m_functions.empty()) {
    Chunk c("FUNC");
    if (newerReferences) c.PutU32(uint32_t(m_functions.size()));
    for (const auto& f : m_functions) {
      c.PutString(f);
      c.PutU32(0);
      c.PutU32(0);
    }
    if (newerReferences) c.PutU32(0);
    chunks.push_back(std::move(c));
  }
  // Tested by flag, not by emptiness, so a list set to empty still produces a chunk.
  if (m_hasGlob) {
    Chunk c("GLOB");
    PutI32List(c, m_glob);
    chunks.push_back(std::move(c));
  }
  if (m_hasGameEnd) {
    Chunk c("BdEN");
    PutI32List(c, m_gameEnd);
    chunks.push_back(std::move(c));
  }
  // TPAG entry positions within their chunk, for the EMBI references resolved at layout.
  size_t tpagChunk = SIZE_MAX;
  std::vector<uint32_t> entryAt;
  if (!m_pageEntries.empty()) {
    Chunk c("TPAG");
    c.PutU32(uint32_t(m_pageEntries.size()));
    uint32_t table = c.Size();
    c.Grow(4 * m_pageEntries.size());
    for (size_t i = 0; i < m_pageEntries.size(); ++i) {
      c.SetLocal(uint32_t(table + 4 * i), c.Size());
      uint32_t e = c.Size();
      entryAt.push_back(e);
      // Ten 16-bit fields fill bytes 0-19 and the page number bytes 20-21; the last two stay 0.
      c.Grow(24);
      const TexturePageEntrySpec& p = m_pageEntries[i];
      const int16_t fields[10] = {p.sourceX, p.sourceY, p.sourceWidth, p.sourceHeight, p.targetX,
                                  p.targetY, p.targetWidth, p.targetHeight, p.frameWidth, p.frameHeight};
      for (int f = 0; f < 10; ++f) c.SetU16(uint32_t(e + 2 * f), uint16_t(fields[f]));
      c.SetU16(e + 20, p.page);
    }
    tpagChunk = chunks.size();
    chunks.push_back(std::move(c));
  }
  size_t embiChunk = SIZE_MAX;
  std::vector<std::pair<uint32_t, int>> embiRefs;  // position in EMBI -> TPAG entry index
  if (!m_embedded.empty()) {
    Chunk c("EMBI");
    c.PutU32(1);
    c.PutU32(uint32_t(m_embedded.size()));
    for (const auto& [name, entry] : m_embedded) {
      c.PutString(name);
      if (entry >= 0 && size_t(entry) >= entryAt.size())
        throw std::invalid_argument("EMBI names a texture page entry that does not exist");
      // Taken before the placeholder is written, so it is the placeholder's own position. A
      // negative entry leaves the 0 in place.
      embiRefs.emplace_back(c.Size(), entry);
      c.PutU32(0);
    }
    embiChunk = chunks.size();
    chunks.push_back(std::move(c));
  }
  if (!m_textures.empty()) {
    Chunk c("TXTR");
    c.PutU32(uint32_t(m_textures.size()));
    uint32_t table = c.Size();
    c.Grow(4 * m_textures.size());
    // Hides the outer entryAt, which must keep the TPAG positions for the layout step.
    std::vector<uint32_t> entryAt(m_textures.size());
    for (size_t i = 0; i < m_textures.size(); ++i) {
      const TextureSpec& t = m_textures[i];
      entryAt[i] = c.Size();
      c.SetLocal(uint32_t(table + 4 * i), c.Size());
      c.PutU32(t.flags);
      c.PutU32(t.mipCount);
      c.PutU32(uint32_t(t.data.size()));
      c.PutU32(t.width);
      c.PutU32(t.height);
      c.PutU32(t.group);
      c.PutU32(0);
    }
    // A second pass puts the image data behind all the 28-byte records and fills in each record's
    // last word. Without data that word stays 0.
    for (size_t i = 0; i < m_textures.size(); ++i) {
      if (!m_textures[i].hasData) continue;
      c.SetLocal(entryAt[i] + 24, c.Size());
      c.PutBytes(m_textures[i].data);
      while (c.Size() % 4) c.bytes.push_back(0);
    }
    chunks.push_back(std::move(c));
  }
  for (const auto& [tag, payload] : m_raw) {
    Chunk c(tag);
    c.bytes = payload;
    chunks.push_back(std::move(c));
  }
  // Copied, because layout pads and patches chunks while Build leaves the writer unchanged.
  for (const Chunk& c : m_chunks) chunks.push_back(c);

  // The string pool: every distinct string once, in order of first use.
  std::vector<std::string> pool;
  std::map<std::string, uint32_t> poolIndex;
  for (const Chunk& c : chunks)
    for (const auto& s : c.strings)
      if (poolIndex.emplace(s.second, uint32_t(pool.size())).second) pool.push_back(s.second);
  Chunk strg("STRG");
  strg.PutU32(uint32_t(pool.size()));
  uint32_t table = strg.Size();
  strg.Grow(4 * pool.size());
  std::vector<uint32_t> textAt(pool.size());
  for (size_t i = 0; i < pool.size(); ++i) {
    strg.SetLocal(uint32_t(table + 4 * i), strg.Size());
    strg.PutU32(uint32_t(pool[i].size()));
    // References lead to the first character, while the table slot leads to the length before it.
    // "abcd" takes 12 bytes: length 4, four characters, the terminator and three of padding.
    textAt[i] = strg.Size();
    strg.bytes.insert(strg.bytes.end(), pool[i].begin(), pool[i].end());
    strg.bytes.push_back(0);
    while (strg.Size() % 4) strg.bytes.push_back(0);
  }
  chunks.push_back(std::move(strg));

  // Lay out: payloads padded to 4 bytes, then resolve every reference.
  uint64_t total = 8;
  std::vector<uint32_t> payloadAt(chunks.size());
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (chunks[i].tag.size() != 4) throw std::invalid_argument("chunk tags are four characters");
    while (chunks[i].Size() % 4) chunks[i].bytes.push_back(0);
    // Skips the chunk's own 8-byte header. The first payload is at 16; if it is 20 bytes long,
    // total becomes 36 and the next payload is at 44.
    payloadAt[i] = uint32_t(total + 8);
    total += 8 + chunks[i].Size();
    if (total > 0xFFFFFFFFull) throw std::length_error("data file larger than 4 GB");
  }
  // Holds only while STRG is the last chunk added.
  const uint32_t strgAt = payloadAt.back();
  std::vector<uint8_t> out(total);
  memcpy(out.data(), "FORM", 4);
  uint32_t formLength = uint32_t(total - 8);
  memcpy(out.data() + 4, &formLength, 4);
  // Must run before the loop below, which copies the EMBI bytes to the output.
  for (const auto& [pos, entry] : embiRefs)
    if (entry >= 0) chunks[embiChunk].SetU32(pos, payloadAt[tpagChunk] + entryAt[size_t(entry)]);
  for (size_t i = 0; i < chunks.size(); ++i) {
    Chunk& c = chunks[i];
    // Chunk offsets become file offsets: target 12 in a payload at 16 is stored as 28.
    for (const auto& [pos, target] : c.locals) c.SetU32(pos, payloadAt[i] + target);
    // The lookup always finds its text, since the pool was gathered from these same chunks.
    for (const auto& [pos, s] : c.strings) c.SetU32(pos, strgAt + textAt[poolIndex[s]]);
    for (const auto& [pos, e] : c.pageEntries) {
      if (tpagChunk == SIZE_MAX || e >= entryAt.size()) throw std::out_of_range("no such texture page entry");
      c.SetU32(pos, payloadAt[tpagChunk] + entryAt[e]);
    }
    uint8_t* h = out.data() + payloadAt[i] - 8;
    memcpy(h, c.tag.data(), 4);
    uint32_t len = c.Size();
    memcpy(h + 4, &len, 4);
    if (len) memcpy(h + 8, c.bytes.data(), len);
  }
  return out;
}

bool DataFileWriter::WriteFile(const std::string& path) const {
  // Built before the file is opened, so an exception leaves an existing file untouched.
  std::vector<uint8_t> bytes = Build();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a short write; its failure also counts, as
  // buffered bytes may be written only then.
  return fclose(f) == 0 && ok;
}

}  // namespace datafile
