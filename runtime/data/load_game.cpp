#include "runtime/data/load_game.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/counted_list.h"
#include "runtime/data/general_info.h"

namespace {

LoadGameState g_state;
std::string g_lastError;
int g_chunkErrors = 0;
int g_fatalExitCode = 0;
bool g_budgetSpent = false;  // the running load's read budget refused a read (LoadGame_BudgetRefused)
GameInfo* g_gameInfo = nullptr;
RunnerStartupFlags g_flags;
std::map<uint32_t, LoadGameChunkReader> g_readers[2];  // by LoadPass
// The pre-pass in progress: where its next chunk lies, and the error count it started with.
bool g_prepassRunning = false;
uint32_t g_prepassAt = 0;
int g_prepassErrorsBefore = 0;
uint32_t g_codeStart = 0, g_codeLength = 0;  // CODE payload, where bytecode references may point
// References left to patch: every reference is a distinct code word, so all chains together
// have at most one per word of the CODE payload. Bounds the work a hostile chain can cause.
LoadBudget g_referenceBudget;
// Stand-in name tables for variable ids while the variable service is not installed.

constexpr uint32_t TAG(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
         uint32_t(uint8_t(t[3])) << 24;
}

void SetError(const std::string& text) {
  // Once the read budget is spent, readers fail one after another for want of it: the budget's
  // error stays the one the load reports.
  if (!g_budgetSpent) g_lastError = text;
  ++g_chunkErrors;
  DebugConsole().Output("%s", text.c_str());
}

std::string FormatV(const char* fmt, va_list ap) {
  va_list copy;
  va_copy(copy, ap);
  int n = vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  std::string s(size_t(n) + 1, '\0');
  vsnprintf(s.data(), s.size(), fmt, ap);
  s.resize(size_t(n));
  return s;
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = FormatV(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace

DataHooks& Data_Hooks() {
  static DataHooks hooks;
  return hooks;
}

namespace {

// ---- Chunk walking ---------------------------------------------------------------------------

// Every chunk tag is four printable ASCII characters. Bytes that are not (the zeros of a file
// that is only a header, the middle of a payload a damaged length pointed into) are no chunk,
// and nothing after them can be found: the walk ends there.
bool PrintableTag(uint32_t tag) {
  for (int i = 0; i < 4; ++i) {
    const uint32_t ch = (tag >> (8 * i)) & 0xFF;
    if (ch < 0x20 || ch > 0x7E) return false;
  }
  return true;
}

bool GeneralInfoTag(uint32_t tag) { return tag == TAG("GEN7") || tag == TAG("GEN8") || tag == TAG("GENL"); }

// Whether the 8-byte header `head` at offset `at` of a container of `size` bytes is a chunk of
// it: a tag of printable characters and a payload inside the container. Every walk asks this of
// every header, so it formats nothing (HeaderError says why it is none).
inline bool HeaderFits(const uint8_t head[8], uint64_t at, uint64_t size) {
  uint32_t tag, length;
  memcpy(&tag, head, 4);
  memcpy(&length, head + 4, 4);
  return PrintableTag(tag) && length <= size - at - 8;
}

// Why the 8-byte header `head` at offset `at` of a container of `size` bytes is no chunk of it
// (its tag, or a payload running past the end), or empty when it is one. The one rule of every
// walk: the passes', the debug file's and the start-up's look at a file's headers.
std::string HeaderError(const uint8_t head[8], uint64_t at, uint64_t size) {
  if (HeaderFits(head, at, size)) return std::string();
  uint32_t tag, length;
  memcpy(&tag, head, 4);
  memcpy(&length, head + 4, 4);
  if (!PrintableTag(tag))
    return Format("Data file: the bytes at offset %llu (%02X %02X %02X %02X) are no chunk tag; the file is "
                  "damaged or no game data, and is read no further\n",
                  (unsigned long long)at, head[0], head[1], head[2], head[3]);
  const char name[5] = {char(head[0]), char(head[1]), char(head[2]), char(head[3]), 0};
  return Format("Data file chunk %s: length %u at offset %llu runs past the end of the file\n", name, length,
                (unsigned long long)at);
}

std::string CutOffError(uint64_t at) {
  return Format("Data file: chunk header at offset %llu is cut off by the end of the file\n", (unsigned long long)at);
}

// ---- Chunk kinds -------------------------------------------------------------------------------
// Every tag this loader knows, in either pass: the chunks it reads itself, those it hands to the
// readers other areas register, and those it passes over. The three general-information tags
// are one kind. A data file holds at most one chunk of each kind: a second one would be read
// again over the first (registries filled twice, the builtins registered once per general
// information), so that a file of a million copies of a small chunk would cost a million reads.
constexpr uint32_t kKnownTagList[] = {
    TAG("GEN8"), TAG("GLOB"), TAG("BdEN"), TAG("FUNC"), TAG("CODE"), TAG("NINE"), TAG("TPAG"), TAG("LANG"),
    TAG("OPTN"), TAG("FEAT"), TAG("STRG"), TAG("VARI"), TAG("DAFL"), TAG("EXTN"), TAG("HELP"), TAG("RASP"),
    TAG("PSPS"), TAG("STAT"), TAG("BGND"), TAG("SOND"), TAG("PATH"), TAG("EMBI"), TAG("PSEM"), TAG("ROOM"),
    TAG("TGIN"), TAG("TMLN"), TAG("SEQN"), TAG("AUDO"), TAG("AGRP"), TAG("SHDR"), TAG("FEDS"), TAG("TAGS"),
    TAG("PSYS"), TAG("OBJT"), TAG("FONT"), TAG("SCPT"), TAG("SPRT"), TAG("ACRV"), TAG("TXTR"), TAG("GEN7"),
    TAG("GENL")};
constexpr size_t kKnownTags = sizeof kKnownTagList / sizeof kKnownTagList[0];
constexpr std::array<uint32_t, kKnownTags> kKnownTagsSorted = [] {
  std::array<uint32_t, kKnownTags> a{};
  for (size_t i = 0; i < kKnownTags; ++i) a[i] = kKnownTagList[i];
  std::sort(a.begin(), a.end());
  return a;
}();

// The kind of a tag: 0 for the general information, 1.. for the other known tags, -1 for none.
int ChunkKind(uint32_t tag) {
  if (GeneralInfoTag(tag)) return 0;
  const auto it = std::lower_bound(kKnownTagsSorted.begin(), kKnownTagsSorted.end(), tag);
  return it != kKnownTagsSorted.end() && *it == tag ? int(it - kKnownTagsSorted.begin()) + 1 : -1;
}

// Whether the main pass knows the tag (it knows only GEN8 of the general information).
bool MainPassKnows(uint32_t tag) { return tag == TAG("GEN8") || (ChunkKind(tag) > 0); }

// The header offsets of the chunks of each kind a walk has met (empty chunks are passed over
// by both passes and count for none).
class ChunkKinds {
 public:
  // False, with the first one's header offset and tag, when a chunk of the tag's kind came before.
  bool Note(uint32_t tag, uint64_t headerAt, uint64_t* firstAt, uint32_t* firstTag) {
    const int kind = ChunkKind(tag);
    if (kind < 0) return true;
    if (m_seen[kind]) {
      *firstAt = m_at[kind];
      *firstTag = m_tag[kind];
      return false;
    }
    m_seen[kind] = true;
    m_at[kind] = headerAt;
    m_tag[kind] = tag;
    return true;
  }

 private:
  bool m_seen[kKnownTags + 1] = {};
  uint64_t m_at[kKnownTags + 1] = {};
  uint32_t m_tag[kKnownTags + 1] = {};
};

// The kinds the running pre-pass has met (it stops and goes on at each general information).
ChunkKinds g_prepassKinds;

std::string RepeatedChunkError(uint32_t tag, uint64_t at, uint32_t firstTag, uint64_t firstAt) {
  char name[5] = {}, first[5] = {};
  memcpy(name, &tag, 4);
  memcpy(first, &firstTag, 4);
  return Format("Data file chunk %s: a second chunk of its kind at offset %llu (the first, %s, is at offset %llu); "
                "a data file holds one of each\n",
                name, (unsigned long long)at, first, (unsigned long long)firstAt);
}

// Chunks a walk passes over (empty ones, ones of a tag it does not read): the first chunk of
// each tag, for the first kListed tags, is named as it is met; the rest are only counted, so
// that a file of millions of them costs a count each, not a console line or an allocation.
class ChunkTally {
 public:
  static constexpr int kListed = 16;
  // Counts the chunk; true when it is the first of its tag to be named.
  bool Count(uint32_t tag) {
    ++m_count;
    for (int i = 0; i < m_listed; ++i)
      if (m_tags[i] == tag) return false;
    if (m_listed == kListed) {
      m_moreTags = true;
      return false;
    }
    m_tags[m_listed++] = tag;
    return true;
  }
  uint64_t Total() const { return m_count; }
  // Chunks counted but not named.
  uint64_t Unnamed() const { return m_count - uint64_t(m_listed); }
  // The end of a summary line: which chunks the lines above named.
  const char* Named() const {
    return m_moreTags ? "the first of each of the first 16 tags is named above" : "the first of each tag is named above";
  }

 private:
  uint32_t m_tags[kListed] = {};
  int m_listed = 0;
  bool m_moreTags = false;
  uint64_t m_count = 0;
};

// The order the pre-pass needs: the variable names' layout follows the general information's
// format version, so a VARI chunk before it could only be read by guessing.
const char* const kVariablesFirst = "Data file chunk VARI: comes before the general information, whose format "
                                    "version gives its layout\n";
const char* const kNoGeneralInfo = "Data file: no general information with a room order\n";

// The chunk whose header lies at `at` (< size); false, with the load error naming the chunk,
// when its header or payload does not fit in the image or its tag is none.
bool ChunkAt(uint8_t* image, uint32_t size, uint32_t at, DataChunk* c) {
  if (size - at < 8) {
    SetError(CutOffError(at));
    return false;
  }
  if (!HeaderFits(image + at, at, size)) {
    SetError(HeaderError(image + at, at, size));
    return false;
  }
  *c = DataChunk(image, size, at);
  return true;
}

// Walks the chunks from byte 8. The visitor returns false to stop. Returns false when a chunk
// does not fit in the image or the visitor stopped.
template <class F>
bool WalkChunks(uint8_t* image, uint32_t size, F&& visit) {
  for (uint32_t at = 8; at < size;) {
    DataChunk c;
    if (!ChunkAt(image, size, at, &c) || !visit(c)) return false;
    at = c.start + c.length;
  }
  return true;
}

// The one place the readers other areas registered are called: the reader of the chunk's tag
// in the pass, if any.
bool CallReader(const DataChunk& c, LoadPass pass) {
  const auto& readers = g_readers[int(pass)];
  auto it = readers.find(c.tag);
  if (it == readers.end()) return true;
  int before = g_chunkErrors;
  if (!it->second(c)) {
    if (g_chunkErrors == before) LoadGame_ChunkError(c, "the chunk could not be read");
    return false;
  }
  return true;
}

// Starts the guard of a load's image (data_image.h): the read budget, and the regions rewritten
// in place later in the load, which no text may come from: every CODE payload (the reference
// chains and the renumbering write into it) and every TPAG payload (the page indices).
void GuardImage(uint8_t* image, uint32_t size) {
  DataImage_BeginLoad(image, size);
  // Only the first of each is read (the pre-pass refuses a second), so a file of a million
  // copies adds two regions, not a million.
  bool code = false, tpag = false;
  for (uint32_t at = 8; size - at >= 8;) {
    if (!HeaderFits(image + at, at, size)) break;  // the walk proper reports it
    uint32_t tag, length;
    memcpy(&tag, image + at, 4);
    memcpy(&length, image + at + 4, 4);
    bool* first = tag == TAG("CODE") ? &code : tag == TAG("TPAG") ? &tpag : nullptr;
    if (first && length > 0 && !*first) {
      *first = true;
      DataImage_AddRewrittenRegion(at + 8, at + 8 + length);
    }
    at += 8 + length;
  }
}

// A u32 count followed by count i32 code indices, each checked against the routine table and
// to name a routine of the kind the list runs.
bool ReadCodeIndexList(const DataChunk& c, RoutineKind kind, std::vector<int32_t>* out) {
  CountedList indices;
  if (!indices.Read(c, "code index")) return false;
  const uint32_t count = indices.Count();
  int32_t routines = g_gameInfo ? g_gameInfo->generatedFunctionCount : 0;
  std::vector<int32_t> list(count);
  for (uint32_t i = 0; i < count; ++i) {
    list[i] = int32_t(indices.Item(i));
    if (list[i] < 0 || list[i] >= routines) {
      LoadGame_ChunkError(c, "code index %d is outside the game's %d routines", list[i], routines);
      return false;
    }
    if (!LoadGame_CheckCodeIndex(c, list[i], kind, "entry %u", i)) return false;
  }
  out->swap(list);
  return true;
}

bool ReadStrings(const DataChunk& c) {
  CountedList strings;
  if (!strings.Read(c, "string")) return false;
  g_state.stringCount = strings.Count();
  g_state.stringList = c.start + 4;
  return true;
}

bool ReadFeatures(const DataChunk& c) {
  CountedList features;
  if (!features.Read(c, "feature")) return false;
  const uint32_t count = features.Count();
  std::vector<const char*> list(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t off = features.Item(i);
    DataText why;
    list[i] = c.Text(off, &why);
    if (why != DataText::Ok) {
      LoadGame_ChunkError(c, "feature %u has a bad string offset %u: it %s", i, off, DataImage_TextRefusal(why));
      return false;
    }
  }
  g_state.features.swap(list);
  return true;
}

// True when the 4-byte word at an image offset lies inside the CODE payload.
bool InCode(uint64_t at) { return g_codeLength >= 4 && at >= g_codeStart && at + 4 <= uint64_t(g_codeStart) + g_codeLength; }

int32_t SignExtend(uint32_t v, int bits) {
  uint32_t m = 1u << (bits - 1);
  v &= (m << 1) - 1;
  return int32_t((v ^ m) - m);
}

// Patches an occurrence chain inside the bytecode: `count` words starting at `first`; the low
// `distanceBits` of each word give the distance to the next one, the low 27 bits become the id.
bool PatchVariableChain(const DataChunk& c, const char* name, uint32_t count, uint32_t first, int32_t id,
                        int distanceBits) {
  uint64_t at = first;
  if (!g_referenceBudget.Spend(count)) {
    LoadGame_ChunkError(c, "variable %s has %u references, more than the code has words", name, count);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!InCode(at + 4)) {
      LoadGame_ChunkError(c, "reference %u of variable %s lies outside the code", i, name);
      return false;
    }
    uint32_t w;
    memcpy(&w, c.Image() + at + 4, 4);
    int32_t dist = SignExtend(w, distanceBits);
    w = (w & 0xF8000000u) | (uint32_t(id) & 0x07FFFFFFu);
    memcpy(c.Image() + at + 4, &w, 4);
    at = uint64_t(int64_t(at) + dist);
  }
  return true;
}

// The ids the patched code holds are the runtime's own for the names, so that the code and the
// runtime (game routines resolving names, variable_* builtins, saved games) name one variable.
int32_t InstanceVariableId(const char* name, int32_t hint) {
  if (Data_Hooks().getOrAddInstanceId) return Data_Hooks().getOrAddInstanceId(name, hint);
  return Variable_GetOrAddInstanceId(name);
}

// A name the game uses that this runtime does not have: the load fails and the process ends.
bool UnresolvedName(const char* what, const char* name) {
  SetError(Format("Error on load\nUnable to find %s %s\n", what, name));
  g_fatalExitCode = 1;
  return false;
}

// VARI (pre-pass).
bool ReadVariables(const DataChunk& c) {
  g_state.variableChunk = c.start;
  g_state.variableWords = c.length / 4;
  if (c.length < 32) return true;  // no names: empty tables
  bool ok;
  if (GeneralInfo_Get().version15) {
    uint32_t instances;
    c.ReadU32(4, &instances);
    if (instances == 0) instances = 2;
    for (uint32_t pos = 12; c.length - pos >= 20; pos += 20) {
      uint32_t nameOff = 0, count = 0, first = 0;
      int32_t kind = 0, id = 0;
      c.ReadU32(pos, &nameOff);
      if (nameOff == 0) break;
      c.ReadI32(pos + 4, &kind);
      c.ReadI32(pos + 8, &id);
      c.ReadU32(pos + 12, &count);
      c.ReadU32(pos + 16, &first);
      const char* name = c.String(nameOff, &ok);
      if (!ok) {
        LoadGame_ChunkError(c, "variable name at %u has a bad string offset %u", pos, nameOff);
        return false;
      }
      int32_t vid = InstanceVariableId(name, id == -6 ? -6 : kind);
      if (vid < 0) return UnresolvedName("variable", name);
      if (count && !PatchVariableChain(c, name, count, first, vid, 28)) return false;
    }
  } else {
    for (uint32_t pos = 0; c.length - pos >= 12; pos += 12) {
      uint32_t nameOff = 0, count = 0, first = 0;
      c.ReadU32(pos, &nameOff);
      c.ReadU32(pos + 4, &count);
      c.ReadU32(pos + 8, &first);
      const char* name = c.String(nameOff, &ok);
      if (!ok || !name) {
        LoadGame_ChunkError(c, "variable name at %u has a bad string offset %u", pos, nameOff);
        return false;
      }
      int32_t vid = Variable_AddGlobalName(name);
      if (vid < 0) return UnresolvedName("variable", name);
      if (count && !PatchVariableChain(c, name, count, first, vid, 29)) return false;
    }
  }
  return true;
}

// FUNC (pass 2).
bool ReadFunctions(const DataChunk& c) {
  bool newer = GeneralInfo_Get().version15;
  uint32_t count = 0, pos = 0;
  if (newer) {
    if (!c.ReadU32(0, &count) || count > (c.length - 4) / 12) {
      LoadGame_ChunkError(c, "function list runs past the chunk");
      return false;
    }
    pos = 4;
  } else {
    count = c.length / 12;
  }
  for (uint32_t i = 0; i < count; ++i, pos += 12) {
    uint32_t nameOff = 0, occurrences = 0, at = 0;
    c.ReadU32(pos, &nameOff);
    c.ReadU32(pos + 4, &occurrences);
    c.ReadU32(pos + 8, &at);
    bool ok;
    const char* name = c.String(nameOff, &ok);
    if (!ok || !name) {
      LoadGame_ChunkError(c, "function %u has a bad string offset %u", i, nameOff);
      return false;
    }
    int id = -1;
    if (!BuiltinFunction_Find(name, &id)) return UnresolvedName("function", name);
    uint64_t occ = at;
    if (!g_referenceBudget.Spend(occurrences)) {
      LoadGame_ChunkError(c, "function %s has %u references, more than the code has words", name, occurrences);
      return false;
    }
    for (uint32_t k = 0; k < occurrences; ++k) {
      uint64_t word = newer ? occ : occ + 4;
      if (!InCode(word) || (newer && !InCode(word - 4))) {
        LoadGame_ChunkError(c, "reference %u of function %s lies outside the code", k, name);
        return false;
      }
      uint32_t w;
      memcpy(&w, c.Image() + word, 4);
      int32_t dist = int32_t(w);
      uint32_t v = uint32_t(id);
      if (newer) {
        uint32_t before;
        memcpy(&before, c.Image() + word - 4, 4);
        if ((before & 0xFFFF) == 0xFFF5) v |= 0x6000000;
      }
      memcpy(c.Image() + word, &v, 4);
      occ = uint64_t(int64_t(occ) + dist);
    }
  }
  return true;
}

// CODE (pass 2): the older bytecode is brought to the newer opcode numbering in place.
bool NormaliseCode(const DataChunk& c) {
  if (GeneralInfo_Get().version15) return true;
  static const uint8_t kMap[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                   20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
  CountedList entries;
  if (!entries.Read(c, "code")) return false;
  const uint32_t count = entries.Count();
  // Each entry's bytecode lies inside the chunk and is renumbered once: entries may not share
  // bytes (renumbering twice would corrupt them, and shared bytes would multiply the work).
  std::vector<std::pair<uint64_t, uint64_t>> spans;  // [entry, end of its bytecode)
  const uint64_t end = uint64_t(c.start) + c.length;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = entries.Item(i), length = 0;
    if (entry == 0) continue;
    if (entry < c.start || uint64_t(entry) + 8 > end) {
      LoadGame_ChunkError(c, "code entry %u at %u lies outside the chunk", i, entry);
      return false;
    }
    memcpy(&length, c.Image() + entry + 4, 4);
    if (uint64_t(entry) + 8 + length > end) {
      LoadGame_ChunkError(c, "code entry %u at %u runs past the chunk", i, entry);
      return false;
    }
    spans.emplace_back(entry, uint64_t(entry) + 8 + length);
  }
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) {
      LoadGame_ChunkError(c, "code entries at %u and %u overlap", unsigned(spans[i - 1].first),
                          unsigned(spans[i].first));
      return false;
    }
  }
  for (const auto& span : spans) {
    uint32_t entry = uint32_t(span.first);
    uint32_t length = uint32_t(span.second - span.first - 8);
    uint8_t* p = c.Image() + entry + 8;
    uint32_t pos = 0;
    while (length - pos >= 4) {
      uint32_t ins;
      memcpy(&ins, p + pos, 4);
      uint32_t old = (ins >> 24) & 0x1F;
      uint32_t op = kMap[old];
      ins = (ins & ~(0x1Fu << 24)) | (op << 24);
      if (op == 21) ins = (ins & ~0xFF00u) | ((old - 16) & 0xFF) << 8;
      memcpy(p + pos, &ins, 4);
      pos += 4;
      if (ins & 0x40000000u) {
        uint32_t type = (ins >> 16) & 0xF;
        uint32_t operand = (type == 0 || type == 3) ? 8 : (type >= 1 && type <= 6) ? 4 : 0;
        if (length - pos < operand) {
          LoadGame_ChunkError(c, "code entry at %u ends inside an operand", entry);
          return false;
        }
        pos += operand;
      }
    }
  }
  return true;
}

// One pre-pass chunk. Sets *generalInfo when it was a general-information chunk.
bool PrepassChunk(const DataChunk& c, bool* generalInfo) {
  if (c.length == 0) return true;
  uint64_t firstAt;
  uint32_t firstTag;
  if (!g_prepassKinds.Note(c.tag, c.start - 8, &firstAt, &firstTag)) {
    SetError(RepeatedChunkError(c.tag, c.start - 8, firstTag, firstAt));
    return false;
  }
  switch (c.tag) {
    case TAG("STRG"):
      ProgressConsole().Output("ID_STRG\n");
      return ReadStrings(c);
    case TAG("CODE"):
      ProgressConsole().Output("Code_Load()\n");
      g_state.codePresent = true;
      g_codeStart = c.start;
      g_codeLength = c.length;
      g_referenceBudget.Reset(c.length / 4);
      return true;
    case TAG("VARI"):
      if (g_state.gen8 == 0) {
        SetError(kVariablesFirst);
        return false;
      }
      ProgressConsole().Output("VARI_Load()\n");
      return ReadVariables(c);
    case TAG("GEN7"):
    case TAG("GEN8"):
    case TAG("GENL"):
      ProgressConsole().Output("Get Header Information\n");
      if (!LoadGame_ReadGeneralInfoPrepass(c)) return false;
      g_state.gen8 = c.start;
      g_state.gen8Length = c.length;
      *generalInfo = true;
      return true;
    default:
      return CallReader(c, LoadPass::Prepass);
  }
}

// Ends a failed pre-pass: the image guard goes, and the failure is raised unless it ends the
// process (there is then nobody left to catch it).
PrepassResult FailPrepass() {
  g_prepassRunning = false;
  DataImage_EndLoad();
  if (!g_fatalExitCode) Error_Report("%s", g_lastError.c_str());
  return PrepassResult::Failed;
}

// Reads pre-pass chunks from where the pre-pass stopped, up to the end or the next general
// information.
PrepassResult RunPrepass() {
  if (!g_prepassRunning) return PrepassResult::Failed;
  uint8_t* image = g_state.image;
  const uint32_t size = g_state.size;
  while (g_prepassAt < size) {
    DataChunk c;
    bool generalInfo = false;
    if (!ChunkAt(image, size, g_prepassAt, &c) || !PrepassChunk(c, &generalInfo)) return FailPrepass();
    g_prepassAt = c.start + c.length;
    if (generalInfo) return PrepassResult::GeneralInfoRead;
  }
  if (g_chunkErrors != g_prepassErrorsBefore) return FailPrepass();
  // The window, the builtins and the save area are made from the general information: a file
  // without one is refused here, before any of them.
  if (g_state.gen8 == 0) {
    SetError(kNoGeneralInfo);
    return FailPrepass();
  }
  g_prepassRunning = false;
  g_state.prepassDone = true;
  return PrepassResult::Finished;
}

}  // namespace

