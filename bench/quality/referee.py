#!/usr/bin/env python3
"""Judge word mode from outside: run a title-scramble over the corpus and
check every result against the rules of clean titles, with jieba as the
referee segmenter.

For every level, start and seed it runs
    COMMAND --words -u --seed SEED -l LEVEL -s START TITLES
and judges each (title, result) pair:

  words      every referee word of the title (a jieba token of 2 or more
             characters, precise mode with its HMM, and every shop word of
             the shop-word list found in the title) occurs in the result at
             least as many times as in the title
  units      every unit of the title (a run of ASCII or full-width letters
             and digits in which . + - * / % # & _ or their full-width forms
             may stand between two of them, with a trailing % or +) occurs
             whole in the result, and the result's units are exactly the
             title's (none cut, none glued to another)
  groups     every bracketed group (an opening bracket up to the next closing
             bracket of its kind) occurs whole
  blanks     no blank (space or U+3000) at either end, never two in a row,
             and no separator lost: at least as many blank runs inside the
             result as inside the title (a blank at an end separates
             nothing)
  chars      the same characters as the title, blanks aside
  length     never longer than the title except by blanks that stand
             between two units
  seam       no new word: a jieba token of the result of 2 or more
             characters that is no substring of the title (counted, per 100
             titles)
  changed    the result differs from the title, blanks aside (titles that
             cannot change, one word or unit after the kept start, are left
             out of this check)

and prints, per level and start, the share of results that pass every check
at once (also by kind of title, when the corpus has a kinds file beside it,
and for titles with and without blanks), the share of words kept intact, new
seam words per 100 titles and the share for each rule, with a few failing
examples of each. A summary table closes the output.

The shop-word list (default data/shop-words.txt of the worktree, when it
exists) only adds words to the words check; jieba never sees it.

Usage: bench/quality/referee.py [--command CMD] [--levels 1,2,5]
           [--starts 1,8] [--seeds 1,2,3] [--limit N] [--titles FILE]
           [--shop-words FILE] [--examples N] [--json FILE]
"""

import argparse
import collections
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

try:
    import jieba
except ImportError:                     # a Python of its own, beside Debian's
    sys.path.append("/usr/lib/python3/dist-packages")
    import jieba

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

BLANKS = " \u3000"
ALNUM = "0-9A-Za-z\uFF10-\uFF19\uFF21-\uFF3A\uFF41-\uFF5A"
JOINERS = ".+\\-*/%#&_\uFF0E\uFF0B\uFF0D\uFF0A\uFF0F\uFF05\uFF03\uFF06\uFF3F"
TRAILERS = "%+\uFF05\uFF0B"
UNIT_RE = re.compile("[%s]+(?:[%s][%s]+)*[%s]?"
                     % (ALNUM, JOINERS, ALNUM, TRAILERS))
BLANK_RUN_RE = re.compile("[%s]+" % BLANKS)
BRACKETS = ("【】", "（）", "()", "「」", "《》", "[]", "〔〕", "〖〗", "『』",
            "“”")

CHECKS = ("words", "units", "groups", "blanks", "chars", "length", "seam",
          "changed")
HARD_RULES = ("units", "groups", "blanks", "chars")

# The goals of word mode, by level: every check at once; words intact;
# new seam words per 100 titles at most.
GOALS = {"all": {2: 95.0, 5: 85.0}, "words": 99.5, "seam": 2.0}


def units(text):
    return UNIT_RE.findall(text)


def groups(text):
    """Every bracketed group: for each kind, an opening bracket up to the next
    closing one of that kind; a bracket without a partner is no group."""
    found = []
    for opening, closing in BRACKETS:
        i = text.find(opening)
        while i >= 0:
            j = text.find(closing, i + 1)
            if j < 0:
                break
            found.append(text[i:j + 1])
            i = text.find(opening, j + 1)
    return found


