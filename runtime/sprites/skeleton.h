// Skeleton sprites (kind 2): the shared skeleton data a sprite holds (CSkeletonSprite), the pose
// state each instance animates over it (CSkeletonInstance), the skins scripts make
// (CSkeletonSkin), and the mark of the instance a skeleton draw is for. The skeletal animation
// itself is the kit under runtime/sprites/skeleton/.
//
// Time. An instance's image index is a position in frames of its track-0 animation; a frame lasts
// 1 / the sprite's playback speed seconds (the game speed's frame when the speed counts per game
// frame or no sprite is known). Updating a state to a frame plays the animation forward or back
// by the frames between, across the loop point when it plays on in the same direction.
//
// Geometry. States pose the skeleton at the instance's position and scale, unrotated; the
// instance's angle turns the posed vertices (and the bounding polygons) about that position,
// counter-clockwise on screen.
//
// Events. A state updated for the instance being drawn or having its box computed (the draw
// mark's instance) performs that instance's animation-update event (Other 58) and its
// animation-event event (Other 59, event_data a map of the event) for each event key passed;
// events of other updates are dropped. The events run once the animation has been applied, so a
// script that changes the pose there is seen by the bounds and the drawing; a script that frees
// the state there ends the update.
//
// Text files. Skeleton and atlas texts from files are read with every index and count checked
// (skel_json.h, skel_atlas.h); a bad text fails the load with a message, never a crash.
//
// Main thread only, except the parts of an asynchronous load that the texture load manager runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object.h"

class CInstance;
class CSprite;
class CSkeletonSprite;
struct SkeletonAsyncPage;
struct SpriteBox;
struct TexturePageEntry;
namespace skel {
class AnimationState;
class AnimationStateData;
class Atlas;
class Attachment;
class RegionAttachment;
class Skeleton;
class SkeletonBounds;
class SkeletonClipping;
class SkeletonData;
class SkeletonJson;
class Skin;
struct Animation;
struct Color;
}  // namespace skel

constexpr int32_t OBJECT_KIND_SKELETON_SKIN = 23;

// The texts of a skeleton payload are stored scrambled: byte k has a running key subtracted (mod
// 256), and the key becomes key * (key + 1) mod 256 after each byte, from this seed for each text.
constexpr uint8_t kSkeletonTextSeed = 0x5B;
void Skeleton_Unscramble(uint8_t* bytes, size_t length);
void Skeleton_Scramble(uint8_t* bytes, size_t length);

struct SkeletonPose {
  float frame;
  float x, y;
  float xscale, yscale;
  float angle;
};

// The texture of an atlas page: a page entry of the data file, or a texture page of its own
// (freed with the atlas unless borrowed).
struct SkeletonPageTexture {
  SW_ENGINE_ALLOC
  const TexturePageEntry* entry = nullptr;
  int32_t texture = -1;
  bool borrowed = false;
  int32_t Index() const;  // the texture id drawing acquires (-1 for none)
};

// A skin made by a script: a collected object that keeps its kit skin.
class CSkeletonSkin : public TdObjectBase {
 public:
  explicit CSkeletonSkin(skel::Skin* skin);
  ~CSkeletonSkin() override;
  skel::Skin* skin;
  bool owned = true;
  int32_t useCount = 0;  // states that have it set; kept alive while above 0
  void Use();
  void Unuse();
};

struct SkeletonCustomAttachment {
  skel::RegionAttachment* attachment;  // one reference
  skel::Atlas* atlas;                  // its one-region atlas (owned)
};

struct UpdateGuard;
class CSkeletonInstance {
 public:
  SW_ENGINE_ALLOC
  // A state over the sprite's skeleton data (none when the sprite has no valid data).
  explicit CSkeletonInstance(const CSkeletonSprite* sprite);
  // A state over no data (used by states that stand in for it in tests).
  CSkeletonInstance() = default;
  virtual ~CSkeletonInstance();
  CSkeletonInstance(const CSkeletonInstance&) = delete;
  CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

