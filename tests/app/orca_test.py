#!/usr/bin/env python3
"""The window as Orca speaks it.

Starts the program (with ARGUMENTS, such as --all-controls) in a fresh folder
holding a copy of the phrase lists, under openbox, then Orca with speech through speech-dispatcher and espeak-ng into a
null sound device, and reads what Orca says from its debug log. It walks the
tab order with Tab and fails unless Orca speaks the name of every stop, then
presses the one-review button with Return and the batch button with Space and
fails unless Orca speaks the news of each result. Then it reads the title,
which must be the window's. It moves into the file-name field and out of it
both ways, and fails if Orca reads its value other than once and whole, or
says "unselected" as the focus leaves. It writes a long batch (LONG_BATCH
reviews, with ARGUMENTS that switch on the count): Orca must speak the
progress while it goes on if it lasts longer than the news's interval,
announce each stop that Tab reaches meanwhile, and speak the final count once,
soon after the end. It writes the batch again and stops it with Escape as
its first progress news shows, before Orca has come to that news: Orca must
say the stopped batch's count once, soon, and nothing of the progress after
it. With VARDELLE_TEST_PAGES=FOLDER (the project's test
pages), it serves the translation page, has the program load it and fails
unless Orca names each of the page's fields as Tab and Shift+Tab reach it.

It needs a display and a session bus of its own, Debian's orca,
speech-dispatcher, espeak-ng and python3-pyatspi, openbox and xdotool:
    dbus-run-session -- xvfb-run -a python3 orca_test.py PROGRAM RU_FOLDER LAYOUT_UI [ARGUMENT ...]
The layout, the waits and the ending of processes are the end-to-end
driver's (tests/e2e).
Everything Orca and the speech server write goes to a temporary home, so that
the caller's own settings are neither used nor changed. VARDELLE_ORCA_LOG=FILE
keeps a copy of Orca's debug log.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from accessibility_test import PAGE_FIELDS, control, load_page  # noqa: E402
from desktop import Timeout, end_process, wait_for  # noqa: E402
from program import Layout  # noqa: E402
from reader import find_window, run_reader_test  # noqa: E402
from run import PageServer  # noqa: E402
from scenarios import SWITCHED_OFF  # noqa: E402

# Orca takes a while to start and to speak on a loaded machine.
ORCA_START_SECONDS = 120
SPEECH_SECONDS = 20

# What each command says when it has done its work.
ONE_REVIEW_NEWS = "Отзыв написан"
BATCH_NEWS = "Написано отзывов: 2"

# A batch long enough to take seconds, during which the program must keep
# Orca as quick as ever: what follows the batch button's press is timed.
LONG_BATCH = 1_000_000
LONG_BATCH_NEWS = f"Написано отзывов: {LONG_BATCH}"
PROGRESS_NEWS = "Отзывы пишутся"
STOPPED_NEWS = "Остановлено: написано отзывов"
PROGRESS_INTERVAL_SECONDS = 5
# The batch stopped after its first progress news: long enough to be running
# still when Orca has that news, however quick the machine (a million reviews
# take some 5 s on an idle one), so that the news is never superseded by the
# count before Orca comes to it.
STOPPED_BATCH = 2 * LONG_BATCH
# How late Orca may speak what follows a key or the batch's end. A user
# waits for less (half a second for a stop, a second for the count; on an
# idle machine both come within a third of a second); these leave room for a
# loaded one, and still fail where Orca queues behind the batch, which cost it
# tens of seconds.
TAB_HEARD_SECONDS = 1
COUNT_HEARD_SECONDS = 2
TABS_DURING_BATCH_SECONDS = 1.5
# Emptying a box of a million reviews takes the window about a second, and
# much longer in a build with the sanitizers.
BOX_EMPTIED_SECONDS = 90


# Orca ends every other Orca of its user as it starts, on the whole machine:
# two tests at once (of two checkouts) would end each other's. Where it may
# (as root), it runs with processes of its own, and sees no other Orca.
ALONE = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"] if os.geteuid() == 0 else []


class OrcaLog:
    """What Orca says, from its debug log as it writes it: one entry an
    utterance. Orca writes the log through a pseudo-terminal, the one kind of
    file it writes line by line: a plain file would hold the last lines back
    until the next block fills, long after they were spoken."""

    def __init__(self, copy_path):
        self._master, slave = os.openpty()
        tty.setraw(slave)
        self.path = os.ttyname(slave)
        self._slave = slave
        self._text = []
        self._lock = threading.Lock()
        self._copy = open(copy_path, "wb")
        self.read_up_to = 0
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        # Read all the time: a full terminal would stop Orca in mid-sentence.
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            self._copy.write(chunk)
            self._copy.flush()
            with self._lock:
                self._text.append(chunk)

    def lines(self):
        """Every whole line of the log so far."""
        with self._lock:
            text = b"".join(self._text).decode("utf-8", errors="replace")
        return text.split("\n")[:-1]  # the last one is not whole yet

    def spoken(self):
        return [line.split("SPEECH OUTPUT: ", 1)[1] for line in self.lines() if "SPEECH OUTPUT: " in line]

    def wait_for(self, words, seconds=SPEECH_SECONDS):
        """The first utterance from now on that holds `words`, or None."""


        def heard():
            said = self.spoken()
            for index in range(self.read_up_to, len(said)):
                if words in said[index]:
                    self.read_up_to = index + 1
                    return said[index]
            return None

        try:
            return wait_for(f"Orca to say {words!r}", heard, seconds)
        except Timeout:
            return None

    def wait_for_event(self, words, after, seconds=SPEECH_SECONDS):
        """Waits until Orca's log, from line `after` on, tells of an event
        whose line holds `words`, as Orca receives it, before it handles it;
        True if it came."""

        def received():
            return any("EVENT MANAGER: Queueing" in line and words in line for line in self.lines()[after:])

        try:
            return wait_for(f"Orca to receive {words!r}", received, seconds)
        except Timeout:
            return False

    def mark(self):
        """Only what Orca says after this counts."""
        self.read_up_to = len(self.spoken())

    def count_since(self, start, words):
        """How many utterances from index `start` on hold `words`."""
        return sum(words in said for said in self.spoken()[start:])

    def close(self):
        os.close(self._slave)
        self._copy.close()


def private_home(home):
    """Settings for Orca and the speech server in `home`: speech into ALSA's
    null device, so that nothing needs a sound card or a sound server."""
    config = os.path.join(home, ".config")
    shutil.copytree("/etc/speech-dispatcher", os.path.join(config, "speech-dispatcher"))
    settings_path = os.path.join(config, "speech-dispatcher", "speechd.conf")
    with open(settings_path, encoding="utf-8") as settings:
        lines = [line for line in settings if not line.lstrip().startswith("AudioOutputMethod")]
    lines.append('AudioOutputMethod "alsa"\n')
    with open(settings_path, "w", encoding="utf-8") as settings:
        settings.writelines(lines)
    with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as alsa:
        alsa.write("pcm.!default { type null }\n")
    # Orca gives up when its start (its speech's above all) takes longer
    # than ten seconds, as it can on a loaded machine.
    orca_data = os.path.join(home, ".local", "share", "orca")
    os.makedirs(orca_data)
    with open(os.path.join(orca_data, "orca-customizations.py"), "w", encoding="utf-8") as customizations:
        customizations.write(f"import orca.settings\norca.settings.timeoutTime = {ORCA_START_SECONDS}\n")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    return dict(
        os.environ,
        HOME=home,
        XDG_CONFIG_HOME=config,
        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
        XDG_CACHE_HOME=os.path.join(home, ".cache"),
        XDG_RUNTIME_DIR=runtime,
    )


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def caret_reading(log, list1):
    """In list 1, Down reads the line the caret comes to and Right the
    character; returns the failures as lines of text."""
    failures = []
    line = list1[1]
    for name, words in (("Down", f"'{line}'"), ("Right", f"'{line[1]}'")):
        log.mark()
        key(name)
        said = log.wait_for(words)
        print(f"{'':<10} {name}: {said!r}" if said else f"{'':<10} {name}: (silent)")
        if said is None:
            failures.append(f"Memo1: after {name} Orca did not say {words}")
    return failures


def walk(log, layout, stops, list1):
    """Tabs through the stops, reads a line and a character of list 1 and
    presses the two generate buttons; returns the failures as lines of text."""
    failures = []
    for index, stop in enumerate(stops):
        if index > 0:
            log.mark()
            key("Tab")
        name = layout[stop].spoken_name
        said = log.wait_for(name)
        print(f"{stop:<10} {said!r}" if said else f"{stop:<10} (silent)")
        if said is None:
            failures.append(f"{stop}: Orca did not say {name!r}")
        if stop == "Memo1":
            failures.extend(caret_reading(log, list1))
        command = {"Button1": ("Return", ONE_REVIEW_NEWS), "Button2": ("space", BATCH_NEWS)}.get(stop)
        if command:
            log.mark()
            key(command[0])
            said = log.wait_for(command[1])
            print(f"{'':<10} {command[0]}: {said!r}" if said else f"{'':<10} {command[0]}: (silent)")
            if said is None:
                failures.append(f"{stop}: after {command[0]} Orca did not say {command[1]!r}")
    return failures


def window_title(program):
    """The title of the program's window, as the window manager shows it."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--all", "--pid", str(program.pid), "--name", "Vardelle"],
        capture_output=True,
        text=True,
    ).stdout.split()
    if not found:
        return ""
    return subprocess.run(["xdotool", "getwindowname", found[0]], capture_output=True, text=True).stdout.strip()


