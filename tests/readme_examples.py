#!/usr/bin/env python3
"""The README's examples are true: each command shown after "$ " in the section on options and
commands is run, in one scratch directory that has the repository's doc/ (its example files), and
prints the lines shown under it; each picture the section shows from doc/ (![...](doc/NAME.png)) is
the file NAME.png that its commands wrote.

Usage: readme_examples.py README BUILT_MIXCHART"""
import os
import re
import subprocess
import sys
import tempfile

readme, program = sys.argv[1], os.path.abspath(sys.argv[2])
lines = open(readme, encoding="utf-8").read().split("\n")
start = lines.index("## Options and commands")
end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("## "))

examples = []  # (command, expected output lines)
i = start
while i < end:
    line = lines[i]
    if line.startswith("    $ "):
        command = line[6:]
        while command.endswith("\\"):
            i += 1
            command = command[:-1] + " " + lines[i].strip()
        output = []
        i += 1
        while i < end and lines[i].startswith("    ") and not lines[i].startswith("    $ "):
            output.append(lines[i][4:])
            i += 1
        examples.append((command, output))
    else:
        i += 1

if len(examples) < 3:
    sys.exit("fewer than three examples found")
failed = False
with tempfile.TemporaryDirectory() as scratch:
    bin_dir = os.path.join(scratch, "bin")
    os.mkdir(bin_dir)
    os.symlink(program, os.path.join(bin_dir, "mixchart"))
    os.symlink(os.path.join(os.path.dirname(os.path.abspath(readme)), "doc"), os.path.join(scratch, "doc"))
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
    for command, expected in examples:
        run = subprocess.run(command, shell=True, cwd=scratch, env=env, capture_output=True, text=True)
        got = run.stdout.split("\n")
        if got and got[-1] == "":
            got.pop()
        if run.returncode != 0 or got != expected:
            failed = True
            print(f"README example differs: $ {command}\n--- shown\n" + "\n".join(expected) +
                  f"\n--- printed (status {run.returncode})\n" + "\n".join(got) + run.stderr)
    section = "\n".join(lines[start:end])
    for picture in re.findall(r"!\[[^\]]*\]\((doc/[^)]+)\)", section):
        shown = os.path.join(os.path.dirname(os.path.abspath(readme)), picture)
        written = os.path.join(scratch, os.path.basename(picture))
        if not os.path.exists(written) or open(written, "rb").read() != open(shown, "rb").read():
            failed = True
            print(f"README picture {picture} is not what its example writes")
sys.exit(1 if failed else 0)
