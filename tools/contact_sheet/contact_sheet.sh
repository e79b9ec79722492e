#!/usr/bin/env bash
# Contact sheet of every screen of a normal run: the real runner is started once per screen,
# headless (SDL's off-screen driver), sent to the screen's room with the testing aids, and the
# frames it saves are laid out in one picture with their names under them.
#
#   tools/contact_sheet/contact_sheet.sh [build folder]   (default build/test)
#
# Writes <build>/contact_sheet/<screen>.png and <build>/contact_sheet.png. Needs imagemagick
# (montage); the pause screen needs xvfb-run and xdotool, and is left out without them.
set -euo pipefail
build=$(cd "${1:-build/test}" && pwd)
out="$build/contact_sheet"
mkdir -p "$out"
rm -f "$out"/*.png

# name | frames to run | room switches (frame:room,...) | instances made (frame:object:x:y,...) | frame saved
# The sub-shops are entered from the main shop, as a player enters them: the shop's room sets the
# price factor their cards read.
screens=(
  "01_profile|30|||25"
  "02_letter_grid|40||5:obj_name_creator:640:360|35"
  "03_title|160|3:rm_title||150"
  "04_controls|40|3:rm_controls||35"
  "05_statistics|40|3:rm_enemyStats||35"
  "06_players|40|3:rm_titlePlayers||35"
  "07_difficulty|40|3:rm_diff||35"
  "08_class_choice|40|3:rm_classshop||35"
  "09_shop|40|3:rm_shop||35"
  "10_shop_guns|50|3:rm_shop,10:rm_gunshop||45"
  "11_shop_turrets|50|3:rm_shop,10:rm_turretshop||45"
  "12_shop_bosses|50|3:rm_shop,10:rm_bossshop||45"
  "13_shop_players|50|3:rm_shop,10:rm_pshop||45"
  "14_shop_levels|50|3:rm_shop,10:rm_lvlup||45"
  "15_round_start|12|3:rm_survival||6"
  "16_round_enemies|16|3:rm_survival|5:obj_enemy:160:200,5:obj_ghost:240:200,5:obj_bomber:320:200,5:obj_archer:400:200,5:obj_big_enemy:160:320,5:obj_enemy_robot:280:320,5:obj_cannoneer:380:320,5:obj_laser_gunner:460:320,5:obj_boss_enemy:560:200|8"
  "16_round_markers|12|3:rm_survival|4:obj_checkpoint:300:340,4:obj_trackmarker:500:340,4:obj_healthpack:660:340,4:obj_essence:600:300|8"
  "17_boss1|120|3:rm_boss1||110"
  "18_boss2|120|3:rm_boss2||110"
  "19_boss3|120|3:rm_boss3||110"
  "20_boss4|120|3:rm_boss4||110"
  "21_boss5|120|3:rm_boss5||110"
  "22_zomboss|120|3:rm_zomboss||110"
  "23_vaz|120|3:rm_vaz||110"
  "24_sphere|120|3:rm_sphere||110"
  "25_necro|120|3:rm_necro||110"
  "26_last|120|3:rm_last||110"
  "27_game_over|60|3:rm_gameover||55"
  "28_achievements|40|3:rm_achievements||35"
)

run_screen() {
  IFS='|' read -r name frames room create shot <<<"$1"
  env SDL_VIDEODRIVER=offscreen STONEWAKE_NO_PACING=1 STONEWAKE_MAX_FRAMES="$frames" \
    ${room:+STONEWAKE_ROOM="$room"} ${create:+STONEWAKE_CREATE="$create"} \
    STONEWAKE_SCREENSHOT="$shot:$out/$name.png" \
    "$build/stonewake" -game "$build/data.win" >"$out/$name.log" 2>&1 || true
  [ -f "$out/$name.png" ] || echo "contact sheet: no frame for $name (see $out/$name.log)" >&2
}
export -f run_screen
export build out
printf '%s\n' "${screens[@]}" | xargs -P 4 -I{} bash -c 'run_screen "$@"' _ {}

# The pause screen is reached by the Escape key, so it runs in a virtual X display with paced
# frames and a key sent a few seconds in; the pause controller, which the title makes, is made
# here since the run starts in the arena.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    STONEWAKE_MAX_FRAMES=420 STONEWAKE_ROOM=3:rm_survival STONEWAKE_CREATE=6:obj_pausegameBetter:0:0 \
      STONEWAKE_SCREENSHOT=400:'"$out"'/29_pause.png \
      "'"$build"'/stonewake" -game "'"$build"'/data.win" >"'"$out"'/29_pause.log" 2>&1 &
    pid=$!
    sleep 4
    win=$(xdotool search --sync --onlyvisible --pid $pid 2>/dev/null | head -1)
    # Held for a few frames, so that a step sees it go down.
    [ -n "$win" ] && xdotool windowfocus --sync "$win" && xdotool keydown Escape && sleep 0.2 && xdotool keyup Escape
    wait $pid' || true
fi

montage -label '%t' "$out"/[0-9]*.png -tile 5x -geometry 512x288+4+4 -pointsize 14 -background '#303030' -fill white \
  "$build/contact_sheet.png"
echo "$build/contact_sheet.png"
