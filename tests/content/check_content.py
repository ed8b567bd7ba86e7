#!/usr/bin/env python3
"""Checks the documents and resources of the run folder, and the teacher's guide.

usage: check_content.py RUN_DIR --tidy TIDY --bench ARDEMIX_BENCH --teacher TEACHER_DIR
                        [--bench-cache FILE]

- The ten documents that the menu opens exist at their paths (exact names,
  spaces and accents included).
- Every .htm file under aide/ and Ressources/ is UTF-8, declares French and
  its encoding, and passes tidy with neither errors nor warnings.
- Every local link (href, src, ...) resolves to a file inside the run folder,
  an anchor (#id) to an id of its target; no outside link (any scheme or //),
  no script, no event attribute, no url() or @import in a style sheet.
- Every document of aide/ uses aide/style.css and links back to the Sommaire,
  and the Sommaire links to each of the nine others.
- Every SVG is well-formed XML with an <svg> root and no script or outside
  reference; every CSV has the same number of fields on each line.
- Every number marked with data-expr is re-derived with ardemix-bench: the
  script is the data-banc attribute of the element or of its nearest
  ancestor (steps separated by ';', run from start-up with all instrument
  errors 0), and data-expr an arithmetic expression over the columns of the
  printed rows (tachometer, ammeter, voltmeter, torque, speed_counter for
  the last step; tachometer_2 and so on for step 2; also the display texts
  such as brake_percent_text, and pi, sqrt, abs, min, max). A script whose
  first step is "bench=N" runs instead with the errors of the student's bench
  N (ardemix-bench --bench N), for the guide's examples of one bench. The number
  written, French style (decimal comma, spaces between thousands), must be
  the value rounded to the decimals written: within half a unit of its last
  digit, or within data-tol when the element gives one (for ratios of the
  model that the readings only approach). data-assert, when present, is a
  condition over the same rows that must hold (comparisons joined by
  "and"), for claims such as "starts at 0.63 V but not at 0.62 V".

- The teacher's guide (TEACHER_DIR, outside the run folder) passes the same
  HTML, link and number checks, and shows a run of ardemix-bench check. Its
  numbers marked with data-expr, unless marked data-donnee (a value the
  students are given), are the results of the bench: none of them may be
  written in a file of aide/ or Ressources/ (numbers of three significant
  digits or more, or of two with decimals), and no such file names
  ardemix-bench.
- French typography in what a reader sees of every HTML, SVG, CSV and text
  file: a non-breaking space (U+00A0 or U+202F) before ; : ! ? and inside
  « », between a number and its unit; mN·m rather than mN.m; ±, Ω and π
  rather than +/-, ohm and pi; one spelling of HD400 and PS 5016. The
  program's own words, quoted in <code>, <samp> or <kbd>, and the notebook's
  column headers are taken as they are.
- The three makers' data sheets give nominal values (data-nominal="T", the
  stated tolerance in %): the bench's value lies within T % of the nominal
  value, yet farther than the instruments' 2 % from it, so that comparing a
  measurement with the sheet shows something; no data sheet gives the
  bench's own value, and each gives its maximum continuous current. Nominal
  values are given to students, like data-donnee. A speed the sheet prints
  lies farther than twice the instruments' error from every no-load speed the
  assignment has students read on that motor (2 V to 15.30 V), so that no
  bench shows one for the other.
- The timetables of the assignment sheet ("Déroulement de la séance", and
  "Déroulement de la séance de 1 h 30" for the short session) add up to 2 h 30
  and 1 h 30. The guide's plan of the full session gives each question the
  time the assignment sheet gives it (the short session's plan shortens some),
  and in both plans each row's times fill its hours.
- Every text of a drawing has a contrast of at least 4.5:1 with the
  rectangle under it; the blank measurement sheet has the notebook's columns.

Prints one line per failure and exits with status 1 if there is any.
--bench-cache keeps the tables that ardemix-bench printed, by script, in a
JSON file, so that repeated runs with the same program (the checker's own
test) ask it only once per script.
"""

import argparse
import ast
import json
import math
import os
import re
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET
from html.parser import HTMLParser
from urllib.parse import unquote, urlsplit

# The ten documents of the menu, relative to the run folder.
DOCUMENTS = [
    "aide/crouzet/moteur crouzet.htm",
    "aide/maxon/moteur maxon.htm",
    "aide/mabuchi/moteur mabuchi.htm",
    "aide/cours/cours.htm",
    "aide/maxon/Doc techno.htm",
    "aide/frein/généralités.htm",
    "aide/frein/frein Magtrol HD400.htm",
    "aide/alimentation/ps5016.htm",
    "aide/travail/travail.htm",
    "aide/index.htm",
]
SOMMAIRE = "aide/index.htm"
BLANK_SHEET = "Ressources/feuille de mesures.csv"
# The columns of the notebook's CSV export, in its order, as the program
# writes them under a French locale.
NOTEBOOK_COLUMNS = ["Moteur", "Alimentation", "Frein (unités)", "Mode", "U (V)", "I (A)", "N (tr/min)",
                    "C (mN.m)", "P absorbée (W)", "P utile (W)", "Rendement (%)", "Contact",
                    "Tension gros", "Tension fin", "Freinage gros", "Freinage fin", "Départ"]
