// What the skeleton builtins do to a state: animations on tracks with their mixes and frames,
// skins by name or by object, attachments (custom ones made from texture regions and sprite
// frames), bone data and state through ds_maps, slot colours and the bounding polygons.
#include <cmath>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skeleton_math.h"
#include "runtime/sprites/skeleton/skel_atlas.h"
#include "runtime/sprites/skeleton/skel_bounds.h"
#include "runtime/sprites/skeleton/skel_json.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skel_state.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"

namespace {

// Lets a null string go to a "%s" or a std::string, neither of which may be given null.
const char* Text(const char* s) { return s ? s : ""; }

// Tells a track that plays something from one that is free or holds the shared placeholder
// animation. The placeholder is known by its address, not by its name.
bool IsEmptyEntry(const skel::TrackEntry* e) {
  return !e || !e->animation || e->animation == skel::AnimationState::Empty();
}

// A map's number under `key` into `target`; an absent key leaves it.
void ReadNumber(const CDS_Map* map, const char* key, float* target) {
  RValue k;
  k.v64 = 0;
  k.flags = 0;
  k.kind = VALUE_UNDEFINED;
  // The lookup needs an RValue as its key, so the text is wrapped in a temporary one. It is freed
  // on both outcomes, as `e` points to the map's entry and not into the key.
  RValue::InitString(k, key);
  if (const DSMapEntry* e = map->Find(k)) *target = float(e->value.AsReal());
  RValue::FreeIfOwning(k);
}
// True for a key that is present whatever its value, 0 included, which ReadNumber alone cannot
// tell its caller.
bool Has(const CDS_Map* map, const char* key) {
  RValue k;
  k.v64 = 0;
  k.flags = 0;
  k.kind = VALUE_UNDEFINED;
  RValue::InitString(k, key);
  const bool found = map->Find(k) != nullptr;
  RValue::FreeIfOwning(k);
  return found;
}

// (x, y) turned about (ox, oy) by `degrees` counter-clockwise on screen.
void Turn(double degrees, double ox, double oy, float x, float y, float* outX, float* outY) {
  // The angle is negated because y grows downwards. With 90 degrees about (0, 0), cos is 0 and sin
  // is -1, so (1, 0) becomes (0, -1), a quarter turn upwards on screen.
  const double t = -degrees * kSkeletonPi / 180.0, c = std::cos(t), s = std::sin(t);
  const double dx = x - ox, dy = y - oy;
  *outX = float(dx * c - dy * s + ox);
  *outY = float(dx * s + dy * c + oy);
}

}  // namespace

// ---- animations ----
bool CSkeletonInstance::StartAnimation(const skel::Animation* animation, int32_t track, bool loop,
                                       CInstance* instance) {
  // Without a mix from what plays now, the track starts over: the old entry goes at once.
  const skel::TrackEntry* current = state->GetCurrent(track);
  // A mix time of 0 between the two animations means a hard cut. Emptying the track first leaves
  // SetAnimation no earlier pose to blend from.
  if (current && current->animation && stateData->GetMix(current->animation, animation) == 0) {
    state->SetEmptyAnimation(track, 0);
    if (instance && Sprites_Hooks().instanceImageSpeed && Sprites_Hooks().instanceImageSpeed(instance) == 0)
      state->Update(0.001f);
  }
  const skel::TrackEntry* entry = state->SetAnimation(track, animation, loop);
  // The new entry's own mix time decides whether a blend runs. Without one, the frame count
  // restarts and an update is forced, on whichever track this is.
  bool mixing = entry && entry->mixDuration != 0;
  if (!mixing) {
    lastFrame = 0;
    forceUpdate = true;
  }
  // Only track 0 sets currentAnimation and can report a blend. Higher tracks give false even while
  // they mix.
  if (track != 0) return false;
  currentAnimation = animation;
  return mixing;
}

// Plays on track 0, so a null name picks the skeleton's first animation. True means that a blend
// has begun; false covers both a plain start and a name not found, and so is no sign of failure.
bool CSkeletonInstance::SetAnimation(const char* name, bool loop, CInstance* instance) {
  return SetAnimationOnTrack(name, 0, loop, instance);
}

