#!/usr/bin/env bash
# On a desktop with a window manager (openbox): the start-up window and the editor
# are mapped centred with their frames and never move after, the file dialog opens
# over the editor, the first Alt+H opens the Help menu, the instructions and about
# windows open and close, the instructions come back where the player dragged them,
# and closing the editor from its title bar asks the exit question; Cancel keeps
# it, OK ends it with nothing written. Set in the environment, all optional:
#   E2E_DESKTOP_PERCENT  the desktop's scale (Xft.dpi) and its screen's, 100 %
#   E2E_WM               the window manager, openbox or fluxbox
#   E2E_DESKTOP_BUSY_MS  how long the manager is stopped when the program starts
# The run is named desktop, with _scaled, _<manager> and _busy as they differ.
source "$(dirname "$0")/lib.sh"
percent=${E2E_DESKTOP_PERCENT:-100}
wm=${E2E_WM:-openbox}
busy_ms=${E2E_DESKTOP_BUSY_MS:-0}
name=desktop
((percent == 100)) || name+=_scaled
[[ "$wm" == openbox ]] || name+=_$wm
((busy_ms == 0)) || name+=_busy
e2e_init "$@" "$name"
e2e_scale "$percent"

game=$E2E_GAME_DIR/GAME1.ASG
e2e_savegame make "$game" --name 0 Alice --middle 0 Al
before=$(e2e_folder_state)

if ((percent == 100)); then
  e2e_start_x
else
  e2e_start_x_dpi $((96 * percent / 100)) "$(e2e_scaled 1024)x$(e2e_scaled 768)"
fi
e2e_start_wm
e2e_record_structure
# A manager busy elsewhere answers nothing while the program starts.
((busy_ms == 0)) || kill -STOP "$E2E_WM_PID"
e2e_start_program
if ((busy_ms)); then
  sleep "$(awk -v ms="$busy_ms" 'BEGIN {print ms / 1000}')"
  kill -CONT "$E2E_WM_PID"
  e2e_log "$wm was stopped for the program's first $busy_ms ms"
fi

splash=$(e2e_wait_window "$E2E_TITLE" 10)
e2e_wait_centred "$splash"
e2e_shot countdown

# The dialog is centred by Qt over the editor as the editor stands when the dialog
# opens: across, by their frames; down, a title bar higher at most. Within a pixel
# of Qt's, which a scaled desktop makes larger than the screen's.
dialog=$(e2e_wait_window '^Open$' 20)
editor=$(e2e_editor 10)
e2e_wait_focus "$dialog"
read -r ex ey ew eh < <(e2e_outer_geometry "$editor")
read -r dx dy dw dh < <(e2e_outer_geometry "$dialog")
read -r _ _ title _ <<<"$(e2e_frame_extents "$editor")"
across=$(((2 * dx + dw) - (2 * ex + ew)))
down=$(((2 * ey + eh) - (2 * dy + dh)))
slack=$(e2e_scaled 2) # centres compared doubled
((across >= -slack && across <= slack && down >= -slack && down <= 2 * title + slack)) ||
  e2e_fail "the file dialog ($dw x $dh at $dx,$dy) is not over the editor ($ew x $eh at $ex,$ey)"
e2e_log "the file dialog's centre is $(awk -v a="$across" -v d="$down" 'BEGIN {printf "%.1f, %.1f", a / 2, -d / 2}') px off the editor's"
e2e_shot open-dialog

editor=$(e2e_open_game "$game")
e2e_wait_centred "$editor"
# The start-up window may move once where nothing tells its frame before it is
# shown: fluxbox tells it only after, a busy manager not within the wait. The
# editor is placed by what the manager did then.
if [[ "$wm" == fluxbox ]] || ((busy_ms)); then
  e2e_log "start-up window: $(e2e_frame_moves "$splash" | paste -sd ';')"
else
  e2e_check_frame_still "$splash" "start-up window"
fi
read -r x y _ < <(e2e_outer_geometry "$editor")
e2e_check_frame_still "$editor" editor "$x,$y"
e2e_shot editor-loaded

# The Help menu's entries are "&About" and "Help": Alt+H, then A, opens the about
# window only if the first Alt+H opened the menu.
e2e_key alt+h
e2e_shot help-menu
e2e_key a
e2e_look_and_close '^Pombrel! About Abomination$' Escape about "$editor"

# cmdHelp1 (Left 5640, Top 960, 735 x 375) still opens the instructions.
e2e_click_twips "$editor" 5640 960 735 375
e2e_look_and_close '^Pombrel! Help for Abomination$' Return instructions "$editor"

# Dragged by its title bar, closed with "&Close", shown again by Help: the
# instructions come back where they were left, however often they were moved.
# Where openbox first puts them depends on the title bar's height, which does not
# grow with the scale; so they are dragged to places (at 100 %) clear of the
# editor's and the screen's edges, where a drag would stick.
help_title='^Pombrel! Help for Abomination$'
for places in "200 311" "50 361 90 241"; do
  e2e_key ctrl+h
  help=$(e2e_wait_window "$help_title" 10)
  e2e_wait_focus "$help"
  set -- $places
  while (($#)); do
    read -r x y _ < <(e2e_outer_geometry "$help")
    to_x=$(e2e_scaled "$1") to_y=$(e2e_scaled "$2")
    e2e_drag_title "$help" $((to_x - x)) $((to_y - y))
    read -r left top _ < <(e2e_outer_geometry "$help")
    ((left == to_x && top == to_y)) ||
      e2e_fail "the drag from $x,$y to $to_x,$to_y left the instructions at $left,$top"
    e2e_log "the instructions dragged from $x,$y to $left,$top"
    shift 2
  done
  e2e_wait_focus "$help"
  e2e_key alt+c
  e2e_wait_gone "$help_title"
  e2e_wait_focus "$editor"
  e2e_key ctrl+h
  help=$(e2e_wait_window "$help_title" 10)
  e2e_wait_focus "$help"
  read -r x y _ < <(e2e_outer_geometry "$help")
  ((x >= left - 1 && x <= left + 1 && y >= top - 1 && y <= top + 1)) ||
    e2e_fail "the instructions came back at $x,$y, not where they were left, $left,$top"
  e2e_log "the instructions came back at $x,$y, where they were left"
  e2e_shot instructions-again
  e2e_key alt+c
  e2e_wait_gone "$help_title"
  e2e_wait_focus "$editor"
done

e2e_click_close_box "$editor"
bye=$(e2e_wait_window '^Goodbye!$' 10)
e2e_wait_focus "$bye"
e2e_shot exit-question
e2e_key Escape # Cancel
e2e_wait_gone '^Goodbye!$'
e2e_program_alive "after the exit question was cancelled"
xdotool search --onlyvisible --name "$E2E_TITLE" | grep -qx "$editor" || e2e_fail "the editor closed although Cancel was chosen"

e2e_click_close_box "$editor"
e2e_answer_goodbye # OK is the default

e2e_folder_unchanged "$before"
e2e_pass
