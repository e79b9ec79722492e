// The saved room state of a game: the live rooms with their settings, backgrounds, views, legacy
// tiles, layers (background, tilemap, sprite and tile elements) and instances.
//
// Reading it back is all or nothing: the rooms are read into new records first, every count
// checked against the bytes left and every view's camera id against the camera table; only a
// record that holds replaces the live rooms. Anything else is abandoned with a warning on the
// console and the running game goes on as it was.
#include <vector>

#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/room_internal.h"
#include "runtime/files/saved_values.h"
#include "runtime/world/tilemaps/tilemap.h"


namespace {

// An undefined effect or an effect held as an object has no script index to write, so it is saved
// as -1; any other value goes through SavedScript like the begin and end scripts.
int32_t SavedEffect(const RValue& v) {
  if (v.Kind() == VALUE_UNDEFINED || v.Kind() == VALUE_OBJECT) return -1;
  return saved_io::SavedScript(v);
}

// The field order here is the format: ReadLayer takes the same values in the same order, so a
// change to one needs the same change in the other. Elements are grouped by kind, each group
// behind its own count. Elements that hold instances are not written; Commit places the instances
// on their layers again.
void SaveLayer(IBuffer* b, const CLayer* l) {
  saved_io::SaveS32(b, l->id);
  saved_io::SaveText(b, l->name);
  saved_io::SaveS32(b, l->depth);
  for (float f : {l->xOffset, l->yOffset, l->hSpeed, l->vSpeed}) saved_io::SaveF32(b, f);
  saved_io::SaveBool(b, l->visible);
  saved_io::SaveBool(b, l->dynamic);
  saved_io::SaveS32(b, saved_io::SavedScript(l->beginScript));
  saved_io::SaveS32(b, saved_io::SavedScript(l->endScript));
  saved_io::SaveS32(b, SavedEffect(l->effect));
  saved_io::SaveS32(b, l->shader);
  // Counts the elements the loop for that kind will write. A background without props is left out
  // here because its loop skips it too; counting it would make the reader take the next group's
  // values for a background.
  auto count = [l](int32_t kind) {
    int32_t n = 0;
    for (const CLayerElement* e = l->elementHead; e; e = e->next)
      n += e->kind == kind && (kind != LAYER_ELEMENT_BACKGROUND || static_cast<const CBackgroundElement*>(e)->props);
    return n;
  };
  saved_io::SaveS32(b, count(LAYER_ELEMENT_BACKGROUND));
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    if (e->kind != LAYER_ELEMENT_BACKGROUND) continue;
    const BackgroundElementProps* p = static_cast<const CBackgroundElement*>(e)->props;
    if (!p) continue;
    saved_io::SaveBool(b, p->visible);
    saved_io::SaveBool(b, p->foreground);
    saved_io::SaveS32(b, p->spriteIndex);
    saved_io::SaveBool(b, p->htiled);
    saved_io::SaveBool(b, p->vtiled);
    saved_io::SaveF32(b, p->xscale);
    saved_io::SaveF32(b, p->yscale);
    saved_io::SaveBool(b, p->stretch);
    saved_io::SaveS32(b, int32_t(p->blend));
    for (float f : {p->alpha, p->imageIndex, p->imageSpeed}) saved_io::SaveF32(b, f);
    saved_io::SaveS32(b, p->imageSpeedType);
  }
  saved_io::SaveS32(b, count(LAYER_ELEMENT_TILEMAP));
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    if (e->kind != LAYER_ELEMENT_TILEMAP) continue;
    auto* t = static_cast<const CTilemapElement*>(e);
    saved_io::SaveS32(b, t->tileset);
    saved_io::SaveText(b, t->name);
    saved_io::SaveF32(b, t->x);
    saved_io::SaveF32(b, t->y);
    saved_io::SaveS32(b, t->width);
    saved_io::SaveS32(b, t->height);
    saved_io::SaveF32(b, t->frame);
    // A tilemap without a cell array still writes width * height zeros, because the reader derives
    // the number of cells from the two sizes alone. A 4 by 3 map without cells gives twelve zeros.
    // The product is taken in 64 bits so that large sizes do not overflow.
    const int64_t cells = t->cells ? int64_t(t->width) * t->height : 0;
    for (int64_t i = 0; i < int64_t(t->width) * t->height; ++i) saved_io::SaveU32(b, i < cells ? t->cells[i] : 0);
    saved_io::SaveU32(b, t->mask);
  }
  saved_io::SaveS32(b, count(LAYER_ELEMENT_SPRITE));
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    if (e->kind != LAYER_ELEMENT_SPRITE) continue;
    auto* s = static_cast<const CSpriteElement*>(e);
    saved_io::SaveS32(b, s->spriteIndex);
    saved_io::SaveF32(b, s->imageSpeed);
    saved_io::SaveS32(b, s->imageSpeedType);
    for (float f : {s->xscale, s->yscale, s->angle}) saved_io::SaveF32(b, f);
    saved_io::SaveU32(b, s->blend);
    for (float f : {s->alpha, s->x, s->y}) saved_io::SaveF32(b, f);
  }
  saved_io::SaveS32(b, count(LAYER_ELEMENT_TILE));
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    if (e->kind != LAYER_ELEMENT_TILE) continue;
    auto* t = static_cast<const CTileElement*>(e);
    saved_io::SaveBool(b, t->visible);
    saved_io::SaveS32(b, t->spriteIndex);
    saved_io::SaveF32(b, t->x);
    saved_io::SaveF32(b, t->y);
    saved_io::SaveS32(b, t->width);
    saved_io::SaveS32(b, t->height);
    for (float f : {t->xscale, t->yscale, t->extra}) saved_io::SaveF32(b, f);
    saved_io::SaveU32(b, t->blend);
    saved_io::SaveF32(b, t->alpha);
    saved_io::SaveS32(b, t->left);
    saved_io::SaveS32(b, t->top);
  }
}

