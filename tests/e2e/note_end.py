#!/usr/bin/python3
"""Runs a program on the terminal it was started on and notes, in the directory given, its
process id (file "pid") and how it ended (file "status": "status=N" after an exit with N,
"status=SIGTERM" when that signal ended it), which a shell's $? cannot tell apart.

Usage: note_end.py DIRECTORY PROGRAM [ARGUMENT...]"""
import os
import signal
import subprocess
import sys

directory, command = sys.argv[1], sys.argv[2:]
child = subprocess.Popen(command)
with open(os.path.join(directory, "pid"), "w") as file:
    file.write("%d\n" % child.pid)
code = child.wait()
with open(os.path.join(directory, "status"), "w") as file:
    file.write("status=%s\n" % (signal.Signals(-code).name if code < 0 else code))
