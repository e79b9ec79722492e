// The struct views of animation curves ("AnimationCurve"), channels ("AnimationCurveChannel")
// and points ("CurvePoint"). Writes that change what a channel samples give it a new stamp, so
// the caches built from it are rebuilt.
#include <iterator>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence_views.h"
#include "runtime/sequences/view_support.h"

using namespace seqview;

namespace {

// One prototype slot per view, shared by all objects of that class: the install functions at the
// end of the file pass its address each time.
TdObjectBase* g_curvePrototype = nullptr;
TdObjectBase* g_channelPrototype = nullptr;
TdObjectBase* g_pointPrototype = nullptr;

// A read of channels or points with an index: that entry, or the curve views' own message.
RValue& ListProperty(RValue& r, int32_t index, TdObjectBase* const* items, int32_t n) {
  // INT_MIN means that the script gave no index, so it must get past the range test and reach
  // ArrayProperty. With 3 entries, 0 to 2 pass as well, while -1 and 3 are reported and the result
  // stays as it came in.
  if (index != INT_MIN && (index < 0 || index >= n)) {
    Error_Report("Trying to access entry %d in an array with %d elements", index, n);
    return r;
  }
  return ArrayProperty(r, index, items, n);
}

// The elements of a channels or points write, all of `kind`; false (nothing to do, or an error
// reported) otherwise.
template <class T>
bool ReadList(RValue** args, const char* property, int32_t kind, const char* what, std::vector<T*>* out) {
  // The array is checked and collected in full before the caller touches its object, so one wrong
  // entry leaves the old list in place. On failure `out` may hold the entries before the bad one,
  // and the callers drop it. An empty array succeeds and yields an empty list. The kind test is
  // what makes the static_cast to T valid.
  ArrayRecord* a = ListWrite(args, property);
  if (!a) return false;
  for (int32_t i = 0; i < a->length; ++i) {
    TdObjectBase* e = ElementOfKind(a, i, kind);
    if (!e) {
      Error_Report("Entry %d in array passed to %s property is not %s", i, property, what);
      return false;
    }
    out->push_back(static_cast<T*>(e));
  }
  return true;
}

// ---- curves ----

SEQ_GETTER(CurveNameGet) {
  if (Indexed(GetIndex(args))) return result;
  return Text(result, Self<CAnimCurve>(selfInstance)->name);
}
SEQ_SETTER(CurveNameSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* curve = Self<CAnimCurve>(selfInstance);
  if (!ReplaceText(curve->name, args)) return result;
  curve->IsModifiedSince(curve->modifiedStamp);
  curve->MarkModified();
  return result;
}
SEQ_GETTER(CurveChannelsGet) {
  auto* curve = Self<CAnimCurve>(selfInstance);
  // The cast reads the channel array as an array of base pointers without adjusting them. That
  // holds only while TdObjectBase sits at the very start of a channel object, so a second base
  // class placed before it would break this read; the points getter depends on the same layout.
  return ListProperty(result, GetIndex(args), reinterpret_cast<TdObjectBase* const*>(curve->channels),
                      curve->channelCount);
}
SEQ_SETTER(CurveChannelsSet) {
  auto* curve = Self<CAnimCurve>(selfInstance);
  std::vector<CAnimCurveChannel*> list;
  if (!ReadList(args, "channels", OBJECT_KIND_ANIMCURVE_CHANNEL, "an animation curve channel", &list)) return result;
  // SetChannels copies from a temporary vector and keeps the previous list when it fails, so
  // returning early leaves both the curve and its stamp alone.
  if (!curve->SetChannels(list.data(), int32_t(list.size()))) {
    Error_Report("Out of memory: unable to set the channels of an animation curve");
    return result;
  }
  curve->IsModifiedSince(curve->modifiedStamp);
  curve->MarkModified();
  return result;
}

const AccessorTableEntry kCurveView[] = {
    {"name", CurveNameGet, CurveNameSet},
    {"channels", CurveChannelsGet, CurveChannelsSet},
};

// ---- channels ----

SEQ_GETTER(ChannelNameGet) {
  if (Indexed(GetIndex(args))) return result;
  return Text(result, Self<CAnimCurveChannel>(selfInstance)->name);
}
SEQ_SETTER(ChannelNameSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* ch = Self<CAnimCurveChannel>(selfInstance);
  if (!ReplaceText(ch->name, args)) return result;
  // A name does not affect the samples, but the new stamp would hide a pending point change:
  // NeedsRefresh compares the points with the channel's stamp. If a point changed at 8 and the
  // channel stands at 5, stamping it 9 first would make the old samples look current. Rebuilding
  // comes first for that reason.
  if (ch->NeedsRefresh()) ch->RebuildSamples();
  ch->MarkModified();
  return result;
}
SEQ_GETTER(ChannelTypeGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CAnimCurveChannel>(selfInstance)->type);
}
SEQ_SETTER(ChannelTypeSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* ch = Self<CAnimCurveChannel>(selfInstance);
  ch->type = RValue_ToInt32(args[0]);
  // With no samples left, NeedsRefresh answers yes whatever the stamps say, so the next Evaluate
  // rebuilds with the new type. The new stamp tells those who cached something from this channel.
  ch->DropSamples();
  ch->MarkModified();
  return result;
}
SEQ_GETTER(ChannelIterationsGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CAnimCurveChannel>(selfInstance)->iterations);
}
SEQ_SETTER(ChannelIterationsSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* ch = Self<CAnimCurveChannel>(selfInstance);
  // The number is stored as the script gave it, with no range check at this point.
  ch->iterations = RValue_ToInt32(args[0]);
  ch->DropSamples();
  ch->MarkModified();
  return result;
}
SEQ_GETTER(ChannelPointsGet) {
  auto* ch = Self<CAnimCurveChannel>(selfInstance);
  return ListProperty(result, GetIndex(args), reinterpret_cast<TdObjectBase* const*>(ch->points), ch->pointCount);
}
SEQ_SETTER(ChannelPointsSet) {
  auto* ch = Self<CAnimCurveChannel>(selfInstance);
  std::vector<CCurvePoint*> list;
  if (!ReadList(args, "points", OBJECT_KIND_CURVE_POINT, "a point", &list)) return result;
  if (!ch->SetPoints(list.data(), int32_t(list.size()))) {
    Error_Report("Out of memory: unable to set the points of an animation curve channel");
    return result;
  }
  // The samples are dropped even if the new points carry old stamps. Comparing stamps alone would
  // miss a list made of points that have not changed since the channel was last stamped.
  ch->DropSamples();
  ch->MarkModified();
  return result;
}