// ---- Public ------------------------------------------------------------------------------------

const GameInfo* GameInfo_Get() { return g_gameInfo; }

RunnerStartupFlags& Runner_StartupFlags() { return g_flags; }
void LoadGame_ResetHooks() {
  Data_Hooks() = DataHooks{};
  for (auto& readers : g_readers) readers.clear();
}
void LoadGame_SetChunkReader(const char tag[4], LoadGameChunkReader reader, LoadPass pass) {
  g_readers[int(pass)][DataImage_Tag(tag)] = reader;
}
LoadGameState& LoadGame_State() { return g_state; }
const std::string& LoadGame_LastError() { return g_lastError; }
void LoadGame_SetLastError(const char* text) { g_lastError = text ? text : ""; }
int LoadGame_FatalExitCode() { return g_fatalExitCode; }

void LoadGame_BudgetRefused(const DataChunk& chunk, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string what = FormatV(fmt, ap);
  va_end(ap);
  if (g_budgetSpent) return;  // the first refusal is the load's error
  SetError(Format("Data file chunk %s: reading %s takes the load past its read budget of %llu bytes (the file's "
                  "references lead to the same data again and again)\n",
                  chunk.name, what.c_str(), (unsigned long long)DataImage_ReadBudgetLimit()));
  g_budgetSpent = true;
}