// Last step for an element whose fields have been read. Element ids are not in the record, so a
// fresh one is given before the element enters the room's id maps. Without a room the element goes
// straight back to its pool; the caller must already have released what it holds.
void AddRead(CRoom* room, CLayer* l, CLayerElement* e, bool current) {
  e->id = Layer_NextElementId();
  if (!room) {
    Layer_ReturnElement(e);
    return;
  }
  room->AddElementToLayer(l, e, false);
  if (current) Layer_InstantiateElement(room, l, e);
}

// One saved layer into the room (or read past without one). False when the record does not hold
// or there is no memory for what it holds (the reader is then not ok).
bool ReadLayer(CRoom* room, saved_io::Reader& r, bool current) {
  CLayer* l = Layer_System().layers.Take();
  if (!l) return r.ok = false;
  // The pool hands out bare storage, so the constructor is run in place before any field is set.
  new (l) CLayer();
  l->id = r.S32();
  l->name = r.Text();
  l->ownsName = l->name != nullptr;
  l->depth = r.S32();
  l->xOffset = r.F32();
  l->yOffset = r.F32();
  l->hSpeed = r.F32();
  l->vSpeed = r.F32();
  l->visible = r.Bool();
  l->dynamic = r.Bool();
  // The record holds plain script indices. The setters take runtime values, so the begin and end
  // scripts are wrapped as doubles and the effect as an int32. Zeroing v64 first leaves no stale
  // upper half behind the 32-bit value.
  RValue v;
  v.v64 = 0;
  v.ConstructFromDouble(r.S32());
  l->SetBeginScript(v);
  v.ConstructFromDouble(r.S32());
  l->SetEndScript(v);
  v.v64 = 0;
  v.v32 = r.S32();
  v.kind = VALUE_INT32;
  l->SetEffect(v);
  l->shader = r.S32();
  // One check covers all the layer's own fields. It comes before the layer is linked, so a layer
  // that failed can be released and returned to the pool without the room having known it.
  if (!r.ok) {
    l->Free();
    Layer_System().layers.Return(l);
    return false;
  }
  if (saved_io::SavedScript(l->beginScript) >= 0 || saved_io::SavedScript(l->endScript) >= 0) Layer_EnsureScriptInstance();
  // From here the room holds the layer. The failure exits below therefore release only the element
  // in hand and leave the layer to Discard, which deletes the whole room.
  if (room) Layer_InsertByDepth(room, l);
  // The argument is the least size of one record, thirteen 4-byte fields for a background, so a
  // count that the remaining bytes cannot hold is refused before anything is made. The other
  // element groups do the same with their own field counts.
  int32_t n = r.Count(13 * 4);
  for (int32_t i = 0; i < n && r.ok; ++i) {
    auto* e = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    auto* p = e ? (e->props = new BackgroundElementProps) : nullptr;
    if (!p) {
      if (e) Layer_ReturnElement(e);
      r.ok = false;
      break;
    }
    p->visible = r.Bool();
    p->foreground = r.Bool();
    p->spriteIndex = r.S32();
    p->htiled = r.Bool();
    p->vtiled = r.Bool();
    p->xscale = r.F32();
    p->yscale = r.F32();
    p->stretch = r.Bool();
    p->blend = uint32_t(r.S32());
    p->alpha = r.F32();
    p->imageIndex = r.F32();
    p->imageSpeed = r.F32();
    p->imageSpeedType = r.S32();
    // The comma puts both actions under the condition: without a room the props are freed and the
    // pointer cleared before AddRead returns the element to its pool.
    if (!room) delete p, e->props = nullptr;
    AddRead(room, l, e, current);
  }
  n = r.Count(8 * 4);
  for (int32_t i = 0; i < n && r.ok; ++i) {
    auto* t = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    if (!t) {
      r.ok = false;
      break;
    }
    t->tileset = r.S32();
    char* name = r.Text();
    // The text still has to be read to move past it in the buffer, and the reader's copy is then
    // freed here.
    MM_FREE(name);  // element names are borrowed; a restored tilemap keeps none
    t->x = r.F32();
    t->y = r.F32();
    const int32_t w = r.S32(), h = r.S32();
    t->frame = r.F32();
    // Widened before multiplying: 70000 by 70000 is 4,900,000,000, which does not fit 32 bits and
    // could otherwise pass the limit below as a small number.
    const int64_t cells = int64_t(w) * int64_t(h);
    // Each size is tested for a negative value by itself, since two negative sizes give a positive
    // product. A cell takes 4 bytes, so the cells must also fit in what is left of the buffer
    // before memory is taken for them.
    if (!r.ok || w < 0 || h < 0 || cells > kTilemapMaxCells || uint64_t(cells) * 4 > r.b->BytesLeft()) {
      r.ok = false;
      Layer_ReturnElement(t);
      break;
    }
    // A map with no cells, such as 0 by 5, skips the allocation and is still valid; its mask is
    // read as usual.
    if (cells > 0 && !Tilemap_CreateCells(t, w, h)) {
      r.ok = false;  // no memory for the cells
      Layer_ReturnElement(t);
      break;
    }
    for (int64_t k = 0; k < cells; ++k) t->cells[k] = r.U32();
    t->width = w;
    t->height = h;
    t->mask = r.U32();
    if (!room) Tilemap_FreeCells(t);
    AddRead(room, l, t, current);
  }
  n = r.Count(10 * 4);
  for (int32_t i = 0; i < n && r.ok; ++i) {
    auto* s = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
    if (!s) {
      r.ok = false;
      break;
    }
    s->spriteIndex = r.S32();
    s->imageSpeed = r.F32();
    s->imageSpeedType = r.S32();
    s->xscale = r.F32();
    s->yscale = r.F32();
    s->angle = r.F32();
    s->blend = r.U32();
    s->alpha = r.F32();
    s->x = r.F32();
    s->y = r.F32();
    AddRead(room, l, s, current);
  }
  n = r.Count(13 * 4);
  for (int32_t i = 0; i < n && r.ok; ++i) {
    auto* t = static_cast<CTileElement*>(Layer_NewElement(LAYER_ELEMENT_TILE));
    if (!t) {
      r.ok = false;
      break;
    }
    t->visible = r.Bool();
    t->spriteIndex = r.S32();
    t->x = r.F32();
    t->y = r.F32();
    t->width = r.S32();
    t->height = r.S32();
    t->xscale = r.F32();
    t->yscale = r.F32();
    t->extra = r.F32();
    t->blend = r.U32();
    t->alpha = r.F32();
    t->left = r.S32();
    t->top = r.S32();
    AddRead(room, l, t, current);
  }
  // Without a room nothing else refers to the layer, so it is released here even when the read
  // succeeded.
  if (!room) {
    l->Free();
    Layer_System().layers.Return(l);
  }
  return r.ok;
}

