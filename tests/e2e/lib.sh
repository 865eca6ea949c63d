# Shared by the end-to-end scenarios: a private X server, the real program under
# it driven by keys and clicks as a player would, bounded waits, checks on disk.
#
# A scenario script does:  source lib.sh; e2e_init "$@" <name>; ...; e2e_pass
# Arguments: the program, then the folder the scenarios write their files to.

set -euo pipefail

E2E_TITLE='^Pombrel! for Abomination$'

# Pixels at the desktop's scale of a length in pixels at 100 %, rounded down.
e2e_scaled() { echo $(($1 * E2E_PERCENT / 100)); }

# Sets the desktop's scale in percent, by which the clicks given in pixels or
# twips at 100 % are scaled, and the editor's client area at it (6570 x 6630
# twips; the menu bar sits above it).
e2e_scale()
{
  E2E_PERCENT=$1
  E2E_CLIENT_W=$(e2e_scaled 438)
  E2E_CLIENT_H=$(e2e_scaled 442)
}
e2e_scale 100

e2e_init()
{
  if (($# != 3)); then
    echo "usage: $0 PROGRAM OUTPUT-FOLDER" >&2
    exit 2
  fi
  E2E_PROGRAM=$(realpath "$1")
  E2E_NAME=$3
  E2E_OUT=$(realpath -m "$2")/$E2E_NAME
  [[ -x "$E2E_PROGRAM" ]] || { echo "FAIL: no program at $1" >&2; exit 1; }
  E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  rm -rf "$E2E_OUT"
  mkdir -p "$E2E_OUT/game" "$E2E_OUT/config"
  E2E_GAME_DIR=$E2E_OUT/game
  E2E_XVFB_PID=
  E2E_WM_PID=
  E2E_XEV_PID=
  E2E_PROG_PID=
  E2E_SHOT=0
  trap e2e_cleanup EXIT
  trap 'exit 143' TERM INT
  # Fail, and clean up, well before CTest's own time limit would kill the script
  # and leave the X server and the program behind (E2E_TIME_LIMIT, in seconds).
  (
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep "${E2E_TIME_LIMIT:-90}" &
    sleeper=$!
    wait "$sleeper"
    echo "FAIL [$E2E_NAME]: took longer than ${E2E_TIME_LIMIT:-90} s" >&2
    kill -TERM $$
  ) &
  E2E_WATCHDOG_PID=$!

  for tool in Xvfb xdotool xwininfo xprop xev import python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (run tools/setup)" >&2; exit 1; }
  done

  # The program must use a real X server, and Qt's own file dialog whatever the desktop.
  export QT_QPA_PLATFORM=xcb
  export QT_QPA_PLATFORMTHEME=
  # The file dialog keeps its history in the user's settings: keep runs apart.
  export XDG_CONFIG_HOME=$E2E_OUT/config
  export XDG_RUNTIME_DIR=$E2E_OUT/config
  chmod 700 "$E2E_OUT/config"
  unset WAYLAND_DISPLAY SESSION_MANAGER
  # In a sanitizer build, leaks in the system's own libraries are not ours to fix.
  export LSAN_OPTIONS=suppressions=$E2E_LIB_DIR/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
}

e2e_log() { echo "[$E2E_NAME $(date +%T.%3N)] $*"; }

e2e_cleanup()
{
  local rc=$?
  kill "$E2E_WATCHDOG_PID" 2>/dev/null || true
  if [[ -n "$E2E_PROG_PID" ]] && kill -0 "$E2E_PROG_PID" 2>/dev/null; then
    kill "$E2E_PROG_PID" 2>/dev/null || true
    sleep 0.5
    kill -9 "$E2E_PROG_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_XEV_PID" ]]; then
    kill "$E2E_XEV_PID" 2>/dev/null || true
    wait "$E2E_XEV_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_WM_PID" ]]; then
    # A manager stopped by the scenario would not end.
    kill -CONT "$E2E_WM_PID" 2>/dev/null || true
    kill "$E2E_WM_PID" 2>/dev/null || true
    wait "$E2E_WM_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n "${E2E_MOUNTED:-}" ]]; then
    umount "$E2E_MOUNTED" 2>/dev/null || umount -l "$E2E_MOUNTED" 2>/dev/null || true
  fi
  if [[ -n "${E2E_LOOP:-}" ]]; then
    # Still held by a lazily unmounted disk, it goes once that lets go.
    losetup -d "$E2E_LOOP" 2>/dev/null || true
  fi
  if ((rc != 0)) && [[ -s "$E2E_OUT/program.log" ]]; then
    echo "--- program output ---" >&2
    tail -n 40 "$E2E_OUT/program.log" >&2
  fi
  exit "$rc"
}

