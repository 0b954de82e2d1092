"""The real program, started in a fresh folder on a desktop of its own and
touched only from outside: its window found in the window list, its controls
at the places the layout file gives them, its texts read through the
clipboard, its error boxes read as a user copies them (Ctrl+C)."""

import os
import re
import shutil
import subprocess
import tempfile
import uuid
import xml.etree.ElementTree as ElementTree

from desktop import Timeout, end_process, wait_for

# The caption of every error box: the application's title.
BOX_TITLE = "Vardelle"


class Control:
    """One control as the layout file places it in the window's client area,
    and as a screen reader should name and describe it."""

    def __init__(self, element, labels):
        self.name = element.get("name")
        self.kind = element.get("class")
        rect = element.find("property[@name='geometry']/rect")
        self.left, self.top, self.width, self.height = (int(rect.findtext(k)) for k in ("x", "y", "width", "height"))
        self.enabled = element.findtext("property[@name='enabled']/bool") != "false"
        self.text = (
            element.findtext("property[@name='plainText']/string")
            or element.findtext("property[@name='text']/string")
            or ""
        )
        self.items = [item.findtext("property[@name='text']/string") for item in element.findall("item")]
        self.spoken_name = _string(element, "accessibleName") or labels.get(self.name, "") or _string(element, "text")
        # Without a description of its own, a control's tool tip stands in.
        self.description = _string(element, "accessibleDescription") or _string(element, "toolTip")
        self.never_wraps = element.findtext("property[@name='lineWrapMode']/enum") == "QPlainTextEdit::NoWrap"

    def point(self):
        """Where a user clicks it: the middle, except on a combo box, whose
        middle may be its arrow; there the middle of its edit part."""
        across = self.width // 3 if self.kind == "QComboBox" else self.width // 2
        return self.left + across, self.top + self.height // 2


class Layout:
    """The window's stored layout: its controls, tab order and size."""

    def __init__(self, path):
        root = ElementTree.parse(path).getroot()
        form = root.find("widget")
        rect = form.find("property[@name='geometry']/rect")
        self.width, self.height = int(rect.findtext("width")), int(rect.findtext("height"))
        widgets = form.findall("widget")
        # A label that names a control for a screen reader (its buddy) has no place.
        labels = {
            w.findtext("property[@name='buddy']/cstring"): _string(w, "text")
            for w in widgets
            if w.find("property[@name='buddy']") is not None
        }
        placed = [w for w in widgets if w.find("property[@name='geometry']") is not None]
        self.controls = {w.get("name"): Control(w, labels) for w in placed}
        self.tab_order = [stop.text for stop in root.iter("tabstop")]
        # Lists 1 to 6: the multi-line edits that never wrap, in the layout's
        # order (list 6 is in Memo7, since Memo6 holds the reviews).
        self.list_editors = [name for name, control in self.controls.items() if control.never_wraps]

    def __getitem__(self, name):
        return self.controls[name]

    def enabled_stops(self, switched_on=()):
        """The tab order without the controls that are switched off: those
        the layout switches off, but for `switched_on`."""
        return [name for name in self.tab_order if self[name].enabled or name in switched_on]


def _string(element, name):
    return element.findtext(f"property[@name='{name}']/string") or ""


PROJECT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class System:
    """How a start is made: by default in the case's folder, which holds ru/
    and takes the export, by whoever runs the driver."""

    def working_folder(self, folder):
        """Where ru/ is and the export goes, for a start in `folder`."""
        return folder

    def hand_over(self, folder):
        """Makes `folder`, filled for a case, the starting user's."""

    def start_options(self, folder, base):
        """subprocess.Popen's options for a start in `folder`."""
        return {"cwd": folder, "env": self.environment(base)}

    def user_id(self):
        """Whose the files are that a start makes."""
        return os.getuid()

    def shipped_list(self, number):
        """A list as the program ships it, which a user's folder starts with."""
        raise AssertionError(f"no shipped lists on {self.name}")

    def read_news(self, program):
        raise AssertionError(f"the news is not read on {self.name}")

    def check_page_engine(self, program):
        """What a start must show of the page engine once a page is loaded."""

    def finish(self):
        """Ends what prepare() started, once every case has run."""


