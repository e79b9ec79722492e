// The keys of sequence tracks: the data of one channel of one keyframe. Thirteen classes, one per
// kind of track (and two for the sequence's message and moment events), all of object kind 16;
// each installs its struct view ("Sequence...KeyframeData") at construction. A key's `kType` is
// the type number the builtins use for it (sequence_keyframedata_new and kin).
#pragma once
#include <cstdint>
#include <type_traits>

#include "runtime/sequences/sequence_object.h"

class CAnimCurve;

// Key type numbers: the track type of the key's track, 15 and 16 for the event keys.
enum : int32_t {
  KEY_GRAPHIC = 1,
  KEY_AUDIO = 2,
  KEY_REAL = 3,
  KEY_COLOUR = 4,
  KEY_BOOL = 5,
  KEY_STRING = 6,
  KEY_SEQUENCE = 7,
  KEY_SPRITE_FRAMES = 13,
  KEY_INSTANCE = 14,
  KEY_MESSAGE_EVENT = 15,
  KEY_MOMENT_EVENT = 16,
  KEY_TEXT = 17,
  KEY_PARTICLE = 18,
};

class CTrackKeyBase : public CSequenceBaseClass {
 public:
  explicit CTrackKeyBase(int32_t keyType);
  // Installs the key's struct view (done by the constructor).
  virtual void RegisterProperties();

  const int32_t keyType;
  int32_t channel = -1;
};

// A new key of a key type; null for a number that names none, or without memory for it.
CTrackKeyBase* TrackKey_Create(int32_t keyType);
// Is there a key class for this type number?
bool TrackKey_TypeExists(int32_t keyType);

class CAudioTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_AUDIO;
  CAudioTrackKey() : CTrackKeyBase(kType) {}
  int32_t soundIndex = -1, emitterIndex = -1, playbackMode = 0;
};

class CBoolTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_BOOL;
  CBoolTrackKey() : CTrackKeyBase(kType) {}
  bool value = false;
};

// Colour and real keys may follow an animation curve: their own (`curveEmbedded` non-zero,
// `curve` set) or one of the curve table (`curveIndex`, -1 none).
class CCurveTrackKey : public CTrackKeyBase {
 public:
  explicit CCurveTrackKey(int32_t keyType) : CTrackKeyBase(keyType) {}
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  // The key's curve: its own when embedded, else the table's at curveIndex, else null.
  CAnimCurve* Curve() const;
  bool HasCurve() const { return curveIndex != -1 || curve != nullptr; }
  void DropCurve() {
    curveEmbedded = 0;
    curve = nullptr;
    curveIndex = -1;
  }

  int32_t curveEmbedded = 0;
  int32_t curveIndex = -1;
  CAnimCurve* curve = nullptr;
};

class CColorTrackKey final : public CCurveTrackKey {
 public:
  static constexpr int32_t kType = KEY_COLOUR;
  CColorTrackKey() : CCurveTrackKey(kType) {}
  uint32_t colour = 0xFFFFFFFFu;  // 0xAABBGGRR
};

class CRealTrackKey final : public CCurveTrackKey {
 public:
  static constexpr int32_t kType = KEY_REAL;
  CRealTrackKey() : CCurveTrackKey(kType) {}
  float value = 0;
};

class CGraphicTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_GRAPHIC;
  CGraphicTrackKey() : CTrackKeyBase(kType) {}
  int32_t spriteIndex = -1;
};

class CInstanceTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_INSTANCE;
  CInstanceTrackKey() : CTrackKeyBase(kType) {}
  int32_t objectIndex = -1;
};

class CMessageEventKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_MESSAGE_EVENT;
  CMessageEventKey() : CTrackKeyBase(kType) {}
  ~CMessageEventKey() override;
  // Replaces the event names with copies of `names` (null entries stay null); false, keeping
  // the names it had, without memory for the copies.
  bool SetEvents(const char* const* names, int32_t n);
  int32_t eventCount = 0;
  char** events = nullptr;
};

class CMomentEventKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_MOMENT_EVENT;
  CMomentEventKey();
  ~CMomentEventKey() override;
  char* eventName = nullptr;
};

class CParticleTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_PARTICLE;
  CParticleTrackKey() : CTrackKeyBase(kType) {}
  int32_t particleSystemIndex = -1;
};

class CSequenceTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_SEQUENCE;
  CSequenceTrackKey() : CTrackKeyBase(kType) {}
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
  int32_t sequence = -1;  // index in the sequence table
};

class CSpriteFramesTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_SPRITE_FRAMES;
  CSpriteFramesTrackKey() : CTrackKeyBase(kType) {}
  int32_t imageIndex = 0;
};

class CStringTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_STRING;
  CStringTrackKey() : CTrackKeyBase(kType) {}
  ~CStringTrackKey() override;
  char* value = nullptr;
};

class CTextTrackKey final : public CTrackKeyBase {
 public:
  static constexpr int32_t kType = KEY_TEXT;
  CTextTrackKey() : CTrackKeyBase(kType) {}
  ~CTextTrackKey() override;
  char* text = nullptr;
  bool wrap = false;
  int32_t alignment = 0;  // low byte horizontal, the bits above vertical
  int32_t fontIndex = -1;
};

// Does a key of type `keyType` belong to class T? A curve key is a real or a colour key.
template <class T>
constexpr bool TrackKey_IsOfType(int32_t keyType) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, CCurveTrackKey>)
    return keyType == KEY_REAL || keyType == KEY_COLOUR;
  else
    return keyType == T::kType;
}

// The key as a T, or null when there is no key or it is of another type. A script may put a key
// of any type into any track, so every reader asks through this and treats a key of the wrong
// type as no key.
template <class T>
T* KeyAs(CTrackKeyBase* key) {
  return key && TrackKey_IsOfType<T>(key->keyType) ? static_cast<T*>(key) : nullptr;
}
template <class T>
const T* KeyAs(const CTrackKeyBase* key) {
  return key && TrackKey_IsOfType<T>(key->keyType) ? static_cast<const T*>(key) : nullptr;
}