STYLESHEET = "aide/style.css"
TRAVAIL = "aide/travail/travail.htm"
# The sessions the assignment sheet plans, by the caption of their
# timetable, in minutes.
TIMETABLES = {"Déroulement de la séance": 150, "Déroulement de la séance de 1&nbsp;h&nbsp;30": 90}
# The no-load points the assignment has students read, from start-up: the
# coarse voltage raised notch by notch to 10, then 20 to 70 and 75 with the
# fine voltage at its top (the motor is put in front).
NO_LOAD_SCRIPT = ("supply=stabilised coarse=1; coarse=2; coarse=3; coarse=4; coarse=5; coarse=6; coarse=7; "
                  "coarse=8; coarse=9; coarse=10; coarse=20; coarse=30; coarse=40; coarse=50; coarse=60; "
                  "coarse=70; coarse=75 fine=30")
NO_LOAD_READ = range(10, 18)
# Documents whose figures come from the bench: each must carry checked numbers.
NUMBERED = [
    "aide/crouzet/moteur crouzet.htm",
    "aide/maxon/moteur maxon.htm",
    "aide/mabuchi/moteur mabuchi.htm",
    "aide/cours/cours.htm",
    "aide/frein/frein Magtrol HD400.htm",
    "aide/alimentation/ps5016.htm",
]

# The makers' data sheets: their figures are nominal values, never the bench's
# own, and each gives the current the motor may take without limit of time.
DATA_SHEETS = [
    "aide/crouzet/moteur crouzet.htm",
    "aide/maxon/moteur maxon.htm",
    "aide/mabuchi/moteur mabuchi.htm",
]

URL_ATTRIBUTES = {"href", "src", "srcset", "action", "formaction", "data",
                  "poster", "cite", "background", "longdesc", "usemap",
                  "manifest", "ping", "xlink:href"}
FORBIDDEN_ELEMENTS = {"script", "iframe", "frame", "frameset", "embed",
                      "object", "applet", "base", "noscript"}
VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                 "link", "meta", "source", "track", "wbr"}
# Elements that do not break the line of text: typography runs across them.
INLINE_ELEMENTS = {"a", "abbr", "b", "bdi", "bdo", "cite", "code", "data", "dfn", "em", "i",
                   "kbd", "mark", "q", "s", "samp", "small", "span", "strong", "sub", "sup",
                   "time", "u", "var", "wbr"}
# What the program displays or what one types, quoted as it is: exempt
# from the typography of the prose around it.
QUOTING_ELEMENTS = {"code", "samp", "kbd"}
BOUNDARY = "\u0001"
NBSP = "\u00a0\u202f"
UNITS = r"(?:mN·m/A|mN·m|N·m|mN\.m|N\.m|tr/min|rad/s|mV|mA|kW|V|A|W|Ω|%|ms|min|s|h|°C|Hz)"
TYPOGRAPHY = [
    (re.compile(r"(?<![" + NBSP + r"])(?<!^)[;:!?](?![0-9])"),
     "a non-breaking space (U+00A0 or U+202F) goes before ; : ! ?"),
    (re.compile(r"«(?![" + NBSP + r"])"), "a non-breaking space goes after «"),
    (re.compile(r"(?<![" + NBSP + r"])»"), "a non-breaking space goes before »"),
    (re.compile(r"[0-9][ \t\r\n]+" + UNITS + r"(?![\w·/])"),
     "a non-breaking space goes between a number and its unit"),
    (re.compile(r"(?<![\w,])[0-9]+(?:,[0-9]+)?" + UNITS + r"(?![\w·/])"),
     "a non-breaking space goes between a number and its unit"),
    (re.compile(r"(?<![\w.·])m?N\.m(?![\w])"), "write mN·m or N·m, not mN.m or N.m"),
    (re.compile(r"\+/-|\+-(?![0-9])"), "write ±, not +/-"),
    (re.compile(r"(?<![\w])[oO]hms?(?![\w])"), "write Ω, not ohm"),
    (re.compile(r"(?<![A-Za-z])pi(?![A-Za-z])"), "write π, not pi"),
    (re.compile(r"HD[ \-" + NBSP + r"]+400"), "one spelling: HD400"),
    (re.compile(r"PS-?5016"), "one spelling: PS 5016"),
]
ANSWER_TOKEN = re.compile(r"(?<![0-9,.])[0-9]{1,3}(?:[" + NBSP + r"][0-9]{3})+(?:,[0-9]+)?(?![0-9])"
                          r"|(?<![0-9,.])[0-9]+(?:,[0-9]+)?(?![0-9])")
# The largest error of an instrument of the bench, relative.
INSTRUMENT_ERROR = 0.02
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.\-]*:")
NUMBER = re.compile(r"^[-\u2212]?[0-9]+(,[0-9]+)?$")

