// The struct views of keyframe stores (their own "keyframes" property), keyframes
// ("SequenceKeyframe") and keys (the thirteen "Sequence...KeyframeData" views). No write here
// re-sorts, re-indexes or stamps anything.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/core/objects/object_classes.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"
#include "runtime/sequences/view_support.h"

using namespace seqview;

namespace {

// ---- the store's keyframes -------------------------------------------------------------------

SEQ_GETTER(StoreKeyframesGet) {
  // The cast reads the array of keyframe pointers in place as base-class pointers, with no
  // adjustment per element, so it relies on TdObjectBase sitting at the start of the keyframe
  // object.
  auto* store = Self<IKeyframeStore>(selfInstance);
  return ArrayProperty(result, GetIndex(args), reinterpret_cast<TdObjectBase* const*>(store->keyframes),
                       store->keyframeCount);
}

SEQ_SETTER(StoreKeyframesSet) {
  // Failures are reported inside SequenceView_WriteKeyframes, so the setter returns the same
  // result whether or not the store changed.
  SequenceView_WriteKeyframes(Self<IKeyframeStore>(selfInstance), args);
  return result;
}

// ---- keyframes -------------------------------------------------------------------------------

TdObjectBase* g_keyframePrototype = nullptr;

// The field is a template argument, so one body yields a separate plain function for each
// property, which is what an accessor table row needs. When Indexed returns true the function ends
// before the field is touched.
template <float KeyframeBase::*Field>
SEQ_GETTER(KeyframeFloatGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<KeyframeBase>(selfInstance)->*Field);
}
template <float KeyframeBase::*Field>
SEQ_SETTER(KeyframeFloatSet) {
  if (Indexed(SetIndex(args))) return result;
  Self<KeyframeBase>(selfInstance)->*Field = float(RValue_ToReal(args[0]));
  return result;
}
template <bool KeyframeBase::*Field>
SEQ_GETTER(KeyframeFlagGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<KeyframeBase>(selfInstance)->*Field ? 1 : 0);
}
template <bool KeyframeBase::*Field>
SEQ_SETTER(KeyframeFlagSet) {
  if (Indexed(SetIndex(args))) return result;
  Self<KeyframeBase>(selfInstance)->*Field = RValue_ToBool(args[0]);
  return result;
}

SEQ_GETTER(KeyframeChannelsGet) {
  auto* kf = Self<KeyframeBase>(selfInstance);
  std::vector<CTrackKeyBase*> keys;
  // The map holds the keys by channel, so they are gathered into a flat temporary list that can be
  // handed on as an array.
  kf->channels->ForEach([&](KeyChannelMap::Entry& e) { keys.push_back(e.value); });
  const int32_t index = GetIndex(args);
  // INT_MIN is the value GetIndex gives when the script asked for the whole array. That read is
  // ordered by channel number, while an indexed read picks from the map's own walk order. The
  // stable sort leaves keys with equal channels in walk order.
  if (index == INT_MIN)
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CTrackKeyBase* a, const CTrackKeyBase* b) { return a->channel < b->channel; });
  return ArrayProperty(result, index, reinterpret_cast<TdObjectBase* const*>(keys.data()), int32_t(keys.size()));
}

SEQ_SETTER(KeyframeChannelsSet) {
  ArrayRecord* a = ListWrite(args, "channels");
  if (!a) return result;
  std::vector<CTrackKeyBase*> keys;
  // The whole array is checked before a map is built, so one wrong entry leaves the keyframe's
  // channels as they were.
  for (int32_t i = 0; i < a->length; ++i) {
    TdObjectBase* e = ElementOfKind(a, i, OBJECT_KIND_TRACK_KEY);
    if (!e) {
      Error_Report("Entry %d in array passed to channels property is not an keyframe channel", i);
      return result;
    }
    keys.push_back(static_cast<CTrackKeyBase*>(e));
  }
  // The keyframe keeps its channels unless the new map holds every key.
  auto* map = new KeyChannelMap(1);
  // Keys are filed under their own channel number, not their position in the array: an array whose
  // keys have channels 2 and 0 fills channels 2 and 0. A failed insert sets map to null, which
  // ends the loop and leads to the error below.
  for (size_t i = 0; map && i < keys.size(); ++i)
    if (!map->Insert(keys[i]->channel, keys[i])) {
      delete map;
      map = nullptr;
    }
  if (!map) {
    Error_Report("no memory for the channels");
    return result;
  }
  Self<KeyframeBase>(selfInstance)->SetChannels(map);
  return result;
}

