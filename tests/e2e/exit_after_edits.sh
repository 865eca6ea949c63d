#!/usr/bin/env bash
# Exit answered OK after a steal and a stat raise: the program ends and nothing is
# written. On the way, the instructions and about windows are opened and closed.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" exit_after_edits

game=$E2E_GAME_DIR/GAME1.ASG
e2e_savegame make "$game" --name 0 Alice --name 1 Bob --name 2 '' \
  --middle 0 Al --middle 1 Bo --middle 2 '' --stats 0 10 20 30 40
before=$(e2e_folder_state)

e2e_start_x
e2e_start_program

editor=$(e2e_open_game "$game")

e2e_key ctrl+h
# Its Close button has the focus.
e2e_look_and_close '^Pombrel! Help for Abomination$' Return instructions "$editor"

e2e_key ctrl+a
# Its OK button is also the cancel button.
e2e_look_and_close '^Pombrel! About Abomination$' Escape about "$editor"

e2e_key ctrl+p
e2e_click_row "$editor" 120 2040 13 0         # Alice
e2e_click_twips "$editor" 4080 2040 255 255 3 # Reactions + 3
e2e_shot editor-edited

e2e_key ctrl+x
e2e_answer_goodbye exit-question # OK is the default

e2e_folder_unchanged "$before"
e2e_pass
