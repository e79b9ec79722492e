#include "runtime/core/metering/metered_creations.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

#include "runtime/core/core_hooks.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"

namespace {
struct Noted {
  MeteredUndo undo;
  int64_t what;
  MeteredName name;  // none for a creation refused (made with the kept account spent): it goes
  MeteredContents contents;
};
// The log itself is the runtime's: kept in the system heap, outside the meter it serves.
std::vector<Noted>& Log() {
  static std::vector<Noted>* log = new std::vector<Noted>;  // lives for the process
  return *log;
}

// The object-table slots of the objects born while the meter was on, since the outermost run
// began: a bit a slot. `lost` once a birth could not be noted (no memory for the bits): every
// object is then taken for the game's, which keeps more than needed and never too little.
struct Births {
  std::vector<uint64_t> bits;
  bool any = false;
  bool lost = false;
};
Births& Born() {
  static Births* births = new Births;  // lives for the process
  return *births;
}

MeteredTakeBackCounts g_lastTakeBack;
std::vector<int32_t>& TakenBackIndices() {
  static std::vector<int32_t>* indices = new std::vector<int32_t>;  // lives for the process
  return *indices;
}
std::vector<Noted>& LastKept() {
  static std::vector<Noted>* kept = new std::vector<Noted>;  // lives for the process
  return *kept;
}
void ForgetLastTakeBack() {
  TakenBackIndices().clear();
  LastKept().clear();
}

uint64_t RefKey(int32_t refType, int32_t index) { return (uint64_t(uint32_t(refType)) << 32) | uint32_t(index); }

// The census of one take-back: which of the run's creations the game still names. It starts
// from everything outside the run (every collected object the run did not make, and what the
// areas hold outside them) and follows whatever of the run's that reaches: the run's own objects
// found held (a struct stored in a global, with what it holds in turn) and the contents of each
// creation found named (a kept list's values). What it never reaches is the run's own.
class Census final : public MeteredCensus {
 public:
  Census(const std::vector<Noted>& log, size_t mark, bool ownObjects) : m_log(log), m_mark(mark) {
    const Births& b = Born();
    m_births = ownObjects && !b.lost && b.any ? &b.bits : nullptr;
    m_kept.assign(log.size() - mark, 0);
    for (size_t i = mark; i < log.size(); ++i) {
      const MeteredName& n = log[i].name;
      if (n.refType != 0) {
        m_byRef.emplace(RefKey(n.refType, n.index), i);
        if (std::find(m_refTypes.begin(), m_refTypes.end(), n.refType) == m_refTypes.end()) m_refTypes.push_back(n.refType);
      }
      if (n.Named() && n.index >= 0) m_byNumber.emplace_back(n.index, i);
      if (n.object) m_byObject.emplace(n.object, i);
    }
    std::sort(m_byNumber.begin(), m_byNumber.end());
    if (!m_byNumber.empty()) {
      m_lowest = m_byNumber.front().first;
      m_highest = m_byNumber.back().first;
    }
  }

  void Run() {
    // (An object the collector's running pass found unreachable is not the game's, and what it
    // holds may have been freed by the same pass already: it is passed over.)
    const ObjectTable& table = g_ObjectTable;
    for (int32_t i = 0; i < table.capacity; ++i) {
      TdObjectBase* o = table.objects[i];
      if (o && !Own(i) && !GC_IsCondemned(o)) o->VisitHeld(*this);
    }
    if (Core_Hooks().reportHeld) Core_Hooks().reportHeld(*this);
    while (!m_objects.empty() || !m_named.empty()) {
      if (!m_objects.empty()) {
        TdObjectBase* o = m_objects.back();
        m_objects.pop_back();
        o->VisitHeld(*this);
        continue;
      }
      const size_t entry = m_named.back();
      m_named.pop_back();
      const Noted& n = m_log[entry];
      if (n.contents && !n.contents(n.what, *this)) m_kept[entry - m_mark] = 0;
      else if (n.name.object) Walk(n.name.object);
    }
  }
  bool Kept(size_t entry) const { return m_kept[entry - m_mark] != 0; }