bool LoadGame_CheckCodeIndex(const DataChunk& chunk, int32_t codeIndex, RoutineKind kind, const char* fmt, ...) {
  const RoutineKind found = codeIndex == -1 ? RoutineKind::None : Code_RoutineKind(codeIndex);
  if (found == RoutineKind::None || found == kind) return true;
  va_list ap;
  va_start(ap, fmt);
  std::string record = FormatV(fmt, ap);
  va_end(ap);
  const GameInfo* info = g_gameInfo;
  const int32_t at = int32_t(uint32_t(codeIndex) & 0x7FFFFFFFu);
  const char* name = info && at < info->generatedFunctionCount ? info->generatedFunctions[at].name : nullptr;
  LoadGame_ChunkError(chunk, "%s: code index %d names %s, %s, not %s", record.c_str(), codeIndex,
                      name ? name : "a routine without a name", RoutineKind_Describe(found),
                      RoutineKind_Describe(kind));
  return false;
}

void LoadGame_ChunkError(const DataChunk& chunk, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string msg = FormatV(fmt, ap);
  va_end(ap);
  SetError(Format("Data file chunk %s: %s\n", chunk.name, msg.c_str()));
}

void LoadGame_Begin(const GameInfo& info) {
  g_lastError.clear();
  g_budgetSpent = false;
  g_chunkErrors = 0;
  g_fatalExitCode = 0;
  if (!g_gameInfo) g_gameInfo = new GameInfo;
  *g_gameInfo = info;
  if (g_gameInfo->generatedFunctionCount < 0 || !g_gameInfo->generatedFunctions)
    g_gameInfo->generatedFunctionCount = 0;
  // Code units bind to the table by code index.
  Code_SetGeneratedFunctions(g_gameInfo->generatedFunctions, g_gameInfo->generatedFunctionCount);
  if (g_gameInfo->stackTraceSlot) StackTrace_SetTopAddress(g_gameInfo->stackTraceSlot);
}

