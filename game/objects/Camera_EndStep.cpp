// The Camera's End Step: the step's length, the movement of the current mode (the target point and
// the centre eased toward it), then zoom, automatic zoom, tilt, shake, hit push and room bounds,
// and view 0's camera handed its position, size and angle; F12 toggles the debug display.
#include <cmath>

#include "game/scripts/camera_interface.h"

using namespace game;

namespace {

// The End Step's view of its Camera (self): its variables as reals, builtin calls, the easing.
struct EndStep {
  // The struct keeps no camera state of its own: its methods are const yet write freely, because
  // whatever they change lives in the instance's variables. Values pass from one stage to the next
  // through those variables.
  CInstance*& self;
  CInstance*& other;
  // Built from the two references above, so it must stay declared after them; members are
  // initialised in declaration order.
  const bdl::Ctx c{self, other};

  double R(V v) const { return My(self, v).AsReal(); }
  void W(V v, double value) const { SetMy(self, v, value); }
  template <typename... A>
  double Num(F f, const A&... args) const {
    return c.Call(f, bdl::Value(args)...).AsReal();
  }
  double Ease(double value, double goal, double amount) const { return cam::Ease(self, other, value, goal, amount); }
  // This is the handle of a ds_list, so clearing or setting through it changes the Camera's one
  // shared list in place.
  bdl::Value List() const { return My(self, V::cam_following_list); }
  double ListSize() const { return c.Call(F::ds_list_size, List()).AsReal(); }
  bdl::Value Entry(double i) const { return c.Call(F::ds_list_find_value, List(), bdl::Value(i)); }
  bool Alive(const RValue& entry) const { return bdl::Truth(c.Call(F::instance_exists, entry)); }

  // The centre eased toward the target, x first.
  void Approach(double amount) const {
    SetOwn(self, V::x, Ease(Own(self, V::x).AsReal(), R(V::target_x), amount));
    SetOwn(self, V::y, Ease(Own(self, V::y).AsReal(), R(V::target_y), amount));
  }
  // Modes 2 and 4 follow one instance: a longer list keeps only its last entry. The entry that
  // remains, or undefined when it is gone (destroyed after this frame's Begin Step) or the list is
  // empty: the mode then skips its movement for this step.
  bdl::Value SingleFollowed() const {
    // The trimming is lasting: after a step in mode 2 or 4, a switch to mode 1 finds just the one
    // remaining entry.
    const double n = ListSize();
    if (n < 0.5) return bdl::Value();
    if (n > 1) {
      // The last entry has to be read before the clear, which empties the list it comes from.
      const bdl::Value last = Entry(n - 1);
      c.Call(F::ds_list_clear, List());
      c.Call(F::ds_list_set, List(), bdl::Value(0.0), last);
    }
    bdl::Value first = Entry(0);
    return Alive(first) ? first : bdl::Value();
  }

  // Aims at the mean position of the living entries. Dead entries are skipped but stay in the
  // list. With an empty list the old target and spread are kept, and the centre goes on easing
  // toward that target.
  void Following() const {
    const double n = ListSize();
    if (n >= 0.5) {
      double tx = 0, ty = 0, count = 0, spread = 0;
      for (double i = 0; i < n; ++i) {
        const bdl::Value e = Entry(i);
        if (!Alive(e)) continue;
        tx += Get(self, other, e, V::x).AsReal();
        ty += Get(self, other, e, V::y).AsReal();
        count += 1;
      }
      if (count >= 0.5) tx /= count, ty /= count;
      W(V::target_x, tx);
      W(V::target_y, ty);
      // A second pass is needed because the distances are measured from the finished mean. Two
      // instances at x 0 and 300 on the same y give a target of 150 and a spread of 150 * 1/2 +
      // 150 * 1/2 = 150.
      for (double i = 0; i < n; ++i) {
        const bdl::Value e = Entry(i);
        if (!Alive(e)) continue;
        spread +=
            Num(F::point_distance, tx, ty, Get(self, other, e, V::x).AsReal(), Get(self, other, e, V::y).AsReal()) *
            (1 / count);
      }
      // ZoomAndTilt reads this average distance later in the same step to choose the automatic
      // zoom.
      W(V::avg_dis_to_center, spread);
    }
    Approach(R(V::cam_object_following_acceleration));
  }