e2e_fail()
{
  echo "FAIL [$E2E_NAME]: $*" >&2
  if [[ -n "${DISPLAY:-}" && -n "$E2E_XVFB_PID" ]]; then
    timeout 10 import -window root "$E2E_OUT/failure.png" 2>/dev/null || true
    e2e_windows >&2 || true
  fi
  exit 1
}

e2e_pass() { e2e_log "passed"; exit 0; }

# Starts Xvfb on the first free display it finds; several scenarios may run at once.
# Arguments, all optional: the screen size, then further options for Xvfb.
e2e_start_x()
{
  local size=${1:-1024x768} displayfile=$E2E_OUT/display
  : >"$displayfile"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "${@:2}" 3>"$displayfile" >"$E2E_OUT/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$displayfile" ]] && break
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_OUT/xvfb.log")"
    sleep 0.1
  done
  [[ -s "$displayfile" ]] || e2e_fail "Xvfb gave no display number within 10 s"
  DISPLAY=:$(tr -d '[:space:]' <"$displayfile")
  export DISPLAY
  e2e_log "X server on $DISPLAY, $size"
}

# Starts a window manager on the display, as on a player's desktop, and waits until
# it has taken the screen over: openbox, or the one E2E_WM names (openbox, fluxbox).
e2e_start_wm()
{
  E2E_WM=${E2E_WM:-openbox}
  command -v "$E2E_WM" >/dev/null || e2e_fail "$E2E_WM is not installed (run tools/setup)"
  case $E2E_WM in
    openbox) openbox --sm-disable >"$E2E_OUT/$E2E_WM.log" 2>&1 & ;;
    fluxbox)
      # Its settings go to a home of its own; with no background to set, it does not
      # complain in a window of its own that it has no program to set one with.
      mkdir -p "$E2E_OUT/config/.fluxbox"
      echo 'background: none' >"$E2E_OUT/config/.fluxbox/overlay"
      HOME=$E2E_OUT/config fluxbox >"$E2E_OUT/$E2E_WM.log" 2>&1 &
      ;;
    *) e2e_fail "no way known to start the window manager $E2E_WM" ;;
  esac
  E2E_WM_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$E2E_WM_PID" 2>/dev/null || e2e_fail "$E2E_WM did not start: $(cat "$E2E_OUT/$E2E_WM.log")"
    sleep 0.1
  done
  ((i < 100)) || e2e_fail "$E2E_WM did not take the screen within 10 s"
  e2e_log "$E2E_WM manages $DISPLAY"
}

# Records from now on how the windows on the screen are created, framed, mapped
# and moved (the root window's structure events), into structure.log. A window that
# jumps for a few milliseconds is seen there, where a poll would miss it.
e2e_record_structure()
{
  stdbuf -oL xev -root -event substructure >"$E2E_OUT/structure.log" 2>&1 &
  E2E_XEV_PID=$!
  # xev chooses its events at once; nothing tells when it has.
  sleep 0.5
  kill -0 "$E2E_XEV_PID" 2>/dev/null || e2e_fail "xev did not start: $(cat "$E2E_OUT/structure.log")"
}

