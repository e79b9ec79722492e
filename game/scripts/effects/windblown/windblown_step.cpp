// step(): one frame of the simulation. It finds the box the visible views show (the room when
// views are off) and the camera's velocity, keeps the force grid aligned with that box, moves the
// blowers and writes the wind and their stirring into the grid, then runs the passes: trails age,
// missing particles are spawned in the ring just outside the view, and each particle is pushed by
// the grid's force (interpolated between four nodes), gravity and drag on its full frames, or just
// moves on the frames between, and is recycled when its life is over or it has left the view.
//
// The force grid is a two-dimensional ring: `force_grid_sizex` × `force_grid_sizey` nodes reaching
// one cell (grid_margin) beyond the view box on each side, stored as x, y force pairs. When the
// camera moves a whole cell the grid's centre moves by a cell and the offsets turn the ring, so
// the stored rows and columns keep their place in the room. A position outside the grid wraps to
// the opposite side.
//
// One step runs one pass; the first after reset (frame 0) runs param_warmup_frames + 1 passes with
// this step's view, camera velocity, blowers and grid, and spreads the particles over the whole
// area, view included, when param_particle_spawn_all_at_start is set. Time advances by 1 / fps per
// pass whatever the real frame time. Blowers, particles and trails are compact lists: a removed
// entry takes the last live one, the arrays only grow.
#include <algorithm>
#include <vector>

#include "game/scripts/effects/windblown/windblown.h"