// SequenceView_InstallKeyframe passes this table on with its size taken by std::size, so a new
// property needs just a new row here.
const AccessorTableEntry kKeyframeView[] = {
    {"frame", KeyframeFloatGet<&KeyframeBase::frame>, KeyframeFloatSet<&KeyframeBase::frame>},
    {"length", KeyframeFloatGet<&KeyframeBase::length>, KeyframeFloatSet<&KeyframeBase::length>},
    {"stretch", KeyframeFlagGet<&KeyframeBase::stretch>, KeyframeFlagSet<&KeyframeBase::stretch>},
    {"disabled", KeyframeFlagGet<&KeyframeBase::disabled>, KeyframeFlagSet<&KeyframeBase::disabled>},
    {"channels", KeyframeChannelsGet, KeyframeChannelsSet},
};

// ---- keys ------------------------------------------------------------------------------------

template <class K, int32_t K::*Field>
SEQ_GETTER(KeyIntGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<K>(selfInstance)->*Field);
}
template <class K, int32_t K::*Field>
SEQ_SETTER(KeyIntSet) {
  if (Indexed(SetIndex(args))) return result;
  // The number is stored as given, with no check that a sound, sprite or other resource with that
  // index exists.
  Self<K>(selfInstance)->*Field = RValue_ToInt32(args[0]);
  return result;
}
template <class K, bool K::*Field>
SEQ_GETTER(KeyFlagGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<K>(selfInstance)->*Field ? 1 : 0);
}
template <class K, bool K::*Field>
SEQ_SETTER(KeyFlagSet) {
  if (Indexed(SetIndex(args))) return result;
  Self<K>(selfInstance)->*Field = RValue_ToBool(args[0]);
  return result;
}
template <class K, char* K::*Field>
SEQ_GETTER(KeyTextGet) {
  if (Indexed(GetIndex(args))) return result;
  return Text(result, Self<K>(selfInstance)->*Field);
}
template <class K, char* K::*Field>
SEQ_SETTER(KeyTextSet) {
  if (Indexed(SetIndex(args))) return result;
  K* key = Self<K>(selfInstance);
  // The field and the raw arguments both go to ReplaceText, which does the conversion and the
  // replacement of the old text.
  ReplaceText(key->*Field, args);
  return result;
}

SEQ_GETTER(ColourGet) {
  // The packed colour is 0xAABBGGRR, but scripts see the order alpha, red, green, blue, each as
  // 0..1. So 0xFF0000FF reads as [1, 1, 0, 0], an opaque red. ColourSet packs in the same order,
  // and the two must stay in step.
  const uint32_t c = Self<CColorTrackKey>(selfInstance)->colour;
  const double parts[4] = {double((c >> 24) & 0xFF) / 255.0, double(c & 0xFF) / 255.0, double((c >> 8) & 0xFF) / 255.0,
                           double((c >> 16) & 0xFF) / 255.0};
  const int32_t index = GetIndex(args);
  if (index == INT_MIN) {
    BuildArray(result, 4, [&parts](int32_t i, RValue* v) { v->ConstructFromDouble(parts[i]); });
    return result;
  }
  // Unlike the single-value getters, this one accepts an index, so it has to check the range
  // itself before reading parts.
  if (index < 0 || index > 3) {
    Error_Report("trying to access index %d from an array with 4 elements", index);
    return result;
  }
  return Real(result, parts[index]);
}