const AccessorTableEntry kChannelView[] = {
    {"name", ChannelNameGet, ChannelNameSet},
    {"type", ChannelTypeGet, ChannelTypeSet},
    {"iterations", ChannelIterationsGet, ChannelIterationsSet},
    {"points", ChannelPointsGet, ChannelPointsSet},
};

// ---- points ----

template <float CCurvePoint::*Field>
SEQ_GETTER(PointGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CCurvePoint>(selfInstance)->*Field);
}
template <float CCurvePoint::*Field>
SEQ_SETTER(PointSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* p = Self<CCurvePoint>(selfInstance);
  // Only the point is stamped. Its channel is not told; it finds the newer stamp when NeedsRefresh
  // next looks at its points.
  p->*Field = float(args[0]->AsReal());
  p->MarkModified();
  return result;
}

// The template argument selects the float member, so one getter and one setter body serve both
// entries. The handles have no entry here, so moving a point through this view leaves its handle
// offsets as they were.
const AccessorTableEntry kPointView[] = {
    {"posx", PointGet<&CCurvePoint::posx>, PointSet<&CCurvePoint::posx>},
    {"value", PointGet<&CCurvePoint::value>, PointSet<&CCurvePoint::value>},
};

}  // namespace

void SequenceView_InstallCurve(CAnimCurve* curve) {
  curve->InitWithAccessorPrototype(&g_curvePrototype, "AnimationCurve", "AnimationCurvePrototype", kCurveView,
                                   int(std::size(kCurveView)));
}
void SequenceView_InstallChannel(CAnimCurveChannel* channel) {
  channel->InitWithAccessorPrototype(&g_channelPrototype, "AnimationCurveChannel", "AnimationCurveChannelPrototype",
                                     kChannelView, int(std::size(kChannelView)));
}
void SequenceView_InstallPoint(CCurvePoint* point) {
  point->InitWithAccessorPrototype(&g_pointPrototype, "CurvePoint", "CurvePointPrototype", kPointView,
                                   int(std::size(kPointView)));
}

// Clears the slots without freeing anything. A pointer to a prototype that no longer exists would
// otherwise be handed to the next install.
void AnimCurveViews_ForgetPrototypes() { g_curvePrototype = g_channelPrototype = g_pointPrototype = nullptr; }
