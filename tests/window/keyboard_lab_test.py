#!/usr/bin/env python3
"""The lab from the keyboard alone, end to end.

The real program runs under Xvfb on a 1366 x 768 screen, as on a student's
laptop; xdotool types every key, the mouse is never used. The student
chooses the stabilised supply and the Crouzet motor from the menus, notes
two locked-rotor points at 1 and 2 V, sets 12 V with the coarse voltage
slider in the brake mode, notes the point (Ctrl+M), runs the automatic
sweep, opens the notebook, picks the locked-rotor series and exports the report as a PDF
through the save dialog. The PDF is then read back (pdftotext): the bench,
the rows and the chosen series must be in it.
With --shots FOLDER, the screen with both windows and the report's pages
are saved there as pictures.
Every wait has a time limit; none of them is asserted as a duration.
Exit status: 0 passed, 1 failed, 77 skipped (Xvfb, xdotool or poppler-utils
missing).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from xserver import XServer, XServerError  # noqa: E402
import waiting  # noqa: E402
from waiting import Failure  # noqa: E402

MAIN_TITLE = "^Simulation de Ardemix"
NOTEBOOK_TITLE = "^Relevés$"
SWEEP_TITLE = "^Relevé automatique$"
AUTHORS_TITLE = "^Compte rendu$"
SAVE_TITLE = "^Exporter le compte rendu en PDF$"
WAIT = 30.0
POLL = 0.1
SETTLE = 0.15   # between keys: the program handles each before the next
NAMES = "Camille Martin, Leo Dubois"
CLASS = "1re STI2D B"


def wait_until(what, predicate, limit=WAIT):
    return waiting.wait_until(what, predicate, limit, POLL)


class Desktop:
    def __init__(self, env):
        self.env = env

    def xdotool(self, *args):
        try:
            return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(args)} did not return")

    def windows(self, title):
        done = self.xdotool("search", "--onlyvisible", "--name", title)
        return done.stdout.split() if done.returncode == 0 else []

    def wait_window(self, title):
        return wait_until(f'window "{title}"', lambda: self.windows(title))[0]

    def wait_gone(self, title):
        wait_until(f'end of window "{title}"', lambda: not self.windows(title))

    def focus(self, window):
        # With no window manager, the test gives the keyboard to the window
        # that would have it on a desktop.
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, *keys, repeat=1):
        for _ in range(repeat):
            for key in keys:
                done = self.xdotool("key", "--clearmodifiers", key)
                if done.returncode != 0:
                    raise Failure(f"xdotool key {key}: {done.stderr.strip()}")
                time.sleep(SETTLE)

    def type(self, text):
        done = self.xdotool("type", "--delay", "20", text)
        if done.returncode != 0:
            raise Failure(f"xdotool type: {done.stderr.strip()}")

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=WAIT)


def lab(args, workdir):
    try:
        display = XServer(os.path.join(workdir, "xvfb.log"), screen="1366x768x24")
    except XServerError as error:
        raise Failure(str(error))
    program = None
    try:
        env = dict(os.environ, DISPLAY=display.display)
        desk = Desktop(env)
        home = os.path.join(workdir, "home")
        documents = os.path.join(home, "Documents")
        runtime = os.path.join(workdir, "runtime")
        run_copy = os.path.join(workdir, "run")
        os.makedirs(documents)
        os.makedirs(runtime, mode=0o700)
        shutil.copytree(args.run_dir, run_copy, symlinks=True)
        program_env = dict(env, HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8",
                           LC_ALL="C.UTF-8", XDG_CONFIG_HOME=os.path.join(home, ".config"))
        program_env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        program_env.pop("QT_SCALE_FACTOR", None)
        log = open(os.path.join(workdir, "program.log"), "w")
        program = subprocess.Popen([os.path.abspath(args.program)], cwd=run_copy, env=program_env, stdout=log,
                                   stderr=subprocess.STDOUT)
        log.close()

        bench = wait_until("main window", lambda: desk.windows(MAIN_TITLE) or program.poll() is not None)
        if program.poll() is not None:
            raise Failure(f"the program ended on start-up with status {program.returncode}")
        desk.focus(bench[0])

        # The supply, then the motor: Alt+letter opens the menu, Down its
        # first command, Return runs it.
        desk.keys("alt+c", "Down", "Return")
        desk.keys("alt+m", "Down", "Return")
        # The locked rotor first, the motor at rest: the focus starts on
        # "Couple frein", Down selects "Couple bloqué". The coarse voltage
        # slider is the fifth stop of Tab from there; 1 V and 2 V (steps of
        # 0.2 V), each noted with Ctrl+M.
        desk.keys("Down")
        desk.keys("Tab", repeat=5)
        desk.keys("Right", repeat=5)
        desk.keys("ctrl+m")
        desk.keys("Right", repeat=5)
        desk.keys("ctrl+m")
        # Back to 0 V and to the brake, then 12 V (sixty steps), noted.
        desk.keys("Home")
        desk.keys("shift+Tab", repeat=5)
        desk.keys("Up")
        desk.keys("Tab", repeat=5)
        desk.keys("Right", repeat=60)
        desk.keys("ctrl+m")
        # The sweep, from the "Relevés" menu of the bench window, over the
        # range it proposes.
        desk.keys("alt+e", "Down", "Down", "Down", "Return")
        desk.focus(desk.wait_window(SWEEP_TITLE))
        desk.keys("Return")
        desk.wait_gone(SWEEP_TITLE)
        # With no window manager, nobody gives the bench window back its
        # activation once the dialog is gone: the test does.
        desk.focus(bench[0])

        # The notebook, beside the bench; the locked-rotor series picked
        # from the series list (Alt+S, its label's letter): the first one
        # noted, at the top of the list.
        desk.keys("alt+e", "Down", "Return")
        notebook = desk.wait_window(NOTEBOOK_TITLE)
        desk.focus(notebook)
        desk.keys("alt+s", "Home")
        if args.shots:
            desk.screenshot(os.path.join(args.shots, "lab-1366x768.png"))

        # The report: the notebook's own menu, its last command (Up from the
        # top); the students' names and class asked once; the save dialog's
        # proposed name replaced by a path typed in.
        pdf = os.path.join(documents, "compte-rendu-clavier.pdf")
        desk.keys("alt+r", "Up", "Return")
        desk.focus(desk.wait_window(AUTHORS_TITLE))
        # Letters of the keyboard's own map: xdotool types others by remapping
        # a key for each, which the program may read before the remap.
        desk.type(NAMES)
        desk.keys("Tab")
        desk.type(CLASS)
        desk.keys("Return")
        desk.focus(desk.wait_window(SAVE_TITLE))
        desk.keys("ctrl+a")
        desk.type(pdf)
        desk.keys("Return")
        wait_until("the PDF", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0)
        desk.wait_gone(SAVE_TITLE)
        text = unicodedata.normalize("NFKC", subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                                                            timeout=WAIT, check=True).stdout)
        check_report(text)
        if args.shots:
            subprocess.run(["pdftoppm", "-png", "-r", "80", pdf, os.path.join(args.shots, "lab-report")],
                           check=True, timeout=WAIT)
        print("the lab from the keyboard: report of %d rows written to %s" % (count_rows(text), pdf))
    except Failure:
        if args.shots:
            desk.screenshot(os.path.join(args.shots, "lab-failed.png"))
        raise
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
        display.stop()


def table_text(text):
    """The table's pages: after its first header, before the curves."""
    start = text.find("Rendement (%)")
    end = text.find("Courbes", start)
    return text[start:end] if start >= 0 else ""