failures = []


def fail(where, message):
    failures.append(f"{where}: {message}")


class Page(HTMLParser):
    """Collects what the checks need from one HTML document."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []          # (tag, data-banc of the element or inherited)
        self.links = []          # (tag, attribute, url, rel)
        self.ids = set()
        self.forbidden = []
        self.events = []
        self.lang = None
        self.charset = False
        self.title = ""
        self.in_title = False
        self.styles = []
        self.in_style = False
        self.marks = []          # {script, expr, text, tol, assert, given}
        self.open_marks = []     # (depth, mark)
        self.text = []           # what a reader sees, for the typography
        self.quoting = 0         # inside code, samp or kbd: the program's own words
        self.alltext = []        # everything a reader sees, the program's words included

    def handle_starttag(self, tag, attrs):
        self._start(tag, attrs, void=tag in VOID_ELEMENTS)

    def handle_startendtag(self, tag, attrs):
        self._start(tag, attrs, void=True)

    def _start(self, tag, attrs, void):
        a = {k.lower(): (v if v is not None else "") for k, v in attrs}
        if tag not in INLINE_ELEMENTS:
            self.text.append(BOUNDARY)
        if tag in QUOTING_ELEMENTS and not void:
            self.quoting += 1
            self.text.append(BOUNDARY)
        if tag in FORBIDDEN_ELEMENTS:
            self.forbidden.append(tag)
        if tag == "meta" and a.get("http-equiv", "").lower() == "refresh":
            self.forbidden.append("meta refresh")
        for k in a:
            if k.startswith("on"):
                self.events.append(f"{tag} {k}")
        if tag == "html":
            self.lang = a.get("lang")
        if tag == "meta" and a.get("charset", "").lower() == "utf-8":
            self.charset = True
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and "name" in a:
            self.ids.add(a["name"])
        if "url(" in a.get("style", "").lower():
            self.forbidden.append(f"url() in the style of {tag}")
        for k, v in a.items():
            if k in URL_ATTRIBUTES:
                self.links.append((tag, k, v, a.get("rel", "").lower()))
        inherited = self.stack[-1][1] if self.stack else None
        script = a.get("data-banc", inherited)
        if "data-expr" in a:
            mark = {"script": script, "expr": a["data-expr"], "text": "",
                    "tol": a.get("data-tol"), "assert": a.get("data-assert"),
                    "given": "data-donnee" in a, "nominal": a.get("data-nominal")}
            self.marks.append(mark)
            if not void:
                self.open_marks.append((len(self.stack), mark))
        if tag == "title":
            self.in_title = True
        if tag == "style":
            self.in_style = True
        if not void:
            self.stack.append((tag, script))

    def handle_endtag(self, tag):
        if tag not in INLINE_ELEMENTS:
            self.text.append(BOUNDARY)
        if tag in QUOTING_ELEMENTS and self.quoting:
            self.quoting -= 1
            self.text.append(BOUNDARY)
        if tag == "title":
            self.in_title = False
        if tag == "style":
            self.in_style = False
        for i in range(len(self.stack) - 1, -1, -1):
            if self.stack[i][0] == tag:
                del self.stack[i:]
                break
        self.open_marks = [(d, m) for d, m in self.open_marks if d < len(self.stack)]

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        if self.in_style:
            self.styles.append(data)
        for _, mark in self.open_marks:
            mark["text"] += data
        if not self.in_style:
            self.text.append(BOUNDARY if self.quoting else data)
            self.alltext.append(data)


def check_css(where, text):
    lowered = text.lower()
    if "url(" in lowered:
        fail(where, "url() in a style sheet (documents use no outside resource)")
    if "@import" in lowered:
        fail(where, "@import in a style sheet")


def check_typography(where, text):
    """French typography over what a reader sees; BOUNDARY separates pieces
    (cells, paragraphs, the program's quoted words) that rules must not join."""
    for piece in text.split(BOUNDARY):
        for rule, message in TYPOGRAPHY:
            for m in rule.finditer(piece):
                start = max(0, m.start() - 25)
                context = piece[start:m.end() + 25].replace("\n", " ")
                fail(where, f"{message}: {context!r}")


def significant_digits(token):
    digits = token.replace(",", "")
    if "," not in token:
        digits = digits.rstrip("0")
    return len(digits.lstrip("0"))


def normalised(token):
    for space in (" ", "\u00a0", "\u202f", "\u2009"):
        token = token.replace(space, "")
    return token.replace("\u2212", "").lstrip("-")


def check_answers(where, text, answers):
    """A number that the teacher's guide gives as a result of the bench must
    not be written in a document that students can open."""
    for m in ANSWER_TOKEN.finditer(text):
        token = normalised(m.group(0))
        if token in answers:
            start = max(0, m.start() - 30)
            context = text[start:m.end() + 30].replace("\n", " ")
            fail(where, f"gives away a result given in {answers[token]}: {context!r}")


def parse_colour(value):
    value = value.strip().lower()
    named = {"black": (0, 0, 0), "white": (255, 255, 255)}
    if value in named:
        return named[value]
    m = re.fullmatch(r"#([0-9a-f]{3}|[0-9a-f]{6})", value)
    if m:
        h = m.group(1)
        if len(h) == 3:
            h = "".join(c * 2 for c in h)
        return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))
    m = re.fullmatch(r"rgb\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\)", value)
    if m:
        return tuple(int(g) for g in m.groups())
    return None


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def paint(element, name):
    """The element's own fill or stroke, from its attribute or its style."""
    style = dict(p.split(":", 1) for p in element.get("style", "").replace(" ", "").split(";") if ":" in p)
    return style.get(name, element.get(name))