  // Moves the target just far enough to bring the followed instance back to the edge of a dead
  // zone around the centre. The test is made in the view's tilted axes, and the correction is then
  // turned back into room axes.
  void Borders() const {
    const bdl::Value e = SingleFollowed();
    if (e.Kind() == VALUE_UNDEFINED) {
      // SingleFollowed gives undefined in two cases, so the list is asked again: an empty one lets
      // the centre finish easing to its last target, while a dead entry holds it still for this
      // step.
      if (ListSize() < 0.5) Approach(R(V::cam_object_borders_acceleration));
      return;
    }
    const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
    const double ox = Get(self, other, e, V::x).AsReal(), oy = Get(self, other, e, V::y).AsReal();
    // Adding the tilt to the direction turns the offset into view axes. The sine below is negated
    // because room y grows downward while angles run counter-clockwise.
    const double a = Num(F::point_direction, x, y, ox, oy) + R(V::view_inclination);
    const double d = Num(F::point_distance, x, y, ox, oy);
    const double rx = d * Num(F::dcos, a), ry = -d * Num(F::dsin, a);
    W(V::cam_object_borders_rx, rx);
    W(V::cam_object_borders_ry, ry);
    // The border sizes are given for an unscaled view, so they grow with the zoom to cover the
    // same share of the screen.
    const double hs = R(V::cam_object_borders_horizontal_size) * R(V::view_total_scale);
    const double vs = R(V::cam_object_borders_vertical_size) * R(V::view_total_scale);
    const bdl::Value rxv(rx), ryv(ry);
    double mx = 0, my = 0;
    // Only the excess over the border counts: with hs 100, an rx of 130 gives 30, -130 gives -30,
    // and 80 leaves mx at 0. With both at 0 the target is the centre itself.
    if (rxv > hs || rxv < -hs) mx = std::copysign(1.0, rx) * (std::fabs(rx) - hs);
    if (ryv > vs || ryv < -vs) my = std::copysign(1.0, ry) * (std::fabs(ry) - vs);
    const double t = R(V::view_inclination);
    W(V::target_x, x + mx * Num(F::dcos, t) - my * Num(F::dsin, t));
    W(V::target_y, y + mx * Num(F::dsin, t) + my * Num(F::dcos, t));
    Approach(R(V::cam_object_borders_acceleration));
  }

  // Scrolls while the pointer is in the band of b pixels along the window's edge. Outside the band
  // the wanted speed is 0, so the scroll eases out instead of stopping dead.
  void MouseBorders() const {
    const double mx = Num(F::window_mouse_get_x), my = Num(F::window_mouse_get_y);
    const double w = Num(F::window_get_width), h = Num(F::window_get_height), b = R(V::cam_mouse_borders_size);
    double wantX = 0, wantY = 0;
    if (mx < b || mx > w - b || my < b || my > h - b) {
      bdl::Value tilt = c.Run(bdl_Script_uc_get_view_inclination);
      const double dir = Num(F::point_direction, w / 2, h / 2, mx, my) - tilt.AsReal();
      W(V::cam_mouse_borders_movdir, dir);
      // Scaled by the zoom so that scrolling looks equally fast on screen: a maximum of 10 at
      // scale 2 moves 20 room units.
      const double s = R(V::cam_mouse_borders_maxspeed) * R(V::view_total_scale);
      wantX = Num(F::lengthdir_x, s, dir);
      wantY = Num(F::lengthdir_y, s, dir);
    }
    const double a = R(V::cam_mouse_borders_acceleration);
    W(V::cam_mouse_borders_hspd, Ease(R(V::cam_mouse_borders_hspd), wantX, a));
    W(V::cam_mouse_borders_vspd, Ease(R(V::cam_mouse_borders_vspd), wantY, a));
    // The speed moves the target, not the centre, so the motion is smoothed twice with the same
    // amount: once in the speed and once in Approach.
    W(V::target_x, R(V::target_x) + R(V::cam_mouse_borders_hspd));
    W(V::target_y, R(V::target_y) + R(V::cam_mouse_borders_vspd));
    Approach(a);
  }

