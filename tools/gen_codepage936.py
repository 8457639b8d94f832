#!/usr/bin/env python3
"""Generates src/core/CodePage936.cpp, the tables of code page 936, from the
vendor's best-fit table for it (bestfit936.txt).

The table's sections give everything a conversion needs:
  MBTABLE    single bytes to characters;
  DBCSRANGE  the lead bytes;
  DBCSTABLE  for each lead byte in turn, trail bytes to characters;
  WCTABLE    characters to bytes, the close substitutes ("best fit") for
             characters the code page lacks included.
Bytes, pairs and characters the table leaves out become "?" (the table's
default character).

Both directions are written as maps from a 16-bit code to a 16-bit value in
pages of 256 values (see CodeMap in src/core/CodePage.h); equal pages are
written once. A bit set marks the codes that convert to a character and back
to themselves (see CodePageTables). The step and UTF-8 tables
(src/core/CodePageSteps.h) are made from these when the file is compiled.

Usage: tools/gen_codepage936.py path/to/bestfit936.txt > src/core/CodePage936.cpp
"""
import re
import sys

QUESTION = 0x3F


def fail(message):
    sys.exit('gen_codepage936: ' + message)


def parse(path):
    """Returns (lead bytes, to_text, to_ansi, default char) of the table."""
    to_text = {}    # byte, or lead << 8 | trail -> character
    to_ansi = {}    # character -> byte, or lead << 8 | trail
    lead_ranges = []
    leads = []      # lead bytes in the order of the DBCSTABLE sections
    declared = {}   # section -> entry count its header announces
    counted = {}
    default = QUESTION
    section = None
    lead = None
    with open(path, 'rb') as f:
        for number, raw in enumerate(f, 1):
            text, _, comment = raw.decode('latin-1').partition(';')
            fields = text.split()
            if not fields:
                continue
            tag = fields[0]
            if tag in ('CODEPAGE', 'ENDCODEPAGE'):
                section = None
                continue
            if tag == 'CPINFO':
                default = int(fields[3], 16) if len(fields) > 3 else QUESTION
                section = None
                continue
            if tag in ('MBTABLE', 'DBCSRANGE', 'WCTABLE', 'DBCSTABLE'):
                if tag == 'DBCSTABLE':
                    all_leads = [b for first, last in lead_ranges for b in range(first, last + 1)]
                    if len(leads) >= len(all_leads):
                        fail('line %d: more DBCSTABLE sections than lead bytes' % number)
                    lead = all_leads[len(leads)]
                    leads.append(lead)
                    said = re.search(r'LeadByte\s*=\s*0x([0-9a-fA-F]+)', comment)
                    if said and int(said.group(1), 16) != lead:
                        fail('line %d: DBCSTABLE for 0x%X where 0x%X was due'
                             % (number, int(said.group(1), 16), lead))
                section = (tag, lead)
                declared[section] = int(fields[1]) if len(fields) > 1 else None
                counted[section] = 0
                continue
            if section is None or len(fields) < 2:
                fail('line %d: unexpected "%s"' % (number, text.strip()))
            a = int(fields[0], 16)
            b = int(fields[1], 16)
            counted[section] += 1
            kind = section[0]
            if kind == 'MBTABLE':
                to_text[a] = b
            elif kind == 'DBCSRANGE':
                lead_ranges.append((a, b))
                counted[section] = len(lead_ranges)
            elif kind == 'DBCSTABLE':
                to_text[(section[1] << 8) | a] = b
            else:
                if a in to_ansi:
                    fail('line %d: U+%04X listed twice' % (number, a))
                to_ansi[a] = b
    for s, n in declared.items():
        if n is not None and counted[s] != n:
            fail('%s announces %d entries, has %d' % (s[0], n, counted[s]))
    lead_set = set(b for first, last in lead_ranges for b in range(first, last + 1))
    return lead_set, to_text, to_ansi, default


def check(lead_set, to_text, to_ansi):
    for b in range(0x80):
        if to_text.get(b) != b or to_ansi.get(b) != b:
            fail('byte 0x%02X is not ASCII both ways' % b)
    for code, c in to_text.items():
        if code < 0x100 and code in lead_set:
            fail('lead byte 0x%02X has a character of its own' % code)
        if code >= 0x100 and ((code >> 8) not in lead_set or (code & 0xFF) == 0):
            fail('pair 0x%04X is not a lead byte and a trail byte' % code)
        if 0xD800 <= c <= 0xDFFF:
            fail('code 0x%X decodes to a surrogate' % code)
    for c, code in to_ansi.items():
        if 0xD800 <= c <= 0xDFFF or c > 0xFFFF:
            fail('WCTABLE maps U+%04X' % c)
        if code < 0x100 and code in lead_set:
            fail('U+%04X maps to a lone lead byte' % c)
        if code >= 0x100 and code not in to_text:
            fail('U+%04X maps to the unmapped pair 0x%04X' % (c, code))


