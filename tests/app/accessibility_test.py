#!/usr/bin/env python3
"""The window as a screen reader reads it.

Starts the program in a fresh folder holding a copy of the phrase lists, finds
its window over AT-SPI and checks that:
- every stop of the layout's tab order is a control that a reader can reach;
- every control that takes the focus has a name of its own, not only the text
  it holds;
- the six phrase lists have six different names, the ones the layout gives them;
- every description (or tool tip) in the layout reaches the reader on its control.

It needs a display and a session bus of its own, and Debian's python3-pyatspi:
    dbus-run-session -- xvfb-run -a python3 accessibility_test.py PROGRAM RU_FOLDER LAYOUT_UI
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import pyatspi

# A loaded machine may take a while to start the program and its bridge.
START_SECONDS = 90



class LayoutControl:
    """What the layout file says about one control."""

    def __init__(self, element, labels):
        self.object_name = element.get("name")
        self.spoken_name = (
            _string_property(element, "accessibleName")
            or labels.get(self.object_name, "")
            or _string_property(element, "text")
        )
        # Without a description of its own, a control's tool tip stands in.
        self.description = _string_property(element, "accessibleDescription") or _string_property(
            element, "toolTip"
        )


def _string_property(element, name):
    found = element.find(f"property[@name='{name}']/string")
    return (found.text or "") if found is not None else ""


def read_layout(path):
    """The layout's controls by object name, its tab order and its list editors."""
    root = ElementTree.parse(path).getroot()
    form = root.find("widget")
    widgets = form.findall("widget")
    labels = {}
    for widget in widgets:
        buddy = widget.find("property[@name='buddy']/cstring")
        if buddy is not None:
            labels[buddy.text] = _string_property(widget, "text")
    controls = {w.get("name"): LayoutControl(w, labels) for w in widgets}
    tab_order = [stop.text for stop in root.iter("tabstop")]
    return controls, tab_order, _list_editors(widgets)


def _list_editors(widgets):
    """Lists 1 to 6: the multi-line edits that never wrap, in the layout's order
    (list 6 is in Memo7, since Memo6 holds the reviews)."""
    return [
        w.get("name")
        for w in widgets
        if w.get("class") == "QPlainTextEdit"
        and w.findtext("property[@name='lineWrapMode']/enum") == "QPlainTextEdit::NoWrap"
    ]


def first_phrase(path):
    with open(path, encoding="utf-8-sig") as file:
        return file.readline().rstrip("\r\n")


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, text.characterCount)


def held_value(accessible):
    """The text a control holds; for a combo box, that of its edit part."""
    if accessible.getRole() == pyatspi.ROLE_COMBO_BOX:
        for child in accessible:
            if child is not None and child.getRole() == pyatspi.ROLE_TEXT:
                return text_of(child)
    return text_of(accessible)


def spoken_name(accessible):
    """The name a reader announces: the control's own unless that is only the
    value it holds (a combo box reports its current text), else its label's."""
    name = accessible.name
    if name and name != held_value(accessible):
        return name
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            if any(labels):
                return " ".join(label for label in labels if label)
    return ""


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


def find_window(program):
    """The program's top-level window, once its controls are there."""
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline:
        if program.poll() is not None:
            raise RuntimeError(
                f"the program ended with status {program.returncode} before its window was found"
            )
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != program.pid:
                continue
            for window in application:
                if window is not None and window.childCount > 0:
                    return window
        time.sleep(0.25)
    raise RuntimeError(f"no window of the program on the accessibility bus after {START_SECONDS} s")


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


def check_window(window, layout_path, ru_folder):
    """The failures found in the window, as lines of text."""
    layout, tab_order, list_editors = read_layout(layout_path)
    controls = focusable_controls(window)
    print(f"{len(controls)} focusable controls in {window.name!r}:")
    for control in controls:
        print("  " + describe(control))

    failures = []
    if len(controls) != len(tab_order):
        failures.append(
            f"{len(tab_order)} stops in the layout's tab order, {len(controls)} focusable controls"
        )

    failures += [f"no name: {describe(c)}" for c in controls if not spoken_name(c)]

    names = list_names(controls, ru_folder)
    if len(set(names)) != len(names):
        failures.append(f"the six lists share names: {names}")
    if len(list_editors) != 6:
        failures.append(f"the layout has {len(list_editors)} list editors, not six: {list_editors}")
    expected = [layout[editor].spoken_name for editor in list_editors]
    if names != expected:
        failures.append(f"the lists are named {names}, the layout says {expected}")

    by_name = {spoken_name(c): c for c in controls}
    for control in layout.values():
        if not control.description:
            continue
        found = by_name.get(control.spoken_name)
        if found is None:
            failures.append(f"{control.object_name}: no focusable control named {control.spoken_name!r}")
        elif found.description != control.description:
            failures.append(
                f"{control.object_name}: description {found.description!r},"
                f" the layout says {control.description!r}"
            )
    return failures


def run(program_path, ru_folder, layout_path):
    with tempfile.TemporaryDirectory() as folder:
        shutil.copytree(ru_folder, os.path.join(folder, "ru"))
        # The display is the one this test runs on, whatever the caller's
        # platform; the bridge starts without a desktop session asking for it.
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        program = subprocess.Popen([os.path.abspath(program_path)], cwd=folder, env=environment)
        try:
            failures = check_window(find_window(program), layout_path, os.path.join(folder, "ru"))
            if program.poll() is not None:
                failures.append(f"the program ended with status {program.returncode} while being read")
        finally:
            program.terminate()
            try:
                program.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
    for failure in failures:
        print("FAIL: " + failure)
    print("FAIL" if failures else "PASS")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        sys.exit(run(*sys.argv[1:]))
    except RuntimeError as error:
        print(f"FAIL: {error}")
        sys.exit(1)