// An unknown name, a negative track or a state without data changes nothing and prints nothing. A
// null name has a meaning on track 0 alone; on other tracks it finds no animation.
bool CSkeletonInstance::SetAnimationOnTrack(const char* name, int32_t track, bool loop, CInstance* instance) {
  if (!data || !state || track < 0) return false;
  const skel::Animation* a = nullptr;
  if (name) a = data->FindAnimation(name);
  else if (track == 0 && !data->animations.empty()) a = &data->animations.front();
  if (!a) return false;
  return StartAnimation(a, track, loop, instance);
}

// The text belongs to the animation, so callers must neither free it nor keep it beyond the
// sprite's data. A free track and one holding the placeholder both give "".
const char* CSkeletonInstance::GetAnimationName(int32_t track) const {
  const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
  return IsEmptyEntry(e) ? "" : e->animation->name.c_str();
}

// Stores the blend time that StartAnimation later asks for with GetMix. It counts for one
// direction, `from` to `to`, and an animation already started keeps the mix time of its entry.
void CSkeletonInstance::SetMix(const char* from, const char* to, float seconds) {
  if (stateData && from && to) stateData->SetMix(from, to, seconds);
}

// Tracks past the last one in use are ignored rather than created.
void CSkeletonInstance::ClearTrack(int32_t track) {
  if (state && track >= 0 && track < state->TrackCount()) state->ClearTrack(track);
}

float CSkeletonInstance::GetAnimationDuration(const char* name) const {
  const skel::Animation* a = data && name ? data->FindAnimation(name) : nullptr;
  if (!a) {
    DebugConsole().Output("WARNING: Could not find animation \"%s\"\n", Text(name));
    return 0;
  }
  return a->duration;
}

int32_t CSkeletonInstance::GetAnimationFrames(const char* name) const {
  const skel::Animation* a = data && name ? data->FindAnimation(name) : nullptr;
  if (!a) {
    DebugConsole().Output("WARNING: Could not find animation \"%s\"\n", Text(name));
    return 0;
  }
  // The rate loses its fraction first, then the product is rounded to the nearest frame. At 30
  // frames a second, 1.25 seconds give 37.5, which becomes 38.
  return int32_t(double(int32_t(FramesPerSecond())) * a->duration + 0.5);
}

// The result is not rounded, so it can have a fraction. It is 0 when nothing plays, which
// FindSkeletonSlotsAt takes as a sign to leave its frame unwrapped.
float CSkeletonInstance::FrameCount(const CSprite* sprite, int32_t track) const {
  const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
  if (IsEmptyEntry(e)) return 0;
  return float(double(e->animation->duration) / SecondsPerFrame(sprite));
}

float CSkeletonInstance::GetFrame(int32_t track) const {
  const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
  const double fps = double(int32_t(FramesPerSecond()));
  if (IsEmptyEntry(e) || fps <= 0) return 0;
  // Track time runs on past the animation's end, so it is wrapped into the length. At 30 frames a
  // second with a 2 second animation, a track time of 2.5 gives 75, wrapped by 60 to frame 15.
  // With a length of 0 the wrap returns its input.
  return float(Skeleton_Wrap(fps * e->trackTime, fps * e->animation->duration));
}

void CSkeletonInstance::SetFrame(int32_t track, float frame) {
  skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
  const double fps = double(int32_t(FramesPerSecond()));
  if (IsEmptyEntry(e) || fps <= 0) return;
  e->SetTrackTime(float(Skeleton_Wrap(frame, fps * e->animation->duration) / fps));
  // The track time was moved by hand, not by the passing of time, so the update has to be asked
  // for.
  forceUpdate = true;
}

bool CSkeletonInstance::IsLooping(int32_t track) const {
  const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
  return e && e->loop;
}

// Compares the unwrapped track time with the length; the wrapped value from GetFrame could not
// show that the end was passed. A looping entry is not finished however long it has run.
bool CSkeletonInstance::IsFinished(int32_t track) const {
  const skel::TrackEntry* e = state ? state->GetCurrent(track) : nullptr;
  return e && e->animation && !e->loop && e->trackTime >= e->animation->duration;
}