def number(value, default=0.0):
    try:
        return float(value)
    except (TypeError, ValueError):
        return default


def check_contrast(rel, root):
    """Every text of a drawing stands out from what lies under it by at least
    4.5:1: its fill (inherited, black when none) against the fill of the
    last rectangle drawn before it that holds its anchor point."""
    parents = {child: parent for parent in root.iter() for child in parent}
    rects = []
    for element in root.iter():
        name = element.tag.split("}")[-1]
        if name == "rect":
            fill = paint(element, "fill")
            colour = parse_colour(fill) if fill and fill != "none" else None
            if colour is not None:
                x, y = number(element.get("x")), number(element.get("y"))
                rects.append((x, y, x + number(element.get("width")), y + number(element.get("height")), colour))
            continue
        if name not in ("text", "tspan") or not "".join(element.itertext()).strip():
            continue
        anchor = element
        while anchor.tag.split("}")[-1] == "tspan" and anchor in parents:
            anchor = parents[anchor]
        x, y = number(anchor.get("x")), number(anchor.get("y"))
        background = (255, 255, 255)
        for x0, y0, x1, y1, colour in rects:
            if x0 <= x <= x1 and y0 <= y <= y1:
                background = colour
        node, fill = element, None
        while node is not None and fill is None:
            fill = paint(node, "fill")
            node = parents.get(node)
        colour = parse_colour(fill) if fill else (0, 0, 0)
        if colour is None:
            fail(rel, f"text colour {fill!r} cannot be read")
            continue
        ratio = contrast(colour, background)
        if ratio < 4.5:
            text = "".join(element.itertext()).strip()
            fail(rel, f"text {text!r} in {fill} has a contrast of {ratio:.2f}:1 with its background (4.5:1 at least)")


def run_tidy(tidy, path, where):
    r = subprocess.run([tidy, "-q", "-e", "--show-warnings", "yes",
                        "--input-encoding", "utf8", "--gnu-emacs", "no", path],
                       capture_output=True, text=True)
    if r.returncode != 0:
        report = (r.stderr + r.stdout).strip().replace("\n", "\n    ")
        fail(where, f"tidy reports (status {r.returncode}):\n    {report}")


def resolve(run_dir, doc_path, url, where):
    """Returns the absolute path of a local link's target and its fragment,
    or None after recording a failure."""
    if url.startswith("//") or SCHEME.match(url):
        fail(where, f"outside link {url!r}")
        return None
    if "\\" in url:
        fail(where, f"backslash in link {url!r}")
        return None
    parts = urlsplit(url)
    fragment = unquote(parts.fragment)
    if not parts.path:
        return doc_path, fragment
    target = os.path.normpath(os.path.join(os.path.dirname(doc_path), unquote(parts.path)))
    root = os.path.realpath(run_dir)
    if os.path.commonpath([os.path.realpath(target), root]) != root:
        fail(where, f"link {url!r} leaves the run folder")
        return None
    if not os.path.isfile(target):
        fail(where, f"link {url!r} does not resolve ({os.path.relpath(target, run_dir)} missing)")
        return None
    return target, fragment


class Bench:
    def __init__(self, program, cache_file=None):
        self.program = program
        self.cache_file = cache_file
        self.cache = {}
        if cache_file and os.path.isfile(cache_file):
            with open(cache_file, encoding="utf-8") as f:
                self.cache = json.load(f)

    def save(self):
        if self.cache_file:
            with open(self.cache_file, "w", encoding="utf-8") as f:
                json.dump(self.cache, f)

    def rows(self, script):
        if script not in self.cache:
            steps = [s.strip() for s in script.split(";")]
            errors = ["--errors", "0,0,0,0"]
            bench = re.fullmatch(r"bench=([0-9]+)", steps[0])
            if bench:
                errors = ["--bench", bench.group(1)]
                steps = steps[1:]
            r = subprocess.run([self.program, *errors, "--decimal-separator", "."],
                               input="\n".join(steps) + "\n", capture_output=True, text=True)
            if r.returncode != 0:
                raise ValueError(f"ardemix-bench refuses the script: {r.stderr.strip()}")
            lines = r.stdout.strip("\n").split("\n")
            header = lines[0].split("\t")
            table = [dict(zip(header, l.split("\t"))) for l in lines[2:]]
            if len(table) != len(steps):
                raise ValueError(f"{len(steps)} steps gave {len(table)} rows")
            self.cache[script] = table
        return self.cache[script]

    def variables(self, script):
        table = self.rows(script)
        names = {"pi": math.pi}
        for k, row in enumerate(table, start=1):
            for col, value in row.items():
                try:
                    v = float(value)
                except ValueError:
                    continue
                names[f"{col}_{k}"] = v
                if k == len(table):
                    names[col] = v
        return names


