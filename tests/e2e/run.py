#!/usr/bin/env python3
"""Runs the end-to-end cases against one program, each in a fresh start.

    run.py --target build PROGRAM                   the program as built
    run.py --target controls-on PROGRAM             the same with --all-controls
    run.py --target installed --install-from BUILD  installed into a fresh folder first,
                                                    started by its desktop entry's Exec line as an
                                                    ordinary user (made where missing), with the
                                                    page engine's sandbox on; run as root
    run.py --target installed-controls-on --install-from BUILD
                                                    the same, by the entry's action "All controls"
    run.py --target controls-on-2x PROGRAM          the same at twice the size (QT_SCALE_FACTOR=2)
                                                    on a screen of 1920x1080, too small for its layout
    run.py --target windows SHORTCUT.LNK --wine-prefix DIR
                                                    the command of an installed Start-menu shortcut,
                                                    in its working folder; the program works in the
                                                    user's Documents\\Vardelle (windows-controls-on:
                                                    the second shortcut's; windows-all-users and
                                                    windows-all-users-controls-on: an /ALLUSERS
                                                    install's)

with --layout app/tform1.ui --ru ru --pages tests/translation/pages. The X
displays tried are E2E_DISPLAYS ("20-29" by default). --only NAME runs the
cases whose name holds NAME; --screenshots DIR keeps a picture of each failure.
"""

import argparse
import configparser
import http.server
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Display  # noqa: E402
from ordinary_user import OrdinaryUser  # noqa: E402
from program import Layout, Linux, Program, Wine  # noqa: E402
from scenarios import WINDOW_TITLE, scenarios  # noqa: E402
from shortcut import read_shortcut  # noqa: E402

# Where the program is started with every control on: its command says so.
CONTROLS_ON_TARGETS = {
    "controls-on",
    "installed-controls-on",
    "windows-controls-on",
    "windows-all-users-controls-on",
    "controls-on-2x",
}
# The screen of each target, and the scale factor the program is started with.
SCREENS = {"controls-on-2x": ("1920x1080", "2")}
ORDINARY_SCREEN = ("1280x800", None)


