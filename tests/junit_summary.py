#!/usr/bin/env python3
"""The counts and the skipped tests of one ctest run, from its JUnit XML.

usage: junit_summary.py JUNIT_XML PART

Prints, first, one line "TOTAL FAILED SKIPPED" (disabled tests count as
skipped), then one line a skipped test:
  skipped (PART): NAME: REASON
The reason is the line after GoogleTest's "...: Skipped" in the test's
output, or else its first line of output. Exit status 0; 1 when the file
is not JUnit XML as ctest writes it (the message on standard error).
"""
import sys
import xml.etree.ElementTree as ElementTree


def reason_of(output):
    lines = [line.strip() for line in (output or "").splitlines()]
    for at, line in enumerate(lines):
        if line.endswith(": Skipped") and at + 1 < len(lines) and lines[at + 1]:
            return lines[at + 1]
    for line in lines:
        if line:
            return line
    return "no reason given"


def count(suite, name):
    text = suite.get(name, "0")
    if not text.isdigit():
        raise ValueError(f'the attribute {name}="{text}" is not a count')
    return int(text)


def main(argv):
    if len(argv) != 3:
        print("usage: junit_summary.py JUNIT_XML PART", file=sys.stderr)
        return 2
    path, part = argv[1], argv[2]
    try:
        suite = ElementTree.parse(path).getroot()
        if suite.tag != "testsuite":
            raise ValueError(f"its root is <{suite.tag}>, not <testsuite>")
        total = count(suite, "tests")
        failed = count(suite, "failures")
        skipped = count(suite, "skipped") + count(suite, "disabled")
    except (ElementTree.ParseError, OSError, ValueError) as error:
        print(f"junit_summary.py: {path}: {error}", file=sys.stderr)
        return 1
    print(total, failed, skipped)
    for case in suite.iter("testcase"):
        if case.get("status") in ("notrun", "disabled"):
            print(f"skipped ({part}): {case.get('name')}: {reason_of(case.findtext('system-out'))}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
