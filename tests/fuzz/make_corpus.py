#!/usr/bin/env python3
"""Writes the starting inputs of the fuzz targets into corpus/<target>/.

The inputs are valid or nearly valid inputs built from the documented layouts,
so that the fuzzer starts inside each format: small ones, and for the file
formats one as large as a real file (a thousand rows, the program's own
defaults.ini), near the length limit each target sets. Reproducers of faults
found later are added beside them by hand (crash-*, timeout-* files) and are
not touched here.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def put(buf, at, data):
    buf[at:at + len(data)] = data


def text_field(text, size):
    raw = text.encode("cp1252")[: size - 1]
    return raw + b"\0" * (size - len(raw))


# ---- .zlv ----
V6 = dict(size=18664, items=8, item_size=60, axis_min=17288, axis_max=17320, axis_digits=17352,
          axis_names=17368, coloured=18648, view_start=18652, view_end=18656, rows=18660,
          magic=b"Voduzo6\0")
V5 = dict(size=16360, items=8, item_size=56, axis_min=16136, axis_max=16168, axis_digits=16200,
          axis_names=16216, coloured=16344, view_start=16348, view_end=16352, rows=16356,
          magic=b"Rizodu5\0")


def zlv_header(layout, rows, items, description="", comment=""):
    h = bytearray(layout["size"])
    put(h, 0, layout["magic"])
    for i, (kind, source, title, width) in enumerate(items):
        at = layout["items"] + i * layout["item_size"]
        put(h, at, struct.pack("<iiIB3xii", kind, source, 0x00FF00, 1, 2, i % 4))
        if layout is V6:
            put(h, at + 24, struct.pack("<i", width))
            put(h, at + 28, text_field(title, 32))
        else:
            put(h, at + 24, text_field(title, 32))
    for axis in range(4):
        put(h, layout["axis_min"] + 8 * axis, struct.pack("<d", -10.0 * axis))
        put(h, layout["axis_max"] + 8 * axis, struct.pack("<d", 100.0 + axis))
        put(h, layout["axis_digits"] + 4 * axis, struct.pack("<i", 2))
        put(h, layout["axis_names"] + 32 * axis, text_field("Y%d °C" % (axis + 1), 32))
    if layout is V6:
        put(h, 17496, text_field(description, 128))
        put(h, 17624, text_field(comment, 1024))
    h[layout["coloured"]] = 1
    put(h, layout["view_start"], struct.pack("<ii", 0, max(rows - 1, 0)))
    put(h, layout["rows"], struct.pack("<i", rows))
    return bytes(h)


def record(kind, channel, value):
    return struct.pack("<hhd", kind, channel, value)


items = [(1, 0, "Temperatur", 80), (1, 3, "Feuchte", 64), (2, 0, "F1", 600), (0, 0, "", 0)]
rows = b"".join(record(1, 0, 45000.0 + r / 1440) + record(2, 0, 20.5 + r) + record(2, 3, 55.0 - r)
                for r in range(3))
write("zlv", "v6_three_rows", zlv_header(V6, 3, items, "Lager Süd", "Kommentar €") + rows)
write("zlv", "v5_one_row", zlv_header(V5, 1, items[:2]) + record(1, 0, 36526.25) +
      record(2, 0, -1.5))
odd = (record(2, 5, 1.0) + record(1, 0, float("nan")) + record(2, -1, 2.0) + record(2, 64, 3.0) +
       record(2, 63, float("inf")) + record(3, 1, 4.0) + record(1, 0, -0.0) + b"\x01\x00\x02")
write("zlv", "v6_odd_records", zlv_header(V6, 7, items) + odd)
write("zlv", "v6_header_only", zlv_header(V6, 5, items))
many_rows = b"".join(record(1, 0, 45000.0 + r / 1440) + record(2, 0, 20.0 + (r % 50) / 10) +
                     record(2, 3, 40.0 + (r % 30)) for r in range(1000))
write("zlv", "v6_thousand_rows", zlv_header(V6, 1000, items, "Lager", "Ein Tag") + many_rows)

# ---- .mrt ----
MRT_HEADER = 17736


def mrt_file(columns, records):
    h = bytearray(MRT_HEADER)
    put(h, 0, b"ZIRI100\0")
    put(h, 4360, text_field("Temperatur", 32))
    put(h, 4408, text_field("Feuchte", 32))
    put(h, 4456, struct.pack("<ffff", -20.0, 80.0, 0.0, 100.0))
    put(h, 4472, struct.pack("<ii", 0, 10))
    for i, (ctype, number, title, axis) in enumerate(columns):
        at = 4484 + i * 92
        put(h, at, struct.pack("<Biii", ctype, 0, 0, 0)[:1])
        put(h, at + 4, struct.pack("<ii", 70, number))
        put(h, at + 12, text_field(title, 48))
        put(h, at + 60, struct.pack("<IBB", 0x0000FF, axis, 1))
        put(h, at + 68, struct.pack("<i", 1))
    h[17732] = 1
    return bytes(h) + records


def mrt_record(payload, rtype):
    return payload + b"\0" + bytes([rtype])


mrt_rows = b"".join(mrt_record(struct.pack("<I", 4 * 3600 * r), 0) +
                    mrt_record(struct.pack("<f", 21.5 + r), 1) +
                    mrt_record(struct.pack("<f", 48.0), 2) for r in range(3))
columns = [(2, 1, "T1", 1), (2, 2, "RH", 2), (3, 0, "F1", 1), (1, 0, "skipped", 1),
           (0, -1, "", 1), (2, 7, "Druck", 2)]
write("mrt", "three_rows", mrt_file(columns, mrt_rows))
write("mrt", "odd_records", mrt_file(columns, mrt_record(b"\0\0\x80\x7f", 3) +
                                     mrt_record(b"\xff\xff\xff\xff", 0) +
                                     mrt_record(b"\0\0\xc0\x7f", 8) + mrt_record(b"abcd", 9) +
                                     b"\x01\x02\x03"))
write("mrt", "header_only", mrt_file([], b""))
write("mrt", "thousand_rows", mrt_file(columns, b"".join(
    mrt_record(struct.pack("<I", 60 * r), 0) + mrt_record(struct.pack("<f", 20.0 + r % 7), 1) +
    mrt_record(struct.pack("<f", 50.0 - r % 9), 2) for r in range(1000))))

# ---- INI: file \0 section \0 key \0 value (the whole input is also read as a file) ----
write("ini", "crlf_settings", b"; Revode\r\n[Settings]\r\nDateFormat=yyyy-mm-dd\r\nCount = 0x1F\r\n"
      b"\r\n[Colours]\r\nBack=$FF00\r\n\0Settings\0Count\0 42 ")
write("ini", "windows1252", b"[Einstellungen]\nName=M\xfcller\nAktiv=true\n# Ende\n"
      b"\0Neu\0Wert\0Zeile\neins")
with open(os.path.join(HERE, "..", "..", "data", "defaults.ini"), "rb") as f:
    program_defaults = f.read()
write("ini", "program_defaults", program_defaults + b"\0Formulas\0Formula3\0DEWPOINT(M1,M2)")
# UTF-16 files hold zero bytes, so they are whole inputs without fields.
write("ini", "utf16_with_mark", "\ufeff[App]\r\nLanguage=2\r\nName=Grüße\r\n".encode("utf-16-le"))
write("ini", "utf16_big_endian", "[App]\nLanguage=2\n".encode("utf-16-be"))
write("ini", "doubled_mark", b"\xef\xbb\xbf\xef\xbb\xbf[App]\nLanguage=2\n[B]\nx=1\n\0App\0Language\0 0")
write("ini", "bom_no_last_end", b"\xef\xbb\xbf[A]\nx=1\n[a]\nx=2\n[B]\ny=-2147483648"
      b"\0b\0z\0\xc3\xa9t\xc3\xa9")

# ---- date and time: selector, day count, pattern \0 text \0 date \0 time \0 short \0 long ----


def date_time(selector, day_count, *fields):
    return bytes([selector]) + struct.pack("<d", day_count) + b"\0".join(
        f.encode("utf-8") for f in fields)


write("date_time", "full_pattern", date_time(
    0, 45351.573, "dddd, d mmmm yyyy hh:nn:ss.zzz am/pm 'at' \"x\"", "2024-02-29 13:45:10",
    "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd", "dddd, d mmmm yyyy"))
write("date_time", "process_formats", date_time(
    2, -1.25, "ddddd dddddd a/p ampm", "29.2.24 1:05 pm", "d/m/yy", "h:nn am/pm", "ddddd",
    "dd/mm/yyyy"))
write("date_time", "adjacent_fields", date_time(
    4, 2958465.5, "yyyymmddhhnnsszzz", "20240229134510", "yyyymmdd", "hhnnss", "", ""))
write("date_time", "time_only", date_time(5, 0.999999, "h:m", "23:59:59.999", "'date' d",
                                          "hh:nn:ss.zzz", "", ""))

# ---- numbers: separator choice, other separator (2 bytes), precision, decimals, value, text ----


def number(choice, other, precision, decimals, value, text):
    return struct.pack("<BHbbd", choice, other, precision, decimals, value) + text.encode("utf-8")


write("number", "point", number(0, 0, 15, 3, 1234.5678, "  -1.5e3 "))
write("number", "comma", number(1, 0, 6, 2, -0.0049, "+1,25E-2"))
write("number", "odd_separator", number(3, ord("e"), 17, 18, 1.7976931348623157e308, "1e5e3"))
write("number", "limits", number(0, 0, -5, 30, 5e-324, "9" * 400))

# ---- Windows-1252 ----
write("windows1252", "all_bytes", bytes(range(256)))
write("windows1252", "utf16_text", "Grüße € – “x” 😀".encode("utf-16-le") + b"\x00\xd8")

# ---- formulas: slot, text \0 channel names joined by '|' \0 values (rows of 8 channels) ----


def formula(slot, text, names, values):
    return (struct.pack("<b", slot) + text.encode("utf-8") + b"\0" +
            "|".join(names).encode("utf-8") + b"\0" +
            b"".join(struct.pack("<d", v) for v in values))


values = [20.5, 55.0, -3.0, 0.0, 1e300, float("nan"), float("inf"), -0.0,
          21.0, 60.0, 2.0, 1.0, -1e-310, 5.0, 6.0, 7.0]
write("formulas", "arithmetic", formula(0, "(M1 + 2.5) * M2 / (M3 - 1,5E+1) - -M64 ^ 2", [], values))
write("formulas", "functions", formula(
    5, "DEWPOINT(M1, M2) + ABSHUMIDITY(m1;m2) + sqrt(abs(M3)) + typektemp(M4) + "
    "rtdohmtotemp(100,M5) + PI*D2R", [], values))
write("formulas", "named_channels", formula(
    63, "Temperatur * 2 + feuchte - Ä1 + M -3 + M 99999999", ["Temperatur", "Feuchte", "ä1", ""],
    values))
write("formulas", "faults", formula(
    1, "1/0 + LN(-1) + EXP(1000) + 10^400 + M1/M4 + ASIN(2)", [], values))
write("formulas", "incomplete", formula(2, "SQRT( 1 + (2 * ", [], values[:8]))
write("formulas", "bad_slot", formula(-1, "1", [], []))
write("formulas", "unknown_name", formula(3, "1 + NOSUCH(2)", ["A"], []))
write("formulas", "too_deep", formula(4, "(" * 1001 + "1" + ")" * 1001, [], [1.0]))
write("formulas", "deep_functions", formula(6, "SQRT(ABS(" * 500 + "M1" + "))" * 500, [], [4.0]))
write("formulas", "too_long", formula(7, "M1+" * 2100 + "1", [], [2.0]))
write("formulas", "long_stack", formula(
    8, "1+(2*(3-(4/(5+(6*" * 150 + "M1" + "))))))" * 150, [], [3.0]))


# ---- KVR4XX memory images (big-endian, times in seconds from 2000) ----
T0 = 771768000


def kvr_a_data(rtype, interval, values):
    return bytes([rtype, interval, 0, 0]) + struct.pack(">6h", *values)


def kvr_a_time(seconds):
    return bytes([0x78, 0, 0, 0]) + struct.pack(">I", seconds) + bytes(8)


def kvr_b(interval, time, samples):
    return bytes([0x7F, interval]) + struct.pack(">IH12h", time, 0, *samples)


def kvr_c(time, point, t, ch3, ch4, p, tw, ch0):
    return bytes([0x77, 0]) + struct.pack(">IH6f", time, point, t, ch3, ch4, p, tw, ch0)


write("kvr4xx", "layout_a", kvr_a_data(0x7B, 10, [1, -2, 3, -4, 5, 6]) + kvr_a_time(T0) +
      b"".join(kvr_a_data(0x7B + g, 60, [g * 10 + k for k in range(6)]) for g in range(4)) +
      kvr_a_data(0x79, 0, [0] * 6) + bytes(16))
write("kvr4xx", "layout_b", kvr_b(10, T0, range(-6, 6)) + kvr_b(10, 0x88888888, [0] * 12) +
      b"\x00\x7f\x7f\x01" + kvr_b(60, T0 + 3600, [32767, -32768] * 6) +
      kvr_b(1, 0x77777777, [0] * 12) + kvr_b(1, T0, [1] * 12))
write("kvr4xx", "layout_b_full", b"".join(kvr_b(10, T0 + 120 * k, [(k * 12 + j) % 30000 - 15000
                                                                   for j in range(12)])
                                          for k in range(2047)) + kvr_b(1, 0x77777777, [0] * 12))
write("kvr4xx", "layout_c", kvr_c(T0, 0x8001, 20, 55.5, 3.25, 1013.25, 15, 2.5) +
      kvr_c(T0 + 60, 0x8001, 18, 56, 3, 950, 12, 2) +
      kvr_c(T0 + 120, 0x8001, -300, 0, 0, 900, -10, 1) +
      kvr_c(T0 + 180, 0x8001, 20, 0, 0, 3000, 15, 0) +
      kvr_c(T0 + 200, 0xEEEE, 123.5, 0, 0, 0, 0, 0) +
      kvr_c(T0 + 240, 0xFFFF, 1, 1, 1, 1, 1, 1) +
      kvr_c(T0 + 300, 2, float("nan"), float("inf"), 0, -1, -234.83, 0) +
      kvr_c(0x88888888, 3, 0, 0, 0, 0, 0, 0) + b"\x01\x77\x03" + kvr_c(0x77777777, 0, 0, 0, 0, 0, 0, 0))
write("kvr4xx", "garbage_then_b", bytes(range(256)) * 3 + kvr_b(5, T0, [7] * 12) * 3)
write("kvr4xx", "cut_record", kvr_c(T0, 1, 20, 0, 0, 1000, 15, 0) * 2 + b"\x77\x00\x2e")