class Linux(System):
    name = "linux"
    page_engine = True

    def __init__(self, command, scale_factor=None):
        self._command = command
        self.scale_factor = scale_factor

    def prepare(self):
        pass

    def command(self):
        return self._command

    def environment(self, base):
        # A UTF-8 locale: the code set of the export and of file names.
        # Its bridge to the accessibility bus on, though no desktop asks for it.
        # Everything larger, where asked, as a user with poor sight sets it.
        return dict(
            base,
            QT_QPA_PLATFORM="xcb",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            QTWEBENGINE_DISABLE_SANDBOX="1",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            **({"QT_SCALE_FACTOR": self.scale_factor} if self.scale_factor else {}),
        )

    def shown_path(self, path):
        return path

    def client_origin(self, display, window, layout):
        left, top, _, _ = display.geometry(window)
        return left, top

    def read_error_box(self, program, box):
        """The box's message as a screen reader reads it: Qt copies a box's
        text with Ctrl+C on Windows only."""
        import pyatspi  # Debian's python3-pyatspi; only here, where it is needed

        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != program.process.pid:
                continue
            for window in application:
                if window is None or window.name != BOX_TITLE:
                    continue
                if window.getState().contains(pyatspi.STATE_SHOWING):
                    labels = [label for label in _descendants(window, pyatspi.ROLE_LABEL) if label]
                    return "\n".join(labels)
        return None

    def read_news(self, program):
        """The news the window shows, as a screen reader hears it."""
        import pyatspi  # Debian's python3-pyatspi; only here, where it is needed

        for application in pyatspi.Registry.getDesktop(0):
            if application is None or application.get_process_id() != program.process.pid:
                continue
            for window in application:
                if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                for news in _below(window, pyatspi.ROLE_NOTIFICATION):
                    if news.getState().contains(pyatspi.STATE_SHOWING):
                        return news.name
        return None

    def ended(self):
        pass