def blank_runs(text):
    return len(BLANK_RUN_RE.findall(text))


def without_blanks(text):
    return "".join(c for c in text if c not in BLANKS)


def referee_words(tokens):
    return [t for t in tokens
            if len(t) >= 2 and not any(c in BLANKS for c in t)]


def load_shop_words(path):
    words = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if fields and not fields[0].startswith("#") and len(fields[0]) >= 2:
                words.add(fields[0])
    return words


def shop_words_in(text, shop_words, longest):
    found = set()
    for i in range(len(text)):
        for n in range(2, min(longest, len(text) - i) + 1):
            w = text[i:i + n]
            if w in shop_words:
                found.add(w)
    return found


class Title:
    """What the checks need to know of one title, worked out once."""

    def __init__(self, text, cut, shop_words, longest_shop_word):
        self.text = text
        self.tokens = cut(text)
        need = collections.Counter(referee_words(self.tokens))
        self.shop = set()
        if shop_words:
            for w in shop_words_in(text, shop_words, longest_shop_word):
                self.shop.add(w)
                need[w] = max(need[w], text.count(w))
        self.need = need                         # word -> times it must occur
        self.units = collections.Counter(units(text))
        self.groups = collections.Counter(groups(text))
        self.trimmed = text.strip(BLANKS)
        self.blank_runs = blank_runs(self.trimmed)
        self.chars = collections.Counter(without_blanks(text))
        self.flat = without_blanks(text)
        self.unit_gaps = unit_gap_blanks(text)
        self.pieces = pieces(text, self.tokens, self.shop)

    def can_change(self, start):
        """False where at most one piece is left after the kept start."""
        kept = 0
        rest = list(self.pieces)
        while rest and kept + byte_length(rest[0]) <= start:
            kept += byte_length(rest.pop(0))
        return len(rest) >= 2


def byte_length(text):
    return len(text.encode("gbk", errors="replace"))


def pieces(text, tokens, shop):
    """The title's non-blank text split into the pieces no cut may enter:
    referee words, shop words, units and groups (overlapping ones merged),
    and single characters between them."""
    n = len(text)
    tied = [False] * (n + 1)          # tied[i]: no cut between i-1 and i
    spans = []
    pos = 0
    for t in tokens:
        if len(t) >= 2:
            spans.append((pos, pos + len(t)))
        pos += len(t)
    for pattern in [re.escape(w) for w in shop] + [UNIT_RE.pattern]:
        spans += [m.span() for m in re.finditer(pattern, text)]
    for g in set(groups(text)):
        i = text.find(g)
        while i >= 0:
            spans.append((i, i + len(g)))
            i = text.find(g, i + 1)
    for a, b in spans:
        for i in range(a + 1, b):
            tied[i] = True
    out, cur = [], ""
    for i, c in enumerate(text):
        if c in BLANKS:
            if cur:
                out.append(cur)
            cur = ""
            continue
        if cur and not tied[i]:
            out.append(cur)
            cur = ""
        cur += c
    if cur:
        out.append(cur)
    return out


def unit_gap_blanks(text):
    """Blanks with a unit ending right before them and one starting right
    after."""
    ends = set()
    starts = set()
    for m in UNIT_RE.finditer(text):
        starts.add(m.start())
        ends.add(m.end())
    return sum(1 for i, c in enumerate(text)
               if c in BLANKS and i in ends and i + 1 in starts)


