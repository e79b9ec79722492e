// The report of where two snapshots of one frame differ (the first run's against the re-run's):
// the frame, the length, and every instance field and variable down through arrays, structs and
// method values. It goes to the debug console and changes nothing; the first run's value comes
// first in every line.
#include "runtime/rollback/diff_report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/rollback/rollback_report.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/rollback/rollback_bytes.h"
#include "runtime/rollback/snapshot.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence_object.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"

namespace {

class Diff {
 public:
  Diff(int32_t position, const char* objectName) : pos_(position), name_(objectName) {}

  // A NaN on either side prints a line, even when both runs hold NaN. Otherwise the comparison is
  // exact, without a tolerance; 0.0 and -0.0 count as equal.
  void F(const char* field, float a, float b) {
    if (std::isnan(a) || std::isnan(b) || a != b) Line(field, "%f %f", double(a), double(b));
  }
  void I(const char* field, int32_t a, int32_t b) {
    if (a != b) Line(field, "%d %d", a, b);
  }
  void U(const char* field, uint32_t a, uint32_t b) {
    if (a != b) Line(field, "%u %u", a, b);
  }

  // Differing kinds print a line but don't end the comparison: b is then read as a's kind, or
  // replaced by an empty text or null. A real 1 against a string "1" therefore gives the kind line
  // first and then whatever comparing with b.AsReal() yields.
  void Value(const std::string& path, const RValue& a, const RValue& b) {
    if (a.Kind() != b.Kind())
      Out("Instance %d (%s) diff in kind of rvalues of %s: %d %d\n", pos_, name_, path.c_str(), int32_t(a.Kind()),
          int32_t(b.Kind()));
    // Both addresses must be entered before either result is tested, or the set would miss one
    // side. A pair met again on both sides was compared already, which is what stops a struct that
    // contains itself.
    const bool seenA = !visited_.insert(&a).second;
    const bool seenB = !visited_.insert(&b).second;
    if (seenA && seenB) return;
    // Only one side came back to a known value, so the two runs link their data differently from
    // here on. Going deeper would pair unrelated values, hence one line and a return.
    if (seenA != seenB) {
      Out("Instance %d (%s) diff in graph structure: orig instance seen: %u rollback instance seens: %u\n", pos_,
          name_, seenA ? 1u : 0u, seenB ? 1u : 0u);
      return;
    }
    switch (a.Kind()) {
      case VALUE_REAL:
        // Both reals are narrowed to float first, so a difference below float precision prints
        // nothing: 16777216 and 16777217 both become 16777216.
        F(path.c_str(), float(a.val), float(b.AsReal()));
        break;
      case VALUE_STRING: {
        const char* sa = RValue::GetString(a);
        // Text is compared by content, with a null text equal to an empty one. A b of another kind
        // counts as empty, so an empty string against a number leaves just the kind line.
        const char* sb = b.Kind() == VALUE_STRING ? RValue::GetString(b) : "";
        if (std::string(sa ? sa : "") != (sb ? sb : ""))
          Out("Instance %d (%s) diff in %s: %s %s\n", pos_, name_, path.c_str(), sa ? sa : "", sb ? sb : "");
        break;
      }
      case VALUE_ARRAY:
        Array(path, a, b);
        break;
      case VALUE_PTR:
      case VALUE_INT64:
      case VALUE_REF:
        // The raw 64 bits are compared; a pointer is not followed to what it points at.
        if (a.v64 != b.v64)
          Out("Instance %d (%s) diff in %s: %lu %lu\n", pos_, name_, path.c_str(), (unsigned long)a.v64,
              (unsigned long)b.v64);
        break;
      case VALUE_UNDEFINED:
      // These kinds carry no value to compare; a mismatch with b was reported by the kind test
      // above.
      case VALUE_NULL:
        break;
      case VALUE_OBJECT:
        Object(path, a.pObj, b.Kind() == VALUE_OBJECT ? b.pObj : nullptr);
        break;
      case VALUE_INT32:
        I(path.c_str(), a.v32, b.v32);
        break;
      case VALUE_BOOL:
        I(path.c_str(), int32_t(a.val), int32_t(b.AsReal()));
        break;
      default:
        Rollback_Report("Type unknown\n");
        break;
    }
  }

