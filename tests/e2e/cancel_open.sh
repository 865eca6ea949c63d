#!/usr/bin/env bash
# Cancelling the file-open dialog: the cancel message, then the program ends with
# nothing read or written.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" cancel_open

e2e_savegame make "$E2E_GAME_DIR/GAME1.ASG" --name 0 Alice --middle 0 Al
before=$(e2e_folder_state)

e2e_start_x
e2e_start_program

dialog=$(e2e_wait_window '^Open$' 20)
e2e_wait_focus "$dialog"
e2e_key Escape

box=$(e2e_wait_window '^Zelquist$' 10)
e2e_wait_focus "$box"
e2e_wait_gone '^Open$'
e2e_shot cancelled
e2e_key Return
e2e_wait_exit 10

e2e_folder_unchanged "$before"
e2e_pass
