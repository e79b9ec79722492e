// RValue: the 16-byte variant value of every variable, argument, result, member and element.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

class TdObjectBase;
class CInstance;
struct ArrayRecord;

enum : uint32_t {
  VALUE_REAL = 0,
  VALUE_STRING = 1,
  VALUE_ARRAY = 2,
  VALUE_PTR = 3,
  VALUE_VEC3 = 4,
  VALUE_UNDEFINED = 5,
  VALUE_OBJECT = 6,
  VALUE_INT32 = 7,
  VALUE_VEC4 = 8,
  VALUE_VEC44 = 9,
  VALUE_INT64 = 10,
  VALUE_ACCESSOR = 11,
  VALUE_NULL = 12,
  VALUE_BOOL = 13,
  VALUE_ITERATOR = 14,
  VALUE_REF = 15,
  VALUE_UNSET = 0xFFFFFF,
};

constexpr uint32_t KIND_MASK = 0xFFFFFF;
// Bit 3 of the flags word on a pointer value: the value owns (deletes) its pointee.
constexpr uint32_t VALUE_FLAG_OWNS_POINTER = 8;

// Objects a pointer value can own are deleted through their virtual destructor.
class OwnedPointee {
 public:
  virtual ~OwnedPointee() = default;
};

// The record behind a string value. length bit 31 marks constant text the record does not own.
struct SharedString {
  char* text;
  int32_t refCount;
  int32_t length;

  static constexpr int32_t kConstBit = int32_t(0x80000000u);
  int32_t Length() const { return length & 0x7FFFFFFF; }
  bool IsConst() const { return (length & kConstBit) != 0; }

  static SharedString* Create(const char* text);             // copies text, refCount 1
  static SharedString* Create(const char* text, size_t len);  // copies len bytes, refCount 1
  // A record of its own text of len bytes (at most 0x7FFFFFFE) for the caller to fill, the
  // terminator written; refCount 1. Null when the memory manager has no block for it.
  static SharedString* Allocate(size_t len);
  static SharedString* CreateConst(const char* text);        // over constant text, refCount 1
  static void Release(SharedString* s);
  static void Destroy(SharedString* s, int deleteFlag);
  // Frees a record whose last reference has just gone (its text unless constant).
  static void FreeUnreferenced(SharedString* s);

  // Reference counts are atomics: increments relaxed, the decrement that may free the record
  // acquire/release (in place of a lock around every decrement).
  void AddRef() { __atomic_add_fetch(&refCount, 1, __ATOMIC_RELAXED); }
  // True when this was the last reference. A holder that sees a count of 1 is the only one:
  // nobody else can copy the record, so the count is cleared without a locked decrement (the
  // acquire load still sees every write made through holders that dropped theirs before).
  bool DropRef() {
    if (__atomic_load_n(&refCount, __ATOMIC_ACQUIRE) == 1) {
      __atomic_store_n(&refCount, 0, __ATOMIC_RELAXED);
      return true;
    }
    return __atomic_sub_fetch(&refCount, 1, __ATOMIC_ACQ_REL) == 0;
  }
};

struct RValue {
  union {
    double val;
    int32_t v32;
    int64_t v64;
    void* ptr;
    SharedString* pString;
    ArrayRecord* pArray;
    TdObjectBase* pObj;
  };
  uint32_t flags;
  uint32_t kind;

  // ---- construction ----------------------------------------------------------------------------
  // A default-constructed value is uninitialised (RValue{} is all zeros: the real 0). Copy
  // construction is the plain 16-byte copy and takes no reference: the new value takes over the
  // source's reference or borrows it, as its maker arranges (a return, an argument passed by
  // value, an element filled in place); CopyConstruct takes a reference of its own. Both stay
  // trivial, so a value is still passed and returned in registers.
  RValue() = default;
  RValue(const RValue&) = default;
  // A value of any non-owning kind with a real payload (constant-initialised globals).
  constexpr RValue(double v, uint32_t f, uint32_t k) : val(v), flags(f), kind(k) {}

  // ---- kind tests -------------------------------------------------------------------------
  uint32_t Kind() const { return kind & KIND_MASK; }
  // The kinds that own their payload (a reference to release on overwrite): string, array and
  // object, which is also what a property is.
  static constexpr uint32_t kOwningKindMask = (1u << VALUE_STRING) | (1u << VALUE_ARRAY) | (1u << VALUE_OBJECT);
  // One shift and one AND.
  static bool IsOwningKind(uint32_t kindWord) { return ((1u << (kindWord & 31)) & kOwningKindMask) != 0; }
  bool IsOwning() const { return IsOwningKind(kind); }
  // A set value that owns nothing: its words are the whole value, so an assignment between two such
  // values copies them, with no reference to take or release and no property to call. A kind word
  // with bits beyond the kinds (unset, or a mark of a data structure's) is not one. A real, by far
  // the most common, is told by one test.
  static bool IsPlainKind(uint32_t kindWord) {
    return kindWord == VALUE_REAL || (kindWord < 16 && !IsOwningKind(kindWord));
  }