void LoadGame_SetImage(uint8_t* image, size_t size, bool owns) {
  if (image != g_state.image) DataImage_EndLoad();  // a guard never outlives its image
  if (g_state.ownsImage) free(g_state.image);
  g_state.image = image;
  g_state.size = uint32_t(size);
  g_state.ownsImage = owns;
  g_state.refusedContainer.clear();
}

void LoadGame_RefuseImage(const std::string& message) {
  LoadGame_SetImage(nullptr, 0, false);
  g_state.refusedContainer = message;
}

std::string LoadGame_ContainerError(const uint8_t* head, size_t headBytes, uint64_t fileSize) {
  uint32_t form = 0;
  if (head && headBytes >= 8) {
    memcpy(&form, head + 4, 4);
    // The pre-pass and the chunk walk take the image's size in 32 bits.
    if (memcmp(head, "FORM", 4) == 0 && fileSize <= 0xFFFFFFFFu && fileSize - 8 == form) return std::string();
  }
  return Format("Error attempting to load wad file with unexpected size %llu szFORM %u\n",
                static_cast<unsigned long long>(fileSize), form);
}

std::string LoadGame_ChunkHeadersError(LoadGameReadAt read, void* user, uint64_t fileSize, bool gameFile) {
  // Headers are read in blocks: a run of small chunks is walked in memory, and a large payload
  // is skipped by reading the next block where the next header lies.
  constexpr size_t kBlock = 64 * 1024;
  std::vector<uint8_t> block;
  uint64_t blockAt = 0;
  bool generalInfo = false;
  ChunkKinds kinds;
  for (uint64_t at = 8; at < fileSize;) {
    if (fileSize - at < 8) return CutOffError(at);
    if (block.empty() || at < blockAt || at + 8 > blockAt + block.size()) {
      block.resize(size_t(std::min<uint64_t>(kBlock, fileSize - at)));
      blockAt = at;
      if (!read(user, at, block.data(), block.size()))
        return Format("Data file: the chunk header at offset %llu could not be read\n", (unsigned long long)at);
    }
    const uint8_t* head = block.data() + (at - blockAt);
    if (!HeaderFits(head, at, fileSize)) return HeaderError(head, at, fileSize);
    uint32_t tag, length;
    memcpy(&tag, head, 4);
    memcpy(&length, head + 4, 4);
    if (gameFile && length > 0) {
      if (tag == TAG("VARI") && !generalInfo) return kVariablesFirst;
      generalInfo = generalInfo || GeneralInfoTag(tag);
      uint64_t firstAt;
      uint32_t firstTag;
      if (!kinds.Note(tag, at, &firstAt, &firstTag)) return RepeatedChunkError(tag, at, firstTag, firstAt);
    }
    at += 8 + uint64_t(length);
  }
  return gameFile && !generalInfo ? kNoGeneralInfo : std::string();
}

