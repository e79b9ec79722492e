// Values and the objects they reach as rollback byte strings. A value is its 32-bit kind word and
// a payload; arrays and objects other than instances go behind a reference marker so that a graph
// keeps its shape: an object reached twice is written once and named by its number afterwards
// (cycles and shared arrays come back as such), and the object whose members are being written
// (the root, an instance) is written as a marker of its own. An instance reached through a
// value is only its id and object index; with an instance mapping (a snapshot's instance list) a
// reference to an instance is its position in the list, and one to an instance outside the list
// becomes undefined.
//
//   marker byte 0: new object, i32 number, body | 1: seen, i32 number | 2: the root |
//                  3: a null array (i32 0 follows)
//   member map:    i32 count, then count times {name text, value}, by ascending variable id
//
// Errors are raised through Error_Report; encoding never stops early and decoding goes on with
// the next item where it can. Main thread only (it creates collected objects).
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/core/objects/object.h"
#include "runtime/rollback/rollback_bytes.h"

class CInstance;

class RollbackWriter {
 public:
  // `mapping`: the instances whose references are stored as positions (empty: mapping off).
  explicit RollbackWriter(const std::vector<int32_t>& mappedIds = {});
  void WriteValue(RollbackBytes& b, const TdObjectBase* root, const RValue& v);
  // The member map of obj (count 0 when it has none); returns the number of members written.
  int32_t WriteMembers(RollbackBytes& b, const TdObjectBase* root, const TdObjectBase* obj);

 private:
  // Writes the marker; true when the body must follow.
  bool WriteMarker(RollbackBytes& b, const TdObjectBase* root, const void* identity);
  void WriteObject(RollbackBytes& b, const TdObjectBase* root, const TdObjectBase* obj);

  int32_t nextNumber_ = 0;
  std::unordered_map<const void*, int32_t> numbers_;
  std::unordered_map<int32_t, int32_t> positions_;
};

class RollbackReader {
 public:
  explicit RollbackReader(std::vector<int32_t> mappedIds = {});
  // Reads one value into `out` (constructed by the caller, released by it); the holder owns
  // what is created (write barrier, method binding). False on a short or malformed read.
  bool ReadValue(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder, RValue* out);
  // A name and a value, stored as the holder's member of that name.
  bool ReadMember(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder);
  // A count and that many members; stops at the first member that fails.
  bool ReadMembers(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder);
  // Instance references read before their instance existed, filled in now (or reported).
  void ResolvePendingInstances();

 private:
  bool ReadObject(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder, RValue* out);
  bool ReadArray(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder, RValue* out);

  struct Pending {
    TdObjectBase* holder;  // kept alive by its own holder chain until resolution
    int32_t memberId;      // member of holder to fill (-1: array element)
    RValue* slot;          // array element slot (stable for the decode)
    int32_t id;
    int32_t objectIndex;
  };
  std::vector<int32_t> mapping_;
  std::unordered_map<int32_t, TdObjectBase*> objects_;
  std::vector<Pending> pending_;
};

// Player preferences: an encoded value of at most kRollbackPrefsMaxBytes bytes.
constexpr uint32_t kRollbackPrefsMaxBytes = 800;
struct RollbackPlayerPrefs {
  uint32_t size = 0;
  uint8_t valid = 0;
  std::vector<uint8_t> data;  // grows with the encoding; size bytes are used
};
// Encodes the value (no root, mapping off). A value whose encoding is larger than 800 bytes is
// refused: false with the record unchanged (the back ends answer 14 for such preferences).
bool RollbackPlayerPrefs_FromValue(RollbackPlayerPrefs& record, const RValue& value);
// Decodes the record's value into out (undefined when it is not valid).
void RollbackPlayerPrefs_ToValue(const RollbackPlayerPrefs& record, RValue* out);
