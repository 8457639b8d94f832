#!/usr/bin/env python3
"""Write a reproducible shop export in CSV for the --csv benchmarks and checks.

The rows are `id,title,price,note` under a header row, the titles those of
make_corpus.py with the same --seed. --shape picks how the file is written:

  plain     no field quoted (the titles hold no comma, quote or break)
  quoted    every title quoted
  mixed     some titles hold a comma, a doubled quote or a line break (and are
            quoted), some notes quoted, some lines empty, a quote inside an
            unquoted field, text after a closing quote
  spanning  every tenth title holds a CR LF or LF inside its quotes

--encoding is gbk (no mark), utf8 (no mark), utf8-bom, utf16le or utf16be
(each with its mark); --line-end crlf, lf or cr; --no-final-break leaves the
last row without a line break; --tab separates the fields by tabs. --titles FILE also writes the titles alone,
one a line in code page 936 with CR LF, for timing against plain lines.
The same options always give the same bytes.

Usage: make_csv.py OUTPUT [--count N] [--seed N] [--shape S] [--encoding E]
                   [--line-end L] [--no-final-break] [--tab] [--titles FILE]
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_corpus import make_titles  # noqa: E402

ENCODINGS = {
    "gbk": ("gbk", b""),
    "utf8": ("utf-8", b""),
    "utf8-bom": ("utf-8", b"\xef\xbb\xbf"),
    "utf16le": ("utf-16-le", b"\xff\xfe"),
    "utf16be": ("utf-16-be", b"\xfe\xff"),
}
LINE_ENDS = {"crlf": "\r\n", "lf": "\n", "cr": "\r"}


def quoted(text):
    return '"' + text.replace('"', '""') + '"'


def rows(titles, shape, seed, end, sep):
    rng = random.Random(seed * 7919 + 1)
    for i, title in enumerate(titles):
        note = "包邮" if i % 3 else "现货"
        price = "%d.%02d" % (9 + i % 500, i % 100)
        if shape == "quoted":
            title = quoted(title)
        elif shape == "spanning" and i % 10 == 0:
            cut = len(title) // 2
            title = quoted(title[:cut] + ("\r\n" if i % 20 else "\n") + title[cut:])
        elif shape == "mixed":
            r = rng.random()
            if r < 0.1:
                title = quoted(title.replace(" ", ", ", 1))
            elif r < 0.2:
                title = quoted('"' + title + '"款')
            elif r < 0.25:
                cut = len(title) // 3
                title = quoted(title[:cut] + end + title[cut:])
            elif r < 0.3:
                title = title[:3] + '"' + title[3:]  # an ordinary quote
            elif r < 0.33:
                title = quoted(title[:4]) + title[4:]  # text after the closing quote
            elif r < 0.36:
                title = quoted(title)
            if rng.random() < 0.2:
                note = quoted(note + "," + note)
            if rng.random() < 0.02:
                yield ""  # an empty line
        yield sep.join(("%d" % (1000 + i), title, price, note))


def main(argv):
    parser = argparse.ArgumentParser(description="Write a reproducible shop export in CSV.")
    parser.add_argument("output")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shape", choices=("plain", "quoted", "mixed", "spanning"),
                        default="plain")
    parser.add_argument("--encoding", choices=sorted(ENCODINGS), default="gbk")
    parser.add_argument("--line-end", choices=sorted(LINE_ENDS), default="crlf")
    parser.add_argument("--no-final-break", action="store_true")
    parser.add_argument("--tab", action="store_true",
                        help="separate the fields by tabs (titles with commas stay quoted)")
    parser.add_argument("--titles", help="also write the titles alone to this file")
    args = parser.parse_args(argv)
    codec, mark = ENCODINGS[args.encoding]
    end = LINE_ENDS[args.line_end]
    sep = "\t" if args.tab else ","

    titles_out = open(args.titles, "wb") if args.titles else None
    with open(args.output, "wb") as out:
        out.write(mark)
        out.write((sep.join(("商品ID", "宝贝名称", "价格", "备注")) + end).encode(codec))
        chunk, plain = [], []

        def titles():
            for t in make_titles(args.count, args.seed):
                plain.append(t)
                yield t

        def flush(final):
            text = end.join(chunk)
            if not (final and args.no_final_break) and chunk:
                text += end
            out.write(text.encode(codec))
            chunk.clear()
            if titles_out:
                titles_out.write(("\r\n".join(plain) + "\r\n" if plain else "").encode("gbk"))
            plain.clear()

        for row in rows(titles(), args.shape, args.seed, end, sep):
            chunk.append(row)
            if len(chunk) >= 50_000:
                flush(False)
        flush(True)
    if titles_out:
        titles_out.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