OPERATORS = {ast.Add: lambda a, b: a + b, ast.Sub: lambda a, b: a - b,
             ast.Mult: lambda a, b: a * b, ast.Div: lambda a, b: a / b,
             ast.Pow: lambda a, b: a ** b}
COMPARISONS = {ast.Lt: lambda a, b: a < b, ast.LtE: lambda a, b: a <= b,
               ast.Gt: lambda a, b: a > b, ast.GtE: lambda a, b: a >= b,
               ast.Eq: lambda a, b: a == b}
FUNCTIONS = {"sqrt": math.sqrt, "abs": abs, "min": min, "max": max}


def evaluate(expression, names):
    def ev(node):
        if isinstance(node, ast.Expression):
            return ev(node.body)
        if isinstance(node, ast.Constant) and isinstance(node.value, (int, float)):
            return float(node.value)
        if isinstance(node, ast.Name):
            if node.id not in names:
                raise ValueError(f"unknown name {node.id!r}")
            return names[node.id]
        if isinstance(node, ast.BinOp) and type(node.op) in OPERATORS:
            return OPERATORS[type(node.op)](ev(node.left), ev(node.right))
        if isinstance(node, ast.Compare) and len(node.ops) == 1 and type(node.ops[0]) in COMPARISONS:
            return float(COMPARISONS[type(node.ops[0])](ev(node.left), ev(node.comparators[0])))
        if isinstance(node, ast.BoolOp) and isinstance(node.op, ast.And):
            return float(all(ev(v) for v in node.values))
        if isinstance(node, ast.UnaryOp) and isinstance(node.op, ast.USub):
            return -ev(node.operand)
        if (isinstance(node, ast.Call) and isinstance(node.func, ast.Name)
                and node.func.id in FUNCTIONS and not node.keywords):
            return FUNCTIONS[node.func.id](*[ev(a) for a in node.args])
        raise ValueError(f"not allowed in an expression: {ast.dump(node)}")
    return ev(ast.parse(expression, mode="eval"))


def french_number(text):
    """The value and the number of decimals of a number written French style,
    or None."""
    shown = text.strip()
    for space in (" ", "\u00a0", "\u202f", "\u2009"):
        shown = shown.replace(space, "")
    if not NUMBER.match(shown):
        return None
    decimals = len(shown.split(",")[1]) if "," in shown else 0
    return float(shown.replace("\u2212", "-").replace(",", ".")), decimals


def check_number(bench, where, mark):
    script, expression, text = mark["script"], mark["expr"], mark["text"]
    label = f"{text.strip()!r} = {expression}"
    if not expression.strip():
        fail(where, f"{label}: empty data-expr")
        return
    if script is None:
        fail(where, f"{label}: no data-banc script on the element or an ancestor")
        return
    parsed = french_number(text)
    if parsed is None:
        fail(where, f"{label}: not a number written French style")
        return
    value_shown, decimals = parsed
    if mark["nominal"] is not None:
        check_nominal(bench, where, mark, label, value_shown)
        return
    tolerance = 0.5 * 10.0 ** -decimals
    if mark["tol"] is not None:
        tol = french_number(mark["tol"])
        if tol is None or tol[0] <= 0:
            fail(where, f"{label}: bad data-tol {mark['tol']!r}")
            return
        tolerance = max(tolerance, tol[0])
    try:
        names = bench.variables(script)
        value = evaluate(expression, names)
        holds = evaluate(mark["assert"], names) if mark["assert"] is not None else 1.0
    except (ValueError, ZeroDivisionError, SyntaxError) as e:
        fail(where, f"{label} [{script}]: {e}")
        return
    if not holds:
        fail(where, f"{label} [{script}]: the bench contradicts {mark['assert']!r}")
    if abs(value_shown - value) > tolerance * (1 + 1e-9):
        fail(where, f"{label} [{script}]: the bench gives {value:.{decimals + 3}f}")