# Prints where a window's frame stood at its map, then each move after it, as
# recorded so far; prints that the frame was never seen mapped if so.
e2e_frame_moves()
{
  sleep 0.3 # what xev has still to write
  awk -v client="$(printf '0x%x' "$1")" '
    # An event is a line naming it, then a line with its windows and place.
    /^[A-Za-z]+ event,/ { type = $1; if ($0 ~ /synthetic YES/) type = ""; next }
    type == "" { next }
    {
      window = match($0, /window 0x[0-9a-f]+/) ? substr($0, RSTART + 7, RLENGTH - 7) : ""
      at = match($0, /\(-?[0-9]+,-?[0-9]+\)/) ? substr($0, RSTART + 1, RLENGTH - 2) : ""
    }
    (type == "CreateNotify" || type == "ConfigureNotify") && at != "" {
      if (window == frame && mapped && at != place[window])
        print "frame " frame " moved from " place[window] " to " at " after its map"
      place[window] = at
    }
    type == "ReparentNotify" && window == client && match($0, /parent 0x[0-9a-f]+/) {
      frame = substr($0, RSTART + 7, RLENGTH - 7); mapped = 0
    }
    type == "MapNotify" && window == frame && frame in place {
      mapped = 1; seen = 1
      print "frame " frame " mapped at " place[frame]
    }
    (type == "UnmapNotify" || type == "DestroyNotify") && window == frame { mapped = 0 }
    { type = "" }
    END { if (!seen) print "the frame of window " client " was never seen mapped" }
  ' "$E2E_OUT/structure.log"
}

# Checks that a window's frame stood still from each map on; given a place "X,Y",
# also that the frame was mapped there and only there.
e2e_check_frame_still()
{
  local id=$1 name=${2:-} at=${3:-} places moves
  places=$(e2e_frame_moves "$id")
  moves=$(grep -v ' mapped at ' <<<"$places" || true)
  [[ -z "$moves" ]] || e2e_fail "window $id ($name): $moves"
  if [[ -n "$at" ]]; then
    [[ "$(sed 's/.* mapped at //' <<<"$places" | sort -u)" == "$at" ]] ||
      e2e_fail "window $id ($name) was mapped at $(sed 's/.* mapped at //' <<<"$places" | paste -sd ' '), not only at $at"
  fi
  e2e_log "window $id ($name) stood still from its map on${at:+, at $at}"
}

# Drags a window by the middle of its title bar, in ten steps, by dx, dy pixels.
e2e_drag_title()
{
  local id=$1 dx=$2 dy=$3 x y w top frame i
  frame=$(e2e_frame_extents "$id")
  [[ -n "$frame" ]] || e2e_fail "window $id has no title bar"
  read -r _ _ top _ <<<"$frame"
  read -r x y w _ < <(e2e_outer_geometry "$id")
  xdotool mousemove $((x + w / 2)) $((y + top / 2)) mousedown 1
  # Fluxbox starts the move on the first motion and counts from there: the first
  # goes nowhere.
  xdotool mousemove $((x + w / 2)) $((y + top / 2))
  sleep 0.03
  for ((i = 1; i <= 10; i++)); do
    xdotool mousemove $((x + w / 2 + dx * i / 10)) $((y + top / 2 + dy * i / 10))
    sleep 0.03
  done
  xdotool mouseup 1
  sleep 0.3
}

# Starts the program from the game's folder, where its file dialog opens.
e2e_start_program()
{
  (cd "$E2E_GAME_DIR" && exec "$E2E_PROGRAM") >"$E2E_OUT/program.log" 2>&1 &
  E2E_PROG_PID=$!
  # shellcheck disable=SC2034 # for the scenarios' timings
  E2E_START=$(date +%s.%N)
}

e2e_windows()
{
  local w
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "  window $w \"$(xdotool getwindowname "$w" 2>/dev/null)\" client $(e2e_client_geometry "$w" 2>/dev/null)" \
      "frame $(e2e_frame_extents "$w")"
  done
}

e2e_program_alive()
{
  kill -0 "$E2E_PROG_PID" 2>/dev/null || e2e_fail "the program ended early ($*)"
}

# The client area of a window as "X Y WIDTH HEIGHT" on the screen. Under a window
# manager xdotool's position of a window is off by the frame; xwininfo's is not.
e2e_client_geometry()
{
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print x, y, w, h}'
}

# The frame the window manager put around a window, as "LEFT RIGHT TOP BOTTOM";
# nothing while it has none, as without a window manager.
e2e_frame_extents()
{
  { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null || true; } | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ','
}