  void MouseShooter() const {
    const bdl::Value e = SingleFollowed();
    if (e.Kind() == VALUE_UNDEFINED) {
      if (ListSize() < 0.5) Approach(R(V::cam_mouse_shooter_acceleration));
      return;
    }
    const double ox = Get(self, other, e, V::x).AsReal(), oy = Get(self, other, e, V::y).AsReal();
    const double p = R(V::cam_mouse_shooter_percentage);
    // The percentage is a fraction from the instance to the mouse, both in room coordinates: 0
    // stays on the instance and 1 reaches the mouse. With ox 100, mouse 500 and p 0.25 the target
    // is 200.
    W(V::target_x, ox + (Own(self, V::mouse_x).AsReal() - ox) * p);
    W(V::target_y, oy + (Own(self, V::mouse_y).AsReal() - oy) * p);
    Approach(R(V::cam_mouse_shooter_acceleration));
  }

  // Pressing stores an anchor, holding places the centre directly from it, and letting go leaves a
  // glide that fades out.
  void MouseDrag() const {
    const double w = Num(F::window_get_width), h = Num(F::window_get_height);
    const double cx = w / 2, cy = h / 2, mx = Num(F::window_mouse_get_x), my = Num(F::window_mouse_get_y);
    const double t = R(V::view_inclination), cosT = Num(F::dcos, t), sinT = Num(F::dsin, t);
    const double rmx = (mx - cx) * cosT - (my - cy) * sinT + cx, rmy = (mx - cx) * sinT + (my - cy) * cosT + cy;
    // Room units per window pixel: a view 960 wide in a 1920 window at scale 2 gives 0.5 * 2 = 1.
    const double ratio = R(V::view_width) / w * R(V::view_total_scale);
    const bdl::Value button = My(self, V::cam_mouse_drag_button);
    // Must run before the held test, which is also true on the step of the press and needs the
    // fresh anchor.
    if (bdl::Truth(c.Call(F::mouse_check_button_pressed, button))) {
      W(V::cam_mouse_drag_mx, rmx);
      W(V::cam_mouse_drag_my, rmy);
      W(V::cam_mouse_drag_cx, Own(self, V::x).AsReal());
      W(V::cam_mouse_drag_cy, Own(self, V::y).AsReal());
    }
    if (bdl::Truth(c.Call(F::mouse_check_button, button))) {
      // The centre moves against the pointer, so the room appears to be pulled along: 100 pixels
      // right at ratio 0.5 moves it 50 units left of its anchor.
      SetOwn(self, V::x, R(V::cam_mouse_drag_cx) - (rmx - R(V::cam_mouse_drag_mx)) * ratio);
      SetOwn(self, V::y, R(V::cam_mouse_drag_cy) - (rmy - R(V::cam_mouse_drag_my)) * ratio);
      // This step's movement is kept as the speed of the glide after release.
      W(V::cam_mouse_drag_hspd, Own(self, V::x).AsReal() - Own(self, V::xprevious).AsReal());
      W(V::cam_mouse_drag_vspd, Own(self, V::y).AsReal() - Own(self, V::yprevious).AsReal());
      return;
    }
    if (bdl::Truth(c.Call(F::mouse_check_button_released, button))) {
      // The target is not updated while dragging. Without this reset, Approach would pull the
      // centre back toward where the target was before the drag.
      W(V::target_x, Own(self, V::x).AsReal());
      W(V::target_y, Own(self, V::y).AsReal());
    }
    SetOwn(self, V::x, Own(self, V::x).AsReal() + R(V::cam_mouse_drag_hspd));
    SetOwn(self, V::y, Own(self, V::y).AsReal() + R(V::cam_mouse_drag_vspd));
    const double a = R(V::cam_mouse_drag_acceleration);
    W(V::cam_mouse_drag_hspd, Ease(R(V::cam_mouse_drag_hspd), 0, a));
    W(V::cam_mouse_drag_vspd, Ease(R(V::cam_mouse_drag_vspd), 0, a));
    W(V::target_x, R(V::target_x) + R(V::cam_mouse_drag_hspd));
    W(V::target_y, R(V::target_y) + R(V::cam_mouse_drag_vspd));
    Approach(a);
  }

