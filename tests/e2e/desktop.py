"""A desktop of its own for driving the real program from outside.

An X server (Xvfb) with a window manager, real input through XTEST (xdotool),
texts read back through the clipboard (xclip, and the XFixes extension to see
it change hands), the window list, screenshots.
Every process started here is ended here, by its id; nothing waits a fixed
time: each wait polls until what it waits for is there or its deadline passes.
"""

import ctypes
import os
import signal
import subprocess
import tempfile
import time

# A loaded machine may take a while to start a server, the program or its
# page engine; a wait that passes this long is a failure, not bad luck.
DEADLINE_SECONDS = 60
POLL_SECONDS = 0.1


class Timeout(AssertionError):
    pass


def wait_for(what, probe, seconds=DEADLINE_SECONDS, also=None):
    """Polls `probe` until it gives something other than None or False, and
    returns that; `also` runs at each turn and may raise to end the wait early
    (an error box, a program that has ended)."""
    deadline = time.monotonic() + seconds
    while True:
        if also is not None:
            also()
        found = probe()
        if found is not None and found is not False:
            return found
        if time.monotonic() > deadline:
            raise Timeout(f"waited {seconds} s for {what}")
        time.sleep(POLL_SECONDS)


def end_process(process, group=False):
    """Ends one process started here (and, with `group`, the processes it
    started in its own session), then reaps it."""
    if process is None or process.poll() is not None:
        return
    try:
        if group:
            os.killpg(process.pid, signal.SIGTERM)
        else:
            process.terminate()
        process.wait(timeout=15)
    except (subprocess.TimeoutExpired, ProcessLookupError):
        pass
    if process.poll() is None:
        if group:
            os.killpg(process.pid, signal.SIGKILL)
        else:
            process.kill()
        process.wait()


