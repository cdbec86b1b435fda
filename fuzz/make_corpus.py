#!/usr/bin/env python3
# Writes the committed seed corpus of the fuzz targets: the reader's edge
# cases as tokens, as files under read sequences, and as checker tests.
# Run from anywhere; the files go to fuzz/corpus/<target>/.
import os

HERE = os.path.dirname(os.path.abspath(__file__))

TOKENS = [
    b"42", b"+7", b"-0", b"007", b"$1F", b"0x1f", b"0X1F", b"%101", b"&17", b"-$10",
    b"$-10", b"-", b"+", b"$", b"0x", b"2147483647", b"2147483648", b"-2147483648",
    b"-2147483649", b"$FFFFFFFF", b"$100000000", b"-$FFFFFFFF", b"1e3", b"$1e3",
    b"\xef\xbb\xbf42", b"1" * 255, b"0" * 254 + b"7", b"2.5", b".5", b"5.", b"-2.5E-1",
    b"+1E+2", b"007.50", b".", b"1e", b"e3", b"1.2.3", b"1,5", b"1e3x", b"0.1",
    b"1e4932", b"1e4933", b"1e-4933", b"1e400", b"1.18973149535723176502e4932",
    b"." + b"0" * 250 + b"1e-4690", b"3.6451995318824746025e-4951", b" \t12",
    b"1e99999999999", b"1e-2147483648", b"9" * 40 + b"e-4900", b"-0.0", b"1e+",
]

# (operations, file): operation codes as in reader_fuzz.cpp.
RI, RR, RL, SL, ER, TE, CL, RW, RU = range(9)
SEQUENCES = [
    ([RI, RI, SL, RI], b"  42\r\n7 8\r\n9"),
    ([RI, TE, RI, TE, RI], b"12abc 12 abc"),
    ([RR, SL, RR, TE, RR], b"2.5\r\n1e3x\n.5"),
    ([RL, SL, RL, SL, RL, SL], b"abc\r\nabc\nabc\rabc"),
    ([RL, SL, RL, SL], b"x" * 300 + b"\r\nnext"),
    ([SL, RL, SL, RL], b"\n\rline"),
    ([RI, RI, RI, SL, RI], b"5\x1a7\r\n8"),
    ([RL, SL, RL], b"ab\x1acd\r\nef"),
    ([RI, RI], b"3\r\n\r\n\r\t4"),
    ([RR, TE, RR], b""),
    ([RR, RR], b" "),
    ([RI, ER, RI], b"3 4"),
    ([RI, RI, RI], b"7" * 300),
    ([RI, CL, RI, TE, CL, TE, RW, TE, RU], b"1 2"),
    ([RR], b"1e4933"),
    ([RR, TE, RR], b"1e99999999999 5"),
]
PIECES = [[], [1], [3, 250], [255, 1, 7]]


def reader_input(ops, data, pieces, fail=0xFFFF, code=0):
    head = bytes([len(ops) - 1]) + bytes(ops) + bytes([len(pieces)]) + bytes(pieces)
    return head + bytes([fail & 255, fail >> 8, code]) + data


CHECKS = [
    (b"3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n", b"3\r\n"),
    (b"3 1 1 2 1\r\n0 0\r\n10 0\r\n0 10\r\n", b"3"),
    (b"4 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n5 5\r\n", b"3 foo"),
    (b"3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n", b"3x"),
    (b"3 20 20 1 2\r\n0 0\r\n10 0\r\n0 10\r\n", b"$3"),
    (b"3 0 0 1 2\r\n-2147483648 -2147483648\r\n2147483647 -2147483648\r\n"
     b"-2147483648 2147483647\r\n", b"3"),
    (b"3 1 1 1 x\r\n", b"3"),
    (b"100000 1 1 1 2\r\n0 0\r\n10 0\r\n", b"3"),
    (b"3 1 1 4 2\r\n", b"1"),
    (b"3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n", b""),
    (b"5 1 1 1 2\n0 0\r10 0\n\r0 10\r\n1 1\r\n-5 -5", b"\x003\x1a"),
    # Clockwise corners whose turn, tested with a and b exchanged, overflows.
    (b"3 0 0 1 2\r\n-2147483648 -2147483648\r\n2147483647 2\r\n"
     b"-2147481317 -2147483648\r\n", b"3"),
]


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


for i, t in enumerate(TOKENS):
    write("convert", "token%02d" % i, t)
n = 0
for ops, data in SEQUENCES:
    for p in PIECES:
        write("reader", "seq%03d" % n, reader_input(ops, data, p))
        n += 1
write("reader", "seq%03d" % n, reader_input([RI, RI, TE, RI], b"12 34 56", [2], 4, 0))
write("reader", "seq%03d" % (n + 1), reader_input([RL, SL, RL], b"abc\r\ndef", [], 5, 4))
write("reader", "seq%03d" % (n + 2), reader_input([RR, RL], b"1.5 rest", [1], 3, 1))
for i, (inp, out) in enumerate(CHECKS):
    write("triangle", "test%02d" % i, bytes([len(inp) & 255, len(inp) >> 8]) + inp + out)