SEQ_SETTER(ColourSet) {
  // A colour is written whole, either as an array of four parts or as one packed number; a write
  // to a single part ends here.
  if (Indexed(SetIndex(args))) return result;
  auto* key = Self<CColorTrackKey>(selfInstance);
  const RValue& v = *args[0];
  uint32_t packed;
  if (v.Kind() == VALUE_ARRAY) {
    ArrayRecord* a = v.pArray;
    // The length must be exactly four, and a rejected array leaves both the colour and the curve
    // of the key untouched.
    if (!a || a->length != 4 || !a->items) {
      Error_Report("Invalid array passed to color property");
      return result;
    }
    uint32_t bytes[4];
    // The scaled part is truncated, not rounded: 0.5 becomes 127.5 and is stored as 127.
    for (int i = 0; i < 4; ++i) bytes[i] = uint32_t(uint8_t(int32_t(RValue_ToReal(&a->items[i]) * 255.0)));
    // Array order goes back to 0xAABBGGRR: [1, 0.5, 0, 0] gives the bytes 255, 127, 0, 0 and packs
    // to 0xFF00007F.
    packed = bytes[0] << 24 | bytes[3] << 16 | bytes[2] << 8 | bytes[1];
  } else {
    // The number goes through 64 bits because an opaque colour such as 0xFF0000FF (4278190335)
    // does not fit a signed 32-bit integer. The low 32 bits are kept.
    packed = uint32_t(RValue_ToInt64(&v));
  }
  key->colour = packed;
  // A key with a curve is evaluated from the curve and its plain colour is ignored (see BuildRow),
  // so the curve has to go for the new colour to take effect.
  key->DropCurve();
  return result;
}

SEQ_GETTER(CurveGet) {
  if (Indexed(GetIndex(args))) return result;
  return Object(result, Self<CCurveTrackKey>(selfInstance)->Curve());
}

SEQ_SETTER(CurveSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* key = Self<CCurveTrackKey>(selfInstance);
  // The argument may be a curve object or a number. Both forms end with curveEmbedded, curve and
  // curveIndex agreeing with each other, because readers use curveEmbedded to choose between the
  // pointer and the table lookup.
  CAnimCurve* curve = SequenceObject_From<CAnimCurve>(*args[0], OBJECT_KIND_ANIMCURVE);
  if (curve) {
    // An index of -1 marks a curve that is not in the manager's table, so the key must hold the
    // pointer itself. A curve with index 7 is instead stored as curveEmbedded 0, a null pointer
    // and curveIndex 7, and is looked up when needed.
    key->curveEmbedded = curve->index == -1 ? 1 : 0;
    key->curve = curve->index == -1 ? curve : nullptr;
  } else {
    // A number names a curve of the table.
    curve = args[0]->Kind() == VALUE_OBJECT ? nullptr : CAnimCurveManager::GetCurve(RValue_ToInt32(args[0]));
    // The key has not been changed yet on this path, so a bad number keeps the old curve.
    if (!curve) {
      Error_Report("Invalid curve passed to curve property of keyframe channel");
      return result;
    }
    key->curveEmbedded = 0;
    key->curve = nullptr;
  }
  key->curveIndex = curve->index;
  // The barrier tells the garbage collector that the key now refers to this curve, which matters
  // if the key was already visited in a collection that is under way.
  GC_WriteBarrier(key, curve);
  return result;
}

SEQ_GETTER(RealValueGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Self<CRealTrackKey>(selfInstance)->value);
}
SEQ_SETTER(RealValueSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* key = Self<CRealTrackKey>(selfInstance);
  key->value = float(RValue_ToReal(args[0]));
  // As with a colour, a remaining curve would take precedence over the plain value in BuildRow.
  key->DropCurve();
  return result;
}

SEQ_GETTER(EventsGet) {
  auto* key = Self<CMessageEventKey>(selfInstance);
  const int32_t index = GetIndex(args);
  if (index != INT_MIN) {
    // The message needs the event count as well as the index, so the range is checked here before
    // the entry is read.
    if (index < 0 || index >= key->eventCount) {
      Error_Report("Trying to access entry %d in an array with %d elements", index, key->eventCount);
      return result;
    }
    return Text(result, key->events[index]);
  }
  // A null entry is turned into an empty string, so the script gets a string in every slot and the
  // array keeps its length.
  BuildArray(result, key->eventCount,
             [key](int32_t i, RValue* v) { RValue::InitString(*v, key->events[i] ? key->events[i] : ""); });
  return result;
}

