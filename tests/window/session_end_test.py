#!/usr/bin/env python3
"""The desktop session's end, end to end.

The real program runs under Xvfb, connected to a minimal X session manager
(minimal_sm). The manager asks the program to save before a shutdown, with
leave to interact; the close question "Confirmation" is answered with the
keyboard (xdotool). The question must come exactly once per ending, and
after Die the program must exit with status 0; after a cancelled shutdown it
keeps running until the test stops it. The cases are listed in CASES.
Every wait has a time limit; none of them is asserted as a duration.
Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""
import argparse
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xserver import XServer, XServerError  # noqa: E402
import waiting  # noqa: E402
from waiting import Failure  # noqa: E402

QUESTION_TITLE = "^Confirmation$"
MAIN_TITLE = "^Simulation de Ardemix"
WAIT = 30.0          # limit for anything the test waits for
QUIET = 3.0          # how long a second question is watched for
POLL = 0.1

# Each case: the endings the session manager starts, in order, as
# (command to the manager, key answering the close question, outcome).
CASES = {
    # OK: the session ends, the program quits on Die without asking again.
    "ok": [("end", "Return", "die")],
    # Annuler: the program refuses, the shutdown is cancelled, it keeps running.
    "annuler": [("end", "Escape", "cancelled")],
    # OK, but another program cancels the logout: the session goes on, and the
    # next ending is a new one that asks again.
    "cancelled elsewhere": [("end-other-cancels", "Return", "cancelled"), ("end", "Return", "die")],
}


def wait_until(what, predicate, limit=WAIT):
    return waiting.wait_until(what, predicate, limit, POLL)


class Manager:
    """The session manager process and the lines it reports."""

    def __init__(self, path, limit):
        self.proc = subprocess.Popen([path, str(limit)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.lines = []
        self._queue = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self._queue.put(line.rstrip("\n"))
        self._queue.put(None)

    def _drain(self):
        while True:
            try:
                line = self._queue.get_nowait()
            except queue.Empty:
                return
            if line is not None:
                self.lines.append(line)

    def seen(self, prefix, since=0):
        self._drain()
        return next((l for l in self.lines[since:] if l.startswith(prefix)), None)

    def wait(self, prefix, since=0, limit=WAIT):
        return wait_until(f'"{prefix}" from the session manager', lambda: self.seen(prefix, since), limit)

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def finish(self):
        try:
            code = self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("the session manager did not end after its client")
        # Its last lines may still be on their way through the pipe: read to
        # the end before they are looked at.
        self._reader.join(timeout=WAIT)
        if self._reader.is_alive():
            raise Failure("the session manager's output did not end with it")
        self._drain()
        return code


def xdotool(env, *args):
    try:
        done = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"xdotool {' '.join(args)} did not return")
    return done


def visible_windows(env, title):
    done = xdotool(env, "search", "--onlyvisible", "--name", title)
    # Status 1 with no output: no such window.
    return [w for w in done.stdout.split()] if done.returncode == 0 else []


class QuestionWatch:
    """Counts the close question's appearances: each time a visible
    "Confirmation" window shows up where none was visible before."""

    def __init__(self, env):
        self.env = env
        self.count = 0
        self.visible = []

    def look(self):
        now = visible_windows(self.env, QUESTION_TITLE)
        if now and not set(now) <= set(self.visible):
            self.count += 1
        self.visible = now
        return now


def run_case(args, case, workdir, trace):
    env_base = dict(os.environ)
    try:
        display = XServer(os.path.join(workdir, "xvfb.log"))
    except XServerError as error:
        raise Failure(str(error))
    manager = None
    program = None
    try:
        env = dict(env_base, DISPLAY=display.display)
        manager = Manager(args.sm, limit=4 * WAIT)
        address = manager.wait("listening ")[len("listening "):]

        home = os.path.join(workdir, "home")
        runtime = os.path.join(workdir, "runtime")
        run_copy = os.path.join(workdir, "run")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        shutil.copytree(args.run_dir, run_copy, symlinks=True)
        program_env = dict(env, HOME=home, XDG_RUNTIME_DIR=runtime, SESSION_MANAGER=address,
                           QT_QPA_PLATFORM="xcb")
        program_env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        # Under the sanitizers, libdbus's own buffer is not counted as the program's leak.
        suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session_end_lsan.supp")
        program_env["LSAN_OPTIONS"] = ":".join(
            filter(None, [program_env.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
        log = open(os.path.join(workdir, "program.log"), "w")
        program = subprocess.Popen([args.program], cwd=run_copy, env=program_env, stdout=log,
                                   stderr=subprocess.STDOUT)
        log.close()

        wait_until("main window", lambda: visible_windows(env, MAIN_TITLE) or program.poll() is not None)
        if program.poll() is not None:
            raise Failure(f"the program ended on start-up with status {program.returncode}")
        manager.wait("client-registered")

        questions = QuestionWatch(env)
        facts = {}
        for ending, (command, key, outcome) in enumerate(CASES[case], start=1):
            mark = len(manager.lines)
            manager.send(command)
            manager.wait("save-yourself-sent", since=mark)
            boxes = wait_until(f'close question "Confirmation" for ending {ending}',
                               lambda: questions.look() or program.poll() is not None)
            if program.poll() is not None:
                raise Failure(f"the program ended (status {program.returncode}) at ending {ending} without asking")
            box = boxes[0]
            manager.wait("interact-granted", since=mark)
            done = xdotool(env, "windowfocus", "--sync", box)
            if done.returncode != 0:
                raise Failure(f"xdotool windowfocus failed: {done.stderr.strip()}")
            done = xdotool(env, "key", "--clearmodifiers", key)
            if done.returncode != 0:
                raise Failure(f"xdotool key {key} failed: {done.stderr.strip()}")
            result = manager.wait("save-yourself-done", since=mark)

            if outcome == "die":
                if result != "save-yourself-done success=1":
                    raise Failure(f"{key} answered, but the session manager saw: {result}")
                manager.wait("die-sent", since=mark)
                # Until the program has gone (or the limit), a second question is watched for.
                def ended():
                    questions.look()
                    return program.poll() is not None
                try:
                    wait_until("end of the program after Die", ended)
                except Failure as failure:
                    raise Failure(f"{failure}; close questions seen: {questions.count}")
                facts["exit status"] = program.returncode
                if program.returncode != 0:
                    raise Failure(f"the program exited with status {program.returncode} after Die")
                continue

            if key == "Escape":
                refused = result == "save-yourself-done success=0" or manager.seen(
                    "interact-done cancel_shutdown=1", since=mark)
                if not refused:
                    raise Failure(f"Annuler answered, but the session manager saw: {result}")
            manager.wait("shutdown-cancelled-sent", since=mark)
            if manager.seen("die-sent", since=mark):
                raise Failure("the session manager sent Die although the shutdown was cancelled")
            # The exchange is over: the program must still be there, asking nothing more.
            deadline = time.monotonic() + QUIET
            while time.monotonic() < deadline:
                questions.look()
                time.sleep(POLL)
            if program.poll() is not None:
                raise Failure(f"the program ended (status {program.returncode}) although the shutdown was cancelled")
            if not visible_windows(env, MAIN_TITLE):
                raise Failure("the main window is gone although the shutdown was cancelled")
            facts[f"running after ending {ending}"] = True

        if program.poll() is None:
            program.terminate()
            try:
                program.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("the program did not end when the test stopped it")

        facts["questions"] = questions.count
        if questions.count != len(CASES[case]):
            raise Failure(f"the close question appeared {questions.count} times in {len(CASES[case])} endings")
        code = manager.finish()
        if code != 0:
            raise Failure(f"the session manager exited with status {code}")
        if not (manager.seen("close-connection") or manager.seen("client-gone")):
            raise Failure("the session manager did not see its client go")
        return facts
    finally:
        if manager is not None:
            manager._drain()
            trace.extend(manager.lines)
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        if manager is not None and manager.proc.poll() is None:
            manager.proc.kill()
            manager.proc.wait()
        display.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sm", required=True)
    parser.add_argument("--run-dir", required=True)
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        print(f"SKIPPED: {' and '.join(missing)} not installed (scripts/setup.sh installs them)")
        return 77

    failed = 0
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="ardemix-session-") as workdir:
            trace = []
            try:
                facts = run_case(args, case, workdir, trace)
            except Failure as failure:
                failed += 1
                print(f"FAIL {case}: {failure}")
                print("session manager:\n  " + "\n  ".join(trace))
                for what, name in (("program output", "program.log"), ("X server log", "xvfb.log")):
                    log = os.path.join(workdir, name)
                    if os.path.exists(log):
                        with open(log, errors="replace") as f:
                            print(f"{what}:\n" + (f.read() or "(empty)"))
                sys.stdout.flush()
                continue
            print(f"PASS {case}: " + "; ".join(f"{k}: {v}" for k, v in facts.items()))
            print("session manager: " + " | ".join(trace))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
