#!/usr/bin/env python3
"""Proves that check_content.py catches what it must: each case damages a
fresh copy of the run folder's aide/ and Ressources/ and of the teacher's
guide (beside the run folder, as ../enseignant) in one way and expects the
checker to fail with a given message. The undamaged copy must pass.

usage: check_content_selftest.py RUN_DIR --tidy TIDY --bench ARDEMIX_BENCH --teacher TEACHER_DIR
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
TRAVAIL = "aide/travail/travail.htm"
GUIDE = "../enseignant/guide.htm"
NB = "\u00a0"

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
    ("a number that disagrees with the bench", "aide/alimentation/ps5016.htm", "replace",
     ('data-expr="voltmeter_1">0,2<', 'data-expr="voltmeter_1">0,3<'), "the bench gives 0.2"),
    # A maker's data sheet: nominal values within the stated tolerance of the
    # bench's motor, but beyond what the instruments' error could hide.
    ("a nominal value the bench reproduces within the instruments' error", CRZ, "replace",
     ('data-nominal="10">3&nbsp;150<', 'data-nominal="10">3&nbsp;400<'), "within the instruments' 2 %"),
    ("a nominal value outside the stated tolerance", MAB, "replace",
     ('data-nominal="10">0,34<', 'data-nominal="10">0,28<'), "outside the stated tolerance of 10 %"),
    ("a data sheet giving the bench's own value", CRZ, "replace",
     ('data-expr="voltmeter_1/ammeter_1" data-nominal="10">0,49<', 'data-expr="voltmeter_1/ammeter_1">0,5195<'),
     "a data sheet gives nominal values"),
    ("a data sheet without its current limit", "aide/maxon/moteur maxon.htm", "replace_all",
     ("permanent maximal", "maximal"), "gives no maximum continuous current"),
    ("a timetable longer than the session", TRAVAIL, "replace",
     ("<td>Q4 et Q5</td><td>28&nbsp;min</td>", "<td>Q4 et Q5</td><td>38&nbsp;min</td>"), "adds up to 160 min, not 150"),
    ("a short session's timetable longer than 1 h 30", TRAVAIL, "replace",
     ("<td>Q11</td><td>12&nbsp;min</td>", "<td>Q11</td><td>22&nbsp;min</td>"), "adds up to 100 min, not 90"),
    ("a short session without its timetable", TRAVAIL, "replace",
     ("<caption>Déroulement de la séance de 1&nbsp;h&nbsp;30</caption>", "<caption>Séance courte</caption>"),
     "no timetable (a table captioned « Déroulement de la séance de 1&nbsp;h&nbsp;30 »)"),
    ("a question the guide times otherwise than the assignment sheet", GUIDE, "replace",
     ("Q8 (13&nbsp;min), Q9", "Q8 (14&nbsp;min), Q9"), "Q8 (14 min), but the assignment sheet gives it 13 min"),
    ("a row of the guide's plan that does not fill its hours", GUIDE, "replace",
     ("<td>1. Mise en route</td><td>7&nbsp;min</td>", "<td>1. Mise en route</td><td>9&nbsp;min</td>"),
     "holds 9 min of work for 7 min"),
    # The Maxon's former nominal speed, 0.1 % from its no-load speed at 12 V.
    ("a data sheet's speed on a no-load speed the students read", "aide/maxon/moteur maxon.htm", "replace",
     ('data-nominal="10">8&nbsp;150<', 'data-nominal="10">7&nbsp;800<'),
     "within 4 % of the no-load speed 7807 tr/min"),
    ("the battery's no-load reading put back in the formula sheet", "Ressources/Fiches/formulaire.htm", "append_before",
     ("</body>", "<p>Batterie&nbsp;: 12,55&nbsp;V à vide.</p>\n"), "gives away a result"),
    ("a number not written French style", "aide/cours/cours.htm", "replace",
     ('data-expr="voltmeter">15,30<', 'data-expr="voltmeter">15.30<'), "not a number written French style"),
    ("a claim the bench contradicts", GUIDE, "replace",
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
    # What students can open gives none of the results they are to measure.
    ("a bench operating point put back", CRZ, "append_before",
     ("</main>", "<p>À vide sous 12&nbsp;V, il tourne à 3399&nbsp;tr/min.</p>\n"), "gives away a result"),
    ("a model parameter put back", MAB, "append_before",
     ("</main>", "<p><var>R</var> = 0,3245&nbsp;Ω</p>\n"), "gives away a result"),
    ("a starting threshold put back", TRAVAIL, "append_before",
     ("</main>", "<p>Le Crouzet démarre à 0,63&nbsp;V.</p>\n"), "gives away a result"),
    ("a result put back in a text file", "Ressources/lisez-moi.txt", "append",
     "Maxon : 7807 tr/min à vide.\n", "gives away a result"),
    ("the teacher's tool named to students", "aide/index.htm", "append_before",
     ("</main>", "<p>Voir <code>ardemix-bench</code>.</p>\n"), "names ardemix-bench"),
    # The teacher's guide: its numbers checked, and a class check shown.
    ("a number of the guide that disagrees with the bench", GUIDE, "replace",
     (">3399<", ">3400<"), "the bench gives 3399"),
    # A number read on a student's bench is read with that bench's errors.
    ("a student's bench read without its errors", GUIDE, "replace",
     ("bench=81517; motor=3 supply=stabilised coarse=60; coarse=60; brake_coarse=50\"\ndata-expr=\"100*",
      "motor=3 supply=stabilised coarse=60; coarse=60; brake_coarse=50\"\ndata-expr=\"100*"), "the bench gives 8.2"),
    ("a guide that shows no class check", GUIDE, "replace_all",
     ("ardemix-bench check", "ardemix-bench contrôle"), "shows no run of ardemix-bench check"),
    # French typography.
    ("a plain space before a colon", TRAVAIL, "replace",
     ("Documents utiles&nbsp;:", "Documents utiles :"), "goes before ; : ! ?"),
    ("no space before a question mark", TRAVAIL, "replace",
     ("constant&nbsp;?", "constant?"), "goes before ; : ! ?"),
    ("a plain space after «", "aide/index.htm", "replace",
     ("«&nbsp;Ressources", "« Ressources"), "goes after «"),
    ("a plain space before »", "aide/index.htm", "replace",
     ("Ressources&nbsp;»", "Ressources »"), "goes before »"),
    ("a plain space between a number and its unit", "aide/alimentation/ps5016.htm", "replace",
     ("0,01&nbsp;V", "0,01 V"), "between a number and its unit"),
    ("a number glued to its unit", "aide/alimentation/ps5016.htm", "replace",
     ("0,01&nbsp;V", "0,01V"), "between a number and its unit"),
    ("mN.m for mN·m", "aide/frein/frein Magtrol HD400.htm", "replace",
     ("mN·m", "mN.m"), "not mN.m or N.m"),
    ("+/- for ±", "Ressources/incertitudes de mesure.txt", "replace",
     ("±", "+/-"), "write ±"),
    ("ohm for Ω", "Ressources/incertitudes de mesure.txt", "replace",
     ("0,02" + NB + "Ω", "0,02 ohm"), "write Ω"),
    ("pi for π", "Ressources/incertitudes de mesure.txt", "replace",
     ("2π", "2.pi"), "write π"),
    ("a second spelling of HD400", GEN, "replace",
     ("HD400</a>", "HD 400</a>"), "one spelling: HD400"),
    ("a typography fault in a measurement sheet", "Ressources/feuille de mesures.csv", "replace",
     (";Couple bloqué;", ";Couple bloqué : rotor;"), "goes before ; : ! ?"),
    ("a typography fault in a drawing", "Ressources/schema du banc.svg", "replace",
     ("fin" + NB + ": pas", "fin : pas"), "goes before ; : ! ?"),
    ("a typography fault in the teacher's guide", GUIDE, "replace",
     ("Plan de la séance (2&nbsp;h&nbsp;30)", "Plan de la séance (2 h 30)"), "between a number and its unit"),
    # Readable figures, and a blank sheet that the notebook's columns fill.
    ("a pale text in a drawing", "aide/images/vitesse-couple.svg", "replace",
     ('fill="#9a5200"', 'fill="#e07b00"'), "has a contrast of 3.00:1"),
    ("a blank sheet without the notebook's columns", "Ressources/feuille de mesures.csv", "replace",
     ("C (mN.m)", "C (mN·m)"), "not the notebook's"),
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
    teacher = os.path.join(os.path.dirname(root), "enseignant")
    r = subprocess.run([sys.executable, CHECKER, root, "--tidy", tidy, "--bench", bench,
                        "--bench-cache", cache, "--teacher", teacher], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("run_dir")
    parser.add_argument("--tidy", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--teacher", required=True)
    args = parser.parse_args()
    errors = []
    with tempfile.TemporaryDirectory(prefix="ardemix-content-") as tmp:
        def fresh(name):
            root = os.path.join(tmp, name, "run")
            for top in ("aide", "Ressources"):
                shutil.copytree(os.path.join(args.run_dir, top), os.path.join(root, top))
            shutil.copytree(args.teacher, os.path.join(tmp, name, "enseignant"))
            return root

        # The intact run fills the cache of the bench's answers; the damaged
        # copies reuse it, and ask the bench only about scripts it has not seen.
        cache = os.path.join(tmp, "bench-cache.json")
        status, output = check(fresh("intact"), args.tidy, args.bench, cache)
        if status != 0:
            errors.append(f"the intact copy fails the checker:\n{output}")
        status, output = check(os.path.join(tmp, "intact", "run"), args.tidy, "/nonexistent/ardemix-bench", cache)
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
            shutil.rmtree(os.path.dirname(root))

    for e in errors:
        print(e)
    print(f"{len(CASES)} damaged copies: {len(errors)} problem(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