  void Value(const RValue& v) override {
    // (Every value the game holds comes here: a number outside the creations' range is passed
    // over with two comparisons.)
    switch (v.kind & KIND_MASK) {
      case VALUE_REAL:
        if (v.val >= m_lowest && v.val <= m_highest) {
          const int32_t i = int32_t(v.val);
          if (double(i) == v.val) Number(i);
        }
        break;
      case VALUE_INT32:
        if (v.v32 >= m_lowest && v.v32 <= m_highest) Number(v.v32);
        break;
      case VALUE_INT64:
        if (v.v64 >= m_lowest && v.v64 <= m_highest) Number(int32_t(v.v64));
        break;
      default:
        HeldVisitor_Names(v, *this);
        break;
    }
  }
  void Object(TdObjectBase* o) override {
    // A creation's own object is walked once it is found whole (its contents asked).
    if (!m_byObject.empty()) {
      const auto found = m_byObject.find(o);
      if (found != m_byObject.end()) return Name(found->second);
    }
    Walk(o);
  }
  void Ref(int32_t refType, int32_t index) override {
    // (The engine's reports name many things by index: those of kinds the run made none of are
    // passed over without a look-up.)
    if (std::find(m_refTypes.begin(), m_refTypes.end(), refType) == m_refTypes.end()) return;
    const auto [first, last] = m_byRef.equal_range(RefKey(refType, index));
    for (auto it = first; it != last; ++it) Name(it->second);
  }
  bool MadeByRun(int32_t refType, int32_t index) const override {
    return std::find(m_refTypes.begin(), m_refTypes.end(), refType) != m_refTypes.end() &&
           m_byRef.count(RefKey(refType, index)) != 0;
  }

 private:
  bool Own(int32_t slot) const {
    if (!m_births) return false;
    const size_t word = size_t(slot) >> 6;
    return word < m_births->size() && (((*m_births)[word] >> (slot & 63)) & 1u) != 0;
  }
  // Queues one of the run's own objects, found held, to be walked (once).
  void Walk(TdObjectBase* o) {
    const int32_t slot = o->slot;
    if (slot < 0 || !Own(slot) || g_ObjectTable.objects[slot] != o) return;
    const size_t at = size_t(slot);
    if (m_walked.size() <= at) m_walked.resize(std::max(at + 1, m_walked.size() * 2), 0);
    if (m_walked[at]) return;
    m_walked[at] = 1;
    m_objects.push_back(o);
  }
  void Number(int32_t index) {
    auto it = std::lower_bound(m_byNumber.begin(), m_byNumber.end(), std::pair<int32_t, size_t>(index, 0));
    for (; it != m_byNumber.end() && it->first == index; ++it) Name(it->second);
  }
  void Name(size_t entry) {
    uint8_t& kept = m_kept[entry - m_mark];
    if (kept) return;
    kept = 1;
    m_named.push_back(entry);
  }

  const std::vector<Noted>& m_log;
  const size_t m_mark;
  const std::vector<uint64_t>* m_births = nullptr;
  std::unordered_multimap<uint64_t, size_t> m_byRef;
  std::vector<int32_t> m_refTypes;  // the kinds in m_byRef
  // Every named creation's index (instance ids among them), with its entry, in order; the
  // range they span (empty: none, and no number is looked up).
  std::vector<std::pair<int32_t, size_t>> m_byNumber;
  double m_lowest = 1, m_highest = 0;
  std::unordered_map<const TdObjectBase*, size_t> m_byObject;
  std::vector<uint8_t> m_kept;
  std::vector<uint8_t> m_walked;  // by table slot: the run's own objects reached so far
  std::vector<TdObjectBase*> m_objects;
  std::vector<size_t> m_named;
};
}  // namespace

void Metered_NoteCreated(MeteredUndo undo, int64_t what, MeteredName name, MeteredContents contents) {
  if (!MemoryManager_MeterOn()) [[likely]] return;
  // What the game may come to name stays if it does, on the kept account: with the account
  // spent, the run is stopped here, before it can store what it made.
  // (Refused, it goes however it is named: a number the game happens to hold must not keep it.)
  if (name.Named() && !MemoryManager_KeptAccountHas(kKeptCreationBytes)) {
    MemoryManager_RefuseMeterRequest();
    name = MeteredName{};
  }
  try {
    Log().push_back(Noted{undo, what, name, contents});
  } catch (const std::bad_alloc&) {
    // Without memory for the note the creation stays, as a successful run's would.
  }
}

