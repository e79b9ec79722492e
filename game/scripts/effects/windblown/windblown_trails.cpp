// Trails: the ribbon behind a particle. A trail keeps the particle's recent positions in a ring of
// points allocated once (ceil(lifetime in frames) + 1 slots), each point with the frame it was
// written at and the two edge points of a ribbon of the trail's width. The newest point (the tip)
// moves with the particle; a point is fixed once the tip is at least param_trail_min_segment_length
// from the last fixed one, and a full ring then drops its oldest. update_trails() ages points out
// from the old end and deletes a trail whose tip has grown too old (its particle no longer feeds
// it) by moving the last live trail into its slot.
//
// spawn_trail(lifetime in seconds, width) makes a trail and adds it to `trails`; its colours are a
// fixed random blend of the plain and alternative trail gradient. add_trail_segment(trail, x, y)
// moves the tip.
#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {
namespace {

const V kTrailArrays[] = {V::posx, V::posy, V::pt1_posx, V::pt1_posy, V::pt2_posx, V::pt2_posy, V::frame};

// Slot i of a trail's ring holds the point (x, y) written at `stamp`, with the edges x ∓ nx, y ∓ ny.
void Place(CInstance* t, double i, double x, double y, double stamp) {
  PutAt(t, V::posx, i, x);
  PutAt(t, V::posy, i, y);
  PutAt(t, V::frame, i, stamp);
}
void Edges(CInstance* t, double i, double x, double y, double nx, double ny) {
  PutAt(t, V::pt1_posx, i, x - nx);
  PutAt(t, V::pt1_posy, i, y - ny);
  PutAt(t, V::pt2_posx, i, x + nx);
  PutAt(t, V::pt2_posy, i, y + ny);
}
// A point whose edges are not known yet: all four 0.
void PlaceBare(CInstance* t, double i, double x, double y, double stamp) {
  Place(t, i, x, y, stamp);
  for (V edge : {V::pt1_posx, V::pt1_posy, V::pt2_posx, V::pt2_posy}) PutAt(t, edge, i, 0.0);
}

}  // namespace

RValue& SpawnTrail(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.spawn_trail", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value lifetime = bdl::Arg(argc, argv, 0), width = bdl::Arg(argc, argv, 1);
  const bdl::Value trails = Get(self, V::trails);
  const bdl::Value count = Get(self, V::num_trails);
  if (c.Call(F::array_length, trails) <= count) c.Call(F::array_resize, trails, count + 1.0);
  BDL_LINE(2);
  const bdl::Value frames = lifetime * c.Call(F::game_get_speed, bdl::Value(0.0));
  BDL_LINE(3);
  const bdl::Value slots(std::ceil(Real(frames)) + 1.0);
  BDL_LINE(4);
  bdl::Value trail = bdl::NewStruct();
  CInstance* t = Rec(trail);
  Put(t, V::tail_segment, 0.0);
  Put(t, V::head_segment, 0.0);
  Put(t, V::lifetime, frames);
  Put(t, V::total_num_segs, slots);
  Put(t, V::halfwidth,
      c.Call(F::random_range, Get(self, V::param_trail_thickness_min), Get(self, V::param_trail_thickness_max)) *
          width * 0.5);
  Put(t, V::num_segs, 0.0);
  BDL_LINE(5);
  for (V array : kTrailArrays) Put(t, array, c.Call(F::array_create, slots));
  BDL_LINE(6);
  Put(t, V::alphascale, 1.0);
  BDL_LINE(7);
  const bdl::Value r = c.Call(F::random_range, bdl::Value(0.0), bdl::Value(1.0));
  BDL_LINE(8);
  OwnStops(c, self, kTrailGradient, t, r);
  BDL_LINE(9);
  bdl::Value list = trails;
  PutAt(list, Real(count), trail);
  Put(self, V::num_trails, count + 1.0);
  return bdl::Return(result, trail);
}

