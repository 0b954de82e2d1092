#!/usr/bin/env python3
"""The window as a screen reader reads it.

Starts the program (with ARGUMENTS, such as --all-controls) in a fresh folder
holding a copy of the phrase lists, finds its window over AT-SPI and checks that:
- every stop of the layout's tab order is a control that a reader can reach;
- every control that takes the focus has a name of its own, not only the text
  it holds;
- the six phrase lists have six different names, the ones the layout gives them;
- every description (or tool tip) in the layout reaches the reader on its control;
- the controls that the layout switches off are off, and on with --all-controls;
- every object with text answers a range to the largest offset at once, as
  the range of its whole text, and a word past the end as the one at the end;
- with --all-controls and VARDELLE_TEST_PAGES=FOLDER (the project's test pages),
  the translation page, loaded through the round trip, is under the pane with
  its title and its fields.

The layout, the waits and the ending of processes are the end-to-end
driver's (tests/e2e). It needs a display and a session bus of its own, and
Debian's python3-pyatspi:
    dbus-run-session -- xvfb-run -a python3 accessibility_test.py PROGRAM RU_FOLDER LAYOUT_UI [ARGUMENT ...]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktop import Timeout, end_process, wait_for  # noqa: E402
from program import Layout  # noqa: E402
from reader import descendants, find_window, held_value, run_reader_test, spoken_name, text_of  # noqa: E402
from run import PageServer  # noqa: E402
from scenarios import SWITCHED_OFF  # noqa: E402

# The engine's first start and the round trip, on a loaded machine.
PAGE_SECONDS = 60
# The test page's fields, by their labels, in the order of the page.
PAGE_FIELDS = ("Исходный текст", "Выпустить перевод")


def first_phrase(path):
    with open(path, encoding="utf-8-sig") as file:
        return file.readline().rstrip("\r\n")


def focusable_controls(accessible):
    """The controls below `accessible` that can take the focus. A control's
    parts (a combo box's edit and list, a text box's scroll bars) are its own:
    the focus and the reader's attention go to the control."""
    found = []
    for child in accessible:
        if child is None:
            continue
        if child.getState().contains(pyatspi.STATE_FOCUSABLE):
            found.append(child)
        else:
            found.extend(focusable_controls(child))
    return found


def describe(accessible):
    x, y, width, height = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    value = held_value(accessible).split("\n")[0][:30]
    return (
        f"{accessible.getRoleName():<10} at {x},{y} {width}x{height}"
        f" name={spoken_name(accessible)!r} holds={value!r} description={accessible.description[:40]!r}"
    )


def list_names(controls, ru_folder):
    """The names of the controls that hold lists 1 to 6, found by their first phrase."""
    names = []
    for number in range(1, 7):
        phrase = first_phrase(os.path.join(ru_folder, f"{number}.txt"))
        holders = [
            c for c in controls if c.getRole() == pyatspi.ROLE_TEXT and text_of(c).split("\n")[0] == phrase
        ]
        if len(holders) != 1:
            raise RuntimeError(f"list {number} ({phrase!r}) is in {len(holders)} text boxes, not one")
        names.append(spoken_name(holders[0]))
    return names


def check_window(window, layout, ru_folder, all_controls):
    """The failures found in the window, as lines of text."""
    controls = focusable_controls(window)
    print(f"{len(controls)} focusable controls in {window.name!r}:")
    for control in controls:
        print("  " + describe(control))

    failures = []
    if len(controls) != len(layout.tab_order):
        failures.append(f"{len(layout.tab_order)} stops in the layout's tab order, {len(controls)} focusable controls")

    failures += [f"no name: {describe(c)}" for c in controls if not spoken_name(c)]

    names = list_names(controls, ru_folder)
    if len(set(names)) != len(names):
        failures.append(f"the six lists share names: {names}")
    if len(layout.list_editors) != 6:
        failures.append(f"the layout has {len(layout.list_editors)} list editors, not six: {layout.list_editors}")
    expected = [layout[editor].spoken_name for editor in layout.list_editors]
    if names != expected:
        failures.append(f"the lists are named {names}, the layout says {expected}")

    by_name = {spoken_name(c): c for c in controls}
    for control in layout.controls.values():
        if not control.description:
            continue
        found = by_name.get(control.spoken_name)
        if found is None:
            failures.append(f"{control.name}: no focusable control named {control.spoken_name!r}")
        elif found.description != control.description:
            failures.append(f"{control.name}: description {found.description!r}, the layout says {control.description!r}")

    # This build has the page engine: --all-controls switches all five on.
    for name in SWITCHED_OFF:
        found = by_name.get(layout[name].spoken_name)
        if found is not None and found.getState().contains(pyatspi.STATE_ENABLED) != all_controls:
            failures.append(f"{name} is {'off' if all_controls else 'on'}")
    return failures


