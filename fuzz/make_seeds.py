#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets to fuzz/corpus/<target>/.

Each seed is a small hand-made input in the layout that the target's source
file describes: real titles in code page 936 (GBK), byte-order marks, CR/LF
mixes, lone lead bytes and the like. Run it again after changing a layout;
the files it writes are committed.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def gbk(text):
    return text.encode("gbk")


def s8(value):
    return struct.pack("<b", value)


def i32(value):
    return struct.pack("<i", value)


def i64(value):
    return struct.pack("<q", value)


TITLES = {
    "worked_example": gbk("2020新款 Nike运动鞋"),
    "chinese_only": gbk("新款运动鞋"),
    "brand_then_chinese": gbk("Nike运动鞋"),
    "four_chars": gbk("春夏新款"),
    "spaces_inside": b"ABC DEF",
    "model_numbers": gbk("iPhone12 Pro Max 256GB 全网通 5G手机"),
    "outer_blanks": b"\t  " + gbk("男士 T恤 纯棉") + b"  \r",
    "lone_lead_at_end": b"ab\xd0",
    "lead_then_nul": b"ab\xd0\x00cd",
    "lead_then_space": b"a\xd0 b",
    "unmapped_bytes": b"\x80\xff\xa1\x20x\xfe\xff",
    "full_width": gbk("ＡＢＣ１２３＋－＊．"),
    "word_marks": b"a.b+c-d*e f_g,h",
}


def title_out_order_seeds():
    seeds = {}
    for name, title in TITLES.items():
        seeds[name + "_l2_s0"] = b"\x00" + s8(2) + s8(0) + title
    seeds["chinese_s1"] = b"\x00" + s8(2) + s8(1) + TITLES["chinese_only"]
    seeds["chinese_s3"] = b"\x00" + s8(2) + s8(3) + TITLES["chinese_only"]
    seeds["chinese_s4"] = b"\x00" + s8(2) + s8(4) + TITLES["chinese_only"]
    seeds["chinese_s10"] = b"\x00" + s8(2) + s8(10) + TITLES["chinese_only"]
    seeds["brand_s4_l1"] = b"\x00" + s8(1) + s8(4) + TITLES["brand_then_chinese"]
    seeds["abc_s3"] = b"\x00" + s8(2) + s8(3) + TITLES["spaces_inside"]
    seeds["level_0"] = b"\x00" + s8(0) + s8(0) + TITLES["worked_example"]
    seeds["level_negative"] = b"\x00" + s8(-5) + s8(0) + TITLES["worked_example"]
    seeds["start_negative"] = b"\x00" + s8(3) + s8(-1) + TITLES["model_numbers"]
    seeds["level_999"] = b"\x02" + i32(999) + s8(0) + TITLES["four_chars"]
    seeds["level_max_start_max"] = b"\x06" + i32(2**31 - 1) + i32(2**31 - 1) + TITLES["four_chars"]
    seeds["level_min_start_min"] = b"\x06" + i32(-2**31) + i32(-2**31) + TITLES["four_chars"]
    seeds["empty_title"] = b"\x00" + s8(2) + s8(1)
    seeds["blanks_only"] = b"\x00" + s8(2) + s8(1) + b" \t\r\n "
    seeds["single_byte_cp"] = b"\x01" + s8(3) + s8(2) + "Café crème 2020 €".encode("cp1252")
    seeds["single_byte_undefined"] = b"\x01" + s8(9) + s8(0) + b"\x81\x8d\x8f\x90\x9d a b"
    return seeds


def dbcs_cut_seeds():
    seeds = {}
    abxc = gbk("ab新c")
    for count in (-1, 0, 1, 2, 3, 4, 5, 6):
        seeds["ab_xin_c_%d" % count if count >= 0 else "ab_xin_c_neg"] = b"\x00" + s8(count) + abxc
    seeds["xin_kuan_3"] = b"\x00" + s8(3) + gbk("新款")
    seeds["lone_lead_3"] = b"\x00" + s8(3) + b"ab\xd0"
    seeds["lone_lead_1"] = b"\x00" + s8(1) + b"ab\xd0"
    seeds["blanks_4"] = b"\x00" + s8(4) + b" ab  "
    seeds["blanks_3"] = b"\x00" + s8(3) + b" ab  "
    seeds["only_blanks"] = b"\x00" + s8(3) + b" \t\n\r\x00 "
    seeds["empty_source"] = b"\x00" + s8(2)
    seeds["lead_run"] = b"\x00" + s8(4) + b"\x81\x82\x83\x84\x85\x86\x87"
    seeds["lead_then_space"] = b"\x00" + s8(2) + b"a\xd0 b"
    seeds["count_0_lead_at_end"] = b"\x00" + s8(0) + b"\x00\xfc\x7e\x83\x84\xff\x85\x86\x87"
    seeds["from_end_1"] = b"\x04" + s8(1) + TITLES["worked_example"]
    seeds["from_end_2"] = b"\x04" + s8(2) + TITLES["worked_example"]
    seeds["huge_count"] = b"\x02" + i64(2**63 - 1) + abxc
    seeds["int32_count"] = b"\x06" + i32(2**31 - 1) + abxc
    seeds["single_byte_cp"] = b"\x01" + s8(3) + b"ab\xd0\xc2c"
    return seeds