  // ---- construction on uninitialised storage ---------------------------------------------------
  void ConstructUnset() { v64 = 0; kind = VALUE_UNSET; }
  void ConstructUndefined() { v64 = 0; flags = 0; kind = VALUE_UNDEFINED; }
  void ConstructFromInt(int v) { val = double(v); kind = VALUE_REAL; }
  void ConstructFromDouble(double v) { val = v; kind = VALUE_REAL; }
  void ConstructFromBool(bool b) { val = b ? 1.0 : 0.0; kind = VALUE_BOOL; }
  void ConstructFromInt64(int64_t v) { v64 = v; kind = VALUE_INT64; }
  void ConstructFromObject(TdObjectBase* o) { pObj = o; kind = VALUE_OBJECT; }
  void ConstructRef(uint32_t packedAssetId) {
    v64 = int64_t(uint64_t(packedAssetId & 0xFFFFFF) | (uint64_t(packedAssetId >> 24) << 32) |
                  (uint64_t(1) << 56));
    kind = VALUE_REF;
  }
  void ConstructRefTyped(int32_t index, int32_t refType) {
    v64 = int64_t(uint64_t(uint32_t(index)) | (uint64_t(uint32_t(refType)) << 32));
    kind = VALUE_REF;
  }
  RValue* CopyConstruct(const RValue& src) {
    flags = src.flags;
    kind = src.kind;
    if (IsOwningKind(src.kind)) CopyOwning(*this, src);
    else v64 = src.v64;
    return this;
  }
  RValue* CopyInto(const RValue& src) { return CopyConstruct(src); }

  // ---- assignment ----------------------------------------------------------------------------
  // The copy rule: releases what the value held and takes a reference to what the source holds.
  RValue& operator=(const RValue& src) {
    Assign(*this, src);
    return *this;
  }
  static void Assign(RValue& dst, const RValue& src) {
    if (&dst == &src) return;
    RValue tmp;
    tmp.v64 = src.v64;
    tmp.flags = src.flags;
    tmp.kind = src.kind;
    if (dst.IsOwning()) FreeOwning(dst);
    dst.kind = tmp.kind;
    dst.flags = tmp.flags;
    if (IsOwningKind(tmp.kind)) CopyOwning(dst, tmp);
    else dst.v64 = tmp.v64;
  }
  RValue& operator=(int v) { return SetReal(double(v)); }
  RValue& operator=(double v) { return SetReal(v); }
  RValue& operator=(float v) { return SetReal(double(v)); }
  RValue& operator=(bool b) {
    if (IsOwning()) [[unlikely]] FreeOwningKeepingFlags(*this);
    val = b ? 1.0 : 0.0;
    kind = VALUE_BOOL;
    return *this;
  }
  // The attribute word survives a number store (Free resets it, so keep it aside).
  RValue& SetReal(double v) {
    if (IsOwning()) [[unlikely]] FreeOwningKeepingFlags(*this);
    val = v;
    kind = VALUE_REAL;
    return *this;
  }
  // Releases what the value holds and leaves it undefined (payload 0, flags 0, kind 5).
  void SetUndefined() {
    if (IsOwning()) FreeOwning(*this);
    v64 = 0;
    flags = 0;
    kind = VALUE_UNDEFINED;
  }

  // ---- strings ---------------------------------------------------------------------------------
  static void InitConstString(RValue& v, const char* text);
  static void InitString(RValue& v, const char* text);
  static void SetString(RValue& v, const char* text);
  static void SetStringRecord(RValue& v, const SharedString* record);
  static const char* GetString(const RValue& v);

  // ---- release and copy ------------------------------------------------------------------------
  // Releases what the value holds and resets it to undefined (payload 0, flags 0, kind 5) so a
  // second release is harmless.
  static void Free(RValue& v);
  static void FreeIfOwning(RValue& v) {
    if (v.IsOwning()) FreeOwning(v);
  }
  // FreeIfOwning for unwinding paths: never lets an exception escape.
  static void FreeIfOwningNoThrow(RValue& v) noexcept;
  // The copy rule of owning kinds: string reference +1, array/object pointer + write barrier.
  static void CopyPayload(RValue& dst, const RValue& src);