# The window with its frame as "X Y WIDTH HEIGHT".
e2e_outer_geometry()
{
  local x y w h left=0 right=0 top=0 bottom=0 frame
  read -r x y w h < <(e2e_client_geometry "$1")
  frame=$(e2e_frame_extents "$1")
  [[ -n "$frame" ]] && read -r left right top bottom <<<"$frame"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Waits until a window stands centred on the screen by its outer size, within
# 1 px; under a window manager only once the manager has framed it.
e2e_wait_centred()
{
  local id=$1 limit=${2:-5} i x y w h sw sh dx dy
  read -r sw sh < <(xwininfo -root | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w, h}')
  for ((i = 0; i < limit * 10; i++)); do
    if [[ -z "$E2E_WM_PID" || -n "$(e2e_frame_extents "$id")" ]]; then
      read -r x y w h < <(e2e_outer_geometry "$id")
      dx=$((x - (sw - w) / 2))
      dy=$((y - (sh - h) / 2))
      if ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)); then
        e2e_log "window $id centred: outer ${w}x$h at $x,$y on ${sw}x$sh"
        return 0
      fi
    fi
    sleep 0.1
  done
  e2e_fail "window $id is not centred: outer ${w:-?}x${h:-?} at ${x:-?},${y:-?}, $(((sw - ${w:-0}) / 2)),$(((sh - ${h:-0}) / 2)) would be"
}

# Clicks the close box at the right end of the window manager's title bar, whose
# middle is as far in from the frame's right edge as the default theme puts it:
# openbox's button of 13 px 4 px in, fluxbox's of 15 px 2 px in.
e2e_click_close_box()
{
  local x y w h frame top in=11
  [[ "${E2E_WM:-openbox}" != fluxbox ]] || in=10
  frame=$(e2e_frame_extents "$1")
  [[ -n "$frame" ]] || e2e_fail "window $1 has no title bar"
  read -r _ _ top _ <<<"$frame"
  read -r x y w h < <(e2e_outer_geometry "$1")
  xdotool mousemove $((x + w - in)) $((y + top / 2)) click 1
  sleep 0.2
}

# Prints the id of the first visible window whose name matches, waiting up to $2 s.
e2e_wait_window()
{
  local pattern=$1 limit=${2:-20} i id
  for ((i = 0; i < limit * 10; i++)); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    e2e_program_alive "while waiting for a window named $pattern"
    sleep 0.1
  done
  e2e_fail "no window named $pattern within $limit s"
}

e2e_wait_gone()
{
  local pattern=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  e2e_fail "window $pattern still shown after $limit s"
}

# The editor: the visible window with the program's caption and the editor's width
# (the start-up window has the same caption).
e2e_editor()
{
  local limit=${1:-20} i w WIDTH HEIGHT
  for ((i = 0; i < limit * 10; i++)); do
    for w in $(xdotool search --onlyvisible --name "$E2E_TITLE" 2>/dev/null); do
      read -r _ _ WIDTH HEIGHT < <(e2e_client_geometry "$w")
      if ((WIDTH == E2E_CLIENT_W && HEIGHT > E2E_CLIENT_H)); then
        echo "$w"
        return 0
      fi
    done
    e2e_program_alive "while waiting for the editor"
    sleep 0.1
  done
  e2e_fail "the editor window did not appear within $limit s"
}

# Keys go where the X focus is: wait until it is on the given window.
e2e_wait_focus()
{
  local id=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$id" ]] && return 0
    sleep 0.1
  done
  e2e_fail "window $id ($(xdotool getwindowname "$id" 2>/dev/null)) did not get the focus within $limit s"
}

e2e_key()
{
  xdotool key --delay 60 "$@"
  sleep 0.2
}

# Clicks at pixel (x, y) at 100 % of the editor's client area, below the menu bar.
e2e_click()
{
  local id=$1 x=$2 y=$3 count=${4:-1}
  local X Y HEIGHT
  read -r X Y _ HEIGHT < <(e2e_client_geometry "$id")
  local menu=$((HEIGHT - E2E_CLIENT_H))
  xdotool mousemove $((X + $(e2e_scaled "$x"))) $((Y + menu + $(e2e_scaled "$y")))
  xdotool click --repeat "$count" --delay 120 1
  sleep 0.2
}

