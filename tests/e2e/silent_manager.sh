#!/usr/bin/env bash
# Under a window manager that says it tells a window's frame when asked
# (_NET_REQUEST_FRAME_EXTENTS) and never tells it at all (fluxbox at least tells it
# once the window is shown): the start-up window asks and waits in vain, the editor
# does not ask again, and both stand centred.
source "$(dirname "$0")/lib.sh"
e2e_init "$@" silent_manager

# -noreset keeps what the fake manager below leaves once it has gone.
e2e_start_x 1024x768 -noreset
# No manager runs: a check window and the root's properties only claim one, and
# stay after their maker has left, so nothing ever answers.
python3 - <<'EOF' || e2e_fail "could not claim a window manager"
import ctypes

x = ctypes.CDLL("libX11.so.6")
D, W = ctypes.c_void_p, ctypes.c_ulong
x.XOpenDisplay.restype, x.XOpenDisplay.argtypes = D, [ctypes.c_char_p]
x.XDefaultRootWindow.restype, x.XDefaultRootWindow.argtypes = W, [D]
x.XCreateSimpleWindow.restype = W
x.XCreateSimpleWindow.argtypes = [D, W] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x.XInternAtom.restype, x.XInternAtom.argtypes = ctypes.c_ulong, [D, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [D, W, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XSetCloseDownMode.argtypes = [D, ctypes.c_int]
x.XCloseDisplay.argtypes = [D]

d = x.XOpenDisplay(None)
if not d:
    raise SystemExit("no display")
root = x.XDefaultRootWindow(d)
check = x.XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0)
atom = lambda name: x.XInternAtom(d, name, 0)


def put(window, name, kind, values):
    data = (ctypes.c_ulong * len(values))(*values)
    x.XChangeProperty(d, window, atom(name), atom(kind), 32, 0, data, len(values))


put(check, b"_NET_SUPPORTING_WM_CHECK", b"WINDOW", [check])
put(root, b"_NET_SUPPORTING_WM_CHECK", b"WINDOW", [check])
put(root, b"_NET_SUPPORTED", b"ATOM", [atom(b"_NET_REQUEST_FRAME_EXTENTS")])
x.XSetCloseDownMode(d, 1)  # RetainPermanent: the check window outlives us
x.XCloseDisplay(d)
EOF
xprop -root _NET_SUPPORTED | grep -q _NET_REQUEST_FRAME_EXTENTS || e2e_fail "the claim did not stay"
e2e_record_structure
e2e_start_program

splash=$(e2e_wait_window "$E2E_TITLE" 10)
e2e_wait_centred "$splash"
dialog=$(e2e_wait_window '^Open$' 20)
editor=$(e2e_editor 10)
e2e_wait_centred "$editor"
e2e_shot open-dialog

# The windows that asked, as the root window's structure events show them.
sleep 0.3 # what xev has still to write
asked=$(awk '/^ClientMessage event,/ && match($0, /window 0x[0-9a-f]+/) { w = substr($0, RSTART + 7, RLENGTH - 7) }
  /message_type .*\(_NET_REQUEST_FRAME_EXTENTS\)/ { printf "%s%s", sep, w; sep = " " }' "$E2E_OUT/structure.log")
[[ "$asked" == "$(printf '0x%x' "$splash")" ]] ||
  e2e_fail "the frame was asked for by ${asked:-no window}, not by the start-up window $(printf '0x%x' "$splash") alone"
e2e_log "only the start-up window asked for its frame"

e2e_wait_focus "$dialog"
e2e_key Escape
box=$(e2e_wait_window '^Zelquist$' 10)
e2e_wait_focus "$box"
e2e_key Return
e2e_wait_exit 10
e2e_pass
