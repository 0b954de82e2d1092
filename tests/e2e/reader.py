"""The program's window as a screen reader finds it on the accessibility bus
(AT-SPI, through Debian's python3-pyatspi): its controls' names, which one
has the focus, and where each is on the screen."""

import sys

import pyatspi

from desktop import Timeout, wait_for

# A loaded machine may take a while to start the program and its bridge.
START_SECONDS = 90


# What a test reads of a control's text, as a reader reads it: its start, not
# a box of a million reviews, which no message on the bus could carry.
TEXT_READ = 65536


def text_of(accessible):
    """The control's text, up to TEXT_READ characters."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, min(text.characterCount, TEXT_READ))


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


def find_window(program):
    """The program's top-level window, once its controls are there."""

    def alive():
        if program.poll() is not None:
            raise RuntimeError(f"the program ended with status {program.returncode} before its window was found")

    def window():
        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != program.pid:
                continue
            for found in application:
                if found is not None and found.childCount > 0:
                    return found
        return None

    try:
        return wait_for("the program's window on the accessibility bus", window, START_SECONDS, also=alive)
    except Timeout as timeout:
        raise RuntimeError(str(timeout)) from None


def descendants(accessible):
    """Everything below `accessible`, parents before their children."""
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def focused_control(window):
    """The outermost object below `window` that has the focus: a combo box
    rather than its edit part."""
    for found in descendants(window):
        if found.getState().contains(pyatspi.STATE_FOCUSED):
            return found
    return None


def screen_rect(accessible):
    """Left, top, width and height on the screen, in the program's own pixels."""
    return tuple(accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def scroll_bars(window):
    """The scroll bars below `window` that show, each with its place."""
    return [
        (bar, screen_rect(bar))
        for bar in descendants(window)
        if bar.getRole() == pyatspi.ROLE_SCROLL_BAR and bar.getState().contains(pyatspi.STATE_SHOWING)
    ]


def run_reader_test(run, usage):
    """A reader test from the command line: `run` takes the arguments
    (PROGRAM RU_FOLDER LAYOUT_UI [ARGUMENT ...]) and returns the failures as
    lines of text, or raises RuntimeError when the test cannot go on. Prints
    each failure and the verdict, and exits with status 1 on any failure."""
    if len(sys.argv) < 4:
        sys.exit(usage)
    try:
        failures = run(*sys.argv[1:])
    except RuntimeError as error:
        failures = [str(error)]
    for failure in failures:
        print("FAIL: " + failure)
    print("FAIL" if failures else "PASS")
    sys.exit(1 if failures else 0)