  // ---- the face collision and drawing use ----
  virtual const CSkeletonSprite* Data() const { return sprite_; }
  // A copy equal in pose, animation, skin, mixes and custom attachments (CopyFrom).
  virtual CSkeletonInstance* Clone() const;
  // The track's animation length in frames, truncated.
  virtual int32_t GetFrameCount(const CSprite* sprite, int32_t track) { return int32_t(FrameCount(sprite, track)); }
  virtual bool GetBoundingBox(SpriteBox* out, const SkeletonPose& pose, const CSprite* sprite);
  virtual bool UpdatePose(const SkeletonPose& pose, const CSprite* sprite);
  virtual bool CollidePoint(const SkeletonPose& pose, float px, float py);
  virtual bool CollideRectangle(const SkeletonPose& pose, float x1, float y1, float x2, float y2);
  virtual bool CollideEllipse(const SkeletonPose& pose, float x1, float y1, float x2, float y2);
  virtual bool CollideLine(const SkeletonPose& pose, float x1, float y1, float x2, float y2);
  virtual bool CollideSkeleton(const SkeletonPose& pose, CSkeletonInstance* other, const SkeletonPose& otherPose);
  virtual bool CollideMask(const SkeletonPose& pose, const CSprite* other, const SpriteBox& otherBox,
                           const SkeletonPose& otherPose);

  // ---- state ----
  // The pose over the data; false, with the state left over no data, without memory for it.
  bool Init(const skel::SkeletonData* data);
  // Makes this state (fresh) a copy of the source (a state over no data without memory for it).
  void CopyFrom(const CSkeletonInstance& source);
  // Plays the animation to `frame` and poses the skeleton there; true when anything was applied.
  bool UpdateState(float frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance,
                   const CSprite* sprite);
  void UpdateBounds();
  // Seconds a frame lasts for this sprite (null: the game speed's frame).
  static double SecondsPerFrame(const CSprite* sprite);
  // Frames per second of the frame operations (the game speed, or the room speed in older data).
  static double FramesPerSecond();

  // ---- animation ----
  bool SetAnimation(const char* name, bool loop, CInstance* instance);
  bool SetAnimationOnTrack(const char* name, int32_t track, bool loop, CInstance* instance);
  const char* GetAnimationName(int32_t track) const;
  void SetMix(const char* from, const char* to, float seconds);
  void ClearTrack(int32_t track);
  float GetAnimationDuration(const char* name) const;
  int32_t GetAnimationFrames(const char* name) const;
  float FrameCount(const CSprite* sprite, int32_t track) const;
  float GetFrame(int32_t track) const;
  void SetFrame(int32_t track, float frame);
  bool IsLooping(int32_t track) const;
  bool IsFinished(int32_t track) const;
  // The frames at which the event fires in the animation; empty (after a warning) when none.
  std::vector<double> GetEventFrames(const char* animation, const char* event) const;

  // ---- skins ----
  // Null without memory for the skin.
  CSkeletonSkin* CreateSkin(const char* name, const std::vector<std::string>& skins) const;
  void SetSkinObject(CSkeletonSkin* skin);
  void SetSkinByName(const char* name);
  const char* GetSkinName() const;
  void ReleaseSkinObject();