class Wine(System):
    """The installed program under Wine, started as a Start-menu shortcut
    starts it: its target with its arguments, in its working folder. Its
    shortcuts start it with --user-folder, so it works in the user's
    Documents\\Vardelle, which each start finds emptied."""

    name = "windows"
    page_engine = False  # the Windows build has none

    def __init__(self, shortcut, prefix):
        self._shortcut = shortcut
        self._command = ["wine", shortcut.target] + shortcut.arguments.split()
        self.prefix = prefix
        self._set, self._unset = {}, set()
        self._documents = self._start_folder = self._unix_target = None

    def prepare(self):
        """The environment of scripts/wine-environment.sh (the Russian locale
        compiled beside the prefix), and the prefix, made once."""
        script = os.path.join(PROJECT, "scripts", "wine-environment.sh")
        sourced = subprocess.run(
            ["bash", "-c", 'source "$0" "$1" >&2 && env -0', script, self.prefix], capture_output=True
        )
        if sourced.returncode != 0:
            # Without the locale Wine runs in code page 1252 with English
            # messages, and every case that reads a Russian text fails for that.
            raise RuntimeError(f"{script}: {sourced.stderr.decode(errors='replace').strip()}")
        after = dict(item.split("=", 1) for item in sourced.stdout.decode().split("\0") if "=" in item)
        shell_own = {"_", "SHLVL", "PWD", "OLDPWD"}
        self._set = {k: v for k, v in after.items() if os.environ.get(k) != v and k not in shell_own}
        self._unset = {k for k in os.environ if k not in after and k not in shell_own}
        made = subprocess.run(
            ["bash", "-c", 'source "$0" "$1" && make_wine_prefix', script, self.prefix], capture_output=True
        )
        if made.returncode != 0:
            raise RuntimeError(f"the Wine prefix {self.prefix}: {made.stderr.decode(errors='replace').strip()}")
        # One server for the questions below, which would each start one.
        environment = self.environment(dict(os.environ, DISPLAY=""))
        subprocess.run(["wineserver", "-p"], env=environment, check=True)
        try:
            documents = self._windows_documents()
            windows_paths = (documents, self._shortcut.working_folder, self._shortcut.target)
            said = self._wine_says("winepath", "-u", *windows_paths).splitlines()
        finally:
            subprocess.run(["wineserver", "-k"], env=environment, capture_output=True, check=False)
            subprocess.run(["wineserver", "-w"], env=environment, capture_output=True, check=False, timeout=60)
        self._documents, self._start_folder, self._unix_target = (os.path.realpath(path) for path in said)
        drive_c = os.path.realpath(os.path.join(self.prefix, "drive_c"))
        if os.path.commonpath([self._documents, drive_c]) != drive_c:
            # The cases would write into the home of whoever runs them.
            raise RuntimeError(f"the prefix's Documents folder is {self._documents}, outside the prefix")

    def _wine_says(self, *command):
        """What a Windows command prints. Into a file: the server's helpers
        that the command may start would hold a pipe open as long as they run."""
        environment = self.environment(dict(os.environ, DISPLAY=""))
        with tempfile.TemporaryFile() as said:
            subprocess.run(command, env=environment, stdout=said, stderr=subprocess.DEVNULL, check=True)
            said.seek(0)
            return said.read().decode(errors="replace").strip()

    def _windows_documents(self):
        """The Documents folder as Windows gives it to a program that asks for
        the known folder (as Qt's documents location does): the user's shell
        folder "Personal", its variables expanded as the shell expands them."""
        key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
        listed = self._wine_says("wine", "reg", "query", key, "/v", "Personal")
        found = re.search(r"Personal\s+REG_\w+\s+(.+)", listed)
        if found is None:
            raise RuntimeError("the prefix's user has no Documents folder among the shell folders")
        return self._wine_says("wine", "cmd", "/c", "echo", found.group(1).strip())

    def command(self):
        return self._command

    def working_folder(self, folder):
        user_folder = os.path.join(self._documents, "Vardelle")
        shutil.rmtree(user_folder, ignore_errors=True)
        return user_folder

    def start_options(self, folder, base):
        return {"cwd": self._start_folder, "env": self.environment(base)}

    def shipped_list(self, number):
        """A list as the install ships it: in defaults\\ru of the folder
        the shortcut's program is in."""
        program_folder = os.path.dirname(self._unix_target)
        return os.path.join(program_folder, "defaults", "ru", f"{number}.txt")

    def environment(self, base):
        return dict({k: v for k, v in base.items() if k not in self._unset}, **self._set)

    def shown_path(self, path):
        """A Unix path as the program under Wine names it: on drive C where it
        is in the prefix's drive_c, else on drive Z."""
        drive_c = os.path.realpath(os.path.join(self.prefix, "drive_c"))
        if os.path.commonpath([path, drive_c]) == drive_c:
            return "C:\\" + os.path.relpath(path, drive_c).replace("/", "\\")
        return "Z:" + path.replace("/", "\\")

    def client_origin(self, display, window, layout):
        # Where the window manager draws the frame (openbox here), Wine's X
        # window is the client area alone and the offset is nil. Where Wine
        # draws the Windows frame itself, the frame is inside the X window: a
        # border of one width on three sides, the caption on top.
        left, top, width, height = display.geometry(window)
        border = max(0, (width - layout.width) // 2)
        return left + border, top + max(0, height - layout.height - border)

    def read_error_box(self, program, box):
        """The box's message, copied as a user copies it (Ctrl+C), which
        gives "---\\nCaption\\n---\\nText\\n---\\nOK   \\n---\\n"."""
        program.display.activate(box)
        copied = program.copied(lambda: program.display.keys("ctrl+c"))
        parts = [part.strip("\n") for part in copied.split("---------------------------\n")]
        parts = [part for part in parts if part]
        if len(parts) < 2 or parts[0] != BOX_TITLE:
            raise AssertionError(f"an error box that reads {copied!r}")
        return parts[1]

    def ended(self):
        """Ends the prefix's own server, which outlives the program."""
        environment = self.environment(os.environ)
        subprocess.run(["wineserver", "-k"], env=environment, capture_output=True, check=False)
        subprocess.run(["wineserver", "-w"], env=environment, capture_output=True, check=False, timeout=60)


class Program:
    """One start of the program in a fresh folder, with a working folder (the
    folder itself, or the user's folder below it) that holds a copy of the
    phrase lists; `prepare(working folder)` may change the copy before the
    start."""

    def __init__(self, display, system, layout, ru_folder, window_title, prepare=None, beside=None):
        self.display = display
        self.system = system
        self.layout = layout
        self.window_title = window_title
        self.ru_folder = ru_folder
        self.process = None
        self.output = None
        self._window = None
        self._origin = None
        # A second start `beside` another works in that one's folders, as
        # they are, and finds its own window by its process.
        self._beside = beside
        if beside is not None:
            self.folder, self.working = beside.folder, beside.working
            self._start()
            return
        self.folder = tempfile.mkdtemp(prefix="vardelle-e2e-")
        self.working = system.working_folder(self.folder)
        try:
            shutil.copytree(ru_folder, os.path.join(self.working, "ru"))
            if prepare is not None:
                prepare(self.working)
            system.hand_over(self.folder)
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        # What it says goes to a file, which a pipe that nobody reads would
        # hold up once full; a failure shows its end.
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            self.system.command(),
            **self.system.start_options(self.folder, self.display.environment),
            stdout=self.output,
            stderr=subprocess.STDOUT,
            start_new_session=True,  # its helpers (the page engine's, Wine's) end with it
        )

    def end(self):
        """Ends the program; the folders stay."""
        if self.process is not None:
            end_process(self.process, group=True)
            self.system.ended()
            self.display.clipboard.owner_gone()
            self.process = None
        if self.output is not None:
            self.output.close()
            self.output = None
        self._window = None

    def restart(self):
        """Ends the program and starts it again, in the same folders."""
        self.end()
        self._start()

    def close(self):
        self.end()
        if self._beside is None:
            shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, *parts):
        """A path in the working folder."""
        return os.path.join(self.working, *parts)

    def shown_path(self, *parts):
        """A path in the working folder as the program names it."""
        return self.system.shown_path(self.path(*parts))

    # --- the window and its boxes --------------------------------------------

    def alive(self):
        if self.process.poll() is not None:
            self.output.seek(0)
            said = self.output.read().decode(errors="replace")[-2000:]
            raise AssertionError(f"the program ended with status {self.process.returncode}: {said}")

    def no_error_box(self):
        """Ends a wait early when an error box opens where none should."""
        if self.display.windows(BOX_TITLE):
            raise AssertionError(f"an error box opened: {self.read_error_box()!r}")

    def window(self):
        """The main window, shown and focused."""
        if self._window is None:
            found = wait_for(
                f"the window {self.window_title!r}",
                lambda: (self._own_windows() or [None])[0],
                also=self._alive_without_box,
            )
            self.display.activate(found)
            self._window = found
            self._origin = self.system.client_origin(self.display, found, self.layout)
        return self._window

    def _own_windows(self):
        """The windows of the title; for a start beside another, those of
        its own process alone."""
        found = self.display.windows(self.window_title)
        if self._beside is None:
            return found
        own = str(self.process.pid)
        return [w for w in found if self.display.run("xdotool", "getwindowpid", str(w), check=False).strip() == own]

    def move_window(self, left, top):
        """Moves the window so that its client area starts at a place on the screen."""
        window = self.window()

        def moved():
            # A window the manager is still placing may be put back: asked again.
            self.display.run("xdotool", "windowmove", "--sync", str(window), str(left), str(top), check=False)
            return self.display.geometry(window)[:2] == (left, top)

        wait_for(f"the window to move to {left}, {top}", moved, seconds=15, also=self.alive)
        self._origin = self.system.client_origin(self.display, window, self.layout)

    def screen_point(self, name):
        """Where on the screen a user clicks a control, as the window now lies."""
        self.window()
        x, y = self.layout[name].point()
        return self._origin[0] + x, self._origin[1] + y

    def _alive_without_box(self):
        self.alive()
        self.no_error_box()

    def title(self):
        """The window's title as the window list shows it."""
        return self.display.run("xdotool", "getwindowname", str(self.window())).strip()

    def error_boxes(self):
        return self.display.windows(BOX_TITLE)

    def wait_error_box(self):
        return wait_for("an error box", lambda: (self.error_boxes() or [None])[0], also=self.alive)

    def read_news(self):
        """The news the window shows, as a screen reader hears it; None
        while it shows none."""
        return self.system.read_news(self)

    def read_error_box(self):
        """The message of the open error box."""
        box = self.error_boxes()[0]
        return wait_for("the error box's text", lambda: self.system.read_error_box(self, box), seconds=15)

    def close_error_box(self):
        self.display.keys("Return")
        wait_for("the error box to close", lambda: not self.error_boxes(), also=self.alive)

    # --- controls ---------------------------------------------------------------

    def click(self, name, across=None):
        """A pointer click on a control, at `across` (a fraction of its width
        and height) or where a user clicks it."""
        window = self.window()
        control = self.layout[name]
        if across is None:
            x, y = control.point()
        else:
            x = control.left + int(control.width * across[0])
            y = control.top + int(control.height * across[1])
        self.display.activate(window)
        self.display.click(self._origin[0] + x, self._origin[1] + y)

    def read(self, name):
        """The whole text of a control that holds text, clicked and copied."""
        self.click(name)
        return self.copy_focused()

    def copy_focused(self):
        """The whole text of the control that has the focus."""
        return self.copied(lambda: self.display.keys("ctrl+a", "ctrl+c"))

    def put(self, name, text):
        """Replaces a control's text by typing it, and reads it back."""
        self.click(name)
        self.display.keys("ctrl+a")
        self.display.type(text)
        held = self.copy_focused()
        if held != text:
            raise AssertionError(f"{name} holds {held!r} after {text!r} was typed")

    def copied(self, copy):
        """What `copy` puts into the clipboard."""
        try:
            return self.display.clipboard.copied(copy)
        except Timeout:
            self.display.screenshot(f"nothing-copied-{uuid.uuid4().hex[:8]}")
            raise

    def wait_text(self, name, what, predicate, seconds=None):
        """Reads a control until its text satisfies `predicate`."""
        found = {}

        def probe():
            found["text"] = self.read(name)
            return predicate(found["text"])

        try:
            wait_for(
                what, probe, **({"seconds": seconds} if seconds else {}), also=self._alive_without_box
            )
        except Timeout as timeout:
            raise AssertionError(f"{timeout}; {name} holds {found.get('text')!r}") from None
        return found["text"]


def _below(accessible, role):
    """The objects of `role` below `accessible`."""
    found = []
    for child in accessible:
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        found.extend(_below(child, role))
    return found


def _descendants(accessible, role):
    """The names of the objects of `role` below `accessible`."""
    return [found.name for found in _below(accessible, role)]
