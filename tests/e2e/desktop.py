"""A desktop of its own for driving the real program from outside.

An X server (Xvfb) with a window manager, real input through XTEST (xdotool),
texts read back through the clipboard (xclip), the window list, screenshots.
Every process started here is ended here, by its id; nothing waits a fixed
time: each wait polls until what it waits for is there or its deadline passes.
"""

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
    that windows are placed, focused and made modal as on a desktop."""

    def __init__(self, numbers, screenshots=None):
        self.screenshots = screenshots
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
                ["Xvfb", self.name, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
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
        self.clipboard = Clipboard(self)
        try:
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

    def keys(self, *keys):
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--clearmodifiers", "--delay", "20", text)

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
    """The X clipboard, read and written with xclip. A text put here stays
    offered by one xclip process in the foreground until someone else takes
    the clipboard or the next text is put; that process is ended by its id."""

    def __init__(self, display):
        self.display = display
        self.owner = None

    def read(self):
        result = subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], env=self.display.environment, capture_output=True, check=False
        )
        if result.returncode != 0:
            return None
        return result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def put(self, text):
        self.close()
        self.owner = subprocess.Popen(
            ["xclip", "-quiet", "-i", "-selection", "clipboard"],
            env=self.display.environment,
            stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.owner.stdin.write(text.encode("utf-8"))
        self.owner.stdin.close()
        wait_for("the clipboard to offer the text", lambda: self.read() == text, seconds=15)

    def taken(self):
        """Whether someone else has taken the clipboard from the text put."""
        return self.owner is None or self.owner.poll() is not None

    def close(self):
        end_process(self.owner)
        self.owner = None


def _regex(text):
    """`text` as a literal in xdotool's extended regular expressions."""
    return "".join("\\" + c if c in r"\.^$|?*+()[]{}" else c for c in text)