SEQ_SETTER(EventsSet) {
  ArrayRecord* a = ListWrite(args, "events");
  if (!a) return result;
  // The list holds pointers and not copies of the texts, so it is meant to last no longer than
  // this call.
  std::vector<const char*> names;
  for (int32_t i = 0; i < a->length; ++i) {
    const RValue& e = a->items[i];
    // Numbers are not converted to text here. The first entry that is not a string ends the write
    // before SetEvents is reached, so the old events stay.
    if (e.Kind() != VALUE_STRING || !e.pString) {
      Error_Report("Entry %d in array passed to events property is not a string", i);
      return result;
    }
    names.push_back(RValue::GetString(e));
  }
  if (!Self<CMessageEventKey>(selfInstance)->SetEvents(names.data(), int32_t(names.size())))
    Error_Report("no memory for the events");
  return result;
}

SEQ_GETTER(SequenceGet) {
  if (Indexed(GetIndex(args))) return result;
  // The key stores a sequence index and not a pointer, so the object is looked up again on each
  // read.
  return Object(result, CSequenceManager::GetSequence(Self<CSequenceTrackKey>(selfInstance)->sequence));
}
SEQ_SETTER(SequenceSet) {
  if (Indexed(SetIndex(args))) return result;
  const RValue& v = *args[0];
  const CSequence* s = SequenceObject_From<CSequence>(v, OBJECT_KIND_SEQUENCE);
  // What is left after the object attempt is taken as a sequence index, but objects, strings and
  // arrays are kept out of that conversion, so they end in the error below.
  if (!s && v.Kind() != VALUE_OBJECT && v.Kind() != VALUE_STRING && v.Kind() != VALUE_ARRAY)
    s = CSequenceManager::GetSequence(RValue_ToInt32(&v));
  if (!s) {
    Error_Report("Invalid sequence passed to sequence property of keyframe channel");
    return result;
  }
  Self<CSequenceTrackKey>(selfInstance)->sequence = s->index;
  return result;
}

SEQ_GETTER(AlignmentHGet) {
  if (Indexed(GetIndex(args))) return result;
  // One integer holds both alignments: horizontal in the low byte, vertical from bit 8 up. An
  // alignment of 0x0201 reads as horizontal 1 and vertical 2.
  return Int32(result, Self<CTextTrackKey>(selfInstance)->alignment & 0xFF);
}
SEQ_SETTER(AlignmentHSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* key = Self<CTextTrackKey>(selfInstance);
  // The low byte is replaced and the bits above it are kept, so a horizontal write does not
  // disturb the vertical value.
  key->alignment = (key->alignment & ~0xFF) | (RValue_ToInt32(args[0]) & 0xFF);
  return result;
}
SEQ_GETTER(AlignmentVGet) {
  if (Indexed(GetIndex(args))) return result;
  return Int32(result, Self<CTextTrackKey>(selfInstance)->alignment >> 8);
}
SEQ_SETTER(AlignmentVSet) {
  if (Indexed(SetIndex(args))) return result;
  auto* key = Self<CTextTrackKey>(selfInstance);
  // The low byte is kept and one byte is written above it: with 0x0201 stored, writing vertical 1
  // gives 0x0101. Bits above 15 do not survive this write.
  key->alignment = (key->alignment & 0xFF) | ((RValue_ToInt32(args[0]) & 0xFF) << 8);
  return result;
}

// The channel lives in the base class of the keys, so the same pair of accessors serves every key
// table.
#define SEQ_CHANNEL {"channel", KeyIntGet<CTrackKeyBase, &CTrackKeyBase::channel>, KeyIntSet<CTrackKeyBase, &CTrackKeyBase::channel>}
// The script name is the spelling of the C++ field, so renaming such a field also renames the
// property that scripts use.
#define SEQ_INT(K, field) {#field, KeyIntGet<K, &K::field>, KeyIntSet<K, &K::field>}

