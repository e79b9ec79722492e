// The struct view of evaluation nodes ("SequenceEvalNode"). Scripts read every value and write
// most; a write lasts until the node is next evaluated. Position, rotation, scale and origin
// writes rebuild the node's matrix; a matrix write stands until then. Colours read and write as
// [alpha, red, green, blue]; text values belong to text nodes only (other nodes read defaults
// and ignore writes).
#include <iterator>
#include <vector>

#include "runtime/sequences/playback/eval_node.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_views.h"
#include "runtime/sequences/view_support.h"

using namespace seqview;

namespace {

// Exposes evaluation nodes to scripts through a table of accessors, most of them templates
// instantiated per field, so one body serves many properties. A write goes into the node's own
// field and, for most properties, sets a bit in paramFlags, which is how the track steps tell a
// given parameter from an untouched one. Writes to the origins, image index and image speed also
// set override flags that SequenceEval_GraphicTrack and SequenceEval_SequenceTrack consult. Text
// accessors check the track type before they reach the effect settings, and colour accessors
// translate between the script's component order and the stored one.
TdObjectBase* g_nodePrototype = nullptr;

TrackEvalNode* Node(CInstance* self) { return Self<TrackEvalNode>(self); }
// A node without a track counts as type 0, which lets the kind checks below run without a null
// test of their own.
int32_t TypeOf(const TrackEvalNode* n) { return n->track ? n->track->type : 0; }
bool IsText(const TrackEvalNode* n) { return TypeOf(n) == TRACK_TEXT; }
float ToFloat(RValue** args) { return float(RValue_ToReal(args[0])); }

// ---- plain values ----

// A float field; `rebuild` rebuilds the matrix after a write, `mark` is the parameter bit set,
// `override` the override flag set.
template <float TrackEvalNode::*Field, int32_t Mark, bool Rebuild, int32_t Override>
SEQ_SETTER(FloatSet) {
  // A write with an index to a plain number is turned away before the node changes.
  if (Indexed(SetIndex(args))) return result;
  TrackEvalNode* n = Node(selfInstance);
  n->*Field = ToFloat(args);
  // Bits 1 and 2 keep a sprite's or nested sequence's origin from being added to the written one;
  // bits 4 and 8 say that image speed or image index was written, which SequenceEval_GraphicTrack
  // checks before it queues sprite messages. Properties passing 0 leave the flags alone.
  n->overrideFlags |= uint8_t(Override);
  // Must follow the store above, as the matrix is rebuilt from the node's fields.
  if (Rebuild) n->RebuildMatrix();
  // SequenceEval_InstanceTrack and SequenceEval_TextTrack act only on parameters whose bit is set,
  // so a value without its bit could go unused there.
  n->paramFlags |= ParamBit(Mark);
  return result;
}
template <float TrackEvalNode::*Field>
SEQ_GETTER(FloatGet) {
  if (Indexed(GetIndex(args))) return result;
  return Real(result, Node(selfInstance)->*Field);
}

// Values of one track kind: other kinds read `Fallback`.
template <int32_t Type, int32_t TrackEvalNode::*Field, int32_t Fallback>
SEQ_GETTER(KindIntGet) {
  if (Indexed(GetIndex(args))) return result;
  const TrackEvalNode* n = Node(selfInstance);
  // The kind is checked first because the field means something only on a node of that kind:
  // asking a sound node for spriteIndex gives -1, and asking it for instanceID gives -4.
  return Real(result, TypeOf(n) == Type ? n->*Field : Fallback);
}
SEQ_GETTER(NodeSequenceGet) {
  if (Indexed(GetIndex(args))) return result;
  const TrackEvalNode* n = Node(selfInstance);
  // The sequence struct itself is returned, not its index; -1 covers both a node of another kind
  // and a sequence track with nothing under the head.
  return TypeOf(n) == TRACK_SEQUENCE && n->sequence ? Object(result, n->sequence) : Real(result, -1);
}
SEQ_GETTER(TrackGet) {
  if (Indexed(GetIndex(args))) return result;
  return Object(result, Node(selfInstance)->track);
}
SEQ_GETTER(ParentGet) {
  if (Indexed(GetIndex(args))) return result;
  return Object(result, Node(selfInstance)->parent);
}
SEQ_GETTER(ChildrenGet) {
  std::vector<TdObjectBase*> children;
  // Collects direct children only; deeper nodes are reached through each child's own activeTracks.
  for (TrackEvalNode* c = Node(selfInstance)->firstChild; c; c = c->next) children.push_back(c);
  return ArrayProperty(result, GetIndex(args), children.data(), int32_t(children.size()));
}

// ---- text values ----

// A float of a text node (the node's own text fields or its effect settings).
template <int32_t Which>
float* TextFloat(TrackEvalNode* n) {
  // The effect settings are dereferenced whichever value is asked for, even the node's own fields,
  // so callers check IsText before calling.
  TextEffectSettings& fx = *n->textEffects;
  switch (Which) {
    case 0: return &n->frameSizeX;
    case 1: return &n->frameSizeY;
    case 2: return &n->characterSpacing;
    case 3: return &n->lineSpacing;
    case 4: return &n->paragraphSpacing;
    case 5: return &fx.thickness;
    case 6: return &fx.glowStart;
    case 7: return &fx.glowEnd;
    case 8: return &fx.outlineDist;
    case 9: return &fx.shadowSoftness;
    case 10: return &fx.shadowOffsetX;
    default: return &fx.shadowOffsetY;
  }
}
template <int32_t Which, int32_t Fallback, int32_t Mark>
SEQ_GETTER(TextFloatGet) {
  if (Indexed(GetIndex(args))) return result;
  TrackEvalNode* n = Node(selfInstance);
  // Fallback is what a node of another kind reads: -1 for frame sizes and spacings, 0 for the
  // effect values.
  return Real(result, IsText(n) ? *TextFloat<Which>(n) : Fallback);
}
template <int32_t Which, int32_t Fallback, int32_t Mark>
SEQ_SETTER(TextFloatSet) {
  if (Indexed(SetIndex(args))) return result;
  TrackEvalNode* n = Node(selfInstance);
  if (!IsText(n)) return result;
  *TextFloat<Which>(n) = ToFloat(args);
  // Several properties can share one bit. Both frame sizes set PARAM_FRAME_SIZE and both shadow
  // offsets set PARAM_TEXT_SHADOW_OFFSET, so writing one axis marks the pair as given.
  n->paramFlags |= ParamBit(Mark);
  return result;
}

template <bool TextEffectSettings::*Flag>
SEQ_GETTER(FlagGet) {
  if (Indexed(GetIndex(args))) return result;
  const TrackEvalNode* n = Node(selfInstance);
  // The type test comes first and short-circuits, so the effect settings are read only for text
  // nodes.
  return Real(result, IsText(n) && n->textEffects->*Flag ? 1 : 0);
}
template <bool TextEffectSettings::*Flag>
SEQ_SETTER(FlagSet) {
  if (Indexed(SetIndex(args))) return result;
  TrackEvalNode* n = Node(selfInstance);
  // Sets the switch without a parameter bit. SequenceEval_TextTrack works effectsEnabled out again
  // from the parameter bits whenever a key lies under the head.
  if (IsText(n)) n->textEffects->*Flag = RValue_ToBool(args[0]);
  return result;
}

// ---- colours ----

// Node colours (red, green, blue, alpha stored) seen as [alpha, red, green, blue].
inline float& Component(float* c, int32_t i) { return i == 0 ? c[3] : c[i - 1]; }

template <float (TrackEvalNode::*Field)[4]>
SEQ_GETTER(ColourGet) {
  float* c = Node(selfInstance)->*Field;
  const int32_t i = GetIndex(args);
  // INT_MIN stands for an access without an index and yields the whole array; any other value
  // picks one component. Index 0 reads stored slot 3, the alpha, and index 1 reads slot 0, the
  // red.
  if (i == INT_MIN) {
    BuildArray(result, 4, [&](int32_t k, RValue* v) { v->ConstructFromDouble(Component(c, k)); });
    return result;
  }
  if (i < 0 || i > 3) {
    Error_Report("trying to access index %d from an array with 4 elements", i);
    return result;
  }
  return Real(result, Component(c, i));
}

// The four components of a whole write: an array of exactly four, or a number read as 0xAARRGGBB
// (each byte / 255). False (reported) for a wrong array.
bool WholeColour(RValue** args, const char* error, double out[4], bool* fromArray) {
  const RValue& v = *args[0];
  *fromArray = v.Kind() == VALUE_ARRAY;
  if (*fromArray) {
    // A null array and a wrong length are both refused before an item is read, so out is left
    // unfilled and the caller must not use it.
    if (!v.pArray || v.pArray->length != 4) {
      Error_Report("%s", error);
      return false;
    }
    // Array items are taken as they stand, neither divided by 255 nor limited to 0..1.
    for (int i = 0; i < 4; ++i) out[i] = RValue_ToReal(&v.pArray->items[i]);
    return true;
  }
  // Unsigned, so the shift for alpha brings in zeros and not copies of the sign bit. For
  // 0x40FF0000 the result is alpha 64/255 (about 0.25), red 1, green 0 and blue 0.
  const uint32_t c = uint32_t(RValue_ToInt32(args[0]));
  out[0] = double(c >> 24) / 255.0;
  out[1] = double((c >> 16) & 0xFF) / 255.0;
  out[2] = double((c >> 8) & 0xFF) / 255.0;
  out[3] = double(c & 0xFF) / 255.0;
  return true;
}

template <float (TrackEvalNode::*Field)[4], int32_t Mark>
SEQ_SETTER(ColourSet) {
  TrackEvalNode* n = Node(selfInstance);
  float* c = n->*Field;
  const int32_t i = SetIndex(args);
  if (i != INT_MIN) {
    // A single component is stored as given; an index outside 0..3 is reported and changes
    // nothing.
    if (i < 0 || i > 3) Error_Report("Trying to access index %d from an array with 4 elements", i);
    else Component(c, i) = ToFloat(args);
    return result;
  }
  double v[4];
  bool fromArray;
  // The setter is shared by multiply and add, so the parameter id chooses which property the error
  // names.
  if (!WholeColour(args, Mark == PARAM_BLEND_MULTIPLY ? "Invalid array passed to colorMultiply property"
                                                      : "Invalid array passed to colorAdd property",
                   v, &fromArray))
    return result;
  // Reached only once all four values have been read, so a rejected array never leaves a
  // half-written colour.
  for (int k = 0; k < 4; ++k) Component(c, k) = float(v[k]);
  n->paramFlags |= ParamBit(Mark);
  return result;
}

// Text colours: an engine colour 0x00BBGGRR with a separate alpha.
template <int32_t Which>
void TextColourFields(TrackEvalNode* n, uint32_t** colour, float** alpha) {
  // Binds the settings once and hands out pointers into them; like TextFloat it must be called
  // only for text nodes.
  TextEffectSettings& fx = *n->textEffects;
  switch (Which) {
    case 0: *colour = &fx.coreColour, *alpha = &fx.coreAlpha; break;
    case 1: *colour = &fx.glowColour, *alpha = &fx.glowAlpha; break;
    case 2: *colour = &fx.outlineColour, *alpha = &fx.outlineAlpha; break;
    default: *colour = &fx.shadowColour, *alpha = &fx.shadowAlpha; break;
  }
}
template <int32_t Which>
SEQ_GETTER(TextColourGet) {
  TrackEvalNode* n = Node(selfInstance);
  const int32_t i = GetIndex(args);
  // Starts as all zeros, which is what a node of another kind reads as its colour.
  double v[4] = {0, 0, 0, 0};
  if (IsText(n)) {
    uint32_t* c;
    float* a;
    TextColourFields<Which>(n, &c, &a);
    v[0] = *a;
    // Red sits in the lowest byte. A colour of 0x000080FF gives red 255/255 = 1, green 128/255
    // (about 0.5) and blue 0, placed after the alpha.
    for (int k = 0; k < 3; ++k) v[k + 1] = double((*c >> (8 * k)) & 0xFF) / 255.0;
    if (i != INT_MIN && (i < 0 || i > 3)) {
      Error_Report("trying to access index %d from an array with 4 elements", i);
      return result;
    }
  }
  if (i == INT_MIN) {
    BuildArray(result, 4, [&](int32_t k, RValue* out) { out->ConstructFromDouble(v[k]); });
    return result;
  }
  // The range test matters for nodes that are not text: they skip the error above, so a bad index
  // gets here and reads 0.
  return Real(result, i >= 0 && i <= 3 ? v[i] : 0);
}
template <int32_t Which, int32_t Mark>
SEQ_SETTER(TextColourSet) {
  TrackEvalNode* n = Node(selfInstance);
  // Checked before the fields are looked up, because TextColourFields dereferences the effect
  // settings.
  if (!IsText(n)) return result;
  uint32_t* c;
  float* a;
  TextColourFields<Which>(n, &c, &a);
  const int32_t i = SetIndex(args);
  // Turns 0..1 into a byte, cutting off the fraction: 0.5 * 255 = 127.5 is stored as 127.
  const auto byte = [](double x) { return uint32_t(int32_t(x * 255.0)) & 0xFF; };
  if (i != INT_MIN) {
    if (i < 0 || i > 3) {
      Error_Report("Trying to access index %d from an array with 4 elements", i);
      return result;
    }
    // Alpha has a float of its own; the colours replace only their byte. Index 2 is green: its
    // shift is 8, so bits 8 to 15 are cleared and refilled while red and blue keep their bits.
    if (i == 0) *a = ToFloat(args);
    else *c = (*c & ~(0xFFu << (8 * (i - 1)))) | (byte(RValue_ToReal(args[0])) << (8 * (i - 1)));
    n->paramFlags |= ParamBit(Mark);
    return result;
  }
  double v[4];
  bool fromArray;
  if (!WholeColour(args, "Invalid array passed to colorMultiply property", v, &fromArray)) return result;
  *a = float(v[0]);
  *c = byte(v[1]) | (byte(v[2]) << 8) | (byte(v[3]) << 16);
  n->paramFlags |= ParamBit(Mark);
  return result;
}

// ---- the matrix ----

SEQ_GETTER(MatrixGet) {
  // Reads the node's live matrix as a flat list of 16 numbers; the accessors check indices against
  // 0..15.
  const float* m = Node(selfInstance)->matrix.m;
  const int32_t i = GetIndex(args);
  if (i == INT_MIN) {
    BuildArray(result, 16, [&](int32_t k, RValue* v) { v->ConstructFromDouble(m[k]); });
    return result;
  }
  if (i < 0 || i > 15) {
    Error_Report("trying to access index %d from an array with 16 elements", i);
    return result;
  }
  return Real(result, m[i]);
}
SEQ_SETTER(MatrixSet) {
  TrackEvalNode* n = Node(selfInstance);
  const int32_t i = SetIndex(args);
  if (i != INT_MIN) {
    if (i < 0 || i > 15) {
      Error_Report("Trying to access index %d from an array with 16 elements", i);
      return result;
    }
    // Changes one cell and leaves the other fifteen, so a script can move just the translation by
    // writing cells 12 and 13.
    n->matrix.m[i] = ToFloat(args);
  } else {
    const RValue& v = *args[0];
    // A whole write needs an array of exactly 16 items; all else is reported before the first cell
    // changes.
    if (v.Kind() != VALUE_ARRAY || !v.pArray || v.pArray->length != 16) {
      Error_Report("Invalid array passed to matrix property");
      return result;
    }
    for (int k = 0; k < 16; ++k) n->matrix.m[k] = float(RValue_ToReal(&v.pArray->items[k]));
  }
  // A matrix carries rotation, position and scale at once, so all three count as given.
  // RebuildMatrix is not called, since it would replace the cells just written with ones built
  // from the separate fields.
  n->paramFlags |= ParamBit(PARAM_ROTATION) | ParamBit(PARAM_POSITION) | ParamBit(PARAM_SCALE);
  return result;
}

using N = TrackEvalNode;
using FX = TextEffectSettings;

// Both spellings of a colour property use the same accessor instances, so they share storage and
// parameter bit. Rows without a setter offer no write.
const AccessorTableEntry kNodeView[] = {
    {"posx", FloatGet<&N::posx>, FloatSet<&N::posx, PARAM_POSITION, true, 0>},
    {"posy", FloatGet<&N::posy>, FloatSet<&N::posy, PARAM_POSITION, true, 0>},
    {"rotation", FloatGet<&N::rotation>, FloatSet<&N::rotation, PARAM_ROTATION, true, 0>},
    {"scalex", FloatGet<&N::scalex>, FloatSet<&N::scalex, PARAM_SCALE, true, 0>},
    {"scaley", FloatGet<&N::scaley>, FloatSet<&N::scaley, PARAM_SCALE, true, 0>},
    {"xorigin", FloatGet<&N::xorigin>, FloatSet<&N::xorigin, 34, true, 1>},
    {"yorigin", FloatGet<&N::yorigin>, FloatSet<&N::yorigin, 35, true, 2>},
    {"gain", FloatGet<&N::gain>, FloatSet<&N::gain, PARAM_GAIN, false, 0>},
    {"pitch", FloatGet<&N::pitch>, FloatSet<&N::pitch, PARAM_PITCH, false, 0>},
    {"falloff", FloatGet<&N::falloff>, FloatSet<&N::falloff, PARAM_FALLOFF, false, 0>},
    {"imageindex", FloatGet<&N::imageindex>, FloatSet<&N::imageindex, PARAM_IMAGE_INDEX, false, 8>},
    {"imagespeed", FloatGet<&N::imagespeed>, FloatSet<&N::imagespeed, PARAM_IMAGE_SPEED, false, 4>},
    {"matrix", MatrixGet, MatrixSet},
    {"colormultiply", ColourGet<&N::colormultiply>, ColourSet<&N::colormultiply, PARAM_BLEND_MULTIPLY>},
    {"colourmultiply", ColourGet<&N::colormultiply>, ColourSet<&N::colormultiply, PARAM_BLEND_MULTIPLY>},
    {"coloradd", ColourGet<&N::coloradd>, ColourSet<&N::coloradd, PARAM_BLEND_ADD>},
    {"colouradd", ColourGet<&N::coloradd>, ColourSet<&N::coloradd, PARAM_BLEND_ADD>},
    {"spriteIndex", KindIntGet<TRACK_GRAPHIC, &N::spriteIndex, -1>, nullptr},
    {"emitterIndex", KindIntGet<TRACK_AUDIO, &N::emitterIndex, -1>, nullptr},
    {"soundIndex", KindIntGet<TRACK_AUDIO, &N::soundIndex, -1>, nullptr},
    {"instanceID", KindIntGet<TRACK_INSTANCE, &N::instanceID, -4>, nullptr},
    {"sequenceID", KindIntGet<TRACK_SEQUENCE, &N::sequenceID, -1>, nullptr},
    {"sequence", NodeSequenceGet, nullptr},
    {"frameSizeX", TextFloatGet<0, -1, PARAM_FRAME_SIZE>, TextFloatSet<0, -1, PARAM_FRAME_SIZE>},
    {"frameSizeY", TextFloatGet<1, -1, PARAM_FRAME_SIZE>, TextFloatSet<1, -1, PARAM_FRAME_SIZE>},
    {"characterSpacing", TextFloatGet<2, -1, PARAM_CHARACTER_SPACING>, TextFloatSet<2, -1, PARAM_CHARACTER_SPACING>},
    {"lineSpacing", TextFloatGet<3, -1, PARAM_LINE_SPACING>, TextFloatSet<3, -1, PARAM_LINE_SPACING>},
    {"paragraphSpacing", TextFloatGet<4, -1, PARAM_PARAGRAPH_SPACING>, TextFloatSet<4, -1, PARAM_PARAGRAPH_SPACING>},
    {"thickness", TextFloatGet<5, 0, PARAM_TEXT_THICKNESS>, TextFloatSet<5, 0, PARAM_TEXT_THICKNESS>},
    {"coreColor", TextColourGet<0>, TextColourSet<0, PARAM_TEXT_CORE_COLOUR>},
    {"coreColour", TextColourGet<0>, TextColourSet<0, PARAM_TEXT_CORE_COLOUR>},
    {"glowStart", TextFloatGet<6, 0, PARAM_TEXT_GLOW_START>, TextFloatSet<6, 0, PARAM_TEXT_GLOW_START>},
    {"glowEnd", TextFloatGet<7, 0, PARAM_TEXT_GLOW_END>, TextFloatSet<7, 0, PARAM_TEXT_GLOW_END>},
    {"glowColor", TextColourGet<1>, TextColourSet<1, PARAM_TEXT_GLOW_COLOUR>},
    {"glowColour", TextColourGet<1>, TextColourSet<1, PARAM_TEXT_GLOW_COLOUR>},
    {"outlineDist", TextFloatGet<8, 0, PARAM_TEXT_OUTLINE_DIST>, TextFloatSet<8, 0, PARAM_TEXT_OUTLINE_DIST>},
    {"outlineColor", TextColourGet<2>, TextColourSet<2, PARAM_TEXT_OUTLINE_COLOUR>},
    {"outlineColour", TextColourGet<2>, TextColourSet<2, PARAM_TEXT_OUTLINE_COLOUR>},
    {"shadowSoftness", TextFloatGet<9, 0, PARAM_TEXT_SHADOW_SOFTNESS>, TextFloatSet<9, 0, PARAM_TEXT_SHADOW_SOFTNESS>},
    {"shadowOffsetX", TextFloatGet<10, 0, PARAM_TEXT_SHADOW_OFFSET>, TextFloatSet<10, 0, PARAM_TEXT_SHADOW_OFFSET>},
    {"shadowOffsetY", TextFloatGet<11, 0, PARAM_TEXT_SHADOW_OFFSET>, TextFloatSet<11, 0, PARAM_TEXT_SHADOW_OFFSET>},
    {"shadowColor", TextColourGet<3>, TextColourSet<3, PARAM_TEXT_SHADOW_COLOUR>},
    {"shadowColour", TextColourGet<3>, TextColourSet<3, PARAM_TEXT_SHADOW_COLOUR>},
    {"effectsEnabled", FlagGet<&FX::effectsEnabled>, FlagSet<&FX::effectsEnabled>},
    {"glowEnabled", FlagGet<&FX::glowEnabled>, FlagSet<&FX::glowEnabled>},
    {"outlineEnabled", FlagGet<&FX::outlineEnabled>, FlagSet<&FX::outlineEnabled>},
    {"dropShadowEnabled", FlagGet<&FX::dropShadowEnabled>, FlagSet<&FX::dropShadowEnabled>},
    {"track", TrackGet, nullptr},
    {"parent", ParentGet, nullptr},
    {"activeTracks", ChildrenGet, nullptr},
};
// Adding or removing a row stops the build until this count is changed too.
static_assert(std::size(kNodeView) == 50);

}  // namespace

void SequenceView_InstallNode(TrackEvalNode* node) {
  // All nodes pass the same prototype slot, so the table is described once here and not per node.
  node->InitWithAccessorPrototype(&g_nodePrototype, "SequenceEvalNode", "SequenceEvalNodePrototype", kNodeView,
                                  int(std::size(kNodeView)));
}

// Clears the shared slot without freeing the prototype, so the next installed node begins with an
// empty one.
void NodeView_ForgetPrototype() { g_nodePrototype = nullptr; }