std::vector<double> CSkeletonInstance::GetEventFrames(const char* animation, const char* event) const {
  const skel::Animation* a = data && animation ? data->FindAnimation(animation) : nullptr;
  if (!a) {
    DebugConsole().Output("WARNING: Could not find animation \"%s\"\n", Text(animation));
    return {};
  }
  if (a->timelines.empty()) {
    DebugConsole().Output("WARNING: Animation \"%s\" has no timelines\n", Text(animation));
    return {};
  }
  // Events are taken from the first event timeline alone; later ones, if there are any, are not
  // read.
  const skel::Timeline* events = nullptr;
  for (const skel::Timeline& t : a->timelines)
    if (t.type == skel::TimelineType::Event) {
      events = &t;
      break;
    }
  if (!events) {
    DebugConsole().Output("WARNING: Could not find any events in animation \"%s\"\n", Text(animation));
    return {};
  }
  // The rate is not cut to a whole number here, unlike in GetFrame and GetAnimationFrames. At 30
  // frames a second an event at 0.5 seconds gives 15.
  const double fps = FramesPerSecond();
  std::vector<double> frames;
  // An event holds an index into the skeleton's event list, and the name is found there. Repeats
  // are kept in timeline order, and a null name matches nothing, which ends in the warning below.
  for (const skel::Event& e : events->events)
    if (event && data->events[size_t(e.data)].name == event) frames.push_back(fps * double(e.time));
  if (frames.empty())
    DebugConsole().Output("WARNING: Could not find event with name \"%s\" in animation \"%s\"\n", Text(event),
                          Text(animation));
  return frames;
}

// ---- skins ----
CSkeletonSkin* CSkeletonInstance::CreateSkin(const char* name, const std::vector<std::string>& skins) const {
  // Builds a new skin from the named ones. A missing name is reported and passed over, so the
  // result can hold fewer parts than asked for, or none.
  auto* skin = new skel::Skin(Text(name));
  if (!skin) return nullptr;
  for (const std::string& s : skins) {
    if (const skel::Skin* from = data ? data->FindSkin(s) : nullptr) skin->AddSkin(*from);
    else DebugConsole().Output("Skin %s not found in skeleton\n", s.c_str());
  }
  auto* made = new CSkeletonSkin(skin);
  // The wrapper would have taken charge of the skin; without it the skin has to be deleted here.
  if (!made) delete skin;
  return made;
}

// The skeleton must let go of the skin before Unuse. That call may end the last use and leave the
// object, and the skin with it, to the garbage collector while the skeleton still points there.
void CSkeletonInstance::ReleaseSkinObject() {
  if (!skinObject) return;
  if (skeleton) skeleton->SetSkin(nullptr);
  skinObject->Unuse();
  skinObject = nullptr;
}

void CSkeletonInstance::SetSkinObject(CSkeletonSkin* object) {
  // Setting the skin already worn stops here, so repeated calls neither raise the use count nor
  // reset the slots.
  if (!skeleton || !object || object->skin == skeleton->skin) return;
  ReleaseSkinObject();
  // This use keeps the script's skin alive while the skeleton wears it, and is given back by
  // ReleaseSkinObject. Each Use needs exactly one Unuse.
  object->Use();
  skinObject = object;
  skeleton->SetSkin(object->skin);
  skeleton->SetSlotsToSetupPose();
}

// A null name asks for the default skin. A skin object set by a script is dropped first, even if
// no skin is then found under the name.
void CSkeletonInstance::SetSkinByName(const char* name) {
  ReleaseSkinObject();
  if (!skeleton) return;
  std::string wanted;
  if (name) wanted = name;
  else if (data->defaultSkin) wanted = data->defaultSkin->name;
  else return;
  // Wearing the skin already means no reset, so attachments and colours changed by scripts
  // survive. After a skin object was released the skeleton has no skin, so this test fails and the
  // skin is set afresh.
  if (skeleton->skin && skeleton->skin->name == wanted) return;
  if (skeleton->SetSkinByName(wanted)) skeleton->SetSlotsToSetupPose();
}

const char* CSkeletonInstance::GetSkinName() const {
  return skeleton && skeleton->skin ? skeleton->skin->name.c_str() : "";
}

// ---- attachments ----
skel::Attachment* CSkeletonInstance::FindCustom(const char* name) const {
  // Names are compared byte for byte. CreateCustomAttachment refuses or replaces a name in use, so
  // the first match is enough.
  if (!name) return nullptr;
  for (const SkeletonCustomAttachment& c : custom)
    if (c.attachment->name == name) return c.attachment;
  return nullptr;
}