def title_reading(log, title):
    """Orca's command that reads the title bar (Orca+KP_Enter) says the
    window's title; returns the failures as lines of text."""
    log.mark()
    key("KP_Insert+KP_Enter")
    said = log.wait_for(title)
    print(f"{'title':<10} {said!r}" if said else f"{'title':<10} (silent)")
    return [] if said else [f"reading the title, Orca did not say {title!r}"]


def focus(log, window, layout, name):
    """Puts the focus on control `name` and waits for Orca to name it."""
    control(window, layout, name).queryComponent().grabFocus()
    log.wait_for(layout[name].spoken_name)
    return name


def long_batch(log, program, window, layout, stops):
    """Writes LONG_BATCH reviews and presses Tab now and then while they are
    written; returns the failures as lines of text."""
    failures = []
    focus(log, window, layout, "num")
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "50", str(LONG_BATCH)], check=True)
    here = focus(log, window, layout, "Button2")
    log.mark()
    batch_index = log.read_up_to
    key("space")
    started = time.monotonic()
    while "%" not in window_title(program) and time.monotonic() - started < SPEECH_SECONDS:
        time.sleep(0.05)
    tabs = []
    while "%" in window_title(program):
        log.mark()
        key("Tab")
        pressed = time.monotonic()
        here = stops[(stops.index(here) + 1) % len(stops)]
        name = layout[here].spoken_name
        said = log.wait_for(name, TAB_HEARD_SECONDS)
        tabs.append((here, time.monotonic() - pressed if said else None))
        time.sleep(max(0.0, TABS_DURING_BATCH_SECONDS - (time.monotonic() - pressed)))
    ended = time.monotonic()
    print(f"{'batch':<10} {LONG_BATCH} reviews in about {ended - started:.1f} s")
    for stop, latency in tabs:
        print(f"{'':<10} Tab to {stop}: " + (f"heard after {latency:.2f} s" if latency is not None else "(silent)"))
        if latency is None:
            failures.append(f"during the batch, Tab to {stop} was not heard within {TAB_HEARD_SECONDS} s")
    if not tabs:
        failures.append("the batch was over before a Tab could be pressed during it")
    said = log.wait_for(LONG_BATCH_NEWS, COUNT_HEARD_SECONDS + 5)
    if said is None:
        failures.append(f"after the batch, Orca did not say {LONG_BATCH_NEWS!r}")
    else:
        heard_after = time.monotonic() - ended
        print(f"{'':<10} count heard {heard_after:.2f} s after the end: {said!r}")
        if heard_after > COUNT_HEARD_SECONDS:
            failures.append(f"the count was heard {heard_after:.1f} s after the end")
    progress = [said for said in log.spoken()[batch_index:] if PROGRESS_NEWS in said]
    print(f"{'':<10} progress heard: {progress!r}")
    if ended - started > PROGRESS_INTERVAL_SECONDS + 1 and not progress:
        failures.append(f"a batch of {ended - started:.0f} s gave no progress news")
    # Anything more it says of the count comes within a few seconds.
    time.sleep(3)
    times = log.count_since(batch_index, LONG_BATCH_NEWS)
    if times != 1:
        failures.append(f"Orca said the count {times} times")
    # One review in place of the batch: the box's million lines go at once,
    # and Orca hears the news of it.
    focus(log, window, layout, "Button1")
    log.mark()
    key("Return")
    if log.wait_for(ONE_REVIEW_NEWS, BOX_EMPTIED_SECONDS) is None:
        failures.append(f"after the batch, one review was not heard within {BOX_EMPTIED_SECONDS} s")
    return failures