RValue& AddTrailSegment(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.add_trail_segment", 1);
  const bdl::Ctx c{self, other};
  CInstance* t = Rec(bdl::Arg(argc, argv, 0));
  const double x = Real(bdl::Arg(argc, argv, 1)), y = Real(bdl::Arg(argc, argv, 2));
  const double total = Num(t, V::total_num_segs);
  if (Lt(total, 2)) {
    static const bdl::ConstString kUnusable("Trail has less than two segments and is unusable.");
    c.Call(F::show_debug_message, kUnusable);
    return result;
  }
  BDL_LINE(2);
  const double now = Num(self, V::frame);
  const double segs = Num(t, V::num_segs);
  if (Eq(segs, 0)) {
    // The first point: a fixed point and a tip at the same place, edges filled in by the next call.
    double i = Num(t, V::head_segment);
    PlaceBare(t, i, x, y, now);
    i = Rem(i + 1, total);
    PlaceBare(t, i, x, y, now);
    i = Rem(i + 1, total);
    Put(t, V::head_segment, i);
    Put(t, V::num_segs, 2.0);
    return result;
  }
  BDL_LINE(3);
  const double head = Num(t, V::head_segment);
  const double tip = Rem(head + total - 1, total);
  Place(t, tip, x, y, now);
  BDL_LINE(4);
  const double prev = Rem(tip + total - 1, total);
  const double px = NumAt(t, V::posx, prev), py = NumAt(t, V::posy, prev);
  const double dx = x - px, dy = y - py, d2 = dx * dx + dy * dy;
  BDL_LINE(5);
  const double half = Num(t, V::halfwidth);
  double nx = half, ny = 0;
  if (Gt(d2, 0)) {
    const double len = std::sqrt(d2);
    nx = -(dy / len) * half;
    ny = (dx / len) * half;
  }
  BDL_LINE(6);
  Edges(t, tip, x, y, nx, ny);
  BDL_LINE(7);
  if (Eq(segs, 2)) Edges(t, prev, px, py, nx, ny);  // nothing fixed since the first point: its normal too
  BDL_LINE(8);
  if (Ge(d2, Num(self, V::trail_min_segment_length_sq))) {
    // The tip stays where it is and its copy in the head slot becomes the new tip.
    Place(t, head, x, y, now);
    Edges(t, head, x, y, nx, ny);
    const double next = Rem(head + 1, total);
    Put(t, V::head_segment, next);
    const double tail = Num(t, V::tail_segment);
    if (Eq(next, tail))
      Put(t, V::tail_segment, Rem(tail + 1, total));
    else
      Put(t, V::num_segs, segs + 1);
  }
  return result;
}

RValue& UpdateTrails(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.update_trails", 1);
  bdl::Value trails = Get(self, V::trails);
  const double now = Num(self, V::frame);
  double count = Num(self, V::num_trails);
  const auto remove = [&](double i) {
    PutAt(trails, i, ValueAt(trails, count - 1));
    count -= 1;
    Put(self, V::num_trails, count);
  };
  double i = 0;
  while (Lt(i, count)) {
    const bdl::Value trail = ValueAt(trails, i);
    CInstance* t = Rec(trail);
    const double oldest = now - Num(t, V::lifetime);
    const double total = Num(t, V::total_num_segs);
    double tail = Num(t, V::tail_segment);
    const double head = Num(t, V::head_segment);
    if (Eq(head, tail)) {
      remove(i);  // it never received a point
      continue;
    }
    // A point goes only when the one after it is too old as well.
    double j = Rem(tail + 1, total);
    double segs = Num(t, V::num_segs);
    while (!Eq(j, head) && Lt(NumAt(t, V::frame, j), oldest)) {
      tail = j;
      j = Rem(j + 1, total);
      segs -= 1;
      Put(t, V::num_segs, segs);
    }
    const double last = Rem(head + total - 1, total);
    if (Lt(NumAt(t, V::frame, last), oldest)) {
      remove(i);  // its tip has aged out: the particle no longer feeds it
      continue;
    }
    Put(t, V::tail_segment, tail);
    i += 1;
  }
  return result;
}

}  // namespace game::windblown
