#!/usr/bin/env python3
"""The desktop session's end, end to end.

The real program runs under Xvfb, connected to a minimal X session manager
(minimal_sm). The manager asks the program to save before a shutdown, with
leave to interact; the close question "Confirmation" is answered with the
keyboard (xdotool). Two cases:
  ok       Return: the manager gets a successful SaveYourselfDone and sends
           Die; the program exits with status 0 and asks only once.
  annuler  Escape: the manager learns that the shutdown is cancelled and
           sends no Die; the program keeps running until the test stops it.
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

QUESTION_TITLE = "^Confirmation$"
MAIN_TITLE = "^Simulation de Ardemix"
WAIT = 30.0          # limit for anything the test waits for
QUIET = 3.0          # how long a second question is watched for
POLL = 0.1


class Failure(Exception):
    pass


def wait_until(what, predicate, limit=WAIT):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(POLL)
    raise Failure(f"no {what} within {limit:.0f} s")


class Manager:
    """The session manager process and the lines it reports."""

    def __init__(self, path, limit):
        self.proc = subprocess.Popen([path, str(limit)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)
        self.lines = []
        self._queue = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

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

    def seen(self, prefix):
        self._drain()
        return next((l for l in self.lines if l.startswith(prefix)), None)

    def wait(self, prefix, limit=WAIT):
        return wait_until(f'"{prefix}" from the session manager', lambda: self.seen(prefix), limit)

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
        self._drain()
        return code


class Display:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"], pass_fds=(write_end,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            self.stop()
            raise Failure("Xvfb did not report its display")
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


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


def run_case(args, answer, workdir, trace):
    env_base = dict(os.environ)
    display = Display()
    manager = None
    program = None
    try:
        env = dict(env_base, DISPLAY=display.name)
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
        log = open(os.path.join(workdir, "program.log"), "w")
        program = subprocess.Popen([args.program], cwd=run_copy, env=program_env, stdout=log,
                                   stderr=subprocess.STDOUT)
        log.close()

        wait_until("main window", lambda: visible_windows(env, MAIN_TITLE) or program.poll() is not None)
        if program.poll() is not None:
            raise Failure(f"the program ended on start-up with status {program.returncode}")
        manager.wait("client-registered")

        questions = QuestionWatch(env)
        manager.send("end")
        manager.wait("save-yourself-sent")
        box = wait_until('close question "Confirmation"', questions.look)[0]
        manager.wait("interact-granted")

        key = "Return" if answer == "ok" else "Escape"
        xdotool(env, "windowfocus", box)
        done = xdotool(env, "key", "--clearmodifiers", key)
        if done.returncode != 0:
            raise Failure(f"xdotool key {key} failed: {done.stderr.strip()}")
        result = manager.wait("save-yourself-done")

        facts = {}
        if answer == "ok":
            if result != "save-yourself-done success=1":
                raise Failure(f"OK answered, but the session manager saw: {result}")
            manager.wait("die-sent")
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
        else:
            cancelled = result == "save-yourself-done success=0" or manager.seen("interact-done cancel_shutdown=1")
            if not cancelled:
                raise Failure(f"Annuler answered, but the session manager saw: {result}")
            if manager.seen("die-sent"):
                raise Failure("the session manager was let to send Die after Annuler")
            manager.wait("shutdown-cancelled-sent")
            # The exchange is over: the program must still be there, asking nothing more.
            deadline = time.monotonic() + QUIET
            while time.monotonic() < deadline:
                questions.look()
                time.sleep(POLL)
            if program.poll() is not None:
                raise Failure(f"the program ended (status {program.returncode}) although Annuler was answered")
            if not visible_windows(env, MAIN_TITLE):
                raise Failure("the main window is gone although Annuler was answered")
            facts["running after Annuler"] = True
            program.terminate()
            try:
                program.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                raise Failure("the program did not end when the test stopped it")
            manager.wait("client-gone")

        facts["questions"] = questions.count
        if questions.count != 1:
            raise Failure(f"the close question appeared {questions.count} times")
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
    for answer in ("ok", "annuler"):
        with tempfile.TemporaryDirectory(prefix="ardemix-session-") as workdir:
            trace = []
            try:
                facts = run_case(args, answer, workdir, trace)
            except Failure as failure:
                failed += 1
                print(f"FAIL {answer}: {failure}")
                print("session manager:\n  " + "\n  ".join(trace))
                log = os.path.join(workdir, "program.log")
                if os.path.exists(log):
                    with open(log) as f:
                        print("program output:\n" + f.read())
                continue
            print(f"PASS {answer}: " + "; ".join(f"{k}: {v}" for k, v in facts.items()))
            print("session manager: " + " | ".join(trace))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