def check_nominal(bench, where, mark, label, shown):
    """A maker's nominal value: the bench's motor lies within the stated
    tolerance of it, yet the nominal value lies farther than the
    instruments' 2 % from what the bench measures, so that comparing a
    measurement with the data sheet teaches something."""
    tol = french_number(mark["nominal"])
    if tol is None or tol[0] <= 0:
        fail(where, f"{label}: bad data-nominal {mark['nominal']!r} (the stated tolerance in %)")
        return
    try:
        value = evaluate(mark["expr"], bench.variables(mark["script"]))
    except (ValueError, ZeroDivisionError, SyntaxError) as e:
        fail(where, f"{label} [{mark['script']}]: {e}")
        return
    if shown == 0 or value == 0:
        fail(where, f"{label}: a nominal value of 0")
        return
    if abs(shown / value - 1) <= INSTRUMENT_ERROR:
        fail(where, f"{label} [{mark['script']}]: the bench gives {value:.6g}, within the instruments' "
                    f"{INSTRUMENT_ERROR * 100:g} % of the nominal value: measuring it would show nothing")
    if abs(value / shown - 1) > tol[0] / 100 * (1 + 1e-9):
        fail(where, f"{label} [{mark['script']}]: the bench gives {value:.6g}, outside the stated "
                    f"tolerance of {mark['nominal']} %")
    motor = re.search(r"\bmotor=([1-3])\b", mark["script"] or "")
    if re.fullmatch(r"\s*tachometer(_[0-9]+)?\s*", mark["expr"]) and motor:
        try:
            names = bench.variables(f"motor={motor.group(1)} " + NO_LOAD_SCRIPT)
        except ValueError as e:
            fail(where, f"{label}: {e}")
            return
        for k in NO_LOAD_READ:
            speed = names[f"tachometer_{k}"]
            if abs(shown / speed - 1) <= 2 * INSTRUMENT_ERROR:
                fail(where, f"{label}: a printed speed within {2 * INSTRUMENT_ERROR * 100:g} % of the no-load "
                            f"speed {speed:.0f} tr/min that the assignment reads: a bench may show one for the other")


def check_html(run_dir, rel, tidy, bench, pages, where=None):
    path = os.path.join(run_dir, rel)
    where = where or rel
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except UnicodeDecodeError as e:
        fail(where, f"not UTF-8: {e}")
        return
    run_tidy(tidy, path, where)
    page = Page()
    page.feed(text)
    page.close()
    pages[rel] = page
    rel = where
    check_typography(rel, "".join(page.text))
    if page.lang != "fr":
        fail(rel, "<html lang=\"fr\"> missing")
    if not page.charset:
        fail(rel, "<meta charset=\"utf-8\"> missing")
    if not page.title.strip():
        fail(rel, "empty or missing <title>")
    for tag in page.forbidden:
        fail(rel, f"forbidden: {tag}")
    for event in page.events:
        fail(rel, f"event attribute (script): {event}")
    for css in page.styles:
        check_css(rel, css)
    for mark in page.marks:
        check_number(bench, rel, mark)


def check_links(run_dir, pages, ids_of):
    targets = {}
    for rel, page in pages.items():
        path = os.path.join(run_dir, rel)
        found = set()
        for tag, attribute, url, rel_attr in page.links:
            where = f"{rel}: <{tag} {attribute}>"
            if attribute == "srcset":
                fail(where, "srcset is not used in these documents")
                continue
            if url.strip() != url or not url:
                fail(where, f"empty link or blanks around it: {url!r}")
                continue
            resolved = resolve(run_dir, path, url, where)
            if resolved is None:
                continue
            target, fragment = resolved
            target_rel = os.path.relpath(target, run_dir)
            if fragment and fragment not in ids_of(target_rel):
                fail(where, f"link {url!r}: no id {fragment!r} in {target_rel}")
            found.add((target_rel, tag == "link" and "stylesheet" in rel_attr.split()))
        targets[rel] = found
    return targets


def check_svg(run_dir, rel, answers):
    path = os.path.join(run_dir, rel)
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(rel, f"not well-formed XML: {e}")
        return
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        fail(rel, f"root element is {root.tag}, not svg")
    # Blanks of the source collapse as the drawing shows them; non-breaking
    # spaces are kept, the typography looks at them.
    texts = [re.sub(r"[ \t\r\n]+", " ", "".join(e.itertext())).strip() for e in root.iter()
             if e.tag.split("}")[-1] == "text"]
    check_typography(rel, BOUNDARY.join(texts))
    check_answers(rel, BOUNDARY.join(texts), answers)
    check_contrast(rel, root)
    for element in root.iter():
        name = element.tag.split("}")[-1]
        if name in ("script", "foreignObject"):
            fail(rel, f"forbidden element: {name}")
        for k, v in element.attrib.items():
            local = k.split("}")[-1]
            if local.startswith("on"):
                fail(rel, f"event attribute (script): {name} {local}")
            if local == "href" and not v.startswith("#"):
                fail(rel, f"reference outside the drawing: {v!r}")
            if "url(" in v and not re.fullmatch(r"url\(#[^)]*\)", v.strip()):
                fail(rel, f"url() outside the drawing: {v!r}")


