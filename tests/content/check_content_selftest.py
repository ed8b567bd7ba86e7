#!/usr/bin/env python3
"""Proves that check_content.py catches what it must: each case damages a
fresh copy of the run folder's aide/ and Ressources/ in one way and expects
the checker to fail with a given message. The undamaged copy must pass.

usage: check_content_selftest.py RUN_DIR --tidy TIDY --bench ARDEMIX_BENCH
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_content.py")

CRZ = "aide/crouzet/moteur crouzet.htm"
MAB = "aide/mabuchi/moteur mabuchi.htm"
GEN = "aide/frein/généralités.htm"

# (case, file, action, argument(s), message the checker must print)
# actions: replace (first occurrence), replace_all, append_before, delete, rename, append
CASES = [
    ("a document is missing", GEN, "delete", None, "aide/frein/généralités.htm: missing"),
    ("the accented name is written without accents", GEN, "rename", "aide/frein/generalites.htm",
     "aide/frein/généralités.htm: missing"),
    ("a local link points nowhere", "aide/cours/cours.htm", "replace",
     ('href="../travail/travail.htm"', 'href="../travail/travaux.htm"'), "does not resolve"),
    ("a link leaves the run folder", "aide/index.htm", "replace",
     ('href="cours/cours.htm"', 'href="../../cours.htm"'), "leaves the run folder"),
    ("an anchor does not exist", CRZ, "replace",
     ("cours.htm#demarrage", "cours.htm#depart"), "no id 'depart'"),
    ("an outside link", "aide/index.htm", "replace",
     ('href="cours/cours.htm"', 'href="https://example.org/cours.htm"'), "outside link"),
    ("a protocol-relative link", "aide/index.htm", "replace",
     ('href="style.css"', 'href="//example.org/style.css"'), "outside link"),
    ("a script", "aide/travail/travail.htm", "append_before",
     ("</main>", "<script>document.title = 'x';</script>\n"), "forbidden: script"),
    ("an event attribute", "aide/index.htm", "replace",
     ("<main>", '<main onclick="x()">'), "event attribute"),
    ("an HTML error", "aide/alimentation/ps5016.htm", "append_before",
     ("</main>", "<inconnu>x</inconnu>\n"), "tidy reports (status 2)"),
    ("an HTML warning", "aide/maxon/Doc techno.htm", "append_before",
     ("</main>", '<p><font color="red">x</font></p>\n'), "tidy reports (status 1)"),
    ("a number that disagrees with the bench", CRZ, "replace",
     ('data-expr="tachometer_5">3399<', 'data-expr="tachometer_5">3400<'), "the bench gives 3399"),
    ("a number not written French style", "aide/cours/cours.htm", "replace",
     ('data-expr="ammeter_1">23,10<', 'data-expr="ammeter_1">23.10<'), "not a number written French style"),
    ("a claim the bench contradicts", "aide/cours/cours.htm", "replace",
     ("motor=1 supply=stabilised coarse=3 fine=2; fine=3", "motor=1 supply=stabilised coarse=3 fine=1; fine=2"),
     "the bench contradicts"),
    ("a marked number without a script", "aide/maxon/Doc techno.htm", "append_before",
     ("</main>", '<p><span data-expr="tachometer">1</span></p>\n'), "no data-banc script"),
    ("a script the bench refuses", "aide/frein/frein Magtrol HD400.htm", "replace",
     ("motor=1 supply=stabilised coarse=60 brake_fine=1;", "motor=9 supply=stabilised coarse=60 brake_fine=1;"),
     "ardemix-bench refuses the script"),
    ("a data sheet without checked numbers", "aide/maxon/moteur maxon.htm", "replace_all",
     ("data-expr=", "data-x="), "no number checked against the bench"),
    ("no link back to the Sommaire", MAB, "replace_all",
     ('href="../index.htm"', 'href="../cours/cours.htm"'), "no link back to the Sommaire"),
    ("the Sommaire misses a document", "aide/index.htm", "replace",
     ('href="travail/travail.htm"', 'href="cours/cours.htm"'), "does not link to aide/travail/travail.htm"),
    ("a document without the shared style sheet", "aide/travail/travail.htm", "replace",
     ('<link rel="stylesheet" href="../style.css">\n', ""), "does not use the shared style sheet"),
    ("a document not declared French", "aide/travail/travail.htm", "replace",
     ('<html lang="fr">', "<html>"), 'lang="fr"'),
    ("url() in the style sheet", "aide/style.css", "append",
     "body { background: url(fond.png); }\n", "url() in a style sheet"),
    ("a script in a drawing", "aide/images/circuit.svg", "append_before",
     ("</svg>", "<script>alert(1)</script>\n"), "forbidden element: script"),
    ("a drawing that is not well-formed", "Ressources/schema du banc.svg", "replace",
     ("</svg>", "</svg"), "not well-formed XML"),
    ("a measurement sheet with a ragged line", "Ressources/feuille de mesures.csv", "append",
     "a;b\r\n", "different numbers of fields"),
    ("no sub-folder in Ressources", "Ressources/Fiches", "delete", None, "no sub-folder with files"),
]


def apply(root, rel, action, arg):
    path = os.path.join(root, rel)
    if action == "delete":
        (shutil.rmtree if os.path.isdir(path) else os.remove)(path)
        return
    if action == "rename":
        os.rename(path, os.path.join(root, arg))
        return
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    if action == "append":
        text += arg
    else:
        old, new = arg
        if old not in text:
            raise LookupError(f"{old!r} not found in {rel}")
        if action == "replace":
            text = text.replace(old, new, 1)
        elif action == "replace_all":
            text = text.replace(old, new)
        elif action == "append_before":
            text = text.replace(old, new + old, 1)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def check(root, tidy, bench, cache):
    r = subprocess.run([sys.executable, CHECKER, root, "--tidy", tidy, "--bench", bench,
                        "--bench-cache", cache], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("run_dir")
    parser.add_argument("--tidy", required=True)
    parser.add_argument("--bench", required=True)
    args = parser.parse_args()
    errors = []
    with tempfile.TemporaryDirectory(prefix="ardemix-content-") as tmp:
        def fresh(name):
            root = os.path.join(tmp, name)
            for top in ("aide", "Ressources"):
                shutil.copytree(os.path.join(args.run_dir, top), os.path.join(root, top))
            return root

        # The intact run fills the cache of the bench's answers; the damaged
        # copies reuse it, and ask the bench only about scripts it has not seen.
        cache = os.path.join(tmp, "bench-cache.json")
        status, output = check(fresh("intact"), args.tidy, args.bench, cache)
        if status != 0:
            errors.append(f"the intact copy fails the checker:\n{output}")
        status, output = check(os.path.join(tmp, "intact"), args.tidy, "/nonexistent/ardemix-bench", cache)
        if status == 0 or "ardemix-bench not found" not in output:
            errors.append(f"a missing ardemix-bench is not reported (status {status}):\n{output}")

        for i, (case, rel, action, arg, expected) in enumerate(CASES):
            root = fresh(f"case{i}")
            try:
                apply(root, rel, action, arg)
            except (LookupError, OSError) as e:
                errors.append(f"{case}: cannot damage the copy: {e}")
                continue
            status, output = check(root, args.tidy, args.bench, cache)
            if status != 1 or expected not in output:
                errors.append(f"{case}: expected status 1 and {expected!r}, got status {status}:\n{output}")
            shutil.rmtree(root)

    for e in errors:
        print(e)
    print(f"{len(CASES)} damaged copies: {len(errors)} problem(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