  // Pairs the nth used entry of one map with the nth used entry of the other, in table order,
  // rather than looking keys up. Maps with the same keys in a different table order therefore
  // report differing variable ids. Requires non-null a and b; a null map counts as having no
  // entries.
  void Members(const std::string& path, const TdObjectBase* a, const TdObjectBase* b) {
    const MemberMap* ma = a->Members();
    const MemberMap* mb = b->Members();
    int32_t ia = 0, ib = 0;
    // Returns the next used entry and leaves i one past it, so the following call resumes there;
    // null at the end of the table. Each map keeps its own index because their gaps can lie at
    // different places.
    auto next = [](const MemberMap* m, int32_t& i) -> const MemberMapEntry* {
      for (; m && i < m->capacity; ++i)
        if (m->entries[i].hash != 0 && m->entries[i].slot) return &m->entries[i++];
      return nullptr;
    };
    for (;;) {
      const MemberMapEntry* ea = next(ma, ia);
      const MemberMapEntry* eb = next(mb, ib);
      if (!ea && !eb) return;
      // One map ran out first. With keys {5, 9} against {5}, key 5 is compared, then this line
      // prints 1 and 0 and the walk ends.
      if (!ea || !eb) {
        Out("Diff in number of hashmap elements [%d]: orig iter state: %u rollback iter state: %u\n", pos_,
            ea ? 1u : 0u, eb ? 1u : 0u);
        return;
      }
      const std::string member = path + "." + Variable_GetName(ea->key);
      // Values are compared only under equal keys. After a mismatch the walk goes on with the next
      // pair, so one shifted entry can produce a line for many of those behind it.
      if (ea->key == eb->key) Value(member, *ea->slot, *eb->slot);
      else Out("Instance %d (%s) diff in variable ids %s: %d %d\n", pos_, name_, member.c_str(), ea->key, eb->key);
    }
  }

  // The finished text is passed on as an argument to "%s", so a percent sign inside a game string
  // is not taken as a format. Text beyond 2047 characters is cut off. The attribute's indices
  // start at 2 because the implicit this counts as argument 1.
  void Out(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugConsole().Output("%s", text);
  }

 private:
  // Formats the value pair first, then lets Out add the instance and the field; a pair longer than
  // 511 characters is cut.
  void Line(const char* field, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    char values[512];
    va_list args;
    va_start(args, format);
    vsnprintf(values, sizeof values, format, args);
    va_end(args);
    Out("Instance %d (%s) diff in %s: %s\n", pos_, name_, field, values);
  }

  // Reports a missing array or unequal lengths in one line and leaves the elements alone.
  // Otherwise each element goes through Value with its index in the path, as in "varMap.list[3]",
  // so nested arrays recurse.
  void Array(const std::string& path, const RValue& a, const RValue& b) {
    const ArrayRecord* ra = a.pArray;
    const ArrayRecord* rb = b.Kind() == VALUE_ARRAY ? b.pArray : nullptr;
    if (!ra || !rb) {
      if (ra != rb)
        Out("Instance %d (%s) diff in %s arrays: %d %d\n", pos_, name_, path.c_str(), ra ? 1 : 0, rb ? 1 : 0);
      return;
    }
    if (ra->length != rb->length) {
      Out("Instance %d (%s) diff in %s array lengths: %d %d\n", pos_, name_, path.c_str(), ra->length, rb->length);
      return;
    }
    for (int32_t i = 0; i < ra->length; ++i)
      Value(path + "[" + std::to_string(i) + "]", ra->items[i], rb->items[i]);
  }

