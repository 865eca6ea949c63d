#!/usr/bin/env bash
# A save on a disk with no room for the new copy: the program says so in a box,
# stays open, and leaves the game, its old backup and the folder as they were.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" save_no_room

e2e_small_game_disk 65536
game=$E2E_GAME_DIR/GAME1.ASG
e2e_savegame make "$game" --length 21000 --name 0 Alice --middle 0 Al
printf 'an older backup\r\n' >"$E2E_GAME_DIR/GAME1.bak"
# Fill the disk, then free 8 KiB: less than the new copy of the game needs.
dd if=/dev/zero of="$E2E_GAME_DIR/filler" bs=4096 2>/dev/null || true
truncate -s -8192 "$E2E_GAME_DIR/filler"
before=$(e2e_folder_state)

e2e_start_x
e2e_start_program

editor=$(e2e_open_game "$game")
e2e_key ctrl+s # 0 points straight after the load: the save goes ahead and fails

e2e_look_and_close '^Zelquist$' Return no-room "$editor"
e2e_program_alive "after the failed save"
e2e_shot editor-after
e2e_folder_unchanged "$before"

e2e_key ctrl+x
e2e_answer_goodbye

e2e_folder_unchanged "$before"
e2e_pass