def check_csv(run_dir, rel, answers):
    try:
        with open(os.path.join(run_dir, rel), encoding="utf-8-sig") as f:
            lines = [l.rstrip("\r\n") for l in f]
    except UnicodeDecodeError as e:
        fail(rel, f"not UTF-8: {e}")
        return
    widths = {l.count(";") + 1 for l in lines if l}
    if not lines or len(widths) != 1:
        fail(rel, f"lines with different numbers of fields: {sorted(widths)}")
    if rel == BLANK_SHEET and (not lines or lines[0].split(";") != NOTEBOOK_COLUMNS):
        fail(rel, "the blank sheet's columns are not the notebook's: " + ";".join(NOTEBOOK_COLUMNS))
    # The notebook's own column headers are quoted as the program writes them.
    fields = [f for l in lines for f in l.split(";") if f not in NOTEBOOK_COLUMNS]
    check_typography(rel, BOUNDARY.join(fields))
    check_answers(rel, BOUNDARY.join(fields), answers)


def check_text(run_dir, rel, answers):
    try:
        with open(os.path.join(run_dir, rel), encoding="utf-8") as f:
            text = f.read()
    except UnicodeDecodeError as e:
        fail(rel, f"not UTF-8: {e}")
        return
    check_typography(rel, text)
    check_answers(rel, text, answers)


def check_timetable(run_dir):
    """The durations of each of the assignment sheet's timetables add up to
    its session."""
    try:
        with open(os.path.join(run_dir, TRAVAIL), encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError):
        return  # reported with the documents
    for caption, minutes in TIMETABLES.items():
        m = re.search(r"<caption>" + re.escape(caption) + r"</caption>(.*?)</table>", text, re.S)
        if not m:
            fail(TRAVAIL, f"no timetable (a table captioned « {caption} »)")
            continue
        total = sum(int(n) for n in re.findall(r"([0-9]+)(?:&nbsp;|\u00a0|\u202f)min", m.group(1)))
        if total != minutes:
            fail(TRAVAIL, f"the timetable « {caption} » adds up to {total} min, not {minutes}")


MINUTES = r"([0-9]+)(?:&nbsp;|\u00a0|\u202f)min"
# The guide's plans, by caption, and whether they give each question the
# assignment sheet's own time (the short session shortens some).
GUIDE_PLANS = {"Déroulement conseillé": True, "Déroulement de la séance de 1&nbsp;h&nbsp;30": False}