namespace game::windblown {
namespace {

// The view box and what derives from it for one step.
struct StepView {
  double minx = 0, miny = 0, maxx = 0, maxy = 0, cx = 0, cy = 0;
  double camvx = 0, camvy = 0;
  double cellw = 0, cellh = 0, gridx0 = 0, gridy0 = 0;
  double dt = 0;
};

// The union of the visible views' camera rectangles (0, 0, 0, 0 with none visible), or the room.
void ViewBox(const bdl::Ctx& c, CInstance* self, StepView* f) {
  if (!bdl::Truth(Own(self, V::view_enabled))) {
    f->maxx = Real(Own(self, V::room_width));
    f->maxy = Real(Own(self, V::room_height));
    return;
  }
  bool first = true;
  for (int32_t i = 0; i < 8; ++i) {
    const bdl::Value view{double(i)};
    if (!bdl::Truth(c.Call(F::view_get_visible, view))) continue;
    const bdl::Value camera = c.Call(F::view_get_camera, view);
    const double x1 = Real(c.Call(F::camera_get_view_x, camera)), y1 = Real(c.Call(F::camera_get_view_y, camera));
    const double x2 = x1 + Real(c.Call(F::camera_get_view_width, camera));
    const double y2 = y1 + Real(c.Call(F::camera_get_view_height, camera));
    if (first) {
      f->minx = x1, f->miny = y1, f->maxx = x2, f->maxy = y2;
      first = false;
      continue;
    }
    f->minx = std::min(f->minx, x1), f->miny = std::min(f->miny, y1);
    f->maxx = std::max(f->maxx, x2), f->maxy = std::max(f->maxy, y2);
  }
}

// One axis of the grid's scroll: whole cells the view centre has moved from the grid's centre.
void Scroll(CInstance* self, double centre, double cell, V offsetName, V sizeName, V centreName) {
  const double shift = std::floor((centre - Num(self, centreName)) / cell);
  const double size = Num(self, sizeName);
  if (Gt(shift, 0)) {
    Put(self, offsetName, Rem(Num(self, offsetName) + shift, size));
    Put(self, centreName, Num(self, centreName) + shift * cell);
  } else if (Lt(shift, 0)) {
    const double u = Rem(-shift, size);
    Put(self, offsetName, Rem(Num(self, offsetName) + size - u, size));
    Put(self, centreName, Num(self, centreName) + shift * cell);
  }
}

// A live blower's values for the grid.
struct Blower {
  double x, y, size, vecx, vecy;
};

// Moves and turns the blowers, recycles those out of the box (or drops them while there are too
// many), and gives each its push vector.
std::vector<Blower> StepBlowers(const bdl::Ctx& c, CInstance* self, CInstance* other, const StepView& f) {
  const bdl::Value minx(f.minx), maxx(f.maxx), miny(f.miny), maxy(f.maxy);
  bdl::Value blowers = Get(self, V::blowers);
  const double target = std::floor(Num(self, V::param_num_blowers));
  double count = Num(self, V::num_blowers);
  if (Lt(count, target)) {
    if (Lt(Real(c.Call(F::array_length, blowers)), target)) c.Call(F::array_resize, blowers, bdl::Value(target));
    for (double i = count; Lt(i, target); i += 1)
      PutAt(blowers, i, Invoke(self, other, V::spawn_blower, minx, maxx, miny, maxy));
    count = target;
    Put(self, V::num_blowers, count);
  }
  const double scale = Num(self, V::param_blower_camvec_scale);
  for (double i = 0; Lt(i, count);) {
    CInstance* b = Rec(ValueAt(blowers, i));
    const double velx = Num(b, V::velx), size = Num(b, V::size), y = Num(b, V::posy);
    const double x = Num(b, V::posx) + (velx - f.camvx * scale) * f.dt;
    Put(b, V::posx, x);
    Put(b, V::rot, Num(b, V::rot) + Num(b, V::rotspeed) * f.dt);
    const bool out = (Lt(velx, 0) && Lt(x + size, f.minx)) || (Gt(velx, 0) && Gt(x - size, f.maxx)) ||
                     Lt(y + size, f.miny) || Gt(y - size, f.maxy);
    if (out && Gt(count, target)) {
      PutAt(blowers, i, ValueAt(blowers, count - 1));
      count -= 1;
      Put(self, V::num_blowers, count);
      continue;  // the blower moved here is looked at next
    }
    if (out) PutAt(blowers, i, Invoke(self, other, V::spawn_blower, minx, maxx, miny, maxy));
    i += 1;
  }
  std::vector<Blower> live;
  for (double i = 0; Lt(i, count); i += 1) {
    CInstance* b = Rec(ValueAt(blowers, i));
    const double rot = Num(b, V::rot), force = Num(b, V::force);
    const double vecx = std::sin(rot) * force, vecy = std::cos(rot) * force;
    Put(b, V::vecx, vecx);
    Put(b, V::vecy, vecy);
    live.push_back({Num(b, V::posx), Num(b, V::posy), Num(b, V::size), vecx, vecy});
  }
  return live;
}

// The grid's forces, written into `force_grid` and kept here for the particle passes (nothing
// else writes the grid during a step).
struct Grid {
  bdl::Value array;
  std::vector<double> forces;
  double sizex = 0, sizey = 0, offsetx = 0, offsety = 0;
  // The force stored at index i, through the array when i is outside it (the runtime's error).
  double At(double i) const {
    if (i >= 0 && i < double(forces.size())) return forces[size_t(i)];
    return windblown::At(array, i);
  }
};

void FillGrid(CInstance* self, const StepView& f, const std::vector<Blower>& blowers, Grid* g) {
  g->array = Get(self, V::force_grid);
  g->sizex = Num(self, V::force_grid_sizex), g->sizey = Num(self, V::force_grid_sizey);
  g->offsetx = Num(self, V::force_grid_offsetx), g->offsety = Num(self, V::force_grid_offsety);
  g->forces.assign(size_t(std::max(0.0, 2 * g->sizex * g->sizey)), 0.0);
  const double windx = Num(self, V::param_wind_vector_x), windy = Num(self, V::param_wind_vector_y);
  for (double j = g->sizey - 1; Ge(j, 0); j -= 1) {
    const double srow = Rem(j + g->offsety, g->sizey), y = f.gridy0 + j * f.cellh;
    for (double k = 0; Lt(k, g->sizex); k += 1) {
      const double scol = Rem(k + g->offsetx, g->sizex), x = f.gridx0 + k * f.cellw;
      double fx = windx, fy = windy;
      for (const Blower& b : blowers) {
        const double dx = b.x - x, dy = b.y - y, d2 = dx * dx + dy * dy;
        if (Lt(d2, b.size * b.size)) {
          const double w = 1 - std::sqrt(d2) / b.size;  // full at the centre, 0 at the rim
          fx += b.vecx * w;
          fy += b.vecy * w;
        }
      }
      const double at = 2 * (srow * g->sizex + scol);
      PutAt(g->array, at, fx);
      PutAt(g->array, at + 1, fy);
      if (at >= 0 && at + 1 < double(g->forces.size())) {
        g->forces[size_t(at)] = fx;
        g->forces[size_t(at) + 1] = fy;
      }
    }
  }
}

// The spawn ring around the view box: four arrays of the eight regions' bounds, their area
// shares, and the single rectangle of the whole area.
struct Spawn {
  bdl::Value left, right, top, bottom, weights;
  double xs[4], ys[4];
};

void BuildSpawn(CInstance* self, const StepView& f, double maxsize, Spawn* s) {
  const double border = std::max(0.001, Num(self, V::param_particle_spawn_border_prop));
  const double bw = (f.maxx - f.minx) * border, bh = (f.maxy - f.miny) * border;
  const double xs[4] = {f.minx - bw - maxsize, f.minx - maxsize, f.maxx + maxsize, f.maxx + bw + maxsize};
  const double ys[4] = {f.miny - bh - maxsize, f.miny - maxsize, f.maxy + maxsize, f.maxy + bh + maxsize};
  std::copy(xs, xs + 4, s->xs);
  std::copy(ys, ys + 4, s->ys);
  // Top-left, top, top-right, left, right, bottom-left, bottom, bottom-right: column and row.
  static const int32_t kRegions[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  s->left = bdl::NewArray(8), s->right = bdl::NewArray(8), s->top = bdl::NewArray(8), s->bottom = bdl::NewArray(8);
  s->weights = bdl::NewArray(8);
  double area[8], sum = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t col = kRegions[i][0], row = kRegions[i][1];
    PutAt(s->left, i, xs[col]);
    PutAt(s->right, i, xs[col + 1]);
    PutAt(s->top, i, ys[row]);
    PutAt(s->bottom, i, ys[row + 1]);
    area[i] = (xs[col + 1] - xs[col]) * (ys[row + 1] - ys[row]);
    sum += area[i];
  }
  for (int32_t i = 0; i < 8; ++i) PutAt(s->weights, i, area[i] / sum);
}

// What one pass reads of the parameters.
struct Physics {
  double dragk, skip, grav, maxsize;
};

// One particle's frame; true when it is dead (its life over, or gone from the view for good).
// The new position goes to *at.
bool MoveParticle(CInstance* p, double i, double now, const StepView& f, const Grid& g, const Physics& ph,
                  double at[2]) {
  if (Le(Num(p, V::spawnframe) + Num(p, V::lifetime), now)) return true;
  const double dt = f.dt;
  const double x = Num(p, V::posx), y = Num(p, V::posy);
  if (!Eq(Rem(now + i, ph.skip), 0)) {
    // A cheap frame: it just moves.
    const double vx = Num(p, V::velx), vy = Num(p, V::vely);
    at[0] = x + vx * dt, at[1] = y + vy * dt;
    Put(p, V::lastposx, x);
    Put(p, V::lastposy, y);
    Put(p, V::posx, at[0]);
    Put(p, V::posy, at[1]);
    return false;
  }
  // The force between the four nodes around it; frac, not u - floor(u): left of or above the
  // grid the fraction is negative.
  double u = (x - f.gridx0) / f.cellw, v = (y - f.gridy0) / f.cellh;
  const double fu = Frac(u), fv = Frac(v);
  u = std::floor(u), v = std::floor(v);
  u = Rem(u + g.offsetx, g.sizex);
  if (Lt(u, 0)) u += g.sizex;
  v = Rem(v + g.offsety, g.sizey);
  if (Lt(v, 0)) v += g.sizey;
  const double c0 = u, c1 = Rem(u + 1, g.sizex);
  const double r0 = v * g.sizex, r1 = Rem(v + 1, g.sizey) * g.sizex;
  double force[2];
  for (int32_t axis = 0; axis < 2; ++axis) {
    const double f00 = g.At(2 * (r0 + c0) + axis), f10 = g.At(2 * (r0 + c1) + axis);
    const double f01 = g.At(2 * (r1 + c0) + axis), f11 = g.At(2 * (r1 + c1) + axis);
    const double top = f00 + (f10 - f00) * fu, bottom = f01 + (f11 - f01) * fu;
    force[axis] = top + (bottom - top) * fv;
  }
  double vx = Num(p, V::velx), vy = Num(p, V::vely);
  const double m = Num(p, V::mass);
  vx += force[0] / m * dt;
  vy += force[1] / m * dt;
  vy += ph.grav * dt;
  // Drag on the updated velocity, against the motion.
  double dragx = ph.dragk * m * vx * vx, dragy = ph.dragk * m * vy * vy;
  if (Gt(vx, 0)) dragx = -dragx;
  if (Gt(vy, 0)) dragy = -dragy;
  vx += dragx / m * dt;
  vy += dragy / m * dt;
  Put(p, V::velx, vx);
  Put(p, V::vely, vy);
  Put(p, V::lastposx, x);
  Put(p, V::lastposy, y);
  const double nx = x + vx * dt, ny = y + vy * dt;
  at[0] = nx, at[1] = ny;
  Put(p, V::posx, nx);
  Put(p, V::posy, ny);
  // Out for good: beyond the view box and still moving away from it relative to the camera.
  const double rvx = vx - f.camvx, rvy = vy - f.camvy;
  return (Lt(rvx, 0) && Lt(nx + ph.maxsize, f.minx)) || (Gt(rvx, 0) && Gt(nx - ph.maxsize, f.maxx)) ||
         (Lt(rvy, 0) && Lt(ny + ph.maxsize, f.miny)) || (Gt(rvy, 0) && Gt(ny - ph.maxsize, f.maxy));
}

// A live particle's trail follows it to (x, y), where it now is, and the particle turns.
void Follow(CInstance* self, CInstance* other, CInstance* p, double x, double y, double dt) {
  const bdl::Value trail = Get(p, V::trail);
  if (trail.Kind() != VALUE_UNDEFINED) Invoke(self, other, V::add_trail_segment, trail, bdl::Value(x), bdl::Value(y));
  Put(p, V::rot, Num(p, V::rot) + Num(p, V::rotspeed) * dt);
}

}  // namespace

RValue& Simulate(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("_effect_windblown_particles.step", 1);
  const bdl::Ctx c{self, other};
  StepView f;
  const double fps = Real(c.Call(F::game_get_speed, bdl::Value(0.0)));
  f.dt = 1 / fps;
  BDL_LINE(2);
  Invoke(self, other, V::update_colours);
  BDL_LINE(3);
  ViewBox(c, self, &f);
  BDL_LINE(4);
  f.cx = (f.minx + f.maxx) / 2, f.cy = (f.miny + f.maxy) / 2;
  Put(self, V::views_minx, f.minx);
  Put(self, V::views_maxx, f.maxx);
  Put(self, V::views_miny, f.miny);
  Put(self, V::views_maxy, f.maxy);
  Put(self, V::views_centrex, f.cx);
  Put(self, V::views_centrey, f.cy);
  BDL_LINE(5);
  if (Eq(Num(self, V::frame), 0)) {
    Put(self, V::last_view_centrex, f.cx);
    Put(self, V::last_view_centrey, f.cy);
  }
  f.camvx = f.cx - Num(self, V::last_view_centrex), f.camvy = f.cy - Num(self, V::last_view_centrey);
  if (!Eq(f.dt, 0)) f.camvx /= f.dt, f.camvy /= f.dt;
  Put(self, V::last_view_centrex, f.cx);
  Put(self, V::last_view_centrey, f.cy);
  BDL_LINE(6);
  const double margin = Num(self, V::grid_margin);
  const double sx = std::floor(Num(self, V::param_force_grid_sizex)), sy = std::floor(Num(self, V::param_force_grid_sizey));
  f.cellw = (f.maxx - f.minx) / (sx - 2 * margin), f.cellh = (f.maxy - f.miny) / (sy - 2 * margin);
  BDL_LINE(7);
  if (!Eq(Num(self, V::force_grid_sizex), sx) || !Eq(Num(self, V::force_grid_sizey), sy)) {
    Put(self, V::force_grid_sizex, sx);
    Put(self, V::force_grid_sizey, sy);
    Put(self, V::force_grid, c.Call(F::array_create, bdl::Value(sx * sy * 2)));
    Put(self, V::force_grid_centrex, f.cx);
    Put(self, V::force_grid_centrey, f.cy);
  }
  BDL_LINE(8);
  Scroll(self, f.cx, f.cellw, V::force_grid_offsetx, V::force_grid_sizex, V::force_grid_centrex);
  Scroll(self, f.cy, f.cellh, V::force_grid_offsety, V::force_grid_sizey, V::force_grid_centrey);
  BDL_LINE(9);
  f.gridx0 = Num(self, V::force_grid_centrex) - Num(self, V::force_grid_sizex) * f.cellw * 0.5;
  f.gridy0 = Num(self, V::force_grid_centrey) - Num(self, V::force_grid_sizey) * f.cellh * 0.5;

  BDL_LINE(10);
  const std::vector<Blower> blowers = StepBlowers(c, self, other, f);
  BDL_LINE(11);
  Grid grid;
  FillGrid(self, f, blowers, &grid);

  BDL_LINE(12);
  const bdl::Value length = Get(self, V::param_trail_min_segment_length);
  Put(self, V::trail_min_segment_length_sq, length * length);
  const bdl::Value sprite = Get(self, V::param_sprite);
  Put(self, V::sprwidth, c.Call(F::sprite_get_width, sprite));
  Put(self, V::sprheight, c.Call(F::sprite_get_height, sprite));
  const double heaviest = std::max(Num(self, V::param_particle_mass_min), Num(self, V::param_particle_mass_max));
  Put(self, V::particle_scale_compensation, Eq(heaviest, 0) ? 1.0 : 1 / heaviest);
  Physics ph;
  ph.maxsize = std::max(Num(self, V::sprwidth), Num(self, V::sprheight)) *
               std::max(Num(self, V::param_particle_start_sprite_scale), Num(self, V::param_particle_end_sprite_scale));
  Spawn spawn;
  BuildSpawn(self, f, ph.maxsize, &spawn);

  BDL_LINE(13);
  const bdl::Value fpsValue(fps), cx(f.cx), cy(f.cy), camvx(f.camvx), camvy(f.camvy);
  const bdl::Value noWeights(0.0);
  bdl::Value particles = Get(self, V::particles);
  double now = Num(self, V::frame);
  do {
    Invoke(self, other, V::update_trails);
    const bool whole = Eq(now, 0) && !Eq(Num(self, V::param_particle_spawn_all_at_start), 0);
    const auto setup = [&] {
      if (whole)
        return Invoke(self, other, V::setup_particle, bdl::Value(spawn.xs[0]), bdl::Value(spawn.xs[3]),
                      bdl::Value(spawn.ys[0]), bdl::Value(spawn.ys[3]), noWeights, cx, cy, camvx, camvy, fpsValue,
                      Bool(true));
      return Invoke(self, other, V::setup_particle, spawn.left, spawn.right, spawn.top, spawn.bottom, spawn.weights,
                    cx, cy, camvx, camvy, fpsValue, Bool(false));
    };
    const double target = std::floor(Num(self, V::param_num_particles));
    double count = Num(self, V::num_particles);
    if (Lt(count, target)) {
      double want = target;
      const double spawnTime = Num(self, V::param_particle_spawn_time);
      if (Gt(spawnTime, 0) && !whole) {
        // Paced: one particle per interval, the timer running only while the count is short.
        const double waited = Num(self, V::time_since_last_particle) + f.dt;
        const double interval = spawnTime / 1000;
        want = std::min(want, count + std::floor(waited / interval));
        Put(self, V::time_since_last_particle, Rem(waited, interval));
      }
      if (Lt(Real(c.Call(F::array_length, particles)), want)) c.Call(F::array_resize, particles, bdl::Value(want));
      for (double i = count; Lt(i, want); i += 1) PutAt(particles, i, setup());
      count = want;
      Put(self, V::num_particles, count);
    }
    ph.dragk = Num(self, V::air_density) * Num(self, V::param_dragcoeff) * 0.5;
    ph.skip = std::floor(Num(self, V::param_particle_update_skip) + 1);
    ph.grav = Num(self, V::param_grav_accel);
    for (double i = 0; Lt(i, count);) {
      const bdl::Value particle = ValueAt(particles, i);
      CInstance* p = Rec(particle);
      double at[2];
      if (!MoveParticle(p, i, now, f, grid, ph, at)) {
        Follow(self, other, p, at[0], at[1], f.dt);
      } else if (Gt(count, target)) {
        PutAt(particles, i, ValueAt(particles, count - 1));
        count -= 1;
        Put(self, V::num_particles, count);
        continue;  // the particle moved here is looked at next
      } else {
        PutAt(particles, i, setup());
      }
      i += 1;
    }
    now += 1;
    Put(self, V::frame, now);
  } while (!Gt(now, Num(self, V::param_warmup_frames)));
  return result;
}

}  // namespace game::windblown