def batch_stopped_after_progress(log, program, window, layout):
    """Writes STOPPED_BATCH reviews and stops them with Escape as soon as the
    first progress news shows, before Orca, which runs behind a busy window,
    has come to it: Orca must say the stopped batch's count once and soon,
    and nothing of the progress after it. Returns the failures."""
    focus(log, window, layout, "num")
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "50", str(STOPPED_BATCH)], check=True)
    focus(log, window, layout, "Button2")
    log.mark()
    start = log.read_up_to
    lines = len(log.lines())
    key("space")
    # Orca's log names the news as Orca receives it; where a busy window keeps
    # Orca from learning its name, the news is out all the same once the
    # interval has passed with the batch still going.
    log.wait_for_event(f"[notification | {PROGRESS_NEWS}", lines, PROGRESS_INTERVAL_SECONDS + 1)
    if "%" not in window_title(program):
        return ["the long batch was over before its first progress news"]
    key("Escape")
    ended = time.monotonic()
    failures = []
    said = log.wait_for(STOPPED_NEWS, COUNT_HEARD_SECONDS + 5)
    if said is None:
        return [f"after the batch was stopped, Orca did not say {STOPPED_NEWS!r}"]
    heard_after = time.monotonic() - ended
    print(f"{'stopped':<10} count heard {heard_after:.2f} s after Escape: {said!r}")
    if heard_after > COUNT_HEARD_SECONDS:
        failures.append(f"the stopped batch's count was heard {heard_after:.1f} s after Escape")
    time.sleep(3)
    spoken = log.spoken()[start:]
    news = [words for words in spoken if STOPPED_NEWS in words or PROGRESS_NEWS in words]
    print(f"{'':<10} news heard: {news!r}")
    if log.count_since(start, STOPPED_NEWS) != 1:
        failures.append(f"Orca said the stopped batch's count {log.count_since(start, STOPPED_NEWS)} times")
    last_count = max(index for index, words in enumerate(spoken) if STOPPED_NEWS in words)
    if any(PROGRESS_NEWS in words for words in spoken[last_count:]):
        failures.append(f"Orca spoke the progress after the count: {news!r}")
    return failures


