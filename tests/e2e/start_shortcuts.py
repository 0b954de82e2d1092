#!/usr/bin/env python3
"""Starts Windows shortcuts as the shell does (`wine start /unix`), one after
another, on a desktop of the driver's own, under the Wine that the caller's
environment sets up (scripts/wine-environment.sh). For each it prints one line
to standard output: the command line of the program that the shortcut started,
as Wine shows it to Linux, or nothing but the line break where no window
titled TITLE opened. Each window is closed as a user closes it (Alt+F4), and
Wine left to end, before the next shortcut.

    start_shortcuts.py --title TITLE [--screenshots DIR] SHORTCUT.LNK ...

The X displays tried are E2E_DISPLAYS ("20-29" by default). --screenshots
keeps a picture of the screen as each window opens.
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Display, Timeout, wait_for  # noqa: E402
from run import display_numbers  # noqa: E402

# A window takes two or three seconds; the first start of a prefix longer.
WINDOW_SECONDS = 30


def say(text):
    print(text, file=sys.stderr, flush=True)


def programs_in_prefix(prefix, program):
    """The command lines of the processes of this prefix that run `program`."""
    found = []
    for process in os.listdir("/proc"):
        if not process.isdigit():
            continue
        try:
            with open(f"/proc/{process}/environ", "rb") as file:
                if f"WINEPREFIX={prefix}".encode() not in file.read().split(b"\0"):
                    continue
            with open(f"/proc/{process}/cmdline", "rb") as file:
                command_line = file.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:  # ended meanwhile, or not ours to read
            continue
        if program.lower() in command_line.lower():
            found.append(command_line)
    return found


def wine_ended(environment):
    subprocess.run(["wineserver", "-w"], env=environment, check=False, timeout=120)


class ShellStart:
    def __init__(self, display, title):
        self.display = display
        self.title = title

    def window_from(self, shortcut):
        """The shortcut's window, or None after WINDOW_SECONDS."""
        started = time.monotonic()
        starter = subprocess.Popen(
            ["wine", "start", "/unix", shortcut],
            env=self.display.environment,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        try:
            window = wait_for(
                f"a window from {os.path.basename(shortcut)}",
                lambda: (self.display.windows(self.title) or [None])[0],
                seconds=WINDOW_SECONDS,
            )
        except Timeout:
            return None
        finally:
            starter.wait(timeout=60)  # start.exe hands the program on and ends
        say(f"the window from {os.path.basename(shortcut)} after {time.monotonic() - started:.1f} s")
        self.display.screenshot(os.path.splitext(os.path.basename(shortcut))[0])
        return window

    def command_line_of(self, shortcut):
        window = self.window_from(shortcut)
        if window is None:
            # Seen once in some ten runs: no window within half a minute, where
            # it otherwise takes two or three seconds. Said here, and tried once
            # more from a Wine started afresh; a second miss is the answer.
            say(f"no window from {os.path.basename(shortcut)}; Wine ended and the shortcut started again")
            subprocess.run(["wineserver", "-k"], env=self.display.environment, check=False)
            wine_ended(self.display.environment)
            window = self.window_from(shortcut)
        if window is None:
            return ""
        found = programs_in_prefix(os.environ["WINEPREFIX"], "vardelle.exe")
        self.display.activate(window)
        self.display.keys("alt+F4")
        wine_ended(self.display.environment)
        return found[0] if found else "(no process of the prefix runs vardelle.exe)"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--title", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("shortcuts", nargs="+")
    arguments = parser.parse_args()
    if "WINEPREFIX" not in os.environ:
        parser.error("no WINEPREFIX: source scripts/wine-environment.sh first")
    display = Display(display_numbers(os.environ.get("E2E_DISPLAYS", "20-29")), arguments.screenshots, wine=True)
    try:
        start = ShellStart(display, arguments.title)
        for shortcut in arguments.shortcuts:
            print(start.command_line_of(shortcut), flush=True)
    finally:
        subprocess.run(["wineserver", "-k"], env=display.environment, check=False, capture_output=True)
        display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