def judge(title, result, start, cut):
    """The checks that fail for one result, with what failed, and the
    counts: (failures {check: detail}, (words needed, words intact, shop
    words needed, shop words intact), new seam words)."""
    fails = {}

    needed = sum(title.need.values())
    intact = 0
    shop_needed = shop_intact = 0
    broken = []
    for w, k in title.need.items():
        have = result.count(w)
        intact += min(k, have)
        if w in title.shop:
            shop_needed += k
            shop_intact += min(k, have)
        if have < k:
            broken.append(w)
    if broken:
        fails["words"] = "cut: " + " ".join(broken)

    result_units = collections.Counter(units(result))
    if result_units != title.units:
        cut_units = [u for u, k in title.units.items() if result.count(u) < k]
        glued = [u for u in result_units if u not in title.units]
        detail = []
        if cut_units:
            detail.append("cut: " + " ".join(cut_units))
        if glued:
            detail.append("new: " + " ".join(glued))
        fails["units"] = "; ".join(detail) or "other units"

    torn = [g for g, k in title.groups.items() if result.count(g) < k]
    if torn:
        fails["groups"] = "torn: " + " ".join(torn)

    blank_faults = []
    if result and (result[0] in BLANKS or result[-1] in BLANKS):
        blank_faults.append("end")
    if any(result[i] in BLANKS and result[i + 1] in BLANKS
           for i in range(len(result) - 1)):
        blank_faults.append("doubled")
    if blank_runs(result.strip(BLANKS)) < title.blank_runs:
        blank_faults.append("lost")
    if blank_faults:
        fails["blanks"] = " ".join(blank_faults)

    if collections.Counter(without_blanks(result)) != title.chars:
        fails["chars"] = "characters differ"

    extra = len(result) - len(title.text)
    if extra > 0 and extra > unit_gap_blanks(result):
        fails["length"] = "%d characters longer" % extra

    new_words = [t for t in referee_words(cut(result))
                 if t not in title.text]
    if new_words:
        fails["seam"] = "new: " + " ".join(new_words)

    if without_blanks(result) == title.flat and title.can_change(start):
        fails["changed"] = "unchanged"

    return fails, (needed, intact, shop_needed, shop_intact), len(new_words)


def run_command(command, titles_file, level, start, seed, count):
    argv = command + ["--words", "-u", "--seed", str(seed), "-l", str(level),
                      "-s", str(start), titles_file]
    proc = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise RuntimeError("%s exited with %d: %s" % (
            shlex.join(argv), proc.returncode,
            proc.stderr.decode("utf-8", "replace").strip()))
    text = proc.stdout.decode("utf-8")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [line[:-1] if line.endswith("\r") else line for line in lines]
    if len(lines) != count:
        raise RuntimeError("%s wrote %d lines for %d titles"
                           % (shlex.join(argv), len(lines), count))
    return lines


def percent(part, whole):
    return 100.0 * part / whole if whole else 100.0


def shown(text):
    return "|" + text + "|"


