#!/usr/bin/env bash
# A file too short to be a saved game is refused and the dialog comes back;
# cancelling it then ends the program. Nothing on disk changes.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" too_short

e2e_savegame make "$E2E_GAME_DIR/SHORT.ASG" --length 1000 --name 0 Alice --middle 0 Al
e2e_savegame make "$E2E_GAME_DIR/GAME1.ASG" --name 0 Alice --middle 0 Al
before=$(e2e_folder_state)

e2e_start_x
e2e_start_program

dialog=$(e2e_wait_window '^Open$' 20)
e2e_wait_focus "$dialog"
xdotool type --delay 15 "$E2E_GAME_DIR/SHORT.ASG"
e2e_key Return

refusal=$(e2e_wait_window '^Zelquist$' 10)
e2e_wait_focus "$refusal"
e2e_shot refused
e2e_key Return
e2e_wait_gone '^Zelquist$'

# The refusal is not the end: the dialog asks again.
e2e_program_alive "after the refusal"
dialog=$(e2e_wait_window '^Open$' 10)
e2e_wait_focus "$dialog"
e2e_shot open-again
e2e_key Escape

box=$(e2e_wait_window '^Zelquist$' 10)
e2e_wait_focus "$box"
e2e_shot cancelled
e2e_key Return
e2e_wait_exit 10

e2e_folder_unchanged "$before"
e2e_pass