def title_file_seeds():
    crlf = b"\r\n".join(gbk(t) for t in ("2020新款 Nike运动鞋", "春夏新款", "", "iPhone12 全网通"))
    utf16 = "新款\r\nNike 运动鞋\n春夏".encode("utf-16-le")
    return {
        "gbk_crlf": crlf,
        "gbk_crlf_final_break": crlf + b"\r\n",
        "gbk_lf": crlf.replace(b"\r\n", b"\n"),
        "lone_cr": b"a\rb\r\rc",
        "mixed_breaks": b"a\r\n\nb\r\r\nc\n\r",
        "only_breaks": b"\r\n\n\r\r\n\r",
        "cr_at_end": gbk("新款") + b"\r",
        "one_title": gbk("2020新款 Nike运动鞋"),
        "nul_bytes": b"a\x00b\r\n\x00\r\n",
        "lone_lead_before_break": b"ab\xd0\r\ncd\xd0",
        "utf8_mark": b"\xef\xbb\xbf" + "新款\r\nNike鞋\n".encode("utf-8"),
        "utf8_mark_invalid": b"\xef\xbb\xbf\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe6\x96\r\n",
        "utf8_no_mark": "新款 Nike\n春夏".encode("utf-8"),
        "utf16le_mark": b"\xff\xfe" + utf16,
        "utf16be_mark": b"\xfe\xff" + "新款\r\nNike".encode("utf-16-be"),
        "utf16le_odd": b"\xff\xfe" + utf16 + b"\x41",
        "utf16le_cr_then_odd": b"\xff\xfe" + "a\r".encode("utf-16-le") + b"\x0a",
        "utf16le_unpaired": b"\xff\xfe" + b"\x00\xd8a\x00\r\x00\n\x00\x00\xdc",
        "mark_only_utf16": b"\xff\xfe",
        "mark_only_utf8": b"\xef\xbb\xbf",
        "half_mark": b"\xef\xbb",
        "one_byte": b"\xff",
        "empty": b"",
    }


def cli_seeds():
    def args(*items):
        return bytes([len(items)]) + b"".join(a.encode() + b"\x00" for a in items)

    titles = b"\r\n".join(TITLES[k] for k in ("worked_example", "four_chars", "model_numbers"))
    return {
        "defaults": args() + titles,
        "level_start_seed": args("--level", "5", "--start=4", "--seed=42") + titles,
        "utf8": args("--utf8", "--seed", "7") + "新款 Nike运动鞋\n春夏\n".encode("utf-8"),
        "utf8_invalid": args("--utf8") + b"\xc0\xaf abc \xed\xa0\x80\n\xff\n",
        "utf16_input": args("--seed=1") + b"\xff\xfe" + "新款\r\nNike鞋".encode("utf-16-le"),
        "utf16_odd_utf8_out": args("--utf8") + b"\xff\xfe" + "ab\r\n".encode("utf-16-le") + b"c",
        "bad_level": args("--level=0") + titles,
        "bad_level_text": args("--level", "abc") + titles,
        "missing_value": args("--start") + titles,
        "seed_too_big": args("--seed=18446744073709551616") + titles,
        "seed_max": args("--seed=18446744073709551615", "--level=999", "--start=999") + titles,
        "unknown_option": bytes([8 | 1]) + b"--bogus\x00" + titles,
        "files_and_dashes": args("--", "--level", "-", "a.txt") + titles,
        "value_on_flag": args("--utf8=1") + titles,
        "output_empty": args("--output=") + titles,
        "help_version": args("--help", "--version", "-h") + titles,
        "only_breaks": args("--seed=3") + b"\r\n\r\r\n\n",
        "lone_leads": args("--start=1") + b"\xd0\r\n\xd0\xd0\r\nab\xd0",
    }


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    print("%s: %d seeds" % (target, len(seeds)))


def main():
    write("title_out_order", title_out_order_seeds())
    write("dbcs_cut", dbcs_cut_seeds())
    write("title_file", title_file_seeds())
    write("cli", cli_seeds())
    return 0


if __name__ == "__main__":
    sys.exit(main())