# The most a query may take: a range as large as it can be covers only the text.
QUERY_SECONDS = 0.1
LARGEST_OFFSET = 2**31 - 1


def check_text_queries(window):
    """The failures of every text control's answers to queries past its text."""
    failures = []
    slowest = 0.0
    for accessible in descendants(window):
        try:
            text = accessible.queryText()
        except NotImplementedError:
            continue
        name = spoken_name(accessible)
        started = time.monotonic()
        extents = text.getRangeExtents(0, LARGEST_OFFSET, pyatspi.DESKTOP_COORDS)
        took = time.monotonic() - started
        slowest = max(slowest, took)
        whole = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
        if took > QUERY_SECONDS:
            failures.append(f"{name}: the range to the largest offset took {took:.2f} s")
        if tuple(extents) != tuple(whole):
            failures.append(f"{name}: the range to the largest offset is {tuple(extents)}, the whole text {tuple(whole)}")
        end = text.getTextAtOffset(text.characterCount, pyatspi.TEXT_BOUNDARY_WORD_START)
        for offset in (-1, text.characterCount + 1, LARGEST_OFFSET):
            past = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_WORD_START)
            if tuple(past) != tuple(end):
                failures.append(f"{name}: the word at {offset} is {tuple(past)}, at the end {tuple(end)}")
    print(f"text queries past the end: {len(failures)} failures; the range to the largest offset took {slowest:.4f} s at most")
    return failures


def control(window, layout, stop):
    """The control of the layout's `stop`, found by the name a reader speaks."""
    name = layout[stop].spoken_name
    found = [c for c in focusable_controls(window) if spoken_name(c) == name]
    if len(found) != 1:
        raise RuntimeError(f"{len(found)} controls are named {name!r}, not one")
    return found[0]


def unless_busy(call):
    """What `call` answers, or None when the program gave no answer in time:
    it answers nothing while the page engine starts, which on a loaded
    machine takes longer than the bus waits for an answer."""
    try:
        return call()
    except GLib.Error as error:
        if error.domain != "atspi_error":
            raise
        return None


def load_page(window, layout, address):
    """The round trip through the page at `address`, started as a user starts
    it (address, tick, the one-review button) over AT-SPI; returns once the
    translation is in Memo8."""
    control(window, layout, "translate").queryEditableText().setTextContents(address)
    control(window, layout, "perevodcheck").queryAction().doAction(0)
    translations = control(window, layout, "Memo8")
    before = text_of(translations)
    press = control(window, layout, "Button1").queryAction()
    unless_busy(lambda: press.doAction(0))
    wait_for("the translation in Memo8", lambda: unless_busy(lambda: text_of(translations) != before), PAGE_SECONDS)


def check_page(window, layout, pages):
    """Loads the test page through the round trip; the failures unless the
    page, named by its title, and its text box are under the pane."""
    server = PageServer(pages)
    started = time.monotonic()
    try:
        load_page(window, layout, server.address())
    finally:
        server.close()
    print(f"the round trip through the page took {time.monotonic() - started:.2f} s")
    pane = control(window, layout, "wb1")

    def document():
        return next((d for d in descendants(pane) if d.getRole() == pyatspi.ROLE_DOCUMENT_WEB), None)

    try:
        page = wait_for("the page under the pane", document, 15)
    except Timeout:
        return ["no page under the pane once it was loaded"]
    fields = [d for d in descendants(page) if d.getState().contains(pyatspi.STATE_EDITABLE)]
    print(f"the page under the pane: {page.name!r} holding {len(fields)} fields")
    failures = []
    if page.name != "Перевод":
        failures.append(f"the page under the pane is named {page.name!r}, not by its title")
    # The text box the review goes into, and the one that holds translations
    # back, each named by its label.
    names = [spoken_name(field) for field in fields]
    if names != list(PAGE_FIELDS):
        failures.append(f"the page under the pane holds the fields {names}, not {list(PAGE_FIELDS)}")
    return failures


def run(program_path, ru_folder, layout_path, *arguments):
    layout = Layout(layout_path)
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(ru_folder, os.path.join(folder, "ru"))
        # The display is the one this test runs on, whatever the caller's
        # platform; the bridge starts without a desktop session asking for it.
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen([os.path.abspath(program_path), *arguments], cwd=folder, env=environment)
        try:
            window = find_window(program)
            failures = check_window(window, layout, os.path.join(folder, "ru"), "--all-controls" in arguments)
            failures += check_text_queries(window)
            # Only with every control on can the window reach a page.
            if os.environ.get("VARDELLE_TEST_PAGES") and "--all-controls" in arguments:
                failures += check_page(window, layout, os.environ["VARDELLE_TEST_PAGES"])
            if program.poll() is not None:
                failures.append(f"the program ended with status {program.returncode} while being read")
        finally:
            end_process(program)
    return failures


if __name__ == "__main__":
    run_reader_test(run, __doc__)