  // ---- attachments ----
  void CreateCustomAttachment(const char* name, const char* pageName, int32_t texture, float width, float height,
                              float uLeft, float vTop, float uRight, float vBottom, float x, float y, float xscale,
                              float yscale, float rotation, const skel::Color& colour, bool replace);
  void CreateSpriteAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y, float xscale,
                              float yscale, float rotation, uint32_t colour, float alpha, bool replace);
  bool DestroyCustomAttachment(const char* name);
  bool FindAttachment(const char* slot, const char* attachment, bool customOnly) const;
  void SetAttachment(const char* slot, const char* attachment, bool customOnly);
  const char* GetAttachmentName(const char* slot) const;
  void ReplaceAttachmentInSlots(const skel::Attachment* old, skel::Attachment* replacement);
  skel::Attachment* FindCustom(const char* name) const;

  // ---- bones, slots, bounds ----
  bool GetBoneData(const char* bone, int32_t map) const;
  bool SetBoneData(const char* bone, int32_t map);
  bool GetBoneState(float instanceAngle, const char* bone, int32_t map) const;
  bool SetBoneState(float instanceAngle, const char* bone, int32_t map);
  uint32_t GetSlotColour(const char* slot) const;
  float GetSlotAlpha(const char* slot) const;
  void SetSlotColour(const char* slot, uint32_t colour);
  void SetSlotAlpha(const char* slot, float alpha);
  void ListSlotAttachments(int32_t list) const;
  bool GetMinMax(float* minX, float* minY, float* maxX, float* maxY);
  int32_t GetNumBounds();
  // The polygon's attachment name and its points (x, y pairs).
  bool GetBounds(int32_t index, std::string* name, std::vector<float>* points);

  // ---- fields ----
  float lastFrame = 0;
  int32_t lastDirection = 0;
  bool drawBounds = false;
  bool forceUpdate = false;
  float lastAngle = 0;
  std::vector<SkeletonCustomAttachment> custom;
  skel::Skeleton* skeleton = nullptr;
  skel::SkeletonBounds* bounds = nullptr;
  const skel::Animation* currentAnimation = nullptr;
  skel::AnimationState* state = nullptr;
  skel::AnimationStateData* stateData = nullptr;
  const skel::SkeletonData* data = nullptr;
  CSkeletonSkin* skinObject = nullptr;

 protected:
  const CSkeletonSprite* sprite_ = nullptr;

 private:
  friend class CSkeletonSprite;
  struct UpdateGuard* guard_ = nullptr;  // the updates running on this state, told when it is freed
  bool StartAnimation(const skel::Animation* animation, int32_t track, bool loop, CInstance* instance);
  // UpdateState for a pose; false when an event of the update freed this state (nothing of it
  // may be touched then). `applied` receives UpdateState's result.
  bool PoseAlive(const SkeletonPose& pose, const CSprite* sprite, bool* applied);
  void SetAttachmentByName(const char* slot, const char* attachment, bool customOnly, bool withMessages);
};

class CSkeletonSprite {
 public:
  SW_ENGINE_ALLOC
  CSkeletonSprite() = default;
  virtual ~CSkeletonSprite();
  CSkeletonSprite(const CSkeletonSprite&) = delete;
  CSkeletonSprite& operator=(const CSkeletonSprite&) = delete;

  // ---- the face instances and drawing use ----
  // A new pose state over this data (the caller owns it); null without memory for it.
  virtual CSkeletonInstance* CreateInstance() const;
  // Draws the skeleton at an animation position with the instance's transform, blend colour and
  // alpha; `state` is the pose state to animate (null: a passing one).
  virtual void DrawForInstance(CSkeletonInstance* state, float position, float x, float y, float xscale, float yscale,
                               float angle, uint32_t colour, float alpha) const;
  // The duration of the first animation in seconds (0 when there is none).
  virtual float FirstAnimationDuration() const;