def count_rows(text):
    table = table_text(text)
    return table.count("Couple frein") + table.count("Couple bloqué")


def check_report(text):
    problems = []
    if "Banc n°" not in text:
        problems.append("no bench number")
    # The two locked-rotor points, the point at 12 V and the sweep (21
    # positions, or fewer if the motor stalled).
    rows = count_rows(text)
    if rows < 10:
        problems.append(f"{rows} rows")
    # 12 V set: the voltmeter, with its error, shows within 2 % of it.
    if not any(11.7 <= float(v) <= 12.3 for v in re.findall(r"Couple frein (\d+\.\d\d)", table_text(text))):
        problems.append("no row at 12 V")
    if table_text(text).count("Couple bloqué") < 2:
        problems.append("not two locked-rotor rows")
    if not re.search(r"Série tracée : .*Couple bloqué", text):
        problems.append("the series drawn is not the locked rotor")
    for words in (NAMES, CLASS, "Courbes"):
        if words not in text:
            problems.append(f'no "{words}"')
    if problems:
        raise Failure("the report: " + ", ".join(problems) + "\n" + text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--shots", help="folder for the screen and report pictures")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "pdftotext", "pdftoppm"):
        if shutil.which(tool) is None:
            print(f"{tool} missing: skipped")
            return 77
    if args.shots and shutil.which("import") is None:
        print("import (ImageMagick) missing for the pictures")
        return 1
    with tempfile.TemporaryDirectory() as workdir:
        try:
            lab(args, workdir)
        except Failure as failure:
            print(f"FAILED: {failure}")
            log = os.path.join(workdir, "program.log")
            if os.path.exists(log):
                print(open(log).read())
            xlog = os.path.join(workdir, "xvfb.log")
            if os.path.exists(xlog):
                print("the X server's log:\n" + open(xlog, errors="replace").read())
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