# Brings the focus back to the editor after another window had it, by a click on
# Label6 (Left 120, Top 6000, 3495 x 495), which does nothing else.
e2e_refocus()
{
  e2e_click_twips "$1" 120 6000 3495 495
  e2e_wait_focus "$1"
}

# Waits for a window of the program to come up with the focus, takes its picture,
# closes it with a key and gives the focus back to the editor.
e2e_look_and_close()
{
  local title=$1 key=$2 shot=$3 editor=$4 id
  id=$(e2e_wait_window "$title" 10)
  e2e_wait_focus "$id"
  e2e_shot "$shot"
  e2e_key "$key"
  e2e_wait_gone "$title"
  e2e_refocus "$editor"
}

# Clicks the middle of a control given, as the layout gives it, in twips.
e2e_click_twips()
{
  local id=$1 left=$2 top=$3 width=$4 height=$5 count=${6:-1}
  e2e_click "$id" $(((left + width / 2) / 15)) $(((top + height / 2) / 15)) "$count"
}

# Clicks row `row` of a list box at Left/Top (twips) whose rows are `rowh` pixels high.
e2e_click_row()
{
  local id=$1 left=$2 top=$3 rowh=$4 row=$5
  # 2 pixels of frame, then the rows; aim at the row's middle, near its left end.
  e2e_click "$id" $((left / 15 + 20)) $((top / 15 + 2 + row * rowh + rowh / 2))
}

e2e_shot()
{
  local name=$1
  E2E_SHOT=$((E2E_SHOT + 1))
  timeout 10 import -window root "$E2E_OUT/$(printf '%02d' "$E2E_SHOT")-$name.png" || e2e_fail "screenshot $name failed"
}

# Waits for the program to end and checks its exit code.
e2e_wait_exit()
{
  local limit=${1:-15} i
  for ((i = 0; i < limit * 10; i++)); do
    kill -0 "$E2E_PROG_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$E2E_PROG_PID" 2>/dev/null && e2e_fail "the program did not end within $limit s"
  local rc=0
  wait "$E2E_PROG_PID" || rc=$?
  E2E_PROG_PID=
  ((rc == 0)) || e2e_fail "the program ended with exit code $rc"
  e2e_log "the program ended with exit code 0"
}

# Waits for the "Goodbye!" box, takes its picture if a name is given, answers it with
# Return and waits for the program to end well.
e2e_answer_goodbye()
{
  local bye
  bye=$(e2e_wait_window '^Goodbye!$' 10)
  e2e_wait_focus "$bye"
  [[ -z "${1:-}" ]] || e2e_shot "$1"
  e2e_key Return
  e2e_wait_exit 10
}

# Fails unless the game's folder is as e2e_folder_state found it before ($1).
e2e_folder_unchanged()
{
  [[ "$(e2e_folder_state)" == "$1" ]] || e2e_fail "the game's folder changed: $(e2e_folder_state)"
}

# Fails unless the game's folder can still be listed: a FUSE driver that died under a
# save leaves its mount point, but nothing can be read through it.
e2e_disk_alive()
{
  ls -A "$E2E_GAME_DIR" >/dev/null 2>&1 || e2e_fail "the game's disk is gone ($*)"
}