const AccessorTableEntry kBaseKey[] = {SEQ_CHANNEL};
const AccessorTableEntry kAudioKey[] = {SEQ_CHANNEL, SEQ_INT(CAudioTrackKey, soundIndex),
                                        SEQ_INT(CAudioTrackKey, emitterIndex), SEQ_INT(CAudioTrackKey, playbackMode)};
const AccessorTableEntry kBoolKey[] = {
    SEQ_CHANNEL,
    {"value", KeyFlagGet<CBoolTrackKey, &CBoolTrackKey::value>, KeyFlagSet<CBoolTrackKey, &CBoolTrackKey::value>}};
// Both spellings of the colour property share one getter and setter. CurveGet and CurveSet treat
// the object as a CCurveTrackKey, so "curve" may be listed just for key types derived from it,
// here colour and real.
const AccessorTableEntry kColourKey[] = {
    SEQ_CHANNEL, {"color", ColourGet, ColourSet}, {"colour", ColourGet, ColourSet}, {"curve", CurveGet, CurveSet}};
const AccessorTableEntry kGraphicKey[] = {SEQ_CHANNEL, SEQ_INT(CGraphicTrackKey, spriteIndex)};
const AccessorTableEntry kInstanceKey[] = {SEQ_CHANNEL, SEQ_INT(CInstanceTrackKey, objectIndex)};
const AccessorTableEntry kMessageKey[] = {SEQ_CHANNEL, {"events", EventsGet, EventsSet}};
const AccessorTableEntry kParticleKey[] = {SEQ_CHANNEL, SEQ_INT(CParticleTrackKey, particleSystemIndex)};
const AccessorTableEntry kRealKey[] = {SEQ_CHANNEL, {"value", RealValueGet, RealValueSet}, {"curve", CurveGet, CurveSet}};
const AccessorTableEntry kSequenceKey[] = {SEQ_CHANNEL, {"sequence", SequenceGet, SequenceSet}};
const AccessorTableEntry kSpriteFramesKey[] = {SEQ_CHANNEL, SEQ_INT(CSpriteFramesTrackKey, imageIndex)};
const AccessorTableEntry kStringKey[] = {
    SEQ_CHANNEL,
    {"value", KeyTextGet<CStringTrackKey, &CStringTrackKey::value>, KeyTextSet<CStringTrackKey, &CStringTrackKey::value>}};
const AccessorTableEntry kTextKey[] = {
    SEQ_CHANNEL,
    {"text", KeyTextGet<CTextTrackKey, &CTextTrackKey::text>, KeyTextSet<CTextTrackKey, &CTextTrackKey::text>},
    {"wrap", KeyFlagGet<CTextTrackKey, &CTextTrackKey::wrap>, KeyFlagSet<CTextTrackKey, &CTextTrackKey::wrap>},
    {"alignmentV", AlignmentVGet, AlignmentVSet},
    {"alignmentH", AlignmentHGet, AlignmentHSet},
    SEQ_INT(CTextTrackKey, fontIndex)};

#undef SEQ_CHANNEL
#undef SEQ_INT

