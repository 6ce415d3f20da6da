#!/usr/bin/env python3
"""Time from a key press to the changed screen (goal: at most 20 ms).

The window frontend on a virtual X server, the key sent with xdotool; the
terminal frontend in a pty; and, for comparison, `dialog` in a pty. Each
run of picture-test takes one key: the one its picture waits for, which
starts the closing animation.

    bench/key_latency.py [BUILD_DIR] [--runs N]     (default: build, 8 runs)

The window figure is given twice: from starting xdotool (which includes
starting a process) and from the key event in the program.

A part whose tools are missing is skipped with the reason; `dialog` is
installed with apt-get when it is missing and we are root.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def summary(samples):
    if not samples:
        return "no samples"
    ms = sorted(s * 1000 for s in samples)
    return "median %5.1f ms, best %5.1f, worst %5.1f (%d runs)" % (
        statistics.median(ms), ms[0], ms[-1], len(ms))


class Pty:
    """A program on a pty of 100x30 cells, its output read as it comes."""

    def __init__(self, argv, cwd, env):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        self.process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave,
                                        stderr=slave, start_new_session=True, close_fds=True)
        os.close(slave)

    def read(self, timeout):
        """Bytes that arrive within timeout seconds (b"" when none)."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            return os.read(self.master, 65536)
        except OSError:
            return b""

    def settle(self, quiet, limit):
        """Reads until the output has been quiet for `quiet` seconds."""
        end = time.monotonic() + limit
        last = time.monotonic()
        while time.monotonic() < end:
            if self.read(0.02):
                last = time.monotonic()
            elif time.monotonic() - last >= quiet:
                return True
        return False

    def key_to_output(self, key, limit=2.0):
        """Seconds from writing a key to the first byte the program answers with."""
        start = time.monotonic()
        os.write(self.master, key)
        while time.monotonic() - start < limit:
            if self.read(limit):
                return time.monotonic() - start
        return None

    def close(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(3)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        os.close(self.master)


def terminal_runs(binary, work, runs):
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LC_ALL="C.UTF-8")
    samples = []
    for _ in range(runs):
        program = Pty([binary, "--display=terminal", "TEST_FT.PUT"], work, env)
        try:
            # The frame opens with a zoom; then the program waits for its key.
            if not program.settle(1.0, 15):
                continue
            latency = program.key_to_output(b" ")
            if latency is not None:
                samples.append(latency)
        finally:
            program.close()
    return samples


def dialog_runs(work, runs):
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
    program = Pty(["dialog", "--inputbox", "Name", "8", "40"], work, env)
    samples = []
    try:
        program.settle(0.5, 10)
        for _ in range(runs):
            latency = program.key_to_output(b"a")
            if latency is not None:
                samples.append(latency)
            program.settle(0.1, 2)
    finally:
        program.close()
    return samples


def ensure_dialog():
    if shutil.which("dialog"):
        return None
    if os.geteuid() != 0 or not shutil.which("apt-get"):
        return "dialog is not installed (apt-get install dialog)"
    subprocess.run(["apt-get", "install", "-y", "-qq", "dialog"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    return None if shutil.which("dialog") else "dialog could not be installed"


def start_xvfb(work):
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "xvfb.log"), "w")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=[write_end], stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    end = time.monotonic() + 10
    while time.monotonic() < end:
        ready, _, _ = select.select([read_end], [], [], 0.1)
        if ready:
            c = os.read(read_end, 1)
            if not c or c == b"\n":
                break
            number += c
    os.close(read_end)
    if not number:
        xvfb.terminate()
        return None, None
    return xvfb, ":" + number.decode()


def window_runs(binary, work, runs, display):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               PT_TRACE_PRESENT="1")
    env.pop("WAYLAND_DISPLAY", None)
    samples = []
    trace_path = os.path.join(work, "trace.txt")
    for _ in range(runs):
        with open(trace_path, "w") as trace:
            program = subprocess.Popen([binary, "--display=window", "TEST_FT.PUT"], cwd=work,
                                       env=env, stdout=subprocess.DEVNULL, stderr=trace)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                    "^picture-test$", "windowfocus", "--sync"],
                                   env=env, capture_output=True, timeout=15)
            if found.returncode != 0:
                continue
            time.sleep(2.5)  # the opening zoom is over; the program waits for its key
            start = time.time()
            subprocess.run(["xdotool", "key", "--delay", "0", "space"], env=env, check=True)
            program.wait(10)
            shown, keys = [], []
            with open(trace_path) as trace:
                for line in trace:
                    if " shown at " in line:
                        shown.append(float(line.rsplit(" ", 1)[1]))
                    elif " key at " in line:
                        keys.append(float(line.rsplit(" ", 1)[1]))
            after = [t for t in shown if t > start]
            if after and keys:
                samples.append((after[0] - start, after[0] - keys[0]))
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
    return samples


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=8)
    args = parser.parse_args()
    build = args.build if os.path.isabs(args.build) else os.path.join(ROOT, args.build)
    binary = os.path.join(build, "picture-test")
    if not os.access(binary, os.X_OK):
        print("no %s: build first" % binary, file=sys.stderr)
        return 1

    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(ROOT, "samples", "TEST_FT.PUT"), work)
        print("key to changed screen (goal: at most 20 ms)")

        missing = [tool for tool in ("Xvfb", "xdotool") if not shutil.which(tool)]
        if missing:
            print("  window:   skipped, %s not installed" % " and ".join(missing))
        else:
            xvfb, display = start_xvfb(work)
            if xvfb is None:
                print("  window:   skipped, Xvfb did not start")
            else:
                try:
                    samples = window_runs(binary, work, args.runs, display)
                    print("  window:   %s  (Xvfb, from starting xdotool to the frame shown)"
                          % summary([s[0] for s in samples]))
                    print("            %s  (from the key event in the program to the frame)"
                          % summary([s[1] for s in samples]))
                finally:
                    xvfb.terminate()
                    xvfb.wait()

        print("  terminal: %s  (pty, from the key to the first byte back)"
              % summary(terminal_runs(binary, work, args.runs)))

        reason = ensure_dialog()
        if reason:
            print("  dialog:   skipped, %s" % reason)
        else:
            print("  dialog:   %s  (pty, inputbox echoing a letter)"
                  % summary(dialog_runs(work, args.runs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
