#!/usr/bin/env bash
# The main road: count-down, open a game through the file dialog, steal middle-name
# points, spend every one of them on a character's stats with two increments, save,
# and check the game and its backup byte for byte.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" main_road

game=$E2E_GAME_DIR/GAME1.ASG
original=$E2E_OUT/GAME1.original
# The steal takes A (17) and l (60) from slot 0, then B (18) and o (63) from slot 1,
# and stops there at 158 points; Cy in slot 2 stays for a later steal.
e2e_savegame make "$game" --length 21000 \
  --name 0 Alice --name 1 Bob --name 2 Cyd --name 3 '' \
  --middle 0 Al --middle 1 Bo --middle 2 Cy --middle 3 '' \
  --stats 1 40 50 30 20
cp "$game" "$original"

e2e_start_x
e2e_start_program

splash=$(e2e_wait_window "$E2E_TITLE" 10)
e2e_wait_centred "$splash" # by its client size: no window manager, no frame
sleep 1.5
e2e_program_alive "during the count-down"
e2e_shot countdown

dialog=$(e2e_wait_window '^Open$' 20)
elapsed=$(awk -v now="$(date +%s.%N)" -v start="$E2E_START" 'BEGIN {printf "%.1f", now - start}')
e2e_log "file dialog after ${elapsed} s"
# Six ticks of one second each come before the hand-over.
awk -v t="$elapsed" 'BEGIN {exit !(t >= 5)}' || e2e_fail "the editor took over after $elapsed s, before the sixth tick"
e2e_wait_focus "$dialog"
e2e_shot open-dialog
editor=$(e2e_open_game "$game")
e2e_wait_centred "$editor"
# Once the game is loaded, the count-down window is hidden.
for ((i = 0; i < 50; i++)); do
  xdotool search --onlyvisible --name "$E2E_TITLE" | grep -qx "$splash" || break
  sleep 0.1
done
((i < 50)) || e2e_fail "the count-down window is still shown after the load"
e2e_shot editor-loaded

e2e_key ctrl+p # 158 points

# Bob is row 1 of lstChar (Left 120, Top 2040); its rows are 13 pixels high.
e2e_click_row "$editor" 120 2040 13 1
# lstIncrement (Left 1920, Top 360), rows 15 pixels high: row 3 is the increment 10.
e2e_click_row "$editor" 1920 360 15 3
e2e_click_twips "$editor" 4080 2040 255 255 7 # Reactions 40 -> 100; the 7th press is refused at 100
e2e_click_twips "$editor" 4080 2400 255 255 5 # Accuracy 50 -> 100
e2e_click_twips "$editor" 6000 2040 255 255 4 # Stealth 30 -> 70, 8 points left
# Row 1 is the increment 2.
e2e_click_row "$editor" 1920 360 15 1
e2e_click_twips "$editor" 6000 2400 255 255 5 # Special 20 -> 28; the 5th press has no points left
e2e_program_alive "after the edits"
e2e_shot editor-edited
e2e_log "peak memory while editing: $(e2e_peak_memory) KiB"
e2e_peak_memory >"$E2E_OUT/peak-memory-kib"

e2e_key ctrl+s
bye=$(e2e_wait_window '^Goodbye!$' 10)
e2e_wait_focus "$bye"
e2e_shot saved
e2e_key Return
e2e_wait_exit 15

[[ -f "$E2E_GAME_DIR/GAME1.bak" ]] || e2e_fail "no backup GAME1.bak"
cmp "$original" "$E2E_GAME_DIR/GAME1.bak" || e2e_fail "the backup differs from the loaded game"
# Slot 1 (offset 135): stats at 143, 147, 151, 167. Middle names of slots 0 and 1 at 66 and 201.
e2e_savegame check "$original" "$game" \
  143=100 147=100 151=70 167=28 \
  66=48 67=48 201=48 202=48 \
  20998=13 20999=10 ||
  e2e_fail "the saved game is not the loaded one with exactly the expected edits"
files=$(cd "$E2E_GAME_DIR" && find . -mindepth 1 -printf '%P\n' | sort | paste -sd ' ')
[[ "$files" == "GAME1.ASG GAME1.bak" ]] || e2e_fail "unexpected files beside the game: $files"
e2e_pass
