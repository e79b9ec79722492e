// The evaluation tree of a playing sequence: one TrackEvalNode (object kind 18) per enabled track
// that is not a parameter track, the nodes of a track's sub-tracks (and of a nested sequence's
// tracks) being its children. Evaluation writes a node's values when the play head moves; the
// track-kind steps and the drawing read them. A node keeps its values between evaluations, so a
// value a script writes lasts until the head next moves.
#pragma once
#include <cstdint>

#include "runtime/graphics/matrix.h"
#include "runtime/sequences/sequence_object.h"

class CSequence;
class CSequenceBaseTrack;

// Text effect settings of a text node. Colours are 0x00BBGGRR with a separate alpha 0..1.
struct TextEffectSettings {
  SW_ENGINE_ALLOC
  bool effectsEnabled = false;
  float thickness = 0;
  uint32_t coreColour = 0xFFFFFFFFu;
  float coreAlpha = 1;
  bool glowEnabled = false;
  float glowStart = 0, glowEnd = 32;
  uint32_t glowColour = 0xFFFFFFFFu;
  float glowAlpha = 1;
  bool outlineEnabled = false;
  float outlineDist = 1;
  uint32_t outlineColour = 0xFFFFFFFFu;
  float outlineAlpha = 1;
  bool dropShadowEnabled = false;
  float shadowSoftness = 0;
  float shadowOffsetX = 0, shadowOffsetY = 0;
  uint32_t shadowColour = 0xFF000000u;
  float shadowAlpha = 1;
};

// Parameter ids: the subType of a parameter track, the bit of a node's paramFlags and of a
// sequence element's change mask.
enum : int32_t {
  PARAM_GAIN = 5,
  PARAM_PITCH = 6,
  PARAM_FALLOFF = 7,
  PARAM_ROTATION = 8,
  PARAM_BLEND_ADD = 9,
  PARAM_BLEND_MULTIPLY = 10,
  PARAM_MASK = 12,
  PARAM_SUBJECT = 13,
  PARAM_POSITION = 14,
  PARAM_SCALE = 15,
  PARAM_ORIGIN = 16,
  PARAM_IMAGE_SPEED = 17,
  PARAM_IMAGE_INDEX = 18,
  PARAM_FRAME_SIZE = 20,
  PARAM_CHARACTER_SPACING = 21,
  PARAM_LINE_SPACING = 22,
  PARAM_PARAGRAPH_SPACING = 23,
  PARAM_TEXT_THICKNESS = 24,
  PARAM_TEXT_CORE_COLOUR = 25,
  PARAM_TEXT_GLOW_START = 26,
  PARAM_TEXT_GLOW_END = 27,
  PARAM_TEXT_GLOW_COLOUR = 28,
  PARAM_TEXT_OUTLINE_DIST = 29,
  PARAM_TEXT_OUTLINE_COLOUR = 30,
  PARAM_TEXT_SHADOW_SOFTNESS = 31,
  PARAM_TEXT_SHADOW_OFFSET = 32,
  PARAM_TEXT_SHADOW_COLOUR = 33,
  PARAM_HEAD_POSITION = 36,  // change mask only: layer_sequence_headpos
};
constexpr uint64_t ParamBit(int32_t id) { return uint64_t(1) << id; }

class TrackEvalNode final : public CSequenceBaseClass {
 public:
  TrackEvalNode();
  ~TrackEvalNode() override;
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;

  // matrix = identity x T(-origin) x S(scale) x Rz(rotation) x T(position), for row vectors.
  void RebuildMatrix();
  // Replaces `m` by m x T(-xorigin, -yorigin) x S x Rz x T.
  static void BuildMatrix(Matrix44* m, float posx, float posy, float scalex, float scaley, float rotation,
                          float xorigin, float yorigin);

  CSequenceBaseTrack* track = nullptr;
  Matrix44 matrix{};
  float lastEvaluatedHead = -1;
  uint8_t overrideFlags = 0;  // 0 x origin, 1 y origin (script writes), 2 image speed, 3 image index
  uint64_t paramMask = 0;
  uint64_t paramFlags = 0;
  float posx = 0, posy = 0;
  float rotation = 0;
  float scalex = 1, scaley = 1;
  float colormultiply[4] = {1, 1, 1, 1};  // red, green, blue, alpha
  float coloradd[4] = {0, 0, 0, 0};
  float xorigin = 0, yorigin = 0;
  float gain = 1, pitch = 1, falloff = 0;
  float imageindex = 0, imagespeed = 1, imageSpeedFrames = 0;
  TextEffectSettings* textEffects;
  // Track-kind data (each kind reads its own fields only).
  int32_t spriteIndex = 0;                    // graphic
  int32_t emitterIndex = 0, soundIndex = 0;   // audio
  CSequence* sequence = nullptr;              // sequence
  int32_t sequenceID = 0;
  int32_t instanceID = 0;                     // instance
  float frameSizeX = 0, frameSizeY = 0, characterSpacing = 0, lineSpacing = 0, paragraphSpacing = 0;  // text
  TrackEvalNode* next = nullptr;
  TrackEvalNode* parent = nullptr;
  TrackEvalNode* firstChild = nullptr;
};