void CSkeletonInstance::CreateCustomAttachment(const char* name, const char* pageName, int32_t texture, float width,
                                               float height, float uLeft, float vTop, float uRight, float vBottom,
                                               float x, float y, float xscale, float yscale, float rotation,
                                               const skel::Color& colour, bool replace) {
  if (!data) return;
  const TexturePage* page = Texture_Acquire(texture);
  skel::Attachment* old = FindCustom(name);
  // Without `replace`, a name in use is an error and the existing attachment stays as it was.
  if (old && !replace) {
    Error_Report("Custom attachment with name '%s' already exists", Text(name));
    return;
  }
  auto* record = new SkeletonPageTexture();
  if (!record) {
    Error_Report("No memory for custom attachment '%s'", Text(name));
    return;
  }
  record->texture = texture;
  // The texture belongs to the sprite or page it came from. A borrowed one is left alone when a
  // page is disposed of.
  record->borrowed = true;
  skel::AtlasPage p;
  p.name = Text(pageName);
  // Without a texture page the size falls back to 1 by 1, so it is not 0.
  p.width = page ? page->width : 1;
  p.height = page ? page->height : 1;
  p.rendererObject = record;
  skel::AtlasRegion r;
  r.name = Text(name);
  r.width = r.originalWidth = int32_t(width);
  r.height = r.originalHeight = int32_t(height);
  r.u = uLeft, r.v = vTop, r.u2 = uRight, r.v2 = vBottom;
  // One page and one region form a small atlas of their own, so that the ordinary loader can make
  // the attachment. The region bears the same name that the loader is given, which is how it is
  // found.
  auto* atlas = new skel::Atlas(std::move(p), std::move(r));
  skel::AtlasAttachmentLoader loader(atlas);
  auto* a = atlas ? static_cast<skel::RegionAttachment*>(
                        loader.NewAttachment(skel::AttachmentType::Region, Text(name), Text(name)))
                  : nullptr;
  if (!a) {
    // (The page's record is the attachment's to free, as for the ones made: the atlas does not.)
    delete record;
    delete atlas;
    Error_Report("No memory for custom attachment '%s'", Text(name));
    return;
  }
  // The region above holds whole pixels, but the attachment keeps the exact size: a width of 10.5
  // is 10 there and 10.5 here.
  a->width = width;
  a->height = height;
  a->x = x, a->y = y, a->scaleX = xscale, a->scaleY = yscale, a->rotation = rotation;
  a->color = colour;
  // The corners are worked out from the size, position, scale and rotation, so this has to follow
  // all of those assignments.
  a->UpdateOffset();
  if (old) {
    // Slots are moved to the new attachment before the old one is released, or they would point to
    // freed memory. The new pair then takes the old one's place in the list.
    ReplaceAttachmentInSlots(old, a);
    for (SkeletonCustomAttachment& c : custom)
      if (c.attachment == old) {
        delete static_cast<SkeletonPageTexture*>(c.atlas->pages[0].rendererObject);
        delete c.atlas;
        old->Release();
        c = SkeletonCustomAttachment{a, atlas};
        return;
      }
  }
  // The attachment and its atlas are stored as a pair because removal has to free both.
  custom.push_back(SkeletonCustomAttachment{a, atlas});
}

void CSkeletonInstance::CreateSpriteAttachment(const char* name, const CSprite* sprite, int32_t frame, float x, float y,
                                               float xscale, float yscale, float rotation, uint32_t colour, float alpha,
                                               bool replace) {
  // The frame number is wrapped into the sprite's range, so any number picks a frame as long as
  // the sprite has some.
  const TexturePageEntry* e = sprite && sprite->frames && sprite->frameCount > 0
                                  ? sprite->frames[Sprite_WrapFrame(frame, sprite->frameCount)]
                                  : nullptr;
  const TexturePage* page = e ? Texture_Acquire(e->page) : nullptr;
  if (!page) {
    OutputConsole().Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                           sprite ? Text(sprite->name) : "");
    return;
  }
  const float tw = page->texelWidth, th = page->texelHeight;
  // This is only a warning: the attachment is still made, with the size of the cropped area.
  if (e->sourceWidth != e->frameWidth || e->sourceHeight != e->frameHeight)
    DebugConsole().Output("WARNING: Sprite '%s' is cropped, sprites used by skeletons must be uncropped\n",
                          Text(sprite->name));
  skel::Color c;
  // Red is in the lowest byte, so 0x0000FF is pure red. Alpha arrives as a fraction and is not
  // divided by 255.
  c.Set(float(colour & 0xFF) / 255, float(colour >> 8 & 0xFF) / 255, float(colour >> 16 & 0xFF) / 255, alpha);
  // Pixel positions on the page become texture coordinates through the texel size. With a texel
  // width of 1/256, a source at 64 that is 32 wide runs from 0.25 to 0.375. The target offset is
  // taken off the position given.
  CreateCustomAttachment(name, sprite->name, e->page, float(e->sourceWidth), float(e->sourceHeight),
                         float(e->sourceX) * tw, float(e->sourceY) * th, float(e->sourceX + e->sourceWidth) * tw,
                         float(e->sourceY + e->sourceHeight) * th, x - float(e->targetX), y - float(e->targetY), xscale,
                         yscale, rotation, c, replace);
}