// Ties a key type to the class name, prototype name and properties its keys show to scripts. The
// prototype slot is the part that changes at run time; its address is passed on so that keys of
// one type can share a prototype.
struct KeyView {
  int32_t keyType;
  const char* className;
  const char* prototypeName;
  const AccessorTableEntry* table;
  int count;
  TdObjectBase* prototype;
};
// The prototype name is made by joining string literals, so name must be a literal:
// "SequenceRealKeyframeData" gives "SequenceRealKeyframeDataPrototype". The table must be a real
// array and not a pointer, or std::size does not compile.
#define SEQ_VIEW(type, name, table) {type, name, name "Prototype", table, int(std::size(table)), nullptr}
KeyView g_keyViews[] = {
    SEQ_VIEW(KEY_MOMENT_EVENT, "SequenceKeyframeData", kBaseKey),
    SEQ_VIEW(KEY_AUDIO, "SequenceAudioKeyframeData", kAudioKey),
    SEQ_VIEW(KEY_BOOL, "SequenceBoolKeyframeData", kBoolKey),
    SEQ_VIEW(KEY_COLOUR, "SequenceColourKeyframeData", kColourKey),
    SEQ_VIEW(KEY_GRAPHIC, "SequenceGraphicKeyframeData", kGraphicKey),
    SEQ_VIEW(KEY_INSTANCE, "SequenceInstanceKeyframeData", kInstanceKey),
    SEQ_VIEW(KEY_MESSAGE_EVENT, "SequenceMessageEventKeyframeData", kMessageKey),
    SEQ_VIEW(KEY_PARTICLE, "SequenceParticleKeyframeData", kParticleKey),
    SEQ_VIEW(KEY_REAL, "SequenceRealKeyframeData", kRealKey),
    SEQ_VIEW(KEY_SEQUENCE, "SequenceSequenceKeyframeData", kSequenceKey),
    SEQ_VIEW(KEY_SPRITE_FRAMES, "SequenceSpriteFramesKeyframeData", kSpriteFramesKey),
    SEQ_VIEW(KEY_STRING, "SequenceStringKeyframeData", kStringKey),
    SEQ_VIEW(KEY_TEXT, "SequenceTextKeyframeData", kTextKey),
};
#undef SEQ_VIEW

}  // namespace

void SequenceView_WriteKeyframes(IKeyframeStore* store, RValue** args) {
  ArrayRecord* a = ListWrite(args, "keyframes", false);
  if (!a) return;
  std::vector<KeyframeBase*> list;
  // The keyframes are collected and checked first, so a wrong element leaves the store with its
  // old list. Their order is passed on as the script gave it, and BuildRow later walks the store
  // in that order.
  for (int32_t i = 0; i < a->length; ++i) {
    TdObjectBase* e = ElementOfKind(a, i, OBJECT_KIND_KEYFRAME);
    if (!e) {
      Error_Report("Invalid value found in keyframe array passed to keyframes property");
      return;
    }
    list.push_back(static_cast<KeyframeBase*>(e));
  }
  if (!store->SetKeyframes(list.data(), int32_t(list.size())))
    Error_Report("Out of memory: unable to set the keyframes of a keyframe store");
}

void SequenceView_InstallStore(IKeyframeStore* store) {
  RValue self;
  self.ConstructFromObject(store);
  // The store becomes a plain struct before its member is added. Unlike keyframes and keys, it
  // gets a property object of its own instead of a shared accessor prototype.
  Struct_InitPlain(&self);
  store->className = "SequenceKeyframeStore";
  // Without memory for the property the store has no "keyframes" member (it is not made whole).
  TdObjectBase* made = Property_Create(store, StoreKeyframesGet, StoreKeyframesSet);
  if (!made) return;
  RValue property;
  property.ConstructFromObject(made);
  property.flags = 0;
  store->SetMemberValue("keyframes", property, 0);
}

void SequenceView_InstallKeyframe(KeyframeBase* keyframe) {
  // The address of the shared slot is passed, so every keyframe is set up against the same
  // prototype.
  keyframe->InitWithAccessorPrototype(&g_keyframePrototype, "SequenceKeyframe", "SequenceKeyframePrototype",
                                      kKeyframeView, int(std::size(kKeyframeView)));
}

void SequenceView_InstallKey(CTrackKeyBase* key) {
  // The search goes by keyType, so that field must be set before this call. A key whose type has
  // no row here is left without a view, and no error is raised.
  for (KeyView& v : g_keyViews)
    if (v.keyType == key->keyType) {
      key->InitWithAccessorPrototype(&v.prototype, v.className, v.prototypeName, v.table, v.count);
      return;
    }
}

void KeyframeViews_ForgetPrototypes() {
  // The slots are cleared and nothing is freed. The next install of a keyframe or key then starts
  // from a null slot instead of a pointer to a prototype from before.
  g_keyframePrototype = nullptr;
  for (KeyView& v : g_keyViews) v.prototype = nullptr;
}