def said_until(log, words):
    """Every utterance from the mark on up to the first that holds `words`,
    or None when Orca does not say them."""
    start = log.read_up_to
    if log.wait_for(words) is None:
        return None
    return log.spoken()[start : log.read_up_to]


def field_focus_moves(log, window, layout, stops):
    """Into the file-name field and out of it, with Tab and with Shift+Tab: as
    the focus comes in, Orca reads the field's whole value once, and as it
    leaves, says nothing of the selection that Qt clears. Returns the failures."""
    field = layout["fname"]
    value = field.text
    index = stops.index("fname")
    before, after = stops[index - 1], stops[index + 1]
    control(window, layout, before).queryComponent().grabFocus()
    log.wait_for(layout[before].spoken_name)
    failures = []
    for name, left_for in (("Tab", after), ("shift+Tab", before)):
        log.mark()
        key(name)
        coming = said_until(log, field.description)
        log.mark()
        key(name)
        leaving = said_until(log, layout[left_for].spoken_name)
        print(f"fname      {name} in: {coming!r}; out: {leaving!r}")
        if coming is None or leaving is None:
            failures.append(f"fname: after {name} Orca did not speak the field or the next stop")
            continue
        readings = [said for said in coming if value[:-1] in said]
        if len(readings) != 1 or value not in readings[0]:
            failures.append(f"fname: {name} into the field read its value as {readings!r}, not once as {value!r}")
        if any("unselected" in said for said in leaving):
            failures.append(f"fname: {name} out of the field said {leaving!r}")
    return failures