bool CSkeletonInstance::DestroyCustomAttachment(const char* name) {
  for (size_t i = 0; i < custom.size(); ++i)
    if (name && custom[i].attachment->name == name) {
      // Slots showing the attachment are emptied first, while its address is still valid to
      // compare.
      ReplaceAttachmentInSlots(custom[i].attachment, nullptr);
      delete static_cast<SkeletonPageTexture*>(custom[i].atlas->pages[0].rendererObject);
      delete custom[i].atlas;
      custom[i].attachment->Release();
      custom.erase(custom.begin() + std::ptrdiff_t(i));
      // Returning at once matters, since the erase has shifted the entries behind this one.
      return true;
    }
  return false;
}

// Slots are matched by address, so a skin's attachment of the same name is untouched. A null
// replacement empties them. Only this instance's slots are searched.
void CSkeletonInstance::ReplaceAttachmentInSlots(const skel::Attachment* old, skel::Attachment* replacement) {
  if (!skeleton) return;
  for (skel::Slot& s : skeleton->slots)
    if (s.attachment == old) s.attachment = replacement;
}

bool CSkeletonInstance::FindAttachment(const char* slot, const char* attachment, bool customOnly) const {
  if (!attachment) return false;
  if (!customOnly && data) {
    // An unknown or null slot gives -1. The custom attachments, searched last, belong to no slot,
    // so for them the slot name plays no part.
    const int32_t index = slot ? data->FindSlot(slot) : -1;
    for (const skel::Skin* s : data->skins)
      if (s->GetAttachment(index, attachment)) return true;
  }
  return FindCustom(attachment) != nullptr;
}

void CSkeletonInstance::SetAttachmentByName(const char* slot, const char* attachment, bool customOnly,
                                            bool withMessages) {
  if (!skeleton) {
    if (withMessages)
      DebugConsole().Output("Skeleton instance invalid - attempting to set attachment \"%s\" on slot \"%s\"\n",
                            Text(attachment), Text(slot));
    return;
  }
  if (!skeleton->skin) {
    if (withMessages)
      DebugConsole().Output("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n",
                            Text(attachment), Text(slot));
    return;
  }
  skel::Slot* s = slot ? skeleton->FindSlot(slot) : nullptr;
  // An unknown slot is passed over without a message, even when messages are wanted.
  if (!s) return;
  // A null attachment name empties the slot, whereas a name that is not found leaves what it
  // shows.
  if (!attachment) {
    s->attachment = nullptr;
    return;
  }
  skel::Attachment* found = nullptr;
  if (!customOnly) {
    // The order decides between equal names: the skin worn, then the other skins in their order,
    // then the custom attachments. A custom one hidden by a skin's name can be reached with
    // `customOnly`.
    found = skeleton->skin->GetAttachment(s->data->index, attachment);
    for (size_t i = 0; !found && i < data->skins.size(); ++i)
      if (data->skins[i] != skeleton->skin) found = data->skins[i]->GetAttachment(s->data->index, attachment);
  }
  if (!found) found = FindCustom(attachment);
  if (found) s->attachment = found;
}

void CSkeletonInstance::SetAttachment(const char* slot, const char* attachment, bool customOnly) {
  SetAttachmentByName(slot, attachment, customOnly, true);
}

// An empty slot and an unknown one both give "", so the result does not tell them apart.
const char* CSkeletonInstance::GetAttachmentName(const char* slot) const {
  const skel::Slot* s = skeleton && slot ? skeleton->FindSlot(slot) : nullptr;
  return s && s->attachment ? s->attachment->name.c_str() : "";
}

