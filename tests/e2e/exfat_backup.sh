#!/usr/bin/env bash
# Saves on an exFAT disk through its FUSE driver, which ignores case but gives each
# spelling of a name its own inode: a game named GAME1.BAK, whose backup GAME1.bak
# would be the game itself, is refused with a box and left untouched; so is GAME3.bak,
# an earlier save's backup, chosen as GAME3.BAK; GAME2.ASG is saved, and its backup
# takes the place of an older one under the spelling listed, GAME2.BAK; GAME4.ASG,
# chosen as game4.asg, a spelling the driver keeps old bytes for, is loaded and saved
# as it is on disk; SAVES/GAME5.ASG, chosen through "saves", is not saved over a newer
# save the game wrote through SAVES. The disk is still there after every save, and
# files are read back past the driver's cache.
source "$(dirname "$0")/lib.sh"
# Five runs of the program.
E2E_TIME_LIMIT=${E2E_TIME_LIMIT:-180}
e2e_init "$@" exfat_backup

e2e_exfat_game_disk $((8 * 1024 * 1024))
refused=$E2E_GAME_DIR/GAME1.BAK
game=$E2E_GAME_DIR/GAME2.ASG
original=$E2E_OUT/GAME2.original
e2e_savegame make "$refused" --length 21000 --name 0 Alice --middle 0 Al
e2e_savegame make "$game" --length 21000 --name 0 Bob --middle 0 Bo
e2e_savegame make "$E2E_GAME_DIR/GAME3.bak" --length 21000 --name 0 Carol --middle 0 Ca
cp "$game" "$original"
cp "$refused" "$E2E_OUT/GAME1.original"
cp "$E2E_GAME_DIR/GAME3.bak" "$E2E_OUT/GAME3.original"
printf 'an older backup\r\n' >"$E2E_GAME_DIR/GAME2.BAK"
# The fault this guards against: the driver finds the other spelling, under another inode.
[[ -e "$E2E_GAME_DIR/GAME1.bak" && "$(stat -c %i "$refused")" != "$(stat -c %i "$E2E_GAME_DIR/GAME1.bak")" ]] ||
  e2e_fail "the disk does not find GAME1.bak under an inode of its own"
before=$(e2e_folder_state)

e2e_start_x
# Chosen as GAME1.BAK, the name the folder lists, and as GAME3.BAK, which the folder
# lists as GAME3.bak: either way the game is its own backup.
for chosen in GAME1.BAK GAME3.BAK; do
  e2e_start_program
  editor=$(e2e_open_game "$E2E_GAME_DIR/$chosen")
  e2e_key ctrl+s # 0 points straight after the load: the save goes ahead and is refused
  e2e_look_and_close '^Zelquist$' Return "refused-$chosen" "$editor"
  e2e_program_alive "after the refused save of $chosen"
  e2e_disk_alive "after the refused save of $chosen"
  e2e_folder_unchanged "$before"
  e2e_key ctrl+x
  e2e_answer_goodbye
  e2e_folder_unchanged "$before"
done

e2e_start_program
e2e_open_game "$game" >/dev/null
e2e_key ctrl+s
e2e_answer_goodbye saved
e2e_disk_alive "after the save of GAME2.ASG"

# Loaded through "saves", which the disk lists as SAVES; then the game writes a newer
# save through SAVES, while the driver keeps what it read through "saves".
mkdir "$E2E_GAME_DIR/SAVES"
e2e_savegame make "$E2E_GAME_DIR/SAVES/GAME5.ASG" --length 21000 --name 0 Fay --middle 0 Fa
e2e_start_program
editor=$(e2e_open_game "$E2E_GAME_DIR/saves/GAME5.ASG")
cat "$E2E_GAME_DIR/saves/GAME5.ASG" >/dev/null
e2e_savegame make "$E2E_OUT/GAME5.newer" --length 21000 --name 0 Gus --middle 0 Gu
cp "$E2E_OUT/GAME5.newer" "$E2E_GAME_DIR/SAVES/GAME5.ASG"
e2e_key ctrl+s
e2e_look_and_close '^Zelquist$' Return refused-newer-GAME5 "$editor"
e2e_disk_alive "after the refused save of saves/GAME5.ASG"
cmp "$E2E_OUT/GAME5.newer" <(e2e_direct "$E2E_GAME_DIR/SAVES/GAME5.ASG") || e2e_fail "the newer GAME5.ASG was overwritten"
e2e_key ctrl+x
e2e_answer_goodbye

# Read once as game4.asg, then written as the folder lists it: the driver keeps what
# it read under each spelling apart, and game4.asg goes on giving the old bytes.
later=$E2E_GAME_DIR/GAME4.ASG
e2e_savegame make "$later" --length 21000 --name 0 Dave --middle 0 Da
cat "$E2E_GAME_DIR/game4.asg" >/dev/null
e2e_savegame make "$E2E_OUT/GAME4.current" --length 21000 --name 0 Erin --middle 0 Er
cp "$E2E_OUT/GAME4.current" "$later"
if cmp -s "$E2E_OUT/GAME4.current" "$E2E_GAME_DIR/game4.asg"; then
  e2e_log "this driver gives the same bytes under every spelling: game4.asg is not read stale here"
fi
e2e_start_program
e2e_open_game "$E2E_GAME_DIR/game4.asg" >/dev/null
e2e_key ctrl+s
e2e_answer_goodbye saved-game4
e2e_disk_alive "after the save of game4.asg"
cmp "$E2E_OUT/GAME4.current" <(e2e_direct "$E2E_GAME_DIR/game4.bak") || e2e_fail "game4.bak is not the game as it was on disk"
e2e_direct "$later" >"$E2E_OUT/GAME4.saved"
e2e_savegame check "$E2E_OUT/GAME4.current" "$E2E_OUT/GAME4.saved" 20998=13 20999=10 ||
  e2e_fail "GAME4.ASG is not the game as it was on disk with only its last two bytes made CR LF"

files=$(cd "$E2E_GAME_DIR" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | paste -sd ' ')
[[ "$files" == "GAME1.BAK GAME2.ASG GAME2.BAK GAME3.bak GAME4.ASG SAVES SAVES/GAME5.ASG game4.bak" ]] ||
  e2e_fail "unexpected files in the game's folder: $files"
cmp "$original" <(e2e_direct "$E2E_GAME_DIR/GAME2.BAK") || e2e_fail "the backup differs from the loaded game"
cmp "$E2E_OUT/GAME1.original" <(e2e_direct "$refused") || e2e_fail "GAME1.BAK changed"
cmp "$E2E_OUT/GAME3.original" <(e2e_direct "$E2E_GAME_DIR/GAME3.bak") || e2e_fail "GAME3.bak changed"
e2e_direct "$game" >"$E2E_OUT/GAME2.saved"
e2e_savegame check "$original" "$E2E_OUT/GAME2.saved" 20998=13 20999=10 ||
  e2e_fail "the saved game is not the loaded one with only its last two bytes made CR LF"
e2e_pass
