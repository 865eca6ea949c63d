#!/usr/bin/env bash
# On a desktop with a window manager (openbox): the start-up window and the editor
# stand centred with their frames, the first Alt+H opens the Help menu, the
# instructions and about windows open and close, and closing the editor from its
# title bar asks the exit question; Cancel keeps it, OK ends it with nothing written.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" desktop

game=$E2E_GAME_DIR/GAME1.ASG
e2e_savegame make "$game" --name 0 Alice --middle 0 Al
before=$(e2e_folder_state)

e2e_start_x
e2e_start_wm
e2e_start_program

splash=$(e2e_wait_window "$E2E_TITLE" 10)
e2e_wait_centred "$splash"
e2e_shot countdown

editor=$(e2e_open_game "$game")
e2e_wait_centred "$editor"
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

e2e_click_close_box "$editor"
bye=$(e2e_wait_window '^Goodbye!$' 10)
e2e_wait_focus "$bye"
e2e_shot exit-question
e2e_key Escape # Cancel
e2e_wait_gone '^Goodbye!$'
e2e_program_alive "after the exit question was cancelled"
xdotool search --onlyvisible --name "$E2E_TITLE" | grep -qx "$editor" || e2e_fail "the editor closed although Cancel was chosen"

e2e_click_close_box "$editor"
bye=$(e2e_wait_window '^Goodbye!$' 10)
e2e_wait_focus "$bye"
e2e_key Return # OK is the default
e2e_wait_exit 10

[[ "$(e2e_folder_state)" == "$before" ]] || e2e_fail "the game's folder changed: $(e2e_folder_state)"
e2e_pass