size_t Metered_Mark() { return Log().size(); }

void Metered_Undo(size_t mark) {
  std::vector<Noted>& log = Log();
  // An undo may note nothing (the meter is off by then), but it may destroy what runs code that
  // creates: whatever it notes past the mark goes too.
  while (log.size() > mark) {
    const Noted n = log.back();
    log.pop_back();
    n.undo(n.what);
  }
}

void Metered_Keep(size_t mark) {
  std::vector<Noted>& log = Log();
  if (log.size() > mark) log.resize(mark);
}

size_t Metered_TakeBack(size_t mark, uint64_t runBytes, bool ownObjects) {
  std::vector<Noted>& log = Log();
  g_lastTakeBack = MeteredTakeBackCounts{log.size() > mark ? log.size() - mark : 0, 0};
  ForgetLastTakeBack();
  if (log.size() <= mark) return 0;
  const bool anyNamed = std::any_of(log.begin() + std::ptrdiff_t(mark), log.end(), [](const Noted& n) { return n.name.Named(); });
  if (!anyNamed) {
    Metered_Undo(mark);
    return 0;
  }
  std::vector<uint8_t> kept;
  try {
    Census census(log, mark, ownObjects);
    census.Run();
    kept.resize(log.size() - mark);
    for (size_t i = mark; i < log.size(); ++i) kept[i - mark] = census.Kept(i);
  } catch (const std::bad_alloc&) {
    // Without memory for the census, whatever the game could name stays.
    kept.assign(log.size() - mark, 0);
    for (size_t i = mark; i < log.size(); ++i) kept[i - mark] = log[i].name.Named();
  }
  // Newest first, as Metered_Undo: what stays is forgotten, the rest taken back.
  const std::vector<Noted> run(log.begin() + std::ptrdiff_t(mark), log.end());
  log.resize(mark);
  size_t stayed = 0;
  std::vector<int32_t>& gone = TakenBackIndices();
  for (size_t k = run.size(); k-- > 0;) {
    // (What a test may ask of it later is noted where there is memory for it.)
    try {
      if (kept[k]) LastKept().push_back(run[k]);
      else if (run[k].name.Named() && run[k].name.index >= 0) gone.push_back(run[k].name.index);
    } catch (const std::bad_alloc&) {
    }
    if (kept[k]) ++stayed;
    else run[k].undo(run[k].what);
  }
  Metered_Undo(mark);
  g_lastTakeBack = MeteredTakeBackCounts{run.size() - stayed, stayed};
  if (stayed) MemoryManager_KeepOnAccount(std::max<uint64_t>(runBytes, uint64_t(stayed) * kKeptCreationBytes));
  return stayed;
}

MeteredTakeBackCounts Metered_LastTakeBack() { return g_lastTakeBack; }
const std::vector<int32_t>& Metered_LastTakenBackIndices() { return TakenBackIndices(); }

void Metered_UndoLastKept() {
  // (Kept newest first: undone in that order.)
  std::vector<Noted> kept;
  kept.swap(LastKept());
  for (const Noted& n : kept) n.undo(n.what);
}

void Metered_BeginRun() {
  g_lastTakeBack = MeteredTakeBackCounts{};
  ForgetLastTakeBack();
  Births& b = Born();
  if (b.any) std::fill(b.bits.begin(), b.bits.end(), 0);
  b.any = false;
  b.lost = false;
}

void Metered_NoteBorn(int32_t tableSlot) {
  if (tableSlot < 0) return;
  Births& b = Born();
  const size_t word = size_t(tableSlot) >> 6;
  if (word >= b.bits.size()) {
    try {
      b.bits.resize(std::max(word + 1, b.bits.size() * 2), 0);
    } catch (const std::bad_alloc&) {
      b.lost = true;
      return;
    }
  }
  b.bits[word] |= uint64_t(1) << (tableSlot & 63);
  b.any = true;
}

bool Metered_BornInRun(int32_t tableSlot) {
  const Births& b = Born();
  if (b.lost) return true;
  if (tableSlot < 0) return false;
  const size_t word = size_t(tableSlot) >> 6;
  return word < b.bits.size() && ((b.bits[word] >> (tableSlot & 63)) & 1u) != 0;
}
