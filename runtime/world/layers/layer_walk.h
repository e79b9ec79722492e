// Walks over a room's layers and their elements that run the game's code part way, which may
// delete, make, move and reorder layers and elements as it likes. Records are never freed during
// a run: one deleted goes back to its pool at its kind's defaults (`pooled` set), and the next
// layer or element of its kind may be made in it, in any room. A walk that follows the links of
// such a record goes wrong without crashing (it stops early, or goes on in another list), so
// these walks check, after each piece of code, that the place they would go on from still holds.
// Main thread only.
#pragma once
#include <cstdint>

#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/room_layers.h"
#include "runtime/world/rooms/running_room.h"

// Calls visit(layer, element) for every element of the room's layers, layer by layer from the
// head, where a visit may run the game's code (a sequence's create or clean-up method: the visit
// returns whether it did), which may delete elements and layers. When the element the walk would
// go on to, or its layer, went (its record is back in its pool: records are never freed during a
// run), the walk starts again from the first layer, so the visit must do nothing more to an
// element it visited before, and run no code for it again.
template <class Visit>
void Layer_WalkRunningCode(RoomLayers& rl, Visit visit) {
  for (CLayer* l = rl.head; l;) {
    bool lost = false;
    for (CLayerElement* e = l->elementHead; e;) {
      CLayerElement* next = e->next;
      if (visit(l, e) && (l->pooled || (next && (next->pooled || next->layer != l)))) {
        lost = true;
        break;
      }
      e = next;
    }
    l = lost ? rl.head : l->next;
  }
}

// ---- the marking walk ----
// A pass that visits each layer and element once, in an order that means something (drawing:
// deepest layer first), cannot start again and skip what it did by itself: it marks what it
// meets. A mark is the walk's own number, never 0 and never given twice in a run; a record
// returned to its pool is made anew and loses it. So a layer or element that carries the walk's
// mark is the very one the walk met, still in the room (a record made again for another carries
// 0), and one without it is one the walk has not met. Ids tell what was made while the walk was
// under way: the game's go up from the last one given, metered code's (a debugger's watch) down
// from the next of their own range, above the game's. Marking walks do not nest: the draw
// passes, the effect layers' step and room hooks and the sequence elements' updates and methods
// run one after another, never from the game's code.
struct LayerWalkStart {
  uint64_t mark;
  int64_t lastLayerId;       // the last layer id given to the game's layers
  int64_t nextMeteredLayer;  // the next id metered code's layers take
  int32_t nextElementId, nextMeteredElement;

  bool MadeDuring(const CLayer* l) const { return l->id > lastLayerId && l->id <= nextMeteredLayer; }
  bool MadeDuring(const CLayerElement* e) const { return e->id >= nextElementId && e->id <= nextMeteredElement; }
};
LayerWalkStart Layer_StartMarkingWalk();
// Whether the marking walk under way has met the layer and it is still in the room: for a
// pass's calls that run several pieces of code on one layer.
bool Layer_MetByWalk(const CLayer* l);

// Walks the room's layers deepest first (from the tail, by `previous`), and each layer's
// elements in list order. The pass has three calls, any of which may run the game's code:
//   bool Begin(CLayer*)   the layer is met; false passes over it (no elements, no End);
//   bool Visit(CLayer*, CLayerElement*)   an element; false leaves the rest of the layer;
//   void End(CLayer*)     after its elements, or after a Begin or Visit that took the layer:
//                         null then (what End needs of a layer that went, Begin keeps).
// It meets each layer and element at most once, and never one that went before it got there.
// After a visit it goes on from where it was while that place holds: the element still on the
// layer, with the one met before it still in front of it; it then meets what the code made
// ahead of it. Otherwise it has lost its place, and goes on with the first element after the
// last one it met that is still on the layer (from the layer's head when there is none) that it
// has not met and that was there before the walk began: an element made during the walk cannot
// be told from one made behind it (an instance set to its own layer again is a new element at the
// head). After a layer whose code took or moved it or the layer met before it, or made one
// between them, it goes on with the deepest layer it has not met whose depth is less than the
// depth the lost layer had when the walk got to it, or equal to it for a layer there before the
// walk began (a layer made at a depth goes behind the layers already there).
//
// The checks are a few comparisons of fields the walk has just read; nothing is allocated.
template <class Pass>
void Layer_WalkElementsMarking(CLayer* l, const LayerWalkStart& walk, Pass& pass) {
  const uint64_t mark = walk.mark;
  CLayerElement* met = nullptr;  // the last element met that is still where it was
  bool lost = false;
  for (CLayerElement* e = l->elementHead; e;) {
    if (e->walkMark == mark || (lost && walk.MadeDuring(e))) {
      // Met before, or passed over: marked, it is a place to go on from.
      e->walkMark = mark;
      met = e;
      e = e->next;
      continue;
    }
    lost = false;
    e->walkMark = mark;
    if (!pass.Visit(l, e) || l->walkMark != mark) return;
    if (e->walkMark == mark && e->layer == l && e->previous == met) {
      met = e;
      e = e->next;
      continue;
    }
    lost = true;
    if (met && (met->walkMark != mark || met->layer != l)) met = nullptr;
    e = met ? met->next : l->elementHead;
  }
}

template <class Pass>
void Layer_WalkDeepestFirst(RoomLayers& rl, Pass& pass) {
  const LayerWalkStart walk = Layer_StartMarkingWalk();
  const uint64_t mark = walk.mark;
  CLayer* met = nullptr;  // the last layer met (or passed over), where it still is
  bool lost = false;
  int32_t reached = 0;    // the depth of the layer begun last, when it was begun
  for (CLayer* l = rl.tail; l;) {
    if (l->walkMark == mark ||
        (lost && (l->depth > reached || (l->depth == reached && walk.MadeDuring(l))))) {
      met = l;
      l = l->previous;
      continue;
    }
    lost = false;
    l->walkMark = mark;
    reached = l->depth;
    if (pass.Begin(l)) {
      if (l->walkMark == mark) Layer_WalkElementsMarking(l, walk, pass);
      pass.End(l->walkMark == mark ? l : nullptr);
    }
    if (l->walkMark == mark && l->next == met) {
      met = l;
      l = l->previous;
    } else {
      lost = true;
      met = nullptr;
      l = rl.tail;
    }
  }
}

// ---- lists of ids ----
// Calls visit(record) for each layer or element a list of ids names (find(id): the record, or
// null), in the list's order, where a visit may run the game's code, which may add and remove
// ids: each record the list names when the walk gets to it is visited once. Such a list removes
// an id by moving its last id into the hole, so a list that changed under a visit is gone over
// again from its start, past the records visited (marked). count() and idAt(i) read the list as
// it is (it may have moved to a larger block).
template <class Count, class IdAt, class Find, class Visit>
void Layer_WalkIdList(Count count, IdAt idAt, Find find, Visit visit) {
  const uint64_t mark = Layer_StartMarkingWalk().mark;
  for (int32_t i = 0; i < count(); ++i) {
    const int32_t id = idAt(i), n = count();
    auto* record = find(id);
    if (!record || record->walkMark == mark) continue;
    record->walkMark = mark;
    visit(record);
    if (count() != n || idAt(i) != id) i = -1;
  }
}

// The room's effect layers (room.h), in the list's order.
template <class Visit>
void Room_WalkEffectLayers(CRoom* room, Visit visit) {
  Layer_WalkIdList([room] { return room->effectLayerCount; }, [room](int32_t i) { return room->effectLayers[i]; },
                   [room](int32_t id) { return Layer_FindById(room, id); }, visit);
}