PrepassResult LoadGame_StartPrepass(uint8_t* image, size_t size) {
  g_state.image = image;
  g_state.size = uint32_t(size);
  g_state.codePresent = false;
  g_state.prepassDone = false;
  g_state.gen8 = g_state.gen8Length = 0;
  g_prepassRunning = false;
  g_fatalExitCode = 0;
  g_codeStart = g_codeLength = 0;
  g_referenceBudget.Reset(0);
  g_budgetSpent = false;
  const std::string msg = !image && !g_state.refusedContainer.empty() ? g_state.refusedContainer
                                                                      : LoadGame_ContainerError(image, size, size);
  if (!msg.empty()) {
    SetError(msg);
    Error_Report("%s", msg.c_str());
    return PrepassResult::Failed;
  }
  GuardImage(image, uint32_t(size));
  g_prepassRunning = true;
  g_prepassAt = 8;
  g_prepassKinds = ChunkKinds{};
  g_prepassErrorsBefore = g_chunkErrors;
  return RunPrepass();
}

PrepassResult LoadGame_ContinuePrepass() { return RunPrepass(); }

bool LoadGame_PrepassChunks(uint8_t* image, size_t size) {
  PrepassResult r = LoadGame_StartPrepass(image, size);
  while (r == PrepassResult::GeneralInfoRead) r = LoadGame_ContinuePrepass();
  return r == PrepassResult::Finished;
}

