#!/usr/bin/env python3
# The functions of our libraries that no executable of a build made by
# scripts/unreached_functions.sh keeps: a .cpp function's section that no linker map holds.
# Usage: scripts/unreached_functions.py <build folder>
import glob, os, re, subprocess, sys
build = sys.argv[1]
# Every function section of every member of our libraries that is no inline or template copy.
defined = set()
for lib in glob.glob(os.path.join(build, "libgat_*.a")):
    name = os.path.basename(lib)
    member = None
    for line in subprocess.run(["readelf", "-SW", lib], capture_output=True, text=True).stdout.splitlines():
        m = re.match(r"File: .*\((.*)\)$", line)
        if m:
            member = m.group(1)
            continue
        m = re.search(r"\]\s+(\.text\.\S+)\s+PROGBITS\s+\S+\s+\S+\s+\S+\s+\S+\s+(\S+)", line)
        # Functions defined in a .cpp only: a section of a group (G) is an inline function or a
        # template's copy, which every object that uses it carries and the linker keeps once.
        if m and member and "G" not in m.group(2):
            defined.add((name, member, m.group(1)))
# The sections some executable keeps: in a map they stand with their file, on the line itself
# or on the next one.
kept = set()
kept_outside_tests = set()
file_re = re.compile(r"(libgat_[^/()]*\.a)\(([^)]*)\)")
for path in glob.glob(os.path.join(build, "**", "*.map"), recursive=True):
    test_program = os.path.relpath(path, build).startswith("tests" + os.sep)
    with open(path, errors="replace") as f:
        text = f.read()
    memory = text.find("Linker script and memory map")
    lines = text[memory:].splitlines()
    for i, line in enumerate(lines):
        m = re.match(r"\s(\.text\.\S+)", line)
        if not m:
            continue
        where = file_re.search(line) or (i + 1 < len(lines) and file_re.search(lines[i + 1]))
        if where:
            kept.add((where.group(1), where.group(2), m.group(1)))
            if not test_program:
                kept_outside_tests.add((where.group(1), where.group(2), m.group(1)))
# What the compiler makes of a source function besides it (the deleting destructor of a class
# never deleted through a pointer, thunks) is no function of the source.
def source_functions(sections):
    chosen = sorted(s for s in sections
                    if not s[2].endswith("D0Ev") and not s[2].startswith((".text._ZThn", ".text._ZTv")))
    names = subprocess.run(["c++filt"], input="\n".join(s[2][len(".text."):] for s in chosen),
                           capture_output=True, text=True).stdout.splitlines()
    # The tests' own support library is no part of the program.
    return sorted({(lib, name) for (lib, _, _), name in zip(chosen, names)
                   if ours(name) and lib != "libgat_test_main.a"})


def ours(name):
    # A lambda, and a template's copy made for one, go with the function that holds it; copies
    # of Qt's and the standard library's templates, and the static helpers of the system
    # headers (__gthread_...), are no functions of ours.
    return ("{lambda" not in name
            and not name.startswith(("__", "std::", "QtPrivate::", "void std::", "long long QtPrivate::"))
            and " std::_" not in name and not re.match(r"[\w:<>*& ]*std::_", name)
            and not re.match(r"([\w:<>*&]+ )*(std|decltype|Q[A-Z]\w*|Qt\w*|q[a-z_]\w*)(::|<|\()", name))


def write(rows, file_name):
    with open(os.path.join(build, file_name), "w") as out:
        for lib, name in rows:
            out.write(f"{lib}\t{name}\n")


unreached = source_functions(defined - kept)
# An inline function or a template's copy stands in many objects, and each executable keeps the
# copy of whichever object its linker met first; so a function counts as reached outside the
# tests when any other executable keeps it, from any object.
names_outside_tests = {section for (_, _, section) in kept_outside_tests}
test_only = source_functions({k for k in kept if k[2] not in names_outside_tests})
write(unreached, "unreached.txt")
write(test_only, "test_only.txt")
print(f"{len(unreached)} unreached functions ({build}/unreached.txt); "
      f"{len(test_only)} reached by tests only ({build}/test_only.txt)")