class PageServer:
    """The project's translation test page at "/", on 127.0.0.1 at a free
    port, served from a thread of this process for as long as it runs."""

    def __init__(self, pages):
        page = open(os.path.join(pages, "translation.html"), "rb").read()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 (the base class's name)
                if self.path.split("?")[0] != "/":
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def address(self):
        return f"http://127.0.0.1:{self.server.server_address[1]}/?lang=ru-en&text="

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def display_numbers(text):
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


def install(build_folder):
    """`cmake --install` into a fresh folder, laid out as the package lays
    it out; the folder."""
    prefix = tempfile.mkdtemp(prefix="vardelle-e2e-install-")
    subprocess.run(
        ["cmake", "--install", build_folder, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL
    )
    return prefix


def desktop_entry_command(prefix, action_name=None):
    """The command of the installed desktop entry's Exec line, or of its
    action named `action_name`, with the program found where it was installed."""
    folder = os.path.join(prefix, "share", "applications")
    (entry_file,) = [name for name in os.listdir(folder) if name.endswith(".desktop")]
    entry = configparser.ConfigParser(interpolation=None, strict=True)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(os.path.join(folder, entry_file), encoding="utf-8")
    group = entry["Desktop Entry"]
    # Started where the desktop starts it (the home folder): the program
    # finds the user's folder itself.
    if "Path" in group:
        sys.exit(f"{entry_file} starts the program in {group['Path']}")
    if action_name is not None:
        actions = [f"Desktop Action {a}" for a in group.get("Actions", "").split(";") if a]
        named = [entry[a] for a in actions if entry.has_section(a) and entry[a].get("Name") == action_name]
        if len(named) != 1:
            sys.exit(f"{entry_file} has {len(named)} actions named {action_name!r}")
        group = named[0]
    # No field codes (%f, %u …): the program takes no files.
    command = [word for word in shlex.split(group["Exec"]) if not word.startswith("%")]
    found = shutil.which(command[0], path=os.path.join(prefix, "bin"))
    if found is None:
        sys.exit(f"{entry_file}: Exec names {command[0]!r}, which is not installed")
    return [found] + command[1:]


def system_for(arguments, program, prefix):
    target = arguments.target
    if target.startswith("windows"):
        if not arguments.wine_prefix:
            sys.exit("--wine-prefix is needed for a Windows target")
        system = Wine(read_shortcut(program), os.path.abspath(arguments.wine_prefix))
    elif target.startswith("installed"):
        action = "All controls" if target in CONTROLS_ON_TARGETS else None
        system = OrdinaryUser(desktop_entry_command(prefix, action), prefix)
    else:
        _, scale_factor = SCREENS.get(target, ORDINARY_SCREEN)
        system = Linux([program] + (["--all-controls"] if target in CONTROLS_ON_TARGETS else []), scale_factor)
    system.controls_on = target in CONTROLS_ON_TARGETS
    return system


def run_case(case, display, system, arguments, layout):
    started = time.monotonic()
    failure = None
    program = None
    try:
        program = Program(display, system, layout, arguments.ru, WINDOW_TITLE, case.prepare)
        case.run(program, system)
    except AssertionError as error:
        failure = str(error) or traceback.format_exc()
    except Exception:  # the case's failure, not the run's: the next case goes on
        failure = traceback.format_exc()
    if failure is not None:
        picture = display.screenshot(f"{arguments.target}-{case.name.replace(' ', '-')}")
        if picture:
            failure += f" (the screen: {picture})"
    if program is not None:
        try:
            program.close()
        except Exception:
            failure = (failure or "") + "\nending it failed: " + traceback.format_exc()
    seconds = time.monotonic() - started
    if failure is None:
        print(f"ok    {case.name} ({seconds:.1f} s)", flush=True)
        return True
    print(f"FAIL  {case.name} ({seconds:.1f} s): {failure}", flush=True)
    print(f"      a user would notice: {case.notices}", flush=True)
    return False


def run_all(arguments, program, prefix):
    """Runs the chosen cases; how many passed, the cases, and when they started."""
    layout = Layout(arguments.layout)
    system = system_for(arguments, program, prefix)
    pages = display = None
    try:
        system.prepare()
        pages = PageServer(arguments.pages)
        cases = [
            case
            for case in scenarios(pages.address())
            if arguments.target in case.targets and (not arguments.only or arguments.only in case.name)
        ]
        started = time.monotonic()
        screen, _ = SCREENS.get(arguments.target, ORDINARY_SCREEN)
        display = Display(
            display_numbers(os.environ.get("E2E_DISPLAYS", "20-29")),
            arguments.screenshots,
            wine=system.name == "windows",
            screen=screen,
        )
        command = shlex.join(system.command())
        print(f"{len(cases)} cases against {command} ({arguments.target}) on {display.name}", flush=True)
        passed = sum(run_case(case, display, system, arguments, layout) for case in cases)
    finally:
        if display is not None:
            display.close()
        if pages is not None:
            pages.close()
        system.finish()
    return passed, cases, started


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", nargs="?")
    parser.add_argument(
        "--target",
        required=True,
        choices=[
            "build",
            "controls-on",
            "controls-on-2x",
            "installed",
            "installed-controls-on",
            "windows",
            "windows-controls-on",
            "windows-all-users",
            "windows-all-users-controls-on",
        ],
    )
    parser.add_argument("--install-from")
    parser.add_argument("--layout", required=True)
    parser.add_argument("--ru", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--wine-prefix")
    parser.add_argument("--only")
    parser.add_argument("--screenshots")
    arguments = parser.parse_args()

    prefix = None
    if arguments.install_from:
        prefix = install(arguments.install_from)
        program = prefix
    elif arguments.program:
        program = os.path.abspath(arguments.program)
    else:
        parser.error("give the program, or --install-from a build folder")

    try:
        passed, cases, started = run_all(arguments, program, prefix)
    finally:
        if prefix:
            shutil.rmtree(prefix, ignore_errors=True)
    print(f"{passed} of {len(cases)} cases passed in {time.monotonic() - started:.0f} s")
    if not cases:
        # --only may pick cases of another target alone (the script for Wine
        # runs two); without it, a target with no case is a broken table.
        return 0 if arguments.only else 1
    return 0 if passed == len(cases) else 1


if __name__ == "__main__":
    sys.exit(main())