// ---- bones ----
bool CSkeletonInstance::GetBoneData(const char* bone, int32_t mapIndex) const {
  const int32_t index = data && bone ? data->FindBone(bone) : -1;
  if (index < 0) return false;
  // The lock is held until return, so the map found by its index stays put while it is filled.
  DsLockScope lock;
  CDS_Map* map = DSMap_Get(mapIndex);
  if (!map) return false;
  // The map is cleared only once both bone and map are known; a failed call leaves its contents
  // alone.
  map->Clear();
  const skel::BoneData& b = data->bones[size_t(index)];
  map->AddPair("length", b.length, nullptr);
  map->AddPair("x", b.x, nullptr);
  map->AddPair("y", b.y, nullptr);
  map->AddPair("angle", b.rotation, nullptr);
  map->AddPair("xscale", b.scaleX, nullptr);
  map->AddPair("yscale", b.scaleY, nullptr);
  // A root bone gets an empty parent name here, while GetBoneState leaves the key out.
  map->AddPair("parent", 0, b.parent >= 0 ? data->bones[size_t(b.parent)].name.c_str() : "");
  return true;
}

// Keys absent from the map leave their values as they are, so a map with "x" alone moves only
// that. The parent is not read and cannot be changed this way.
bool CSkeletonInstance::SetBoneData(const char* bone, int32_t mapIndex) {
  const int32_t index = data && bone ? data->FindBone(bone) : -1;
  if (index < 0) return false;
  DsLockScope lock;
  const CDS_Map* map = DSMap_Get(mapIndex);
  if (!map) return false;
  // The setup values belong to the sprite's data: every state of the sprite sees the change.
  auto& b = const_cast<skel::BoneData&>(data->bones[size_t(index)]);
  ReadNumber(map, "length", &b.length);
  ReadNumber(map, "x", &b.x);
  ReadNumber(map, "y", &b.y);
  ReadNumber(map, "angle", &b.rotation);
  ReadNumber(map, "xscale", &b.scaleX);
  ReadNumber(map, "yscale", &b.scaleY);
  return true;
}

bool CSkeletonInstance::GetBoneState(float angle, const char* bone, int32_t mapIndex) const {
  const skel::Bone* b = skeleton && bone ? skeleton->FindBone(bone) : nullptr;
  if (!b) return false;
  DsLockScope lock;
  CDS_Map* map = DSMap_Get(mapIndex);
  if (!map) return false;
  map->Clear();
  float wx, wy;
  // The bone's world position is without the instance's angle, so it is turned about the
  // skeleton's position to where it shows on screen. The world angles below have the same angle
  // subtracted.
  Turn(angle, skeleton->x, skeleton->y, b->worldX, b->worldY, &wx, &wy);
  map->AddPair("x", b->x, nullptr);
  map->AddPair("y", b->y, nullptr);
  map->AddPair("angle", b->rotation, nullptr);
  map->AddPair("xscale", b->scaleX, nullptr);
  map->AddPair("yscale", b->scaleY, nullptr);
  map->AddPair("worldX", wx, nullptr);
  map->AddPair("worldY", wy, nullptr);
  map->AddPair("worldAngleX", b->WorldRotationX() - angle, nullptr);
  map->AddPair("worldAngleY", b->WorldRotationY() - angle, nullptr);
  map->AddPair("worldScaleX", b->WorldScaleX(), nullptr);
  map->AddPair("worldScaleY", b->WorldScaleY(), nullptr);
  map->AddPair("appliedAngle", b->appliedRotation, nullptr);
  if (b->parent) map->AddPair("parent", 0, b->parent->data->name.c_str());
  return true;
}

