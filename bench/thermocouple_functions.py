"""The ITS-90 thermocouple functions as the program evaluates them, for the
Python peers of the decoding benchmarks: the coefficient lists are read from
formulas/ThermocoupleCoefficients.h, each polynomial is summed term by term
from the lowest power, and the type K table holds the voltage every 0.01 degC
from -270 degC."""
import bisect
import math
import os
import re

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "formulas",
                      "ThermocoupleCoefficients.h")
NUMBER = r"[-+]?\d+\.?\d*(?:[eE][-+]?\d+)?"


def _ranges(text, name):
    body = re.search(r"constexpr PolynomialRange " + name + r"\[\] = \{(.*?)\n\};", text, re.S).group(1)
    ranges = []
    for block in re.finditer(r"\{(" + NUMBER + r"),\s*(" + NUMBER + r"),\s*(true|false),\s*(\d+),\s*\{([^}]*)\}\}", body):
        low, high, includes_high, terms, coefficients = block.groups()
        c = [float(x) for x in re.findall(NUMBER, coefficients)]
        ranges.append((float(low), float(high), includes_high == "true", int(terms), c + [0.0] * (int(terms) - len(c))))
    return ranges


with open(HEADER) as f:
    _TEXT = f.read()
REFERENCE_K = _ranges(_TEXT, "ReferenceK")
INVERSE = {letter: _ranges(_TEXT, "Inverse" + letter) for letter in "EJKT"}
K_A0, K_A1, K_A2 = (float(re.search(r"KExp" + a + r" = (" + NUMBER + ")", _TEXT).group(1))
                    for a in ("A0", "A1", "A2"))


def _find(ranges, value):
    for low, high, includes_high, terms, c in ranges:
        if value >= low and (value <= high if includes_high else value < high):
            return terms, c
    return None


def _polynomial(terms, c, value):
    total = 0.0
    for i in range(terms):
        total += c[i] * math.pow(value, i)
    return total


def k_voltage(t):
    found = _find(REFERENCE_K, t)
    if found is None:
        return 0.0
    mv = _polynomial(*found, t)
    if t >= 0.0:
        d = t - K_A2
        mv += K_A0 * math.exp(K_A1 * d * d)
    return mv * 0.001


def temperature(letter, volts):
    mv = volts * 1000.0
    ranges = INVERSE[letter]
    found = _find(ranges, mv)
    if found is None:
        if abs(mv - ranges[0][0]) <= 1e-9:
            found = ranges[0][3], ranges[0][4]
        elif abs(mv - ranges[-1][1]) <= 1e-9:
            found = ranges[-1][3], ranges[-1][4]
        else:
            return 0.0
    return _polynomial(*found, mv)


K_LAST = 164200
K_ZERO = 27000


def build_k_table():
    table = []
    t = -270.0
    while t <= 1372.0 and len(table) <= K_LAST:
        table.append(k_voltage(t))
        t += 0.01
    while len(table) <= K_LAST:
        table.append(k_voltage((len(table) - K_ZERO) * 0.01))
    return table


def k_table_temperature(table, volts):
    if not math.isfinite(volts):
        return 0.0
    i = bisect.bisect_right(table, volts) - 1
    i = min(max(i, 0), K_LAST - 1)
    t0 = (i - K_ZERO) * 0.01
    t1 = (i + 1 - K_ZERO) * 0.01
    rise = table[i + 1] - table[i]
    t = t0 + (volts - table[i]) * (t1 - t0) / rise if rise > 0 else t0
    return 0.0 if abs(t) < 0.0001 else t
