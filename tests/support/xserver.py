#!/usr/bin/env python3
"""A private X server (Xvfb) for one test, started so that nothing depends on timing.

- `-displayfd`: the server picks a free display number itself (no guess that
  a parallel test could take first) and writes it only once it accepts
  clients, so the number read back is also the sign that it is ready.
- `-noreset`: without it the server resets whenever its last client
  disconnects, and a client connecting during the reset is refused (a
  program starting while `xdotool` polls for its window).
- `-nolisten tcp`: local clients only.
The server's own output is kept in a log file, shown when the test fails.

As a module: `XServer(log_path, screen)`, then `.display`, `.log()`, `.stop()`.
As a command: xserver.py [--screen WxHxD] -- COMMAND [ARG...]
runs COMMAND with DISPLAY set to the server, and exits with its status;
when that status is neither 0 nor 77 (skipped), prints the server's log.
Exit status 77 without running COMMAND when Xvfb is not installed.
"""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

READY_LIMIT = 60.0  # seconds for the server to report its display


class XServerError(Exception):
    pass


class XServer:
    def __init__(self, log_path, screen="1024x768x24"):
        self.log_path = log_path
        read_end, write_end = os.pipe()
        with open(log_path, "wb") as log:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", "-screen", "0", screen],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        os.close(write_end)
        try:
            number = self._read_number(read_end)
        finally:
            os.close(read_end)
        if not number.isdigit():
            status = self.stop()
            raise XServerError(f"Xvfb did not report its display (exit status {status}); its log:\n{self.log()}")
        self.display = ":" + number

    def _read_number(self, fd):
        # Ends at the newline, or at end of file when the server exits first.
        number = b""
        deadline = time.monotonic() + READY_LIMIT
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                break
            chunk = os.read(fd, 16)
            if not chunk:
                break
            number += chunk
        return number.decode(errors="replace").strip()

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read() or "(empty)"
        except OSError as error:
            return f"(the X server's log cannot be read: {error})"

    def stop(self):
        """Stops the server; returns its exit status."""
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=READY_LIMIT)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        return self.proc.returncode


def main():
    parser = argparse.ArgumentParser(description="Runs a command under a private Xvfb.")
    parser.add_argument("--screen", default="1024x768x24")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command")
    if shutil.which("Xvfb") is None:
        print("SKIPPED: Xvfb not installed (scripts/setup.sh installs it)")
        return 77

    # A stop from outside (CTest's time limit) still stops the server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    with tempfile.TemporaryDirectory(prefix="ardemix-xserver-") as workdir:
        try:
            server = XServer(os.path.join(workdir, "xvfb.log"), args.screen)
        except XServerError as error:
            print(f"xserver: {error}", file=sys.stderr)
            return 1
        status = 1
        try:
            status = subprocess.run(command, env=dict(os.environ, DISPLAY=server.display)).returncode
            if status < 0:
                print(f"xserver: {command[0]} ended by signal {-status}", file=sys.stderr)
                status = 128 - status
        finally:
            server_status = server.stop()
            if status not in (0, 77):
                print(f"xserver: X server {server.display}, exit status {server_status}, log:\n{server.log()}",
                      file=sys.stderr)
        return status


if __name__ == "__main__":
    sys.exit(main())