def pages(values):
    """Splits 65536 values into pages of 256; returns (unique pages, page of each block)."""
    unique = []
    index = {}
    page_of = []
    for block in range(256):
        page = tuple(values[block << 8:(block + 1) << 8])
        if page not in index:
            index[page] = len(unique)
            unique.append(page)
        page_of.append(index[page])
    if len(unique) > 256:
        fail('more than 256 distinct pages')
    return unique, page_of


def write_array(out, ctype, name, values, per_line, fmt):
    out.write('constexpr %s %s[%d] = {\n' % (ctype, name, len(values)))
    for i in range(0, len(values), per_line):
        out.write('    ' + ' '.join(fmt % v + ',' for v in values[i:i + per_line]) + '\n')
    out.write('};\n\n')


def write_map(out, name, values, what):
    unique, page_of = pages(values)
    out.write('// %s: %d pages.\n' % (what, len(unique)))
    flat = [v for page in unique for v in page]
    write_array(out, 'std::uint16_t', 'k%sPages' % name, flat, 12, '0x%04X')
    write_array(out, 'std::uint8_t', 'k%sPageOf' % name, page_of, 16, '%3d')


def main():
    if len(sys.argv) != 2:
        fail('usage: gen_codepage936.py bestfit936.txt > src/core/CodePage936.cpp')
    lead_set, to_text, to_ansi, default = parse(sys.argv[1])
    check(lead_set, to_text, to_ansi)

    text_values = [to_text.get(code, default) for code in range(0x10000)]
    ansi_values = [to_ansi.get(c, default) for c in range(0x10000)]
    for c in range(0xD800, 0xE000):
        ansi_values[c] = default
    exact = [0] * 1024
    for code in range(0x10000):
        if code >= 0x100 and (code & 0xFF) <= 0x20:
            continue  # a trail byte that trimming could cut off
        if ansi_values[text_values[code]] == code and (code < 0x100 or (code >> 8) in lead_set):
            exact[code >> 6] |= 1 << (code & 63)
    one_way = sum(1 for c, code in to_ansi.items() if to_text.get(code) != c)

    out = sys.stdout
    out.write('// Generated by tools/gen_codepage936.py from the vendor\'s best-fit table\n')
    out.write('// for code page 936 (bestfit936.txt). Do not edit by hand.\n')
    out.write('//\n')
    out.write('// %d single bytes and %d pairs are characters; %d characters convert\n'
              % (sum(1 for k in to_text if k < 0x100), sum(1 for k in to_text if k >= 0x100),
                 len(to_ansi)))
    out.write('// to bytes, %d of them one way only (close substitutes).\n\n' % one_way)
    out.write('#include "core/CodePage936.h"\n\n')
    out.write('#include <array>\n')
    out.write('#include <cstdint>\n\n')
    out.write('#include "core/CodePageSteps.h"\n\n')
    out.write('namespace ts {\n\n')
    out.write('namespace {\n\n')
    write_array(out, 'std::uint8_t', 'kLead', [1 if b in lead_set else 0 for b in range(256)],
                16, '%d')
    write_map(out, 'ToText', text_values, 'Bytes and pairs to characters')
    write_map(out, 'ToAnsi', ansi_values, 'Characters to bytes and pairs')
    out.write('// Codes that convert to text and back unchanged: %d.\n'
              % sum(bin(w).count('1') for w in exact))
    write_array(out, 'std::uint64_t', 'kExact', exact, 4, '0x%016XU')
    out.write('// The step and UTF-8 tables, made from those above while compiling where\n'
              '// the compiler\'s constant evaluation reaches that far (GCC\'s does), else\n'
              '// when the program starts; the same values either way.\n')
    out.write('const std::array<std::uint8_t, 65536> kSteps = MakeStepTable(kLead, kExact);\n')
    out.write('const std::array<std::uint32_t, 65536> kUtf8 = MakeUtf8Table(kLead, [](unsigned code) {\n')
    out.write('  return CodeMap{kToTextPages, kToTextPageOf}[static_cast<std::uint16_t>(code)];\n')
    out.write('});\n\n')
    out.write('}  // namespace\n\n')
    out.write('const CodePageTables kCodePage936 = {\n')
    out.write('    kLead,\n')
    out.write('    {kToTextPages, kToTextPageOf},\n')
    out.write('    {kToAnsiPages, kToAnsiPageOf},\n')
    out.write('    kExact,\n')
    out.write('    kSteps.data(),\n')
    out.write('    kUtf8.data(),\n')
    out.write('};\n\n')
    out.write('}  // namespace ts\n')


if __name__ == '__main__':
    main()