# Every file in the game's folder with its checksum.
e2e_folder_state()
{
  (cd "$E2E_GAME_DIR" && find . -mindepth 1 -printf '%y %p\n' | sort && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

# Puts the game's folder on a file system of its own, `size` bytes large (needs root).
e2e_small_game_disk()
{
  local size=$1
  mount -t tmpfs -o "size=$size,mode=0755" pombrel-e2e "$E2E_GAME_DIR" ||
    e2e_fail "could not mount a $size-byte tmpfs on the game's folder (the scenario runs as root)"
  E2E_MOUNTED=$E2E_GAME_DIR
}

# Puts the game's folder on an exFAT disk of its own, `size` bytes large: an image on
# a loop device, mounted through exfat-fuse (needs root).
e2e_exfat_game_disk()
{
  local size=$1 image=$E2E_OUT/exfat.img
  for tool in mkfs.exfat mount.exfat-fuse losetup; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (run tools/setup)"
  done
  truncate -s "$size" "$image"
  mkfs.exfat "$image" >"$E2E_OUT/mkfs.log" 2>&1 || e2e_fail "mkfs.exfat failed: $(cat "$E2E_OUT/mkfs.log")"
  # The first free loop device, taken at once, so scenarios running together get their own.
  E2E_LOOP=$(losetup --find --show "$image") || e2e_fail "could not attach a loop device (the scenario runs as root)"
  mount.exfat-fuse "$E2E_LOOP" "$E2E_GAME_DIR" >"$E2E_OUT/mount.log" 2>&1 ||
    e2e_fail "could not mount $E2E_LOOP through exfat-fuse: $(cat "$E2E_OUT/mount.log")"
  E2E_MOUNTED=$E2E_GAME_DIR
  e2e_log "exFAT on $E2E_LOOP mounted on the game's folder"
}

e2e_savegame() { python3 "$E2E_LIB_DIR/savegame.py" "$@"; }

# A file's bytes as the disk holds them: some FUSE drivers keep what was read under
# each spelling of a name apart, and a cached spelling can give old bytes.
e2e_direct() { dd if="$1" iflag=direct bs=4M status=none; }

# Peak resident memory of the program so far, in KiB.
e2e_peak_memory()
{
  awk '/^VmHWM:/ {print $2}' "/proc/$E2E_PROG_PID/status"
}

# Loads a game through the file dialog: waits for the dialog, types the path and
# Return, and prints the editor's window id once the editor has the focus.
e2e_open_game()
{
  local path=$1 dialog editor
  dialog=$(e2e_wait_window '^Open$' 20)
  e2e_wait_focus "$dialog"
  xdotool type --delay 15 "$path"
  e2e_key Return
  editor=$(e2e_editor 10)
  e2e_wait_focus "$editor"
  e2e_wait_gone '^Open$'
  echo "$editor"
}

# Starts Xvfb on a screen of the given size, as a desktop scaled to `dpi` dots per
# inch sets it up: Xft.dpi in the server's resources, which Qt turns into the
# device pixel ratio dpi / 96. -noreset keeps the resource once xrdb has left.
e2e_start_x_dpi()
{
  local dpi=$1
  command -v xrdb >/dev/null || e2e_fail "xrdb is not installed (run tools/setup)"
  e2e_start_x "${2:-2048x1600}" -noreset
  echo "Xft.dpi: $dpi" | xrdb -merge || e2e_fail "xrdb could not set Xft.dpi"
  [[ "$(xrdb -query | sed -n 's/^Xft\.dpi:[[:space:]]*//p')" == "$dpi" ]] || e2e_fail "Xft.dpi did not stay at $dpi"
  e2e_log "Xft.dpi $dpi"
}

# Ends the X server, so that a scenario can start another one.
e2e_stop_x()
{
  kill "$E2E_XVFB_PID" 2>/dev/null || true
  wait "$E2E_XVFB_PID" 2>/dev/null || true
  E2E_XVFB_PID=
}

# A picture of a window's client area alone, named like e2e_shot's; its path is
# left in E2E_LAST_SHOT.
e2e_shot_window()
{
  local id=$1 name=$2 x y w h
  read -r x y w h < <(e2e_client_geometry "$id")
  E2E_SHOT=$((E2E_SHOT + 1))
  E2E_LAST_SHOT=$E2E_OUT/$(printf '%02d' "$E2E_SHOT")-$name.png
  timeout 10 import -window root -crop "${w}x$h+$x+$y" +repage "$E2E_LAST_SHOT" || e2e_fail "screenshot $name failed"
}

# The ink in a part of a picture: dark text on a light, even ground, summed as how
# much darker than the ground each pixel is, so that a pixel half covered by a
# letter's edge counts half. In full pixels' worth.
e2e_ink()
{
  local file=$1 x=$2 y=$3 w=$4 h=$5 ground
  ground=$(convert "$file" -crop "${w}x$h+$x+$y" +repage -colorspace gray -format '%[fx:maxima]' info:)
  convert "$file" -crop "${w}x$h+$x+$y" +repage -colorspace gray -fx "max(0, $ground - u) / $ground" \
    -format '%[fx:round(mean * w * h)]' info:
}