class Display:
    """Xvfb on the first free display number of `numbers`, with openbox, so
    that windows are placed, focused and made modal as on a desktop. The
    screen is `screen` pixels ("WIDTHxHEIGHT")."""

    def __init__(self, numbers, screenshots=None, wine=False, screen="1280x800"):
        self.screenshots = screenshots
        self.screen = tuple(int(side) for side in screen.split("x"))
        self.server = None
        self.manager = None
        self.manager_log = None
        for number in numbers:
            if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
                continue
            self.name = f":{number}"
            self.server = subprocess.Popen(
                # -noreset: a server that resets when its last client leaves
                # (the probe below) turns the next one away while it does.
                ["Xvfb", self.name, "-screen", "0", f"{screen}x24", "-nolisten", "tcp", "-noreset"],
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
            try:
                wait_for(f"the X server on {self.name}", self._answers, seconds=15, also=self._server_alive)
                break
            except (Timeout, RuntimeError):
                end_process(self.server)  # taken by someone else meanwhile
                self.server = None
        if self.server is None:
            raise RuntimeError(f"no free X display among {list(numbers)}")
        self.environment = dict(os.environ, DISPLAY=self.name)
        self.clipboard = None
        try:
            # Russian as the keyboard's second group: xdotool then types a
            # Cyrillic letter by switching to it, as a user does. A letter the
            # keyboard lacks it types by remapping a spare key for a moment,
            # which a program under Wine, holding the map it read at start,
            # takes for another letter.
            self.run("setxkbmap", "-layout", "us,ru")
            self.clipboard = Clipboard(self, nudging=wine)
            # Its words go to a file, not a pipe that nobody reads until it fills.
            self.manager_log = tempfile.TemporaryFile()
            self.manager = subprocess.Popen(
                ["openbox", "--sm-disable"], env=self.environment, stdout=self.manager_log, stderr=subprocess.STDOUT
            )
            wait_for("the window manager", self._managed, seconds=30, also=self._manager_alive)
        except BaseException:
            self.close()
            raise

    def close(self):
        if self.server is None:
            return
        if self.clipboard is not None:
            self.clipboard.close()
        end_process(self.manager)
        if self.manager_log is not None:
            self.manager_log.close()
        end_process(self.server)
        self.server = None

    def _server_alive(self):
        if self.server.poll() is not None:
            raise RuntimeError(f"the X server on {self.name} ended")

    def _manager_alive(self):
        if self.manager.poll() is not None:
            self.manager_log.seek(0)
            said = self.manager_log.read().decode(errors="replace")
            raise RuntimeError(f"the window manager ended ({self.manager.returncode}): {said}")

    def _answers(self):
        environment = dict(os.environ, DISPLAY=self.name)
        return subprocess.run(["xdpyinfo"], env=environment, capture_output=True).returncode == 0

    def _managed(self):
        return "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)

    def run(self, *command, check=True):
        result = subprocess.run(command, env=self.environment, capture_output=True, text=True, check=False)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(command)}: {result.stderr.strip()}")
        return result.stdout

    # --- the window list ------------------------------------------------------

    def windows(self, title):
        """The visible windows whose title is exactly `title` that a window
        manager looks after: a tool tip or a menu of the same title (one with
        no title of its own takes the application's) is none of them."""
        found = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{_regex(title)}$", check=False)
        return [int(line) for line in found.split() if not self._passes_manager_by(line)]

    def _passes_manager_by(self, window):
        return "Override Redirect State: yes" in self.run("xwininfo", "-id", window, check=False)

    def geometry(self, window):
        """Left, top, width and height of a window's own X window on the
        screen, inside whatever frame the window manager gave it."""
        values = {}
        for line in self.run("xwininfo", "-id", str(window)).splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return tuple(
            int(values[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        )

    def frame_extents(self, window):
        """Left, right, top and bottom of the frame the window manager drew
        around a window."""
        found = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        _, _, values = found.partition("=")
        extents = tuple(int(value) for value in values.split(",") if value.strip())
        if len(extents) != 4:
            raise AssertionError(f"the window manager names no frame: {found.strip()!r}")
        return extents

    def activate(self, window):
        if self.focused() == window:
            return
        self.run("xdotool", "windowactivate", str(window), check=False)
        wait_for(f"the window {window} to take the focus", lambda: self.focused() == window, seconds=15)

    def focused(self):
        found = self.run("xdotool", "getwindowfocus", "-f", check=False).strip()
        return int(found) if found.isdigit() else None

    # --- input ------------------------------------------------------------------

    def click(self, x, y):
        """A real pointer click at a point of the screen."""
        # No --sync: it waits for a move, and there is none when the pointer
        # is already there; the server takes the move and the click in order.
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def click_each(self, points):
        """Real pointer clicks at points of the screen, one after the other
        as fast as the server takes them: one command, no wait between."""
        command = ["xdotool"]
        for x, y in points:
            command += ["mousemove", str(x), str(y), "click", "1"]
        self.run(*command)

    def keys(self, *keys):
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        """Types `text`, a line break as the Return key."""
        for number, line in enumerate(text.split("\n")):
            if number > 0:
                self.keys("Return")
            if line:
                self.run("xdotool", "type", "--clearmodifiers", "--delay", "20", line)

    def screenshot(self, name):
        """Keeps a picture of the whole screen (X window dump) when asked to,
        for a failure's report."""
        if not self.screenshots:
            return None
        os.makedirs(self.screenshots, exist_ok=True)
        path = os.path.join(self.screenshots, f"{name}.xwd")
        self.run("xwd", "-root", "-silent", "-out", path, check=False)
        return path


class Clipboard:
    """The X clipboard: read with xclip, and watched through XFixes, which
    reports each time a client takes it. A copy is told from what was there
    before by that alone: nothing here ever offers a text of its own.

    Under Wine (`nudging`), its clipboard thread now and then sleeps through
    its messages until the next X event for it. It does so after taking another client's text into
    the Windows clipboard (the program's next copy then waits for it in vain,
    and never reaches X), and after handing out the program's text (an answer
    left unsent, the next copy unnoticed). So every wait here nudges it each
    half second by asking the owner which kinds of data it offers: an X event
    for the owner that changes nothing. An xclip still waiting is not ended
    while the owner lives: the next xclip would get its window's number, and
    the late answer with it."""

    NUDGE_SECONDS = 0.5

    def __init__(self, display, nudging=False):
        self.display = display
        self.nudging = nudging
        self.watch = _OwnerWatch(display.name)
        self.nudged = time.monotonic()
        self.asking = []  # xclips still waiting for the owner

    def read(self, seconds=5):
        """The clipboard's text, None if nobody offers one or no answer came."""
        reader = self._ask(subprocess.PIPE, "-o")
        deadline = time.monotonic() + seconds
        while True:
            try:
                text, _ = reader.communicate(timeout=self.NUDGE_SECONDS)
                break
            except subprocess.TimeoutExpired:
                if time.monotonic() > deadline:
                    self.asking.append(reader)
                    return None
                self._nudge()
        if reader.returncode != 0:
            return None
        return text.decode("utf-8", "replace").replace("\r\n", "\n")

    def copied(self, copy, seconds=15):
        """What `copy` puts into the clipboard, read once a client has taken
        the clipboard after it: never what it held before, even when the copy
        holds the same text."""
        self.watch.takers()
        copy()
        self.nudged = time.monotonic()
        taken = []

        def probe():
            if not taken:
                taken.extend(self.watch.takers())
            if taken:
                return self.read()
            if time.monotonic() - self.nudged > self.NUDGE_SECONDS:
                self._nudge()
            return None

        return wait_for("a copied text", probe, seconds=seconds)

    def owner_gone(self):
        """Ends the xclips still waiting, once the owner they asked has ended."""
        for asking in self.asking:
            end_process(asking)
            if asking.stdout is not None:
                asking.stdout.close()
        self.asking = []

    def close(self):
        self.owner_gone()
        self.watch.close()

    def _nudge(self):
        if not self.nudging:
            return
        self.asking = [asking for asking in self.asking if asking.poll() is None]
        self.asking.append(self._ask(subprocess.DEVNULL, "-o", "-t", "TARGETS"))
        self.nudged = time.monotonic()

    def _ask(self, output, *arguments):
        return subprocess.Popen(
            ["xclip", "-selection", "clipboard", *arguments],
            env=self.display.environment,
            stdout=output,
            stderr=subprocess.DEVNULL,
        )


class _SelectionNotify(ctypes.Structure):
    """XFixesSelectionNotifyEvent, as Xfixes.h lays it out."""

    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("subtype", ctypes.c_int),
        ("owner", ctypes.c_ulong),
        ("selection", ctypes.c_ulong),
        ("timestamp", ctypes.c_ulong),
        ("selection_timestamp", ctypes.c_ulong),
    ]


class _Event(ctypes.Union):
    """XEvent: any event, 24 longs at most."""

    _fields_ = [("type", ctypes.c_int), ("selection", _SelectionNotify), ("pad", ctypes.c_long * 24)]


class _OwnerWatch:
    """A connection of its own to the X server on which XFixes reports each
    time a client makes itself the clipboard's owner (libX11 and libXfixes
    through ctypes: the driver needs nothing beyond Python's standard
    library)."""

    SET_OWNER_MASK = 1  # XFixesSetSelectionOwnerNotifyMask
    SELECTION_NOTIFY = 0  # XFixesSelectionNotify, from the extension's first event
    SET_OWNER = 0  # XFixesSetSelectionOwnerNotify

    def __init__(self, display_name):
        self.x11 = ctypes.CDLL("libX11.so.6")
        xfixes = ctypes.CDLL("libXfixes.so.3")
        pointer, window, integer = ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int)
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XOpenDisplay.restype = pointer
        self.x11.XInternAtom.argtypes = [pointer, ctypes.c_char_p, ctypes.c_int]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [pointer]
        self.x11.XDefaultRootWindow.restype = window
        self.x11.XSync.argtypes = [pointer, ctypes.c_int]
        self.x11.XPending.argtypes = [pointer]
        self.x11.XNextEvent.argtypes = [pointer, ctypes.POINTER(_Event)]
        self.x11.XCloseDisplay.argtypes = [pointer]
        xfixes.XFixesQueryExtension.argtypes = [pointer, integer, integer]
        xfixes.XFixesQueryVersion.argtypes = [pointer, integer, integer]
        xfixes.XFixesSelectSelectionInput.argtypes = [pointer, window, ctypes.c_ulong, ctypes.c_ulong]
        xfixes.XFixesSelectSelectionInput.restype = None

        self.connection = self.x11.XOpenDisplay(display_name.encode())
        if not self.connection:
            raise RuntimeError(f"cannot open the X display {display_name} to watch its clipboard")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(5), ctypes.c_int(0)
        if not xfixes.XFixesQueryExtension(self.connection, ctypes.byref(event_base), ctypes.byref(error_base)):
            self.close()
            raise RuntimeError(f"the X server on {display_name} has no XFixes to watch its clipboard with")
        xfixes.XFixesQueryVersion(self.connection, ctypes.byref(major), ctypes.byref(minor))
        self.event_type = event_base.value + self.SELECTION_NOTIFY
        clipboard = self.x11.XInternAtom(self.connection, b"CLIPBOARD", 0)
        root = self.x11.XDefaultRootWindow(self.connection)
        xfixes.XFixesSelectSelectionInput(self.connection, root, clipboard, self.SET_OWNER_MASK)
        self.x11.XSync(self.connection, 0)

    def takers(self):
        """The windows that took the clipboard since the last call, oldest first."""
        found = []
        event = _Event()
        while self.x11.XPending(self.connection) > 0:
            self.x11.XNextEvent(self.connection, ctypes.byref(event))
            notice = event.selection
            if event.type == self.event_type and notice.subtype == self.SET_OWNER and notice.owner:
                found.append(notice.owner)
        return found

    def close(self):
        if self.connection:
            self.x11.XCloseDisplay(self.connection)
            self.connection = None


def _regex(text):
    """`text` as a literal in xdotool's extended regular expressions."""
    return "".join("\\" + c if c in r"\.^$|?*+()[]{}" else c for c in text)
