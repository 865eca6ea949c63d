#!/usr/bin/env bash
# The program on desktops scaled to 100 %, 150 % and 200 % (Xft.dpi 96, 144, 192):
# every window is as large as the scale says, the message line's text has the
# scale's square times the ink of 100 % (each letter larger, not the same letters
# spread out), the lists get no horizontal scroll bar, and at 200 % each window
# shrunk back to half is the 100 % window nearly pixel for pixel. The pictures of
# the start-up, editor, instructions and about windows at each scale are kept.
source "$(dirname "$0")/lib.sh"
E2E_TIME_LIMIT=${E2E_TIME_LIMIT:-180}
e2e_init "$@" scaled_desktop

game=$E2E_GAME_DIR/GAME1.ASG
e2e_savegame make "$game" --name 0 Alice --name 1 Bob --middle 0 Al --middle 1 Bo

declare -A shot width height ink

# The fraction of a list's bottom band, where a horizontal scroll bar would be,
# that shows the list's own ground (#FFE0C0); the vertical bar's column is left out.
list_ground()
{
  local file=$1 menu=$2 left=$3 top=$4 w=$5 h=$6
  local x y bw bh
  x=$(e2e_scaled $((left + 3)))
  y=$((menu + $(e2e_scaled $((top + h - 11)))))
  bw=$(e2e_scaled $((w - 26)))
  bh=$(e2e_scaled 8)
  convert "$file" -crop "${bw}x$bh+$x+$y" +repage -fuzz 8% -fill black +opaque '#FFE0C0' \
    -fill white -opaque '#FFE0C0' -format '%[fx:mean]' info:
}

look_at()
{
  local percent=$1 title=$2 key=$3 name=$4 editor=$5 id
  id=$(e2e_wait_window "$title" 10)
  e2e_wait_focus "$id"
  e2e_shot_window "$id" "$percent-$name"
  shot[$percent-$name]=$E2E_LAST_SHOT
  e2e_key "$key"
  e2e_wait_gone "$title"
  e2e_refocus "$editor"
}

run_at()
{
  local percent=$1 splash editor file menu list
  e2e_scale "$percent"
  e2e_start_x_dpi $((96 * percent / 100))
  e2e_start_program

  splash=$(e2e_wait_window "$E2E_TITLE" 10)
  sleep 1.5
  e2e_shot_window "$splash" "$percent-countdown"
  shot[$percent-countdown]=$E2E_LAST_SHOT

  editor=$(e2e_open_game "$game")
  e2e_shot_window "$editor" "$percent-editor"
  file=$E2E_LAST_SHOT
  shot[$percent-editor]=$file
  read -r _ _ width[$percent] height[$percent] < <(e2e_client_geometry "$editor")
  menu=$((height[$percent] - E2E_CLIENT_H))
  # Labelmsg (8, 96, 417 x 17 at 100 %) two pixels in, clear of its border.
  ink[$percent]=$(e2e_ink "$file" "$(e2e_scaled 10)" $((menu + $(e2e_scaled 98))) "$(e2e_scaled 413)" "$(e2e_scaled 13)")
  e2e_log "$percent %: editor client ${width[$percent]}x${height[$percent]}, message line ink ${ink[$percent]}"
  for list in "lstChar 8 136 169 43" "lstWeapon 8 208 169 69" "lstEquip 8 304 169 69"; do
    read -r name left top w h <<<"$list"
    ground=$(list_ground "$file" "$menu" "$left" "$top" "$w" "$h")
    e2e_log "$percent %: $name's bottom band is its ground in $ground of its pixels"
    awk -v g="$ground" 'BEGIN {exit !(g > 0.5)}' ||
      e2e_fail "$percent %: $name has a horizontal scroll bar (only $ground of its bottom band is its ground)"
  done

  e2e_key ctrl+h
  look_at "$percent" '^Pombrel! Help for Abomination$' Return instructions "$editor"
  e2e_key ctrl+a
  look_at "$percent" '^Pombrel! About Abomination$' Escape about "$editor"

  e2e_key ctrl+x
  e2e_answer_goodbye
  e2e_stop_x
}

run_at 100
run_at 150
run_at 200

for percent in 150 200; do
  for name in countdown editor instructions about; do
    read -r w0 h0 < <(identify -format '%w %h\n' "${shot[100-$name]}")
    read -r w h < <(identify -format '%w %h\n' "${shot[$percent-$name]}")
    # Half pixels at 150 % may round either way.
    dw=$((w - w0 * percent / 100)) dh=$((h - h0 * percent / 100))
    ((dw >= 0 && dw <= 1 && dh >= 0 && dh <= 1)) ||
      e2e_fail "$percent %: the $name window is ${w}x$h, not ${w0}x$h0 scaled"
  done
  e2e_log "$percent %: message line ink $((100 * ink[$percent] / ink[100])) % of 100 %'s"
done
# Each letter drawn larger gives the square of the scale in ink; the same letters
# spread out would give about as much as at 100 %.
awk -v a="${ink[100]}" -v b="${ink[150]}" -v c="${ink[200]}" \
  'BEGIN {exit !(b >= 1.8 * a && b <= 2.7 * a && c >= 3.6 * a && c <= 4.4 * a)}' ||
  e2e_fail "message line ink ${ink[100]}, ${ink[150]}, ${ink[200]} at 100, 150, 200 %, not about 1 : 2.25 : 4"

# At 200 % each pixel of 100 % is a block of four: shrunk back by taking one pixel
# of each block, the window is the 100 % one but for the outline faces' smoother edges.
for name in countdown editor instructions about; do
  differ=$(convert "${shot[200-$name]}" -sample 50% "${shot[100-$name]}" -compose difference -composite \
    -colorspace gray -threshold 25% -format '%[fx:mean]' info:)
  e2e_log "200 % shrunk: $name differs from 100 % in $(awk -v d="$differ" 'BEGIN {printf "%.2f", 100 * d}') % of its pixels"
  awk -v d="$differ" 'BEGIN {exit !(d < 0.02)}' ||
    e2e_fail "the $name window at 200 % is not the 100 % one made larger (see ${shot[200-$name]##*/})"
done
e2e_pass