bool LoadGameData() {
  ProgressConsole().Output("LoadGameData()\n");
  return LoadGame_ProcessChunks(g_state.image, g_state.size);
}

bool LoadGame_ProcessChunks(uint8_t* image, size_t size) {
  ProgressConsole().Output("initialise everything! %p, %u\n", static_cast<void*>(image), unsigned(size));
  // The pre-pass guarded the image; the guard ends with the load, whichever way it ends.
  struct EndGuard {
    ~EndGuard() { DataImage_EndLoad(); }
  } endGuard;
  if (Data_Hooks().resetAssetRegistries) Data_Hooks().resetAssetRegistries();
  Options_SetDefaults();
  if (Data_Hooks().setupVariables) Data_Hooks().setupVariables(g_gameInfo);
  g_state.tpag = g_state.tpagLength = 0;
  g_state.globalInitCode.clear();
  g_state.gameEndCode.clear();
  g_state.features.clear();

  if (!g_state.prepassDone) {
    // The pre-pass failed and reported why; the layouts it sets up are unknown.
    if (g_lastError.empty()) SetError("Data file: the general information was not read\n");
    return false;
  }
  const std::string bad = LoadGame_ContainerError(image, size, size);
  if (!bad.empty() || size <= 8) {
    // A container that does not hold would start an empty game: the load fails instead.
    // (An empty container, 8 bytes, is named with its length word of 0.)
    if (g_lastError.empty()) SetError(bad.empty() ? LoadGame_ContainerError(nullptr, 0, size) : bad);
    return false;
  }
  bool result = true;
  int errorsBefore = g_chunkErrors;
  ChunkKinds kinds;
  ChunkTally empty, unknown;
  bool walked = WalkChunks(image, uint32_t(size), [&](const DataChunk& c) {
    auto say = [&c] {
      ProgressConsole().Output("Process Chunk: %s   %u  (%4.2fMB)\n", c.name, c.length, c.length / 1048576.0);
    };
    if (c.length == 0) {
      if (empty.Count(c.tag)) say();
      return true;
    }
    if (!MainPassKnows(c.tag)) {
      if (unknown.Count(c.tag)) {
        say();
        DebugConsole().Output("unknown Chunk %s:%d\n", c.name, int32_t(c.tag));
      }
      // The load fails after the walk; the failure names the first such chunk.
      if (result && !g_budgetSpent && g_lastError.empty())
        g_lastError = Format("Data file: unknown chunk %d at offset %u\n", int32_t(c.tag), c.start - 8);
      result = false;
      return true;
    }
    say();
    uint64_t firstAt;
    uint32_t firstTag;
    if (!kinds.Note(c.tag, c.start - 8, &firstAt, &firstTag)) {
      SetError(RepeatedChunkError(c.tag, c.start - 8, firstTag, firstAt));
      return false;
    }
    switch (c.tag) {
      case TAG("GEN8"):
        return LoadGame_ReadGeneralInfo(c);
      case TAG("GLOB"):
        return ReadCodeIndexList(c, RoutineKind::GlobalScript, &g_state.globalInitCode);
      case TAG("BdEN"):
        return ReadCodeIndexList(c, RoutineKind::GameEnd, &g_state.gameEndCode);
      case TAG("FUNC"):
        return ReadFunctions(c);
      case TAG("CODE"):
        return NormaliseCode(c);
      case TAG("NINE"):
        DebugConsole().Output("Nine-slice resource type not handled yet\n");
        return true;
      case TAG("TPAG"):
        // Kept for the TXTR reader, which points the entries at their pages.
        g_state.tpag = c.start;
        g_state.tpagLength = c.length;
        break;
      case TAG("LANG"):
        return Language_Load(c);
      case TAG("OPTN"): {
        int before = g_chunkErrors;
        Options_Load(c);  // an unknown layout version leaves the defaults; a bad offset fails
        return g_chunkErrors == before;
      }
      case TAG("FEAT"):
        return ReadFeatures(c);
      case TAG("STRG"):
      case TAG("VARI"):
      case TAG("DAFL"):
      case TAG("EXTN"):
      case TAG("HELP"):
      case TAG("RASP"):
      case TAG("PSPS"):
      case TAG("STAT"):
        return true;
      default:  // the asset chunks: BGND, SOND, PATH, ROOM, OBJT, SPRT, TXTR, ...
        break;
    }
    return CallReader(c, LoadPass::Main);
  });
  // Each passed-over or unknown tag was named once; the counts say how many chunks there were.
  if (empty.Unnamed())
    ProgressConsole().Output("Process Chunk: %llu empty chunks in all, passed over (%s)\n",
                             (unsigned long long)empty.Total(), empty.Named());
  if (unknown.Unnamed())
    DebugConsole().Output("unknown Chunk: %llu in all (%s)\n", (unsigned long long)unknown.Total(), unknown.Named());
  if (!walked || g_chunkErrors != errorsBefore) return false;
  if (GeneralInfo_Get().roomOrder.empty() || g_state.gen8 == 0) {
    SetError(kNoGeneralInfo);
    return false;
  }
  if (Data_Hooks().afterChunks) Data_Hooks().afterChunks();

  // The game's function records and routine table learn the ids of the builtins they name.
  if (g_gameInfo) {
    if (g_gameInfo->functionNames) {
      for (GameInfoFunction** p = g_gameInfo->functionNames; *p; ++p) {
        int id = -1;
        if ((*p)->name && BuiltinFunction_Find((*p)->name, &id)) (*p)->id = id;
      }
    }
    for (int32_t i = 0; i < g_gameInfo->generatedFunctionCount; ++i) {
      GeneratedFunction& g = g_gameInfo->generatedFunctions[i];
      int id = -1;
      // Generated code calls builtins by index: an extension function of the same name (found
      // first) keeps the builtin's index.
      if (g.idRecord && g.name && BuiltinFunction_Find(g.name, &id) && id > 0 && id < kExtensionIdBase)
        *static_cast<int32_t*>(g.idRecord) = id;
    }
  }
  return result;
}