// ReadRoom mirrors this order field by field. The background and view arrays have a fixed length
// and are written without a count; tiles, layers and both instance lists are preceded by one.
void SaveRoom(IBuffer* b, CRoom* room) {
  saved_io::SaveText(b, room->caption);
  saved_io::SaveS32(b, room->width);
  saved_io::SaveS32(b, room->height);
  saved_io::SaveS32(b, room->speed);
  saved_io::SaveBool(b, room->persistent);
  saved_io::SaveU32(b, uint32_t(room->colour));
  saved_io::SaveBool(b, room->showColour);
  saved_io::SaveText(b, room->creationCodeText);
  for (const RoomBackground& g : room->backgrounds) {
    saved_io::SaveBool(b, g.visible);
    saved_io::SaveBool(b, g.foreground);
    saved_io::SaveS32(b, g.index);
    saved_io::SaveF32(b, g.x);
    saved_io::SaveF32(b, g.y);
    saved_io::SaveBool(b, g.htiled);
    saved_io::SaveBool(b, g.vtiled);
    for (float f : {g.hspeed, g.vspeed, g.xscale, g.yscale}) saved_io::SaveF32(b, f);
    saved_io::SaveS32(b, g.blend);
    saved_io::SaveF32(b, g.alpha);
  }
  saved_io::SaveBool(b, room->viewsEnabled);
  for (const RoomView& v : room->views) {
    saved_io::SaveBool(b, v.visible);
    // The view rectangle is stored as whole numbers, the fraction cut off: an xview of 12.75 is
    // written as 12 and read back as 12.0.
    for (float f : {v.xview, v.yview, v.wview, v.hview}) saved_io::SaveS32(b, int32_t(f));
    for (int32_t i : {v.xport, v.yport, v.wport, v.hport}) saved_io::SaveS32(b, i);
    saved_io::SaveF32(b, v.angle);
    for (int32_t i : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surfaceId, v.camera}) saved_io::SaveS32(b, i);
  }
  saved_io::SaveS32(b, room->tileCount);
  for (int32_t i = 0; i < room->tileCount; ++i) {
    const RoomTile& t = room->tiles[i];
    saved_io::SaveF32(b, t.x);
    saved_io::SaveF32(b, t.y);
    for (int32_t v : {t.backgroundIndex, t.left, t.top, t.width, t.height}) saved_io::SaveS32(b, v);
    saved_io::SaveF32(b, t.depth);
    saved_io::SaveS32(b, t.id);
    saved_io::SaveF32(b, t.xscale);
    saved_io::SaveF32(b, t.yscale);
    saved_io::SaveS32(b, int32_t(t.blend));
    saved_io::SaveF32(b, t.alpha);
    saved_io::SaveBool(b, t.visible);
  }
  saved_io::SaveS32(b, room->layers.count);
  for (const CLayer* l = room->layers.head; l; l = l->next) SaveLayer(b, l);
  saved_io::SaveS32(b, room->activeCount);
  // Written in list order. Commit appends the instances one by one, so the restored list has the
  // same order.
  for (CInstance* in = room->activeHead; in; in = in->nextActive) in->WriteSaved(b);
  // Deactivated instances form a second list of their own, because Commit enters them differently
  // from the active ones.
  const InstanceList& inactive = Room_InactiveList(room);
  saved_io::SaveS32(b, inactive.count);
  for (int32_t i = 0; i < inactive.count; ++i) inactive.items[i]->WriteSaved(b);
}

