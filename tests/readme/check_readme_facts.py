#!/usr/bin/python3
"""What README.md says about the plug-in's programs and parameters holds for the built plug-in,
as `gorak-host info --json` reads them through its entry: the table of factory programs (the one
whose header starts with "| # | program |") lists every program once, in order, under the name
the plug-in gives it; the table of categories (headed "| category | programs |", each cell a list
of "NUMBER NAME" joined by " · ") puts every program in exactly one category, under its name; and
every parameter name the host shows is explained (written in backticks somewhere in the README).

    check_readme_facts.py GORAK_HOST PLUGIN README
"""
import json
import re
import subprocess
import sys

PROGRAM_TABLE_HEADER = re.compile(r"^\|\s*#\s*\|\s*program\s*\|", re.IGNORECASE)
CATEGORY_TABLE_HEADER = re.compile(r"^\|\s*category\s*\|\s*programs\s*\|", re.IGNORECASE)
CATEGORY_ENTRY = re.compile(r"^(\d+) (.+)$")


def table_rows(lines, start):
    """The cells of each row of the Markdown table whose header is lines[start]."""
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        rows.append([cell.strip() for cell in line.strip().strip("|").split("|")])
    return rows


def the_table(readme, header, title):
    lines = readme.splitlines()
    starts = [i for i, line in enumerate(lines) if header.match(line)]
    if len(starts) != 1:
        return None, f"README.md has {len(starts)} tables headed '{title}', expected one"
    return table_rows(lines, starts[0]), None


def program_table(readme):
    return the_table(readme, PROGRAM_TABLE_HEADER, "| # | program |")


def check_categories(readme, programs):
    rows, problem = the_table(readme, CATEGORY_TABLE_HEADER, "| category | programs |")
    if problem:
        return [problem]
    names = {p["index"]: p["name"] for p in programs}
    failures, placed = [], {}
    for row in rows:
        if len(row) != 2 or not row[0]:
            failures.append(f"category row {row}: give the category and its programs")
            continue
        for entry in row[1].split(" · "):
            match = CATEGORY_ENTRY.match(entry.strip())
            if not match or int(match.group(1)) not in names:
                failures.append(f"category {row[0]!r}: {entry!r} is not a program's number and name")
                continue
            number, name = int(match.group(1)), match.group(2)
            if name != names[number]:
                failures.append(f"category {row[0]!r}: program {number} is {names[number]!r}, not {name!r}")
            placed.setdefault(number, []).append(row[0])
    for number in sorted(names):
        if len(placed.get(number, [])) != 1:
            failures.append(f"program {number} {names[number]!r} is in {len(placed.get(number, []))} categories: "
                            f"{placed.get(number, [])}")
    return failures


def check_programs(readme, programs):
    rows, problem = program_table(readme)
    if problem:
        return [problem]
    failures = []
    listed = [(row[0], row[1]) for row in rows if len(row) >= 3]
    expected = [(str(p["index"]), p["name"]) for p in programs]
    if len(rows) != len(expected):
        failures.append(f"the program table has {len(rows)} rows, the plug-in {len(expected)} programs")
    for (number, name), (expected_number, expected_name) in zip(listed, expected):
        if (number, name) != (expected_number, expected_name):
            failures.append(f"program table row {number!r} {name!r}: the plug-in's program {expected_number} "
                            f"is {expected_name!r}")
    for row in rows:
        if len(row) < 3 or not row[2]:
            failures.append(f"program table row {row}: give the program's number, name and what it is good for")
    return failures


def check_parameters(readme, parameters):
    in_backticks = set(re.findall(r"`([^`\n]+)`", readme))
    words = {word for text in in_backticks for word in re.split(r"[^A-Za-z0-9_]+", text) if word}
    return [f"parameter {p['index']} {p['name']!r} is not explained in README.md (not written as `{p['name']}`)"
            for p in parameters if p["name"] and p["name"] not in words]


def main():
    host, plugin, readme_path = sys.argv[1:4]
    info = json.loads(subprocess.run([host, "info", plugin, "--json"], check=True, capture_output=True,
                                     text=True).stdout)
    with open(readme_path) as f:
        readme = f.read()
    failures = (check_programs(readme, info["programs"]) + check_categories(readme, info["programs"])
                + check_parameters(readme, info["parameters"]))
    for failure in failures:
        print(failure)
    named = sum(1 for p in info["parameters"] if p["name"])
    print(f"{len(info['programs'])} programs and {named} named parameters checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
