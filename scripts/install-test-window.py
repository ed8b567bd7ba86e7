#!/usr/bin/python3
"""Starts the installed program as a user would and closes it again.

Runs under its own Xvfb (started by xserver.py, copied beside this file):
starts `ardemix` (the installed launcher), waits for the bench window to be
shown, checks that the program runs in the installed run folder (its
pictures, documents and resources are found relative to it), asks it to
close as a window manager's close box does (WM_DELETE_WINDOW), answers "OK"
to the close question with the keyboard, and waits for the program to exit
with status 0.
Prints the seconds from the start to the shown window, and the time of day
then ("shown at" seconds since the epoch).
Exit status: 0 passed, 1 failed.
Usage: install-test-window.py LAUNCHER RUN-FOLDER
"""
import ctypes
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xserver import XServer, XServerError  # noqa: E402

MAIN_TITLE = "^Simulation de Ardemix"
QUESTION_TITLE = "^Confirmation$"
WAIT = 60.0
POLL = 0.05


class Failure(Exception):
    pass


def wait_until(what, predicate):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(POLL)
    raise Failure(f"no {what} within {WAIT:.0f} s")


def find_window(env, title):
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                          env=env, capture_output=True, text=True, timeout=WAIT)
    ids = done.stdout.split()
    return ids[0] if done.returncode == 0 and ids else None


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def ask_to_close(display_name, window):
    """Sends WM_DELETE_WINDOW, what a window manager sends for the close box."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise Failure(f"cannot open display {display_name}")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = int(window)
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    sent = x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    if not sent:
        raise Failure("WM_DELETE_WINDOW could not be sent")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 1
    program, run_folder = sys.argv[1], sys.argv[2]
    workdir = tempfile.TemporaryDirectory(prefix="ardemix-install-test-")
    try:
        xserver = XServer(os.path.join(workdir.name, "xvfb.log"))
    except XServerError as failure:
        print(f"install-test-window: {failure}", file=sys.stderr)
        workdir.cleanup()
        return 1
    app = None
    failed = True
    try:
        env = dict(os.environ, DISPLAY=xserver.display)
        env.pop("QT_QPA_PLATFORM", None)
        started = time.monotonic()
        app = subprocess.Popen([program], env=env)

        def shown():
            if app.poll() is not None:
                raise Failure(f"the program exited with status {app.returncode} before its window showed")
            return find_window(env, MAIN_TITLE)

        window = wait_until("bench window", shown)
        print(f"window shown {time.monotonic() - started:.2f} s after start", flush=True)
        print(f"shown at {time.time():.3f}", flush=True)

        # The launcher replaced itself with the program, in the run folder.
        current = os.readlink(f"/proc/{app.pid}/cwd")
        if current != run_folder:
            raise Failure(f"the program runs in {current}, not in {run_folder}")
        for name in ("image/moteur.jpg", "aide/index.htm", "Ressources"):
            if not os.path.exists(os.path.join(current, name)):
                raise Failure(f"{name} missing from the run folder {current}")
        if os.access(current, os.W_OK):
            raise Failure(f"the run folder {current} can be written by the user")

        ask_to_close(env["DISPLAY"], window)
        box = wait_until("close question", lambda: find_window(env, QUESTION_TITLE))
        subprocess.run(["xdotool", "windowfocus", "--sync", box], env=env, check=True, timeout=WAIT)
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], env=env, check=True, timeout=WAIT)
        try:
            status = app.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not exit after OK")
        if status != 0:
            raise Failure(f"the program exited with status {status}")
        print("window closed, exit status 0")
        failed = False
        return 0
    except (Failure, subprocess.SubprocessError, OSError) as failure:
        print(f"install-test-window: {failure}", file=sys.stderr)
        return 1
    finally:
        if app is not None and app.poll() is None:
            app.kill()
            app.wait()
        status = xserver.stop()
        if failed:
            print(f"install-test-window: X server {xserver.display}, exit status {status}, log:\n{xserver.log()}",
                  file=sys.stderr)
        workdir.cleanup()


if __name__ == "__main__":
    sys.exit(main())