void LoadGame_ReadDebugFile(const uint8_t* data, size_t size) {
  g_state.debugFile.clear();
  g_state.debugCodeToSource.clear();
  g_state.debugSources.clear();
  g_state.debugScriptTexts.clear();
  g_state.debugInstances.clear();
  if (!LoadGame_ContainerError(data, size, size).empty()) return;
  g_state.debugFile.assign(data, data + size);
  bool good = true;
  // A u32 count and that many u32 offsets at a payload position.
  auto offsets = [&](const DataChunk& c, uint32_t pos, std::vector<uint32_t>* out, uint32_t* next) {
    uint32_t count;
    if (!c.ReadU32(pos, &count) || count > (c.length - pos - 4) / 4) return false;
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) c.ReadU32(pos + 4 + 4 * i, &(*out)[i]);
    if (next) *next = pos + 4 + 4 * count;
    return true;
  };
  const int savedErrors = g_chunkErrors;
  const std::string savedError = g_lastError;
  // Each of its three tables comes once; other chunks are passed over, named once a tag.
  bool read[3] = {};
  ChunkTally passedOver;
  bool walked = WalkChunks(g_state.debugFile.data(), uint32_t(size), [&](const DataChunk& c) {
    const int table = c.length == 0          ? -1
                      : c.tag == TAG("DBGI") ? 0
                      : c.tag == TAG("SCPT") ? 1
                      : c.tag == TAG("INST") ? 2
                                             : -1;
    if (table >= 0 || passedOver.Count(c.tag)) ProgressConsole().Output("Process Chunk: %s   %d\n", c.name, int(c.length));
    if (table < 0) return true;
    if (read[table]) return good = false;  // a second one: the file is not this runner's
    read[table] = true;
    if (c.tag == TAG("DBGI")) {
      std::vector<uint32_t> map;
      uint32_t next = 0;
      good = offsets(c, 0, &map, &next) && offsets(c, next, &g_state.debugSources, nullptr);
      g_state.debugCodeToSource.assign(map.begin(), map.end());
    } else if (c.tag == TAG("SCPT")) {
      good = offsets(c, 0, &g_state.debugScriptTexts, nullptr);
    } else if (c.tag == TAG("INST")) {
      good = offsets(c, 0, &g_state.debugInstances, nullptr);
    }
    return good;
  });
  if (passedOver.Unnamed())
    ProgressConsole().Output("Process Chunk: %llu chunks in all passed over (%s)\n",
                             (unsigned long long)passedOver.Total(), passedOver.Named());
  g_chunkErrors = savedErrors;  // a broken debug file is ignored, never a load failure
  g_lastError = savedError;
  if (!walked || !good) {
    g_state.debugFile.clear();
    g_state.debugCodeToSource.clear();
    g_state.debugSources.clear();
    g_state.debugScriptTexts.clear();
    g_state.debugInstances.clear();
  }
}

void LoadGame_Free() {
  delete g_gameInfo;
  g_gameInfo = nullptr;
  LoadGame_SetImage(nullptr, 0, false);
  g_state = LoadGameState{};
  g_prepassRunning = false;
  g_fatalExitCode = 0;
  g_budgetSpent = false;  // no load runs: a chunk read later reports its own error
  g_codeStart = g_codeLength = 0;
  g_referenceBudget.Reset(0);
}