def check_guide_plans(run_dir, teacher_dir):
    """The guide's timetables agree with the assignment sheet: the same time
    for each question in the full session, and in each row, the times of its
    measurements and questions add up to the span of its hours."""
    try:
        with open(os.path.join(run_dir, TRAVAIL), encoding="utf-8") as f:
            sheet = f.read()
        with open(os.path.join(teacher_dir, "guide.htm"), encoding="utf-8") as f:
            guide = f.read()
    except (OSError, UnicodeDecodeError):
        return  # reported with the documents
    where = "enseignant/guide.htm"
    asked = dict(re.findall(r'class="question">(Q[0-9]+) \(' + MINUTES + r"\)", sheet))
    for caption, same_times in GUIDE_PLANS.items():
        m = re.search(r"<caption>" + re.escape(caption) + r"</caption>(.*?)</table>", guide, re.S)
        if not m:
            fail(where, f"no plan of the session (a table captioned « {caption} »)")
            continue
        for row in re.findall(r"<tr>(.*?)</tr>", m.group(1), re.S):
            cells = re.findall(r"<td>(.*?)</td>", row, re.S)
            span = re.fullmatch(r"([0-9])&nbsp;h&nbsp;([0-9]{2}) – ([0-9])&nbsp;h&nbsp;([0-9]{2})", cells[0]) if cells else None
            if not span:
                continue
            h0, m0, h1, m1 = (int(g) for g in span.groups())
            for question, minutes in re.findall(r"(Q[0-9]+) \(" + MINUTES + r"\)", cells[2]):
                if same_times and asked.get(question) != minutes:
                    fail(where, f"« {caption} »: {question} ({minutes} min), but the assignment sheet gives it "
                                f"{asked.get(question, 'no')} min")
            times = [int(n) for n in re.findall(MINUTES, cells[2])]
            if times and sum(times) != (h1 * 60 + m1) - (h0 * 60 + m0):
                fail(where, f"« {caption} »: the row {cells[0]} holds {sum(times)} min of work for "
                            f"{(h1 * 60 + m1) - (h0 * 60 + m0)} min")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("run_dir")
    parser.add_argument("--tidy", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--bench-cache")
    parser.add_argument("--teacher", required=True,
                        help="the teacher's guide folder, kept apart from the run folder")
    args = parser.parse_args()
    run_dir = os.path.abspath(args.run_dir)
    teacher_dir = os.path.abspath(args.teacher)
    if not (os.path.isfile(args.bench) and os.access(args.bench, os.X_OK)):
        print(f"ardemix-bench not found at {args.bench}: build it first", file=sys.stderr)
        return 1
    bench = Bench(args.bench, args.bench_cache)

    # The teacher's guide: the same checks as the students' documents, its
    # numbers re-derived with the bench; they are the answers that the
    # students' documents must not give.
    teacher_pages = {}
    if os.path.commonpath([teacher_dir, run_dir]) == run_dir:
        fail(args.teacher, "the teacher's guide lies inside the run folder")
    for folder, dirs, names in os.walk(teacher_dir):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), teacher_dir)
            if rel.lower().endswith((".htm", ".html")):
                check_html(teacher_dir, rel, args.tidy, bench, teacher_pages, where=f"enseignant/{rel}")
            elif rel.lower().endswith(".css"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    check_css(f"enseignant/{rel}", f.read())
    if not teacher_pages:
        fail("enseignant", "no teacher's guide")
    check_links(teacher_dir, teacher_pages, lambda t: teacher_pages[t].ids if t in teacher_pages else set())
    answers = {}
    for rel, page in teacher_pages.items():
        if not page.marks:
            fail(f"enseignant/{rel}", "no number checked against the bench (data-expr)")
        if "ardemix-bench check" not in "".join(page.alltext):
            fail(f"enseignant/{rel}", "shows no run of ardemix-bench check")
        for mark in page.marks:
            token = normalised(mark["text"].strip())
            # Short whole numbers (32, 280) are too common in prose to tell a result.
            # A nominal value of a data sheet is given to the students, like data-donnee.
            if (not mark["given"] and mark["nominal"] is None and french_number(mark["text"])
                    and (significant_digits(token) >= 3 or ("," in token and significant_digits(token) >= 2))):
                answers[token] = f"enseignant/{rel}"

    for rel in DOCUMENTS:
        if not os.path.isfile(os.path.join(run_dir, rel)):
            fail(rel, "missing (the menu opens this path)")

    files = []
    for top in ("aide", "Ressources"):
        for folder, dirs, names in os.walk(os.path.join(run_dir, top)):
            dirs.sort()
            for name in sorted(names):
                rel = os.path.relpath(os.path.join(folder, name), run_dir)
                if unicodedata.normalize("NFC", rel) != rel:
                    fail(rel, "file name not in NFC form")
                files.append(rel)
    resources = os.path.join(run_dir, "Ressources")
    if not any(os.path.isdir(os.path.join(resources, d)) and os.listdir(os.path.join(resources, d))
               for d in (os.listdir(resources) if os.path.isdir(resources) else [])):
        fail("Ressources", "no sub-folder with files in it")

    pages = {}
    for rel in files:
        low = rel.lower()
        try:
            with open(os.path.join(run_dir, rel), "rb") as f:
                if b"ardemix-bench" in f.read().lower():
                    fail(rel, "names ardemix-bench, the teacher's tool")
        except OSError as e:
            fail(rel, f"cannot be read: {e}")
        if low.endswith((".htm", ".html")):
            check_html(run_dir, rel, args.tidy, bench, pages)
            if rel in pages:
                check_answers(rel, "".join(pages[rel].alltext), answers)
        elif low.endswith(".svg"):
            check_svg(run_dir, rel, answers)
        elif low.endswith(".css"):
            with open(os.path.join(run_dir, rel), encoding="utf-8") as f:
                check_css(rel, f.read())
        elif low.endswith(".csv"):
            check_csv(run_dir, rel, answers)
        elif low.endswith(".txt"):
            check_text(run_dir, rel, answers)

    def ids_of(target_rel):
        if target_rel in pages:
            return pages[target_rel].ids
        return set()

    targets = check_links(run_dir, pages, ids_of)
    for rel in DOCUMENTS:
        if rel not in pages:
            continue
        linked = {t for t, _ in targets[rel]}
        if (STYLESHEET, True) not in targets[rel]:
            fail(rel, f"does not use the shared style sheet {STYLESHEET}")
        if rel == SOMMAIRE:
            for other in DOCUMENTS:
                if other != SOMMAIRE and other not in linked:
                    fail(rel, f"the Sommaire does not link to {other}")
        elif SOMMAIRE not in linked:
            fail(rel, "no link back to the Sommaire")
    for rel in NUMBERED:
        if rel in pages and not pages[rel].marks:
            fail(rel, "no number checked against the bench (data-expr)")
    for rel in DATA_SHEETS:
        if rel not in pages:
            continue
        for mark in pages[rel].marks:
            if mark["nominal"] is None:
                fail(rel, f"{mark['text'].strip()!r} = {mark['expr']}: a data sheet gives nominal values "
                          "(data-nominal with the stated tolerance), not the bench's own")
        if "courant permanent maximal" not in "".join(pages[rel].alltext).lower():
            fail(rel, "gives no maximum continuous current (« Courant permanent maximal »)")

    check_timetable(run_dir)
    check_guide_plans(run_dir, teacher_dir)

    bench.save()
    for line in failures:
        print(line)
    marks = sum(len(p.marks) for p in pages.values())
    links = sum(len(p.links) for p in pages.values())
    marks += sum(len(p.marks) for p in teacher_pages.values())
    print(f"{len(files)} files, {len(pages)} HTML documents and {len(teacher_pages)} for the teacher, "
          f"{links} links, {marks} numbers checked against the bench, {len(answers)} results kept "
          f"out of the students' documents: "
          f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