// A room read from a saved game, not yet in place.
struct Staged {
  // The live-room slot the room goes back to, also compared with the current room's index.
  int32_t slot;
  CRoom* room;
  // Held outside the room until Commit, so that an abandoned load has no room list or id table to
  // clean up.
  std::vector<CInstance*> active, inactive;
};

// For rooms that have not been committed only. After Commit the instances are in the room's lists
// and kept alive for the collector, and this would no longer undo everything.
void Discard(Staged& s) {
  // The instances were never entered anywhere: the collector takes them.
  for (CInstance* in : s.active) in->Unlink();
  for (CInstance* in : s.inactive) in->Unlink();
  Room_Delete(s.room);
}

bool ReadInstances(saved_io::Reader& r, std::vector<CInstance*>& out) {
  // An instance record is at least its fixed fields.
  const int32_t n = r.Count(40 * 4);
  for (int32_t i = 0; i < n && r.ok; ++i) {
    auto* in = new CInstance(0, 0, 0, Object_GetInternalIndex());
    if (!in) return r.ok = false;
    // Entered in the list before its record is read, so that Discard also unlinks an instance
    // whose read fails or throws.
    out.push_back(in);
    if (!in->ReadSaved(r.b, false)) r.ok = false;
  }
  return r.ok;
}

