"""Starts as a person does who is not root: an ordinary user, made here
where the machine lacks one, with a home of their own for each start, a
session bus of their own, and the page engine's sandbox on."""

import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

from program import BOX_TITLE, Linux

USER = "vardelle-e2e"

# Run as the user, on the user's session bus: what the accessibility bus
# shows of the program (its process id first): the labels of its error box
# ("box"), or the news it shows ("news"). Printed as JSON.
_READER = r"""
import json, sys
import pyatspi

pid, what, title = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def below(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from below(child)

found = []
for application in pyatspi.Registry.getDesktop(0):
    if application is None or application.get_process_id() != pid:
        continue
    for window in application:
        if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
            continue
        if what == "box" and window.name == title:
            found.append("\n".join(c.name for c in below(window) if c.getRole() == pyatspi.ROLE_LABEL and c.name))
        elif what == "news":
            found += [
                c.name
                for c in below(window)
                if c.getRole() == pyatspi.ROLE_NOTIFICATION and c.getState().contains(pyatspi.STATE_SHOWING)
            ]
print(json.dumps(found))
"""


def _ensure_user():
    """The user's entry, made where it is missing; run by an ordinary user,
    that user."""
    if os.geteuid() != 0:
        return pwd.getpwuid(os.geteuid())
    try:
        return pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--user-group", "--create-home", "--shell", "/bin/sh", USER], check=True)
        return pwd.getpwnam(USER)


def _hand_over_tree(folder, user):
    for root, folders, files in os.walk(folder):
        for name in [root] + [os.path.join(root, entry) for entry in folders + files]:
            os.lchown(name, user.pw_uid, user.pw_gid)


def _session_commands(session):
    """The command lines of the processes in the session `session`."""
    commands = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as file:
                fields = file.read().rsplit(b")", 1)[1].split()
            if int(fields[3]) != session:  # after the name: state, parent, group, session
                continue
            with open(f"/proc/{entry}/cmdline", "rb") as file:
                # The engine's helpers write their switches into one string.
                commands.append(file.read().decode(errors="replace").replace("\0", " ").split())
        except (OSError, IndexError):
            continue  # it ended meanwhile
    return commands


class OrdinaryUser(Linux):
    """The installed program as an ordinary user starts it. `launcher`: as
    the desktop entry does, from the home folder, working in the user's own
    folder (<home>/Documents/Vardelle); otherwise from a terminal in the
    case's folder."""

    def __init__(self, command, prefix, launcher=True):
        super().__init__(command)
        self.prefix = prefix
        self.launcher = launcher
        self.user = None
        self.runtime = None
        self.bus = None
        self.bus_address = None

    def terminal(self):
        """The same user, starting the installed program from a terminal:
        the bare program, with every control on."""
        other = OrdinaryUser([self._command[0], "--all-controls"], self.prefix, launcher=False)
        other.user, other.runtime, other.bus_address = self.user, self.runtime, self.bus_address
        other.controls_on = True
        return other

    def prepare(self):
        self.user = _ensure_user()
        # The installed tree is read by the user: the folder made for it is root's alone.
        os.chmod(self.prefix, 0o755)
        self.runtime = tempfile.mkdtemp(prefix="vardelle-e2e-runtime-")
        os.chown(self.runtime, self.user.pw_uid, self.user.pw_gid)
        self._check_sandbox()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1", f"--address=unix:dir={self.runtime}"],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
            env=self._base_environment(self.runtime),
            **self._as_user(),
        )
        self.bus_address = self.bus.stdout.readline().decode().strip()
        if not self.bus_address:
            raise RuntimeError(f"the session bus of {self.user.pw_name} did not start")

    def _check_sandbox(self):
        """The page engine's sandbox needs namespaces that an ordinary user
        may make; where the machine refuses them, every start would fail
        for that, and the run says so at once."""
        tried = subprocess.run(
            ["unshare", "--user", "--pid", "--fork", "--map-root-user", "true"], capture_output=True, **self._as_user()
        )
        if tried.returncode != 0:
            raise RuntimeError(
                f"the page engine's sandbox cannot run for the ordinary user {self.user.pw_name} on this machine: user "
                f"namespaces are refused ({tried.stderr.decode(errors='replace').strip()}); it is not switched off"
            )

    def finish(self):
        if self.bus is not None:
            from desktop import end_process

            end_process(self.bus)
            self.bus.stdout.close()
        if self.runtime is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)

    def _as_user(self):
        if self.user.pw_uid == os.geteuid():
            return {}
        return {"user": self.user.pw_uid, "group": self.user.pw_gid, "extra_groups": []}

    def _base_environment(self, home):
        """A session's environment, nothing of root's: no sandbox switch."""
        return {
            "PATH": os.path.join(self.prefix, "bin") + ":/usr/local/bin:/usr/bin:/bin",
            "HOME": home,
            "USER": self.user.pw_name,
            "LOGNAME": self.user.pw_name,
            "SHELL": "/bin/sh",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "XDG_RUNTIME_DIR": self.runtime,
        }

    def user_id(self):
        return self.user.pw_uid

    def shipped_list(self, number):
        return os.path.join(self.prefix, "share", "vardelle", "ru", f"{number}.txt")

    def working_folder(self, folder):
        return os.path.join(folder, "Documents", "Vardelle") if self.launcher else folder

    def hand_over(self, folder):
        if self.user.pw_uid != os.geteuid():
            _hand_over_tree(folder, self.user)

    def start_options(self, folder, base):
        return {"cwd": folder, "env": self.environment(base, folder), **self._as_user()}

    def environment(self, base, home=None):
        environment = dict(
            self._base_environment(home or self.runtime),
            DISPLAY=base["DISPLAY"],
            DBUS_SESSION_BUS_ADDRESS=self.bus_address,
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        assert "QTWEBENGINE_DISABLE_SANDBOX" not in environment
        return environment

    def check_page_engine(self, program):
        """The page engine's processes run in its sandbox: a renderer, and
        none told --no-sandbox."""
        commands = _session_commands(program.process.pid)
        renderers = [c for c in commands if "--type=renderer" in c]
        unsandboxed = [c for c in commands if "--no-sandbox" in c]
        if not renderers or unsandboxed:
            raise AssertionError(f"the page engine runs without its sandbox: {unsandboxed or commands}")

    def _read(self, program, what):
        read = subprocess.run(
            [sys.executable, "-c", _READER, str(program.process.pid), what, BOX_TITLE],
            capture_output=True,
            env=self.environment(program.display.environment),
            **self._as_user(),
        )
        if read.returncode != 0:
            raise RuntimeError(f"reading the accessibility bus failed: {read.stderr.decode(errors='replace')}")
        return json.loads(read.stdout)

    def read_error_box(self, program, box):
        return (self._read(program, "box") or [None])[0]

    def read_news(self, program):
        return (self._read(program, "news") or [None])[0]