bool CSkeletonInstance::SetBoneState(float angle, const char* bone, int32_t mapIndex) {
  skel::Bone* b = skeleton && bone ? skeleton->FindBone(bone) : nullptr;
  if (!b) return false;
  DsLockScope lock;
  const CDS_Map* map = DSMap_Get(mapIndex);
  if (!map) return false;
  ReadNumber(map, "angle", &b->rotation);
  ReadNumber(map, "xscale", &b->scaleX);
  ReadNumber(map, "yscale", &b->scaleY);
  float wx, wy;
  // The screen position is worked out first, so that a map without "worldX" or "worldY" falls back
  // to where the bone is now.
  Turn(angle, skeleton->x, skeleton->y, b->worldX, b->worldY, &wx, &wy);
  ReadNumber(map, "worldX", &wx);
  ReadNumber(map, "worldY", &wy);
  float X, Y;
  // The turn is undone to compare with the bone's own position. With the skeleton at (100, 100),
  // an angle of 90 and the bone at (110, 100), the screen shows (100, 90). Setting worldY to 80
  // turns back to (120, 100), so the bone was moved.
  Turn(-double(angle), skeleton->x, skeleton->y, wx, wy, &X, &Y);
  // A world position that was changed wins over "x" and "y"; within 0.01 it counts as unchanged,
  // which absorbs the rounding of the two turns. A map from GetBoneState with only "x" edited
  // therefore works as expected.
  if (std::fabs(X - b->worldX) < 0.01f && std::fabs(Y - b->worldY) < 0.01f) {
    if (Has(map, "x")) ReadNumber(map, "x", &b->x);
    if (Has(map, "y")) ReadNumber(map, "y", &b->y);
  } else if (b->parent) {
    // A child's position is relative to its parent, as the parent stood at the last world
    // transform.
    b->parent->WorldToLocal(X, Y, &b->x, &b->y);
  } else {
    // A root's local position is in the skeleton's space: its position, scale and y-down.
    const float sx = skeleton->scaleX, sy = skeleton->scaleY * (skel::Bone::YDown() ? -1.0f : 1.0f);
    if (sx != 0) b->x = (X - skeleton->x) / sx;
    // With y down the scale's sign is flipped: for a skeleton at y 100 with scale 1, a world y of
    // 80 gives -20 / -1, so 20. A scale of 0 cannot be undone, and that coordinate stays.
    if (sy != 0) b->y = (Y - skeleton->y) / sy;
  }
  return true;
}

// ---- slots ----
uint32_t CSkeletonInstance::GetSlotColour(const char* slot) const {
  const skel::Slot* s = skeleton && slot ? skeleton->FindSlot(slot) : nullptr;
  if (!s) return 0xFFFFFFFFu;
  // Clamping works on a copy, so the slot keeps its colour even where it lies outside 0 to 1.
  skel::Color c = s->color;
  c.Clamp();
  // Fractions are cut, not rounded, and the top byte is always 0xFF. Red 1, green 0.5 and blue 0
  // give 255, 127 and 0, so 0xFF007FFF. The slot's real alpha comes from GetSlotAlpha.
  return 0xFF000000u | uint32_t(c.b * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.r * 255);
}

float CSkeletonInstance::GetSlotAlpha(const char* slot) const {
  const skel::Slot* s = skeleton && slot ? skeleton->FindSlot(slot) : nullptr;
  return s ? s->color.a : 1.0f;
}

// The top byte of the colour is ignored and the slot's alpha is kept, so a value from
// GetSlotColour can be passed back without making the slot opaque.
void CSkeletonInstance::SetSlotColour(const char* slot, uint32_t colour) {
  skel::Slot* s = skeleton && slot ? skeleton->FindSlot(slot) : nullptr;
  if (s)
    s->color.Set(float(colour & 0xFF) / 255, float(colour >> 8 & 0xFF) / 255, float(colour >> 16 & 0xFF) / 255,
                 s->color.a);
}

void CSkeletonInstance::SetSlotAlpha(const char* slot, float alpha) {
  skel::Slot* s = skeleton && slot ? skeleton->FindSlot(slot) : nullptr;
  if (s) s->color.Set(s->color.r, s->color.g, s->color.b, alpha);
}

// ---- bounds ----
bool CSkeletonInstance::GetMinMax(float* minX, float* minY, float* maxX, float* maxY) {
  // The polygons follow the pose, so they are brought up to date before each query. When there are
  // none, the result is false and the four outputs are not written.
  UpdateBounds();
  if (!bounds || bounds->polygons.empty()) return false;
  *minX = bounds->minX, *minY = bounds->minY, *maxX = bounds->maxX, *maxY = bounds->maxY;
  return true;
}

int32_t CSkeletonInstance::GetNumBounds() {
  UpdateBounds();
  return bounds ? int32_t(bounds->polygons.size()) : 0;
}

// The index counts from 0 up to GetNumBounds, and can mean another polygon once the pose or
// attachments change. Name and points are copied out, so they outlast the next update; `points`
// may be null, `name` may not.
bool CSkeletonInstance::GetBounds(int32_t index, std::string* name, std::vector<float>* points) {
  UpdateBounds();
  if (!bounds || index < 0 || size_t(index) >= bounds->polygons.size()) return false;
  const skel::SkeletonBounds::Polygon& p = bounds->polygons[size_t(index)];
  *name = p.attachment->name;
  if (points) *points = p.vertices;
  return true;
}