// Fills the staged room in the order SaveRoom wrote it. The room may be left half filled on
// failure; the caller checks r.ok and discards it. The instances go to the staged lists, not into
// the room.
bool ReadRoom(saved_io::Reader& r, Staged& s, bool current) {
  CRoom* room = s.room;
  room->caption = r.Text();
  room->width = r.S32();
  room->height = r.S32();
  room->speed = r.S32();
  room->persistent = r.Bool();
  room->colour = int32_t(r.U32());
  room->showColour = r.Bool();
  room->creationCodeText = r.Text();
  for (RoomBackground& g : room->backgrounds) {
    g.visible = r.Bool();
    g.foreground = r.Bool();
    g.index = r.S32();
    g.x = r.F32();
    g.y = r.F32();
    g.htiled = r.Bool();
    g.vtiled = r.Bool();
    g.hspeed = r.F32();
    g.vspeed = r.F32();
    g.xscale = r.F32();
    g.yscale = r.F32();
    g.blend = r.S32();
    g.alpha = r.F32();
  }
  room->viewsEnabled = r.Bool();
  for (RoomView& v : room->views) {
    v.visible = r.Bool();
    v.xview = float(r.S32());
    v.yview = float(r.S32());
    v.wview = float(r.S32());
    v.hview = float(r.S32());
    v.xport = r.S32();
    v.yport = r.S32();
    v.wport = r.S32();
    v.hport = r.S32();
    v.angle = r.F32();
    v.hborder = r.S32();
    v.vborder = r.S32();
    v.hspeed = r.S32();
    v.vspeed = r.S32();
    v.object = r.S32();
    v.surfaceId = r.S32();
    v.camera = r.S32();
    // A camera id must name a slot of the camera table (or none).
    if (v.camera < -1 || v.camera >= CCameraManager::Capacity()) r.ok = false;
  }
  // Fourteen 4-byte fields make one tile record, which bounds the count by the bytes left.
  const int32_t tiles = r.Count(14 * 4);
  for (int32_t i = 0; i < tiles && r.ok; ++i) {
    RoomTile t;
    t.x = r.F32();
    t.y = r.F32();
    t.backgroundIndex = r.S32();
    t.left = r.S32();
    t.top = r.S32();
    t.width = r.S32();
    t.height = r.S32();
    t.depth = r.F32();
    t.id = r.S32();
    t.xscale = r.F32();
    t.yscale = r.F32();
    t.blend = uint32_t(r.S32());
    t.alpha = r.F32();
    t.visible = r.Bool();
    if (!Room_AppendTile(room, t)) r.ok = false;
  }
  const int32_t layers = r.Count(16 * 4);
  // The result of ReadLayer can be ignored: each failure also clears r.ok, which ends this loop
  // and makes the return below false.
  for (int32_t i = 0; i < layers && r.ok; ++i) ReadLayer(room, r, current);
  // The && keeps the instances from being read after an earlier failure, and the active list must
  // come first, as it was saved.
  return r.ok && ReadInstances(r, s.active) && ReadInstances(r, s.inactive);
}

// The staged room takes its place: kept rooms hold their instances aside, the current room's
// are entered in the id table, their objects' lists and their layers.
void Commit(Staged& s, bool current) {
  CRoom* room = s.room;
  for (CInstance* in : s.active) {
    // Until now the collector was free to take the instance if the load was given up; once it
    // joins a room it has to be kept.
    GC_KeepAlive(in);
    Room_AddActiveInstance(room, in);
  }
  for (CInstance* in : s.inactive) {
    GC_KeepAlive(in);
    in->instanceFlags |= kInstanceFlagInactiveInRoom;
    room->keptInactive->Add(in);  // reserved by Room_LoadState
  }
  Room_SetLive(s.slot, room);
  // A kept room is complete at this point. What follows enters instances into tables that serve
  // the running room.
  if (!current) return;
  Room_SetCurrent(room, s.slot);
  Room_SetInactiveOwner(room);
  // While a room runs, its deactivated instances are in this shared list and not in keptInactive.
  // They are moved over and the kept list is emptied, so that no instance is in both.
  InstanceList& inactive = Instance_Deactivated();
  inactive.Clear();
  inactive.TakeAll(*room->keptInactive);  // into the empty list: nothing is allocated
  room->keptInactive->Clear();
  for (CInstance* in : s.active) {
    Instance_IdTableAdd(in);
    if (in->object) CObject::AddInstance(in->object, in);
    // The new layers have no element for this instance yet, whatever its saved flags say. The flag
    // is cleared before Layer_PlaceInstance binds it to a layer.
    in->instanceFlags &= ~uint32_t(INSTANCE_FLAG_ON_LAYER);
    Layer_PlaceInstance(room, in);
    in->MarkCollisionDirty();
  }
  // Deactivated instances are entered here by id alone; they stay out of the object lists and the
  // layers that the active ones joined above.
  for (int32_t i = 0; i < inactive.count; ++i) Instance_IdTableAdd(inactive.items[i]);
}

}  // namespace