def main(argv):
    parser = argparse.ArgumentParser(
        description="Judge title-scramble --words over the corpus with jieba "
                    "as referee.")
    parser.add_argument("--command",
                        default=os.path.join(ROOT, "build", "bin",
                                             "title-scramble"),
                        help="the command to judge, split like a shell "
                             "would (default: build/bin/title-scramble of "
                             "this worktree)")
    parser.add_argument("--titles", default=os.path.join(HERE, "titles.txt"),
                        help="the corpus, UTF-8, one title a line (default: "
                             "titles.txt beside this script); its kinds are "
                             "read from TITLES-kinds.txt when that exists")
    parser.add_argument("--shop-words",
                        help="shop-word list for the words check (default: "
                             "data/shop-words.txt of this worktree, when it "
                             "exists; 'none' for none)")
    parser.add_argument("--levels", default="1,2,5")
    parser.add_argument("--starts", default="1,8")
    parser.add_argument("--seeds", default="1,2,3")
    parser.add_argument("--limit", type=int, default=0,
                        help="judge only the first N titles")
    parser.add_argument("--examples", type=int, default=3,
                        help="failing examples shown per check (default 3)")
    parser.add_argument("--json", help="also write the figures to FILE")
    parser.add_argument("--goals", action="store_true",
                        help="exit with status 1 when a figure misses the "
                             "goals of word mode")
    args = parser.parse_args(argv)

    def numbers(text):
        return [int(x) for x in text.split(",") if x.strip()]

    levels, starts, seeds = (numbers(args.levels), numbers(args.starts),
                             numbers(args.seeds))
    command = shlex.split(args.command)
    began = time.monotonic()

    with open(args.titles, encoding="utf-8") as f:
        texts = f.read().split("\n")
    if texts and texts[-1] == "":
        texts.pop()
    if args.limit > 0:
        texts = texts[:args.limit]

    kinds = None
    stem, ext = os.path.splitext(args.titles)
    if os.path.exists(stem + "-kinds" + ext):
        with open(stem + "-kinds" + ext, encoding="utf-8") as f:
            kinds = f.read().split("\n")[:len(texts)]
        if len(kinds) != len(texts):
            kinds = None

    shop_path = args.shop_words
    if shop_path is None:
        default = os.path.join(ROOT, "data", "shop-words.txt")
        shop_path = default if os.path.exists(default) else "none"
    shop_words = set() if shop_path == "none" else load_shop_words(shop_path)
    longest = max((len(w) for w in shop_words), default=0)

    jieba.setLogLevel(60)
    jieba.initialize()
    cache = {}

    def cut(text):
        tokens = cache.get(text)
        if tokens is None:
            tokens = cache[text] = jieba.lcut(text, HMM=True)
        return tokens

    titles = [Title(t, cut, shop_words, longest) for t in texts]
    for i, title in enumerate(titles):
        title.kind = kinds[i] if kinds else None

    print("command: %s" % shlex.join(command))
    print("titles: %d from %s; shop words: %s; seeds %s"
          % (len(titles), os.path.relpath(args.titles),
             "%d from %s" % (len(shop_words), shop_path) if shop_words
             else "none", ",".join(map(str, seeds))))

    figures = []
    with tempfile.TemporaryDirectory() as tmp:
        titles_file = os.path.join(tmp, "titles.txt")
        with open(titles_file, "w", encoding="utf-8", newline="\n") as f:
            f.write("".join(t + "\n" for t in texts))
        for level in levels:
            for start in starts:
                figures.append(judge_setting(
                    command, titles_file, titles, level, start, seeds, cut,
                    args.examples))

    print()
    print("summary (share of results; seam words per 100 titles)")
    print("level start   all   words  seam  units groups blanks  chars"
          "  length changed")
    for fig in figures:
        print("%5d %5d %6.1f %7.2f %5.1f %6.1f %6.1f %6.1f %6.1f %7.1f %7.1f"
              % (fig["level"], fig["start"], fig["all"], fig["words"],
                 fig["seam_per_100"], fig["units"], fig["groups"],
                 fig["blanks"], fig["chars"], fig["length"], fig["changed"]))
    print("(%.1f s)" % (time.monotonic() - began))

    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(figures, f, ensure_ascii=False, indent=1)
    if args.goals:
        return 0 if all(meets_goals(fig) for fig in figures) else 1
    return 0


def meets_goals(fig):
    all_goal = GOALS["all"].get(fig["level"])
    return ((all_goal is None or fig["all"] >= all_goal)
            and fig["words"] >= GOALS["words"]
            and fig["seam_per_100"] <= GOALS["seam"]
            and all(fig[rule] == 100.0 for rule in HARD_RULES))