  // A mode value outside 0 to 5 matches no branch: the centre stays put while zoom, tilt and
  // output still run.
  void Move() const {
    const bdl::Value mode = My(self, V::cam_mode);
    if (mode == 0.0)
      Approach(R(V::cam_static_acceleration));
    else if (mode == 1.0)
      Following();
    else if (mode == 2.0)
      Borders();
    else if (mode == 3.0)
      MouseBorders();
    else if (mode == 4.0)
      MouseShooter();
    else if (mode == 5.0)
      MouseDrag();
  }

  void ZoomAndTilt() const {
    const double a = R(V::view_scale_acceleration);
    W(V::view_scale, Ease(R(V::view_scale), R(V::view_scale_target), a));
    // With automatic zoom off, the goal of 1 eases its factor back to neutral. With it on, the
    // upper limit is applied last and wins if the two limits cross.
    double goal = 1;
    if (bdl::Truth(My(self, V::view_auto_scale_enabled)))
      goal = std::min(std::max(1 + R(V::avg_dis_to_center) * R(V::view_auto_scale_factor), R(V::view_scale_min_limit)),
                      R(V::view_scale_max_limit));
    W(V::view_auto_scale, Ease(R(V::view_auto_scale), goal, a));
    W(V::view_total_scale, R(V::view_scale) * R(V::view_auto_scale));
    // Easing the signed shortest turn avoids going the long way round: from 350 to 10 it turns by
    // 20, not by -340.
    const double turn = Num(F::angle_difference, R(V::view_inclination_target), R(V::view_inclination));
    W(V::view_inclination, R(V::view_inclination) + Ease(0, turn, R(V::view_inclination_acceleration)));
    // fmod keeps the sign, so the stored angles stay between -360 and 360 and may be negative.
    W(V::view_inclination, std::fmod(R(V::view_inclination), 360.0));
    W(V::view_inclination_target, std::fmod(R(V::view_inclination_target), 360.0));
  }

  // The shake and hit offsets of this step (added to the view only).
  void Offsets(double* ox, double* oy) const {
    // The request is used up at once, and the strength restarts at full intensity even if an
    // earlier shake is still fading.
    if (bdl::Truth(My(self, V::shake_enable))) {
      SetMy(self, V::shake_enable, false);
      W(V::shake_current, R(V::shake_intensity));
    }
    const double dir = Num(F::random, 365.0), amplitude = R(V::shake_current) * R(V::view_total_scale);
    *ox = Num(F::lengthdir_x, amplitude, dir);
    *oy = Num(F::lengthdir_y, amplitude, dir);
    // Decays after the amplitude was taken, so the first step shakes at full strength.
    W(V::shake_current, Ease(R(V::shake_current), 0, R(V::shake_acceleration)));
    const double tf = R(V::time_factor), recovery = R(V::hit_recovery);
    // The push rises and falls like a thrown ball. With intensity 3, recovery 1 and time factor 1
    // the length runs 3, 5, 6, 6, 5, 3, 0; once it is no longer above the recovery, both values
    // are cleared.
    W(V::hit_length, std::max(0.0, R(V::hit_length) + R(V::hit_intensity) * tf));
    if (std::fabs(R(V::hit_length)) - recovery > 0.00001) {
      W(V::hit_intensity, R(V::hit_intensity) - recovery * tf);
    } else {
      W(V::hit_intensity, 0);
      W(V::hit_length, 0);
    }
    const double push = R(V::hit_length) * R(V::view_total_scale), along = R(V::hit_direction);
    *ox += Num(F::lengthdir_x, push, along);
    *oy += Num(F::lengthdir_y, push, along);
  }