bool Room_SaveState(IBuffer* b) {
  // The physics test goes over all live rooms before the first value is written, so a refused save
  // adds nothing to the buffer.
  const int32_t slots = Room_LiveSlotCount();
  for (int32_t i = 0; i < slots; ++i)
    if (CRoom* room = Room_GetLive(i); room && room->physicsEnabled) {
      Error_Report("ERROR: game_save unavailable for rooms using physics");
      return false;
    }
  saved_io::SaveS32(b, slots);
  // The last ids travel with the rooms so that numbering goes on after the restored instances and
  // tiles instead of starting over on ids already in use.
  saved_io::SaveS32(b, Room_LastInstanceId());
  saved_io::SaveS32(b, Room_LastTileId());
  for (int32_t i = 0; i < slots; ++i) {
    CRoom* room = Room_GetLive(i);
    // An empty slot is a lone false. With rooms in slots 0 and 2 of three, the flags are true,
    // false, true, and a room record follows each true.
    saved_io::SaveBool(b, room != nullptr);
    if (room) SaveRoom(b, room);
  }
  return true;
}

// Works in three stages: read all rooms into staged records, make sure the commit cannot fail for
// lack of list space, then clear the running game and put the staged rooms in place. The live
// rooms are first touched after the last exit that returns false.
bool Room_LoadState(IBuffer* b, int32_t currentRoomIndex) {
  saved_io::Reader r{b};
  // Each slot takes at least its present flag.
  const int32_t slots = r.Count(4);
  const int32_t lastInstance = r.S32();
  const int32_t lastTile = r.S32();
  std::vector<Staged> staged;
  try {
    for (int32_t i = 0; i < slots && r.ok; ++i) {
      if (!r.Bool()) continue;
      // The room is listed before it is read, so the handler below finds it if the read throws.
      // ReadRoom gets false even for the current room: its elements are instantiated at the end,
      // once the room is in place.
      staged.push_back(Staged{i, Room_New(), {}, {}});
      ReadRoom(r, staged.back(), false);
    }
  } catch (...) {
    // A runtime error reading a room (a value without memory) gives the load up: nothing read
    // so far stays.
    for (Staged& s : staged) Discard(s);
    throw;
  }
  // The saved current room must be among the rooms read: a game is never left without a room.
  bool currentSaved = false;
  // Slots start at 0, so a current index of -1 matches nothing and the load is refused.
  for (const Staged& s : staged) currentSaved |= s.slot == currentRoomIndex;
  // The rooms' lists take their deactivated instances as they are committed: room is made for
  // them first, while the load can still be given up.
  bool listed = true;
  for (Staged& s : staged) {
    // Made even for a room without deactivated instances, since Commit uses the current room's
    // list without testing the pointer.
    if (!s.room->keptInactive) s.room->keptInactive = new InstanceList;
    listed = listed && s.room->keptInactive->Reserve(int32_t(s.inactive.size()));
  }
  if (!r.ok || !currentSaved || !listed) {
    for (Staged& s : staged) Discard(s);
    OutputConsole().Output(r.ok && currentSaved
                               ? "Warning: no memory for the saved room state; the game was not loaded\n"
                               : "Warning: the saved room state is damaged; the game was not loaded\n");
    return false;
  }
  // The running game makes way for the saved one.
  Room_SetCurrent(nullptr, -1);
  Room_SetInactiveOwner(nullptr);
  Instance_Deactivated().Clear();
  // Each carried instance owns its layer name, which clearing the list would not free.
  for (const CarriedInstance& c : Room_Carried()) MM_FREE(c.layerName);
  Room_Carried().clear();
  Room_FreeLiveRooms();
  Room_SetLastInstanceId(lastInstance);
  Room_SetLastTileId(lastTile);
  // Slots are staged in rising order without repeats and the current one was found above, so
  // exactly one room is committed as current.
  for (Staged& s : staged) Commit(s, s.slot == currentRoomIndex);
  if (g_RunRoom) {
    // Runs after Commit so that it also covers the elements made when the instances were placed on
    // their layers.
    for (CLayer* l = g_RunRoom->layers.head; l; l = l->next)
      for (CLayerElement* e = l->elementHead; e; e = e->next) Layer_InstantiateElement(g_RunRoom, l, e);
    CCameraManager::BindViewCameras();
  }
  View_FitWindowToRoom();
  return true;
}