def judge_setting(command, titles_file, titles, level, start, seeds, cut,
                  examples):
    results = 0
    passed = 0
    failed = collections.Counter()
    detail = collections.Counter()
    words_needed = words_intact = shop_needed = shop_intact = 0
    seam_words = 0
    unchangeable = sum(1 for t in titles if not t.can_change(start))
    shown_examples = collections.defaultdict(list)
    by_group = collections.defaultdict(lambda: [0, 0])   # name -> [pass, all]

    for seed in seeds:
        lines = run_command(command, titles_file, level, start, seed,
                            len(titles))
        for title, result in zip(titles, lines):
            fails, words, new_words = judge(title, result, start, cut)
            results += 1
            words_needed += words[0]
            words_intact += words[1]
            shop_needed += words[2]
            shop_intact += words[3]
            seam_words += new_words
            if not fails:
                passed += 1
            groups_of_title = ["blanks" if title.blank_runs or
                               title.text != title.trimmed else "no blank"]
            if title.kind:
                groups_of_title.append(title.kind)
            for name in groups_of_title:
                by_group[name][0] += not fails
                by_group[name][1] += 1
            for check, why in fails.items():
                failed[check] += 1
                if check == "blanks":
                    for part in why.split():
                        detail["blanks " + part] += 1
                if check == "units":
                    for part in why.split("; "):
                        detail["units " + part.split(":")[0]] += 1
                if len(shown_examples[check]) < examples:
                    shown_examples[check].append((title.text, result, why))

    def share(check):
        whole = results
        if check == "changed":
            whole = results - unchangeable * len(seeds)
        return percent(whole - failed[check], whole)

    fig = {
        "level": level, "start": start, "results": results,
        "all": percent(passed, results),
        "words": percent(words_intact, words_needed),
        "words_needed": words_needed,
        "shop_words": percent(shop_intact, shop_needed),
        "shop_words_needed": shop_needed,
        "seam_per_100": percent(seam_words, results),
        "seam_results": percent(failed["seam"], results),
        "unchangeable_titles": unchangeable,
        "all_by_kind": {name: percent(p, n)
                        for name, (p, n) in sorted(by_group.items())},
    }
    for check in CHECKS:
        if check not in ("words", "seam"):
            fig[check] = share(check)
    fig["words_results"] = share("words")

    print()
    print("level %d, start %d: %d titles x %d seeds = %d results"
          % (level, start, len(titles), len(seeds), len(seeds) * len(titles),))
    print("  every check at once   %6.1f %%" % fig["all"])
    print("    titles with blanks %.1f %%, with none %.1f %%"
          % (fig["all_by_kind"].get("blanks", 100.0),
             fig["all_by_kind"].get("no blank", 100.0)))
    kinds = [k for k in fig["all_by_kind"] if k not in ("blanks", "no blank")]
    if kinds:
        print("    by kind: " + ", ".join(
            "%s %.1f" % (k, fig["all_by_kind"][k]) for k in kinds))
    print("  words intact          %6.2f %% of %d words (all intact in "
          "%.1f %% of results)" % (fig["words"], words_needed,
                                   fig["words_results"]))
    if shop_needed:
        print("    of them shop words   %6.2f %% of %d"
              % (fig["shop_words"], shop_needed))
    print("  new seam words        %6.1f per 100 titles (in %.1f %% of "
          "results)" % (fig["seam_per_100"], fig["seam_results"]))
    print("  units                 %6.1f %%   (one cut in %.1f %%, new or "
          "glued in %.1f %%)"
          % (fig["units"], percent(detail["units cut"], results),
             percent(detail["units new"], results)))
    print("  groups                %6.1f %%" % fig["groups"])
    print("  blanks                %6.1f %%   (at an end %.1f %%, doubled "
          "%.1f %%, separator lost %.1f %%)"
          % (fig["blanks"], percent(detail["blanks end"], results),
             percent(detail["blanks doubled"], results),
             percent(detail["blanks lost"], results)))
    print("  characters            %6.1f %%" % fig["chars"])
    print("  length                %6.1f %%" % fig["length"])
    print("  changed               %6.1f %%   (%d titles cannot change, "
          "left out)" % (fig["changed"], unchangeable))
    for check in CHECKS:
        for text, result, why in shown_examples[check]:
            print("    %-8s %s -> %s  [%s]"
                  % (check, shown(text), shown(result), why))
    return fig


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except (OSError, RuntimeError) as e:
        print("referee: %s" % e, file=sys.stderr)
        sys.exit(1)
