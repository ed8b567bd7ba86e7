#!/usr/bin/env python3
"""Checks the documents and resources of the run folder.

usage: check_content.py RUN_DIR --tidy TIDY --bench ARDEMIX_BENCH [--bench-cache FILE]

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
  such as brake_percent_text, and pi, sqrt, abs, min, max). The number
  written, French style (decimal comma, spaces between thousands), must be
  the value rounded to the decimals written: within half a unit of its last
  digit, or within data-tol when the element gives one (for ratios of the
  model that the readings only approach). data-assert, when present, is a
  condition over the same rows that must hold (comparisons joined by
  "and"), for claims such as "starts at 0.63 V but not at 0.62 V".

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
STYLESHEET = "aide/style.css"
# Documents whose figures come from the bench: each must carry checked numbers.
NUMBERED = [
    "aide/crouzet/moteur crouzet.htm",
    "aide/maxon/moteur maxon.htm",
    "aide/mabuchi/moteur mabuchi.htm",
    "aide/cours/cours.htm",
    "aide/frein/frein Magtrol HD400.htm",
    "aide/alimentation/ps5016.htm",
]

URL_ATTRIBUTES = {"href", "src", "srcset", "action", "formaction", "data",
                  "poster", "cite", "background", "longdesc", "usemap",
                  "manifest", "ping", "xlink:href"}
FORBIDDEN_ELEMENTS = {"script", "iframe", "frame", "frameset", "embed",
                      "object", "applet", "base", "noscript"}
VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                 "link", "meta", "source", "track", "wbr"}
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
        self.marks = []          # {script, expr, text, tol, assert}
        self.open_marks = []     # (depth, mark)

    def handle_starttag(self, tag, attrs):
        self._start(tag, attrs, void=tag in VOID_ELEMENTS)

    def handle_startendtag(self, tag, attrs):
        self._start(tag, attrs, void=True)

    def _start(self, tag, attrs, void):
        a = {k.lower(): (v if v is not None else "") for k, v in attrs}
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
                    "tol": a.get("data-tol"), "assert": a.get("data-assert")}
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


def check_css(where, text):
    lowered = text.lower()
    if "url(" in lowered:
        fail(where, "url() in a style sheet (documents use no outside resource)")
    if "@import" in lowered:
        fail(where, "@import in a style sheet")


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
            r = subprocess.run([self.program, "--errors", "0,0,0,0", "--decimal-separator", "."],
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


def check_html(run_dir, rel, tidy, bench, pages):
    path = os.path.join(run_dir, rel)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except UnicodeDecodeError as e:
        fail(rel, f"not UTF-8: {e}")
        return
    run_tidy(tidy, path, rel)
    page = Page()
    page.feed(text)
    page.close()
    pages[rel] = page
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


def check_svg(run_dir, rel):
    path = os.path.join(run_dir, rel)
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail(rel, f"not well-formed XML: {e}")
        return
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        fail(rel, f"root element is {root.tag}, not svg")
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


def check_csv(run_dir, rel):
    try:
        with open(os.path.join(run_dir, rel), encoding="utf-8") as f:
            lines = [l.rstrip("\r\n") for l in f]
    except UnicodeDecodeError as e:
        fail(rel, f"not UTF-8: {e}")
        return
    widths = {l.count(";") + 1 for l in lines if l}
    if not lines or len(widths) != 1:
        fail(rel, f"lines with different numbers of fields: {sorted(widths)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("run_dir")
    parser.add_argument("--tidy", required=True)
    parser.add_argument("--bench", required=True)
    parser.add_argument("--bench-cache")
    args = parser.parse_args()
    run_dir = os.path.abspath(args.run_dir)
    if not (os.path.isfile(args.bench) and os.access(args.bench, os.X_OK)):
        print(f"ardemix-bench not found at {args.bench}: build it first", file=sys.stderr)
        return 1
    bench = Bench(args.bench, args.bench_cache)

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
        if low.endswith((".htm", ".html")):
            check_html(run_dir, rel, args.tidy, bench, pages)
        elif low.endswith(".svg"):
            check_svg(run_dir, rel)
        elif low.endswith(".css"):
            with open(os.path.join(run_dir, rel), encoding="utf-8") as f:
                check_css(rel, f.read())
        elif low.endswith(".csv"):
            check_csv(run_dir, rel)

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

    bench.save()
    for line in failures:
        print(line)
    marks = sum(len(p.marks) for p in pages.values())
    links = sum(len(p.links) for p in pages.values())
    print(f"{len(files)} files, {len(pages)} HTML documents, {links} links, "
          f"{marks} numbers checked against the bench: "
          f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