  void Output() const {
    double ox, oy;
    Offsets(&ox, &oy);
    const double W_ = R(V::view_width) * R(V::view_total_scale), H_ = R(V::view_height) * R(V::view_total_scale);
    if (bdl::Truth(My(self, V::room_bounds_enabled))) {
      // clamp(v, lo, hi) = min(max(v, lo), hi): a room smaller than the view gives hi.
      auto clampTo = [](double v, double lo, double hi) { return std::min(std::max(v, lo), hi); };
      const double rw = Own(self, V::room_width).AsReal(), rh = Own(self, V::room_height).AsReal();
      // A room 1000 wide under a view 1200 wide has limits 600 and 400, so x becomes 400 and the
      // view ends at the room's right edge.
      SetOwn(self, V::x, clampTo(Own(self, V::x).AsReal(), W_ / 2, rw - W_ / 2));
      SetOwn(self, V::y, clampTo(Own(self, V::y).AsReal(), H_ / 2, rh - H_ / 2));
      // The target is held to the same limits; otherwise it could run on past the edge in the
      // modes that add to it, and the centre would stick there until it came back.
      W(V::target_x, clampTo(R(V::target_x), W_ / 2, rw - W_ / 2));
      W(V::target_y, clampTo(R(V::target_y), H_ / 2, rh - H_ / 2));
    }
    SetMy(self, V::view, c.Call(F::view_get_camera, bdl::Value(0.0)));
    const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
    // The offsets go into the corner and not into x and y, so they never build up from step to
    // step. They also come after the clamp and can show a little beyond the room.
    const double px = x - W_ / 2 + ox, py = y - H_ / 2 + oy;
    W(V::primitive_view_x, px);
    W(V::primitive_view_y, py);
    // The corner turned about the centre by the tilt, view axes into room axes.
    const double t = R(V::view_inclination), cosT = Num(F::dcos, t), sinT = Num(F::dsin, t);
    W(V::view_x, x + (px - x) * cosT - (py - y) * sinT);
    W(V::view_y, y + (px - x) * sinT + (py - y) * cosT);
    const bdl::Value view = My(self, V::view);
    // The camera receives the unturned corner because its angle is set separately; the turned
    // corner is only stored in view_x and view_y.
    c.Call(F::camera_set_view_pos, view, bdl::Value(px), bdl::Value(py));
    c.Call(F::camera_set_view_size, view, bdl::Value(W_), bdl::Value(H_));
    c.Call(F::camera_set_view_angle, view, My(self, V::view_inclination));
  }
};

}  // namespace

void bdl_Object_Camera_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_Camera_Step_2");
  const bdl::Ctx c{self, other};
  const EndStep step{self, other};
  BDL_LINE(1);
  // delta_time is in microseconds, so the factor is about 1 at 60 steps a second and 2 at 30. It
  // is set first because the hit push in Output scales by it.
  step.W(V::time_factor, Own(self, V::delta_time).AsReal() * 60 / 1000000);
  BDL_LINE(2);
  step.Move();
  BDL_LINE(3);
  // Runs after Move, whose spread it uses, and before Output, which sizes the view by the new
  // scale. Move therefore still works with the previous step's scale and tilt.
  step.ZoomAndTilt();
  BDL_LINE(4);
  step.Output();
  BDL_LINE(5);
  // True just on the step the key goes down, so holding it toggles once.
  if (bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(123.0)))) {
    const bdl::Value on = c.Run(bdl_Script_uc_get_debug_mode);
    c.Run(bdl_Script_uc_set_debug_mode, Bool(!bdl::Truth(on)));
  }
}