  void Object(const std::string& path, const TdObjectBase* a, const TdObjectBase* b) {
    if (!a || !b) {
      if (a != b) Out("Instance %d (%s) diff in %s ojbs: %d %d\n", pos_, name_, path.c_str(), a ? 1 : 0, b ? 1 : 0);
      return;
    }
    // The casts below rely on both objects having the same kind, so a mismatch has to return here.
    if (a->objectKind != b->objectKind) {
      Out("Instance %d (%s) diff in %s kind: %u %u\n", pos_, name_, path.c_str(), uint32_t(a->objectKind),
          uint32_t(b->objectKind));
      return;
    }
    // A method's bound self is compared under the method's own path; the method's own variables
    // still follow below.
    if (a->objectKind == OBJECT_KIND_METHOD)
      Value(path, static_cast<const CScriptRef*>(a)->boundSelf, static_cast<const CScriptRef*>(b)->boundSelf);
    if (a->objectKind == OBJECT_KIND_ANIMCURVE) Curve(path, static_cast<const CAnimCurve*>(a), static_cast<const CAnimCurve*>(b));
    if (a->objectKind == OBJECT_KIND_ANIMCURVE_CHANNEL)
      Channel(path, static_cast<const CAnimCurveChannel*>(a), static_cast<const CAnimCurveChannel*>(b));
    if (a->objectKind == OBJECT_KIND_CURVE_POINT)
      Point(path, static_cast<const CCurvePoint*>(a), static_cast<const CCurvePoint*>(b));
    // An instance reached through a variable is not entered. Rollback_DiffStates compares the
    // instances of the snapshots itself, one pair at a time.
    if (a->objectKind == OBJECT_KIND_INSTANCE) return;
    const bool hasA = a->Members() != nullptr, hasB = b->Members() != nullptr;
    if (hasA && hasB) Members(path + ".varMap", a, b);
    else if (hasA || hasB)
      Out("Instance %d (%s) diff in %s obj varmaps: 0x%x 0x%x\n", pos_, name_, path.c_str(), hasA ? 1u : 0u,
          hasB ? 1u : 0u);
  }

  void Text(const std::string& path, const char* a, const char* b) {
    if (std::string(a ? a : "") != (b ? b : ""))
      Out("Instance %d (%s) diff in %s: %s %s\n", pos_, name_, path.c_str(), a ? a : "", b ? b : "");
  }
  // Channels are compared directly rather than through Object, so neither their variables nor
  // visited_ come into play. Unequal channel counts must stop before the loop, which indexes both
  // lists by a's count.
  void Curve(const std::string& path, const CAnimCurve* a, const CAnimCurve* b) {
    Text(path, a->name, b->name);
    I(path.c_str(), a->channelCount, b->channelCount);
    I(path.c_str(), a->fromDataFile ? 1 : 0, b->fromDataFile ? 1 : 0);
    if (a->channelCount != b->channelCount) return;
    for (int32_t i = 0; i < a->channelCount; ++i)
      Channel(path + ".channels[" + std::to_string(i) + "]", a->channels[i], b->channels[i]);
  }
  void Channel(const std::string& path, const CAnimCurveChannel* a, const CAnimCurveChannel* b) {
    Text(path, a->name, b->name);
    I(path.c_str(), a->type, b->type);
    I(path.c_str(), a->iterations, b->iterations);
    I(path.c_str(), a->pointCount, b->pointCount);
    if (a->pointCount != b->pointCount) return;
    for (int32_t i = 0; i < a->pointCount; ++i)
      Point(path + ".points[" + std::to_string(i) + "]", a->points[i], b->points[i]);
  }
  // The six values share one path, so a line doesn't say which of them differs. Both arrays must
  // keep the same order, and the loop bound must match their length.
  void Point(const std::string& path, const CCurvePoint* a, const CCurvePoint* b) {
    const float pa[] = {a->posx, a->value, a->handleInX, a->handleInY, a->handleOutX, a->handleOutY};
    const float pb[] = {b->posx, b->value, b->handleInX, b->handleInY, b->handleOutX, b->handleOutY};
    for (int i = 0; i < 6; ++i) F(path.c_str(), pa[i], pb[i]);
  }