  // Inline string paths of the copy rule and of Free for owning kinds (the common case of
  // generated code); other kinds go to the out-of-line operations.
  static void CopyOwning(RValue& dst, const RValue& src) {
    if ((src.kind & KIND_MASK) == VALUE_STRING) {
      dst.v64 = src.v64;
      if (src.pString) src.pString->AddRef();
    } else {
      CopyPayload(dst, src);
    }
  }
  // FreeOwning with the attribute word kept, out of line: the stores of a number or a bool over
  // a value stay small enough to inline.
  static void FreeOwningKeepingFlags(RValue& v);
  static void FreeOwning(RValue& v) {
    if ((v.kind & KIND_MASK) == VALUE_STRING) {
      if (v.pString && v.pString->DropRef()) SharedString::FreeUnreferenced(v.pString);
      v.v64 = 0;
      v.flags = 0;
      v.kind = VALUE_UNDEFINED;
    } else {
      Free(v);
    }
  }

  // ---- inline readers (conversions live with the value operators) ------------------------------
  double AsReal() const;
  int32_t AsInt32() const;
  bool AsBool() const;
};

static_assert(sizeof(RValue) == 16, "RValue must be 16 bytes");
static_assert(offsetof(RValue, v64) == 0, "RValue payload comes first");
static_assert(offsetof(RValue, flags) == 8 && offsetof(RValue, kind) == 12, "RValue layout");
static_assert(std::is_trivially_copy_constructible_v<RValue> && std::is_trivially_destructible_v<RValue>,
              "RValue copies as 16 bytes");

// Full conversions (value operators module).
double RValue_ToReal(const RValue* v);
int32_t RValue_ToInt32(const RValue* v);
int64_t RValue_ToInt64(const RValue* v);
bool RValue_ToBool(const RValue* v);

inline double RValue::AsReal() const { return Kind() == VALUE_REAL ? val : RValue_ToReal(this); }
inline int32_t RValue::AsInt32() const { return RValue_ToInt32(this); }
inline bool RValue::AsBool() const { return RValue_ToBool(this); }

// Start-up hook of the string reference counts. The counts are atomics, so there is no
// separate string lock to create; kept so start-up can call it in its place.
void StringMutex_Create();

// Name of a reference type ("sprite", "ds_list", ...); "unknown" for any other number.
const char* RefType_Name(int32_t refType);

enum : int32_t {
  REFTYPE_OBJECT = 0x1000000,
  REFTYPE_SPRITE = 0x1000001,
  REFTYPE_SOUND = 0x1000002,
  REFTYPE_ROOM = 0x1000003,
  REFTYPE_BACKGROUND = 0x1000004,
  REFTYPE_PATH = 0x1000005,
  REFTYPE_SCRIPT = 0x1000006,
  REFTYPE_FONT = 0x1000007,
  REFTYPE_TIMELINE = 0x1000008,
  REFTYPE_TILES = 0x1000009,
  REFTYPE_SHADER = 0x100000A,
  REFTYPE_SEQUENCE = 0x100000B,
  REFTYPE_ANIMCURVE = 0x100000C,
  REFTYPE_PARTICLE_SYSTEM_RESOURCE = 0x100000D,
  REFTYPE_DS_LIST = 0x2000001,
  REFTYPE_DS_MAP = 0x2000002,
  REFTYPE_DS_GRID = 0x2000004,
  REFTYPE_DS_QUEUE = 0x2000008,
  REFTYPE_DS_STACK = 0x2000010,
  REFTYPE_DS_PRIORITY = 0x2000020,
  REFTYPE_INSTANCE = 0x4000001,
  REFTYPE_DBGREF = 0x4000002,
  REFTYPE_PARTICLE_SYSTEM_INSTANCE = 0x4000004,
  REFTYPE_PARTICLE_EMITTER = 0x4000008,
  REFTYPE_PARTICLE_TYPE = 0x4000010,
  REFTYPE_BUFFER = 0x8000001,
  REFTYPE_VERTEX_BUFFER = 0x8000002,
  REFTYPE_VERTEX_FORMAT = 0x8000003,
  REFTYPE_SURFACE = 0x8000004,
  REFTYPE_TIME_SOURCE = 0x8000005,
};

inline int32_t RValue_RefIndex(const RValue& v) { return int32_t(uint32_t(uint64_t(v.v64))); }
inline int32_t RValue_RefType(const RValue& v) { return int32_t(uint32_t(uint64_t(v.v64) >> 32)); }

// A block of locals that generated code releases together.
struct LocalsArray {
  int count;
  RValue** values;
  static void Free(LocalsArray* locals);
};

// Write-barrier hooks of the copy rule: holder = the object on top of the collector's root
// stack (none when empty), target = the object or the array's owner. Owned by the collector.
void GC_BarrierObject(TdObjectBase* target);
void GC_BarrierArray(ArrayRecord* target);