  // ---- loading ----
  // Payloads of the data file (versions 0 and 1, then 2 and 3): the texts are `json` and `atlas`
  // (scrambled, copied here before use); pages take their textures from the sprite's frames.
  bool LoadFromDataV1(const uint8_t* json, int32_t jsonLength, const uint8_t* atlas, int32_t atlasLength,
                      int32_t pageWidth, int32_t pageHeight);
  struct PagePreset {
    int32_t width, height;
    const TexturePageEntry* entry;
  };
  bool LoadFromDataV2(const uint8_t* json, int32_t jsonLength, const uint8_t* atlas, int32_t atlasLength,
                      const std::vector<PagePreset>& pages);
  // From "<dir><name>.atlas" and "<dir><name>.json" beside `path` (the save area first, then the
  // bundle): synchronously with request id -1, else for that asynchronous request.
  bool LoadFromFile(const char* path, int32_t requestId);
  // From texts in memory, the pages' images read beside `directory` (the synchronous path).
  bool LoadFromTexts(const char* json, int32_t jsonLength, const char* atlas, int32_t atlasLength,
                     const char* directory);
  // Makes the atlas (its pages through the page hook; `request` is the asynchronous load whose
  // pages are read later, or null) and the skeleton data; false with LastError() set.
  bool Build(const char* jsonText, int32_t jsonLength, const char* atlasText, int32_t atlasLength,
             const char* directory, void* request);
  // The asynchronous load's page files become the pages' textures (with `upload`, the decoded
  // pixels are sent at once); false when the atlas is not the request's.
  bool AttachAsyncPages(void* request, const std::vector<SkeletonAsyncPage>& pages, bool upload);
  bool IsValid() const { return json && data && atlas; }
  void Free();
  // The reader's or atlas's complaint about the last failed load.
  const std::string& LastError() const { return error_; }

  // ---- queries ----
  int32_t GetAtlasPageCount() const;
  int32_t GetAtlasTexture(int32_t n) const;
  bool IsPremultiplied() const { return premultiplied; }
  std::vector<std::string> GetSlotAttachmentNames(const char* slot) const;
  void ListAnimations(int32_t list) const;
  void ListBones(int32_t list) const;
  void ListSkins(int32_t list) const;
  void ListSlots(int32_t list) const;
  void ListSlotData(int32_t list) const;
  void FindSlotsAt(CInstance* instance, CSkeletonInstance* state, const char* animation, const char* skin, float frame,
                   float x, float y, float xscale, float yscale, float angle, float px, float py, int32_t list) const;

  // ---- drawing ----
  void DrawSkeleton(const char* animation, const char* skin, float frame, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha, CSkeletonInstance* instanceState) const;
  void DrawSkeletonTime(const char* animation, const char* skin, float time, float x, float y, float xscale,
                        float yscale, float angle, uint32_t colour, float alpha) const;
  void DrawSkeletonInstance(const CSkeletonInstance& source, const char* animation, const char* skin, float frame,
                            float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                            float alpha) const;
  void DrawCollision(const char* animation, float frame, float x, float y, float xscale, float yscale, float angle,
                     uint32_t colour, const CSprite* sprite) const;
  void RenderSkeleton(const skel::Skeleton& skeleton, uint32_t colour, float alpha, float angle, float originX,
                      float originY) const;

  // ---- fields ----
  skel::SkeletonJson* json = nullptr;
  skel::SkeletonData* data = nullptr;
  skel::Atlas* atlas = nullptr;
  mutable skel::SkeletonClipping* clipper = nullptr;
  bool premultiplied = false;

 private:
  std::string error_;
};

// The instance whose skeleton a skeleton draw uses, with its pose state (null: the draw follows
// the sprite's own playback): set by the instance drawing operations for the length of the draw,
// by draw_sprite_ext for the calling instance's own sprite, by the frame's drawing for the length
// of an instance's Draw event, and by the instance box code while it poses a skeleton. Whoever
// replaces the pose state of the marked instance puts the new one here.
struct SkeletonDrawMark {
  CInstance* instance = nullptr;
  CSkeletonInstance* state = nullptr;
};
SkeletonDrawMark& Skeleton_CurrentDraw();

// Drawn bounds of a skeleton (draw-bounds flag and draw_skeleton_collision): the box, then each
// polygon's edges, in the draw colour.
void SkeletonRender_DrawBounds(const skel::SkeletonBounds& bounds);
