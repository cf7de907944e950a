#!/usr/bin/python3
"""Runs two builds of mixchart on the same random command lines and reports where they differ:
standard output, standard error, the exit status and the file an --output wrote, byte for byte.
For a change that must not alter what the commands write (a redesign), against the build from
before it; not part of the test suite, which has no earlier build.

Usage: compare_builds.py OLD NEW [--count N] [--seed S] [--show K] [--replace FROM TO ...]

--replace FROM TO: in what the new build writes, FROM is read as TO before comparing (for a
change that mends what a file says, such as a class renamed).

Every command (table, chart, bands, plan) and every format, valid command lines mostly and
some that are refused; each run in a directory of its own holding the same level file, so that
messages quoting a name read alike."""
import argparse
import os
import random
import subprocess
import sys
import tempfile

LEVELS = "N\\M,0,1,2,3\n0,,-25,-35,-40\n1,-20,0,-30,-12\n2,-60,-55,-65,-60\n3,-70,-50,-72.5,-80\n"


def number(r, low, high, decimals=None):
    decimals = r.choice([0, 0, 1, 2, 3, 4]) if decimals is None else decimals
    value = r.uniform(low, high)
    text = ("%." + str(decimals) + "f") % value
    return text


def ordered_pair(r, low, high):
    a, b = sorted([float(number(r, low, high)), float(number(r, low, high))])
    if a == b:
        b = a + 1
    return "%s:%s" % (fmt(a), fmt(b))


def fmt(value):
    text = repr(value)
    return text[:-2] if text.endswith(".0") else text


def orders(r, all_products):
    low = r.choice([1, 2, 2, 2, 3]) if all_products else r.choice([2, 2, 3])
    high = r.choice([low + 1, low + 2, r.randint(low + 1, 20)])
    if r.random() < 0.2:
        return "%d:%d.5" % (low, min(high, 19))
    return "%d:%d" % (low, min(high, 20))


def mixer(r, ranged=False):
    products = r.choice(["all", "difference"])
    port = r.choice(["out", "lo", "in"])
    if ranged:
        fixed = "%s=%s" % (port, ordered_pair(r, -20, 400))
    else:
        fixed = "%s=%s" % (port, number(r, -10, 300))
    args = ["--type", str(r.randint(1, 5)), "--fixed", fixed, "--orders", orders(r, products == "all")]
    if r.random() < 0.5:
        args += ["--products", products]
    if r.random() < 0.3:
        args += ["--box", "%d:%d" % (r.randint(0, 4), r.randint(1, 4))]
    if r.random() < 0.25:
        args += ["--levels", "levels.csv"]
        if r.random() < 0.5:
            args += ["--floor", number(r, -80, -20, 0)]
        if r.random() < 0.3:
            args += ["--levels-at", number(r, -10, 10, 0), "--input-level", number(r, -10, 10, 0)]
    return args


def table(r):
    count = r.choice([1, 1, 1, 2, 5])
    at = ",".join(number(r, -50, 400) for _ in range(count))
    args = ["table"] + mixer(r) + ["--at", at, "--delta", number(r, 0, 300)]
    if r.random() < 0.8:
        args += ["--format", r.choice(["text", "csv", "json"])]
    return args


def chart(r):
    args = ["chart"] + mixer(r) + ["--sweep", ordered_pair(r, -20, 400), "--delta", number(r, 1, 300)]
    if r.random() < 0.5:
        args += ["--filter", "%s:%s" % (number(r, 0, 300), number(r, 0, 80))]
    choice = r.random()
    if choice < 0.3:
        args += ["--output", r.choice(["out.png", "out.svg", "OUT.SVG"])]
    else:
        form = r.choice(["csv", "json"])
        args += ["--format", form]
        if form == "json" and r.random() < 0.4:
            args += ["--guard", number(r, 0, 20)]
    return args


def bands(r):
    args = ["bands"] + mixer(r) + ["--sweep", ordered_pair(r, -20, 400), "--guard", number(r, 0, 20)]
    if r.random() < 0.5:
        args += ["--passband", ordered_pair(r, -20, 400)]
    if r.random() < 0.8:
        args += ["--format", r.choice(["text", "csv", "json"])]
    return args


def plan(r):
    args = ["plan"] + mixer(r, ranged=True)
    for _ in range(r.choice([1, 1, 2, 3])):
        args += ["--sweep", ordered_pair(r, -20, 400)]
    args += ["--guard", number(r, 0, 20)]
    if r.random() < 0.5:
        args += ["--passband", ordered_pair(r, -20, 400)]
    if r.random() < 0.2:
        args += ["--output", r.choice(["out.png", "out.svg"])]
    elif r.random() < 0.8:
        args += ["--format", r.choice(["text", "csv", "json"])]
    return args


def spoiled(r, args):
    """The command line with one argument dropped, doubled or garbled: a usage error, mostly."""
    args = list(args)
    i = r.randrange(1, len(args))
    action = r.choice(["drop", "double", "garble"])
    if action == "drop":
        del args[i]
    elif action == "double":
        args.insert(i, args[i])
    else:
        args[i] = r.choice(["", "x", "1:", ":", "nan", "1e999", "--bogus", "-1", "0:0", args[i] + "x"])
    return args


def run(program, args, directory):
    for name in os.listdir(directory):
        if name.startswith("out") or name.startswith("OUT"):
            os.remove(os.path.join(directory, name))
    done = subprocess.run([program] + args, cwd=directory, capture_output=True, timeout=120)
    files = {}
    for name in sorted(os.listdir(directory)):
        if name != "levels.csv":
            with open(os.path.join(directory, name), "rb") as f:
                files[name] = f.read()
    return done.returncode, done.stdout, done.stderr, files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--show", type=int, default=5)
    parser.add_argument("--replace", nargs=2, action="append", default=[], metavar=("FROM", "TO"))
    options = parser.parse_args()
    options.old, options.new = os.path.abspath(options.old), os.path.abspath(options.new)
    r = random.Random(options.seed)
    makers = [table, chart, bands, plan]
    directories = [tempfile.mkdtemp(prefix="mixchart-compare-") for _ in range(2)]
    for directory in directories:
        with open(os.path.join(directory, "levels.csv"), "w") as f:
            f.write(LEVELS)
    differences = 0
    statuses = {}
    for k in range(options.count):
        args = makers[k % len(makers)](r)
        if r.random() < 0.15:
            args = spoiled(r, args)
        old = run(options.old, args, directories[0])
        new = run(options.new, args, directories[1])
        for before, after in options.replace:
            new = (new[0], new[1].replace(before.encode(), after.encode()), new[2],
                   {name: data.replace(before.encode(), after.encode()) for name, data in new[3].items()})
        statuses[old[0]] = statuses.get(old[0], 0) + 1
        if old != new:
            differences += 1
            if differences <= options.show:
                print("differs: %s" % " ".join(args))
                for what, a, b in zip(["status", "stdout", "stderr", "files"], old, new):
                    if a != b:
                        print("  %s: old %r" % (what, a if what != "files" else list(a)))
                        print("  %s: new %r" % (what, b if what != "files" else list(b)))
    print("%d command lines, %d differ; statuses %s" % (options.count, differences, sorted(statuses.items())))
    sys.exit(1 if differences else 0)


if __name__ == "__main__":
    main()