def page_stop(log, window, layout, pages):
    """Tab from the pane into the loaded test page, on to its next field and
    Shift+Tab back: Orca names each field by its label as the focus comes to
    it, where it once named the page while the focus was in a field, and then
    nothing. Returns the failures."""
    server = PageServer(pages)
    try:
        load_page(window, layout, server.address())
    finally:
        server.close()
    control(window, layout, "wb1").queryComponent().grabFocus()
    log.wait_for(layout["wb1"].spoken_name)
    failures = []
    for name, field in (("Tab", PAGE_FIELDS[0]), ("Tab", PAGE_FIELDS[1]), ("shift+Tab", PAGE_FIELDS[0])):
        log.mark()
        key(name)
        said = log.wait_for(field)
        print(f"{'page':<10} {name}: {said!r}" if said else f"{'page':<10} {name}: (said {log.spoken()[log.read_up_to:]!r})")
        if said is None:
            failures.append(f"page: after {name} Orca did not name the field {field!r}")
    return failures


def stop_speech_server(environment):
    """Orca starts the speech server on its own; it runs until told to stop."""
    pid_file = os.path.join(
        environment["XDG_RUNTIME_DIR"], "speech-dispatcher", "pid", "speech-dispatcher.pid"
    )
    try:
        with open(pid_file, encoding="ascii") as file:
            os.kill(int(file.read().strip()), signal.SIGTERM)
    except (FileNotFoundError, ProcessLookupError, ValueError):
        pass


def run(program_path, ru_folder, layout_path, *arguments):
    tools = ("orca", "speech-dispatcher", "espeak-ng", "openbox", "xdotool")
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        raise RuntimeError(f"not installed: {', '.join(missing)}")
    layout = Layout(layout_path)
    stops = layout.enabled_stops(SWITCHED_OFF if "--all-controls" in arguments else ())
    with tempfile.TemporaryDirectory() as home:
        environment = private_home(home)
        shutil.copytree(ru_folder, os.path.join(home, "ru"))
        log = OrcaLog(os.environ.get("VARDELLE_ORCA_LOG") or os.path.join(home, "orca.log"))
        processes = []
        try:
            processes.append(subprocess.Popen(["openbox"], env=environment, stderr=subprocess.DEVNULL))
            program = subprocess.Popen(
                [os.path.abspath(program_path), *arguments],
                cwd=home,
                env=dict(environment, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
            )
            processes.append(program)
            window = find_window(program)
            orca = subprocess.Popen(
                ALONE + ["orca", "--replace", "--debug-file", log.path],
                env=environment,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
            processes.append(orca)
            if log.wait_for("", ORCA_START_SECONDS) is None:
                raise RuntimeError(f"Orca said nothing in {ORCA_START_SECONDS} s")
            # The program's window takes the focus; Orca speaks it and its first stop.
            subprocess.run(
                ["xdotool", "search", "--sync", "--onlyvisible", "--all", "--pid", str(program.pid)]
                + ["--name", "Vardelle", "windowactivate", "--sync"],
                check=True,
                stdout=subprocess.DEVNULL,
            )
            with open(os.path.join(ru_folder, "1.txt"), encoding="utf-8-sig") as file:
                list1 = file.read().splitlines()
            failures = walk(log, layout, stops, list1)
            failures += title_reading(log, window_title(program))
            failures += field_focus_moves(log, window, layout, stops)
            if "num" in stops:
                failures += long_batch(log, program, window, layout, stops)
                failures += batch_stopped_after_progress(log, program, window, layout)
            if os.environ.get("VARDELLE_TEST_PAGES"):
                failures += page_stop(log, window, layout, os.environ["VARDELLE_TEST_PAGES"])
            if orca.poll() is not None:
                failures.append(f"Orca ended with status {orca.returncode}")
            if program.poll() is not None:
                failures.append(f"the program ended with status {program.returncode}")
        finally:
            for process in reversed(processes):
                end_process(process)
            stop_speech_server(environment)
            log.close()
    return failures


if __name__ == "__main__":
    run_reader_test(run, __doc__)