  // The place in the snapshot's instance list, not an instance id.
  int32_t pos_;
  // Borrowed, not copied: the name must outlive this object.
  const char* name_;
  // Addresses of values from both snapshots in one set. It lasts for one instance pair, so data
  // shared by two instances is compared again under each.
  std::unordered_set<const void*> visited_;
};

// The object name in the lines comes from the first run's instance, even when the object indices
// differ.
void DiffInstance(int32_t position, CInstance* a, CInstance* b) {
  Diff d(position, Object_GetName(a->objectIndex));
  d.U("m_Instflags", a->instanceFlags, b->instanceFlags);
  d.I("i_objectindex", a->objectIndex, b->objectIndex);
  d.I("i_spriteindex", a->spriteIndex, b->spriteIndex);
  d.F("i_sequencePos", a->sequenceHead, b->sequenceHead);
  d.F("i_lastSequencePos", a->previousSequenceHead, b->previousSequenceHead);
  d.F("i_sequenceDir", a->sequenceSpeedFactor, b->sequenceSpeedFactor);
  d.F("i_imageindex", a->image_index, b->image_index);
  d.F("i_imagespeed", a->image_speed, b->image_speed);
  d.F("i_imagescalex", a->image_xscale, b->image_xscale);
  d.F("i_imagescaley", a->image_yscale, b->image_yscale);
  d.F("i_imageangle", a->image_angle, b->image_angle);
  d.F("i_imagealpha", a->image_alpha, b->image_alpha);
  d.U("i_imageblend", uint32_t(a->image_blend), uint32_t(b->image_blend));
  d.I("i_maskindex", a->maskIndex, b->maskIndex);
  d.F("i_depth", a->depth, b->depth);
  const struct {
    const char* name;
    float CInstance::*field;
  } floats[] = {{"i_x", &CInstance::x},
                {"i_y", &CInstance::y},
                {"i_xstart", &CInstance::xstart},
                {"i_ystart", &CInstance::ystart},
                {"i_xprevious", &CInstance::xprevious},
                {"i_yprevious", &CInstance::yprevious},
                {"i_direction", &CInstance::direction},
                {"i_speed", &CInstance::speed},
                {"i_friction", &CInstance::friction},
                {"i_gravitydir", &CInstance::gravity_direction},
                {"i_gravity", &CInstance::gravity},
                {"i_hspeed", &CInstance::hspeed},
                {"i_vspeed", &CInstance::vspeed},
                {"i_bbox.left", &CInstance::bboxLeft},
                {"i_bbox.right", &CInstance::bboxRight},
                {"i_bbox.top", &CInstance::bboxTop},
                {"i_bbox.bottom", &CInstance::bboxBottom}};
  for (const auto& f : floats) d.F(f.name, a->*f.field, b->*f.field);
  // This bit is also part of the flags compared at the top, so a change in it prints two lines.
  d.I("persistent", (a->instanceFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0,
      (b->instanceFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
  // The label carries no alarm number; each differing alarm gives its own line, in index order.
  for (int i = 0; i < kInstanceAlarmCount; ++i) d.I("timer[]", a->alarm[i], b->alarm[i]);
  // The block is optional. Its fields are compared when both runs have one, a single line reports
  // it on one side only, and nothing prints when neither has it.
  if (a->pathBlock && b->pathBlock) {
    const CInstancePathBlock& p = *a->pathBlock;
    const CInstancePathBlock& q = *b->pathBlock;
    d.I("pPath->i_pathindex", p.pathIndex, q.pathIndex);
    d.F("pPath->i_pathposition", p.pathPosition, q.pathPosition);
    d.F("pPath->i_pathpositionprevious", p.pathPositionPrevious, q.pathPositionPrevious);
    d.F("pPath->i_pathspeed", p.pathSpeed, q.pathSpeed);
    d.F("pPath->i_pathscale", p.pathScale, q.pathScale);
    d.F("pPath->i_pathorientation", p.pathOrientation, q.pathOrientation);
    d.I("pPath->i_pathend", p.pathEndAction, q.pathEndAction);
    d.F("pPath->i_pathxstart", p.pathStartX, q.pathStartX);
    d.F("pPath->i_pathystart", p.pathStartY, q.pathStartY);
    d.I("pPath->i_timelineindex", p.timelineIndex, q.timelineIndex);
    d.F("pPath->i_timelineprevposition", p.timelinePrevPosition, q.timelinePrevPosition);
    d.F("pPath->i_timelineposition", p.timelinePosition, q.timelinePosition);
    d.F("pPath->i_timelinespeed", p.timelineSpeed, q.timelineSpeed);
  } else if (a->pathBlock || b->pathBlock) {
    d.Out("Diff in paths %d: orig path exists: %d rollback path exists: %d\n", position, a->pathBlock ? 1 : 0,
          b->pathBlock ? 1 : 0);
  }
  d.I("m_nMouseOver", a->hoverState, b->hoverState);
  d.F("i_lastImageNumber", a->lastFrameCount, b->lastFrameCount);
  const bool hasA = a->Members() != nullptr, hasB = b->Members() != nullptr;
  if (hasA && hasB) d.Members("varMap", a, b);
  else if (hasA || hasB)
    d.Out("Diff in varMaps [%d]: orig varMap exists: %u rollback varMap exists: %u\n", position,
          hasA ? 1u : 0u, hasB ? 1u : 0u);
}

}  // namespace

void Rollback_DiffStates(const uint8_t* first, int32_t firstSize, const uint8_t* second, int32_t secondSize) {
  TConsole& c = DebugConsole();
  c.Output("============= Diff =============\n");
  const int32_t shorter = firstSize < secondSize ? firstSize : secondSize;
  // Stays within the shorter buffer. When one state is the beginning of the other, the position
  // equals the shorter length: {1, 2, 3} against {1, 2, 3, 4} gives 3. A size of zero or less
  // gives 0.
  int32_t at = 0;
  while (at < shorter && first[at] == second[at]) ++at;
  c.Output("Diff at byte position %d\n", at);
  RollbackByteReader ra(first, size_t(firstSize > 0 ? firstSize : 0));
  RollbackByteReader rb(second, size_t(secondSize > 0 ? secondSize : 0));
  // The reads must follow the snapshot's layout: the 64-bit frame, a 32-bit value that is skipped
  // unreported, then the instances. Leaving out the skip would misplace everything read after it.
  const uint64_t fa = ra.U64(), fb = rb.U64();
  ra.I32();
  rb.I32();
  if (fa != fb)
    c.Output("Diff in current frame: base: %llu rollback: %llu\n", (unsigned long long)fa, (unsigned long long)fb);
  if (firstSize != secondSize) c.Output("Diff in state len: base: %d rollback: %d\n", firstSize, secondSize);
  std::vector<CInstance*> ia, ib;
  Rollback_ReadInstances(ra, &ia);
  Rollback_ReadInstances(rb, &ib);
  // Instances are matched by position alone, so one extra instance would shift the later pairs.
  // With unequal counts none are compared.
  if (ia.size() != ib.size()) {
    c.Output("Diff in number of instances: %d != %d\n", int32_t(ia.size()), int32_t(ib.size()));
  } else {
    for (size_t i = 0; i < ia.size(); ++i) DiffInstance(int32_t(i), ia[i], ib[i]);
  }
  c.Output("=========== End Diff ===========\n");
}
