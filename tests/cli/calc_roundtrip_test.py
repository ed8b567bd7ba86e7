#!/usr/bin/env python3
"""Honest notebooks saved back by LibreOffice Calc keep their verdict.

Writes a notebook of bench 4242 in each convention (semicolons and decimal
commas, commas and full stops), opens each in Calc under French and under
English settings (a profile of its own in a temporary folder), saves it
again as CSV (text cells quoted or not), and requires `ardemix-bench check`
to give the converted file the exit status and the class summary of the
original. Usage: calc_roundtrip_test.py ARDEMIX_BENCH SOFFICE
"""
import os
import subprocess
import sys
import tempfile

BENCH, SOFFICE = sys.argv[1], sys.argv[2]

# Every series of the assignment, a locked rotor at 0,40 V (which Calc writes
# 0,4), currents of 0,00 A (written 0) and the battery's thousands of rpm.
SCRIPT = (
    "supply=stabilised motor=1 coarse=60\ncoarse=60\nbrake_coarse=20\nbrake_coarse=40\n"
    "mode=bloque coarse=2\nmode=frein brake_coarse=0 coarse=10\n"
    "motor=3 supply=battery\ncontact=closed\ncontact=closed\nbrake_coarse=30\n"
)

# (settings, notebook's decimal separator, Calc's field separator on import,
#  on export, quote every text cell)
CASES = [
    ("fr_FR.UTF-8", ",", 59, 59, "false"),
    ("fr_FR.UTF-8", ".", 44, 59, "true"),
    ("en_US.UTF-8", ",", 59, 44, "true"),
    ("en_US.UTF-8", ".", 44, 44, "false"),
]


def check(path):
    """The exit status and the summary row of one file, without its name."""
    run = subprocess.run([BENCH, "check", path], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    summary = lines[lines.index("Bilan de la classe") + 2]
    assert path in summary, summary
    return run.returncode, summary.replace(path, "", 1).split()


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="ardemix-calc-") as tmp:
        originals = {}
        for sep in (",", "."):
            path = os.path.join(tmp, "releve-%s.csv" % ("virgule" if sep == "," else "point"))
            with open(path, "wb") as out:
                subprocess.run([BENCH, "--csv", "--bench", "4242", "--decimal-separator", sep],
                               input=SCRIPT.encode(), stdout=out, check=True)
            originals[sep] = path
            status, summary = check(path)
            if status != 0 or summary[-1] != "conforme":
                failures.append("%s: the notebook's own file is not clean: %d %s" % (path, status, summary))

        # The conversions run side by side, each with its own Calc profile.
        runs = []
        for i, (lang, sep, into, out, quoted) in enumerate(CASES):
            outdir = os.path.join(tmp, "calc-%d" % i)
            env = dict(os.environ, LC_ALL=lang, LANG=lang, HOME=tmp)
            command = [SOFFICE, "-env:UserInstallation=file://%s/profil-%d" % (tmp, i), "--headless",
                       "--infilter=CSV:%d,34,76,1" % into,
                       "--convert-to", "csv:Text - txt - csv (StarCalc):%d,34,76,1,,0,%s" % (out, quoted),
                       "--outdir", outdir, originals[sep]]
            runs.append((lang, sep, outdir, subprocess.Popen(command, env=env, stdout=subprocess.PIPE,
                                                             stderr=subprocess.STDOUT)))
        for lang, sep, outdir, process in runs:
            log = process.communicate(timeout=600)[0].decode(errors="replace")
            converted = os.path.join(outdir, os.path.basename(originals[sep]))
            name = "%s notebook under %s" % ("comma" if sep == "," else "full-stop", lang)
            if process.returncode != 0 or not os.path.exists(converted):
                failures.append("%s: Calc did not convert (%d): %s" % (name, process.returncode, log))
                continue
            with open(converted, "rb") as f, open(originals[sep], "rb") as g:
                if f.read() == g.read():
                    failures.append("%s: Calc wrote the file unchanged: no round trip tested" % name)
            expected = check(originals[sep])
            got = check(converted)
            print("%-34s exit %d  %s" % (name, got[0], " ".join(got[1])))
            if got != expected:
                failures.append("%s: %s instead of %s" % (name, got, expected))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
