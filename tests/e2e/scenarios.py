"""What a person does with the program, one row a case, each with what that
person would notice if it broke. Texts that differ by system stand in the
row, by system ("linux", "windows")."""

import codecs
import os
import random
import re
import shutil
import time
from collections import namedtuple

from desktop import Timeout, wait_for
from program import Program


def _project_title():
    """The window's caption: the project's name and version, as the build
    gives them to the program."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as file:
        found = re.search(r"^project\((\w+) VERSION ([0-9.]+)", file.read(), re.MULTILINE)
    return f"{found.group(1)} {found.group(2)}"


WINDOW_TITLE = _project_title()
LIST_EDITORS = ["Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Memo7"]  # list 6 is in Memo7
KIND_PHRASES = [
    " эту услугу",
    " этот товар",
    " это приложение",
    " эту игру",
    " это казино",
    " эти слоты",
    " эту организацию",
]
NAME_TEXT = "разработка ПО"
# Switched off in the layout; --all-controls switches them on.
SWITCHED_OFF = ["num", "stlb", "perevodcheck", "Button3", "uname"]
# What --all-controls leaves off where the program has no page engine.
NEEDS_PAGE_ENGINE = "perevodcheck"

# Where a case runs: the program as built, as installed (started by its
# desktop entry) and the Windows build under Wine (by its Start-menu
# shortcut), each with the switched-off controls on as well.
PROGRAM = {"build", "installed", "windows"}
CONTROLS_ON = {"controls-on", "installed-controls-on", "windows-controls-on"}
# The Start-menu shortcuts of an install for every user (/ALLUSERS), the
# second with every control on: the cases of the user's folder alone.
ALL_USERS = {"windows-all-users", "windows-all-users-controls-on"}
# Started in the user's own folder, by the shortcuts of either install.
IN_USER_FOLDER = {"windows", "windows-controls-on"} | ALL_USERS
WITH_PAGE_ENGINE = {"controls-on", "installed-controls-on"}  # the Windows build has none
# On Linux, as built and as installed: as laid out, and with every control on.
LAID_OUT_ON_LINUX = {"build", "installed"}
CONTROLS_ON_LINUX = {"controls-on", "installed-controls-on"}
# At twice the size on a screen of 1920x1080, which the layout does not fit.
ON_A_SMALL_SCREEN = {"controls-on-2x"}
# Installed, and started by its desktop entry (and the entry's action) as an
# ordinary user: in the user's own folder, which a case's start finds made.
FROM_A_LAUNCHER = {"installed", "installed-controls-on"}
# The save's default name, as the layout gives it.
DEFAULT_NAME = "ИмяФайла"

Scenario = namedtuple("Scenario", "name notices targets run prepare", defaults=(None,))


def phrase_file_text(path):
    """A phrase file as its list editor shows it: no byte-order mark, one
    line break a line."""
    with open(path, "rb") as file:
        text = file.read().decode("utf-8-sig")
    return text.replace("\r\n", "\n").replace("\r", "\n")


def review_pattern(program, kind):
    """A review of the kind: P1 P2+kind[ name]. P3 P4 [P5 [P6]], each phrase from
    its list and nothing else, as a regular expression."""

    def any_of(number):
        phrases = phrase_file_text(program.path("ru", f"{number}.txt")).split("\n")
        return "(?:" + "|".join(re.escape(p) for p in phrases if p) + ")"

    return re.compile(
        f"{any_of(1)} {any_of(2)}{re.escape(KIND_PHRASES[kind])}(?: {re.escape(NAME_TEXT)})?"
        f"\\. {any_of(3)} {any_of(4)} (?:{any_of(5)} (?:{any_of(6)})?)?"
    )


def holds_nothing(program, name):
    """Whether a text control is empty: a letter typed into it is then all it
    holds. (The letter stays.)"""
    program.click(name)
    program.display.keys("x")
    return program.copy_focused() == "x"


def switched_on(system):
    """The switched-off controls that this start has on."""
    if not system.controls_on:
        return []
    return [name for name in SWITCHED_OFF if system.page_engine or name != NEEDS_PAGE_ENGINE]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


# --- the cases ---------------------------------------------------------------


def lists_at_start(p, system):
    p.window()
    expect(p.title() == WINDOW_TITLE, f"the window is titled {p.title()!r}")
    for number, editor in enumerate(LIST_EDITORS, 1):
        held = p.read(editor)
        expect(held == phrase_file_text(p.path("ru", f"{number}.txt")), f"list {number} holds {held[:80]!r}…")


def fixed_size(p, system):
    window = p.window()
    hints = p.display.run("xprop", "-id", str(window), "WM_NORMAL_HINTS")
    sizes = [re.search(rf"{bound} size: (\d+) by (\d+)", hints) for bound in ("minimum", "maximum")]
    _, _, width, height = p.display.geometry(window)
    expect(
        all(sizes) and sizes[0].groups() == sizes[1].groups() == (str(width), str(height)),
        f"a window of {width}x{height} that the window manager may resize: {hints.strip()!r}",
    )


def one_review(p, system):
    p.click("Button1")
    review = p.wait_text("Memo6", "a review in Memo6", lambda text: text != "Отзыв")
    expect(review_pattern(p, 0).fullmatch(review), f"Memo6 holds {review!r}, no review of a service")


def a_batch(p, system):
    pattern = review_pattern(p, 0)
    p.click("Button2")
    batch = p.wait_text("Memo6", "two reviews in Memo6", lambda text: text.count("\n") == 2)
    lines = batch.split("\n")
    expect(lines[2] == "" and all(pattern.fullmatch(line) for line in lines[:2]), f"Memo6 holds {batch!r}")


def each_kind(p, system):
    items = p.layout["ComboBox1"].items
    p.click("ComboBox1")
    for kind, item in enumerate(items):
        if kind > 0:
            p.display.keys("Down")
        shown = p.copy_focused()
        expect(shown == item, f"the kind selector shows {shown!r} where {item!r} was picked")
        pattern = review_pattern(p, kind)
        p.click("Button1")
        p.wait_text("Memo6", f"a review of kind {item!r}", pattern.fullmatch)
        p.click("ComboBox1")


def long_lists(p, system):
    started = time.monotonic()
    p.window()
    # The kind selector answers at once, whether or not the lists are whole.
    shown = p.read("ComboBox1")
    answered = time.monotonic() - started
    expect(shown == p.layout["ComboBox1"].items[0], f"the kind selector shows {shown!r}")
    expect(answered < ANSWER_SECONDS, f"the kind selector took {answered:.1f} s to answer while the lists loaded")
    for number, editor in enumerate(LIST_EDITORS, 1):
        last = phrase_file_text(p.path("ru", f"{number}.txt")).split("\n")[-2]
        p.click(editor)
        p.display.keys("ctrl+End", "Up", "Home", "shift+End")
        held = p.copied(lambda: p.display.keys("ctrl+c"))
        expect(held == last, f"the last line of list {number} is {held!r}, not its file's {last!r}")
    one_review(p, system)


def one_box_for_list(p, system, reason, file_name):
    """The one error box that a list which cannot be read opens at start,
    with its exact text, closed; the window stays."""
    p.wait_error_box()
    message = p.read_error_box()
    expected = f'Cannot open file "{p.shown_path("ru", file_name)}". {reason[system.name]}.'
    expect(message == expected, f"the box says {message!r}, not {expected!r}")
    p.close_error_box()
    p.window()
    expect(not p.error_boxes(), "a second error box")


def missing_list(p, system, reason):
    one_box_for_list(p, system, reason, "3.txt")
    for number in (1, 2):
        expect(p.read(LIST_EDITORS[number - 1]) == phrase_file_text(p.path("ru", f"{number}.txt")), f"list {number}")
    for editor in LIST_EDITORS[2:]:
        expect(holds_nothing(p, editor), f"{editor} holds a list after the missing ru/3.txt")


def unreadable_list(p, system, reason):
    one_box_for_list(p, system, reason, "2.txt")
    expect(p.read("Memo1") == phrase_file_text(p.path("ru", "1.txt")), "list 1 is not loaded")
    expect(holds_nothing(p, "Memo2"), "Memo2 holds a list though ru/2.txt cannot be read")


def tab_order(p, system):
    stops = p.layout.enabled_stops(switched_on(system))
    # A button's or a check box's caption is no text to copy.
    holds_text = {"QPlainTextEdit", "QLineEdit"}
    texts = {name: (p.layout[name].text or None) if p.layout[name].kind in holds_text else None for name in stops}
    texts["ComboBox1"] = p.layout["ComboBox1"].items[0]
    texts["Memo8"] = None  # empty: nothing to copy
    for number, editor in enumerate(LIST_EDITORS, 1):
        texts[editor] = phrase_file_text(p.path("ru", f"{number}.txt"))
    p.click("ComboBox1")
    expect(p.copy_focused() == texts["ComboBox1"], "the walk does not start on the kind selector")
    # Each stop that holds a text says where the focus is; the ones between
    # (buttons, check boxes, the page pane) are counted by the next one.
    for name in stops[1:] + stops[:1]:
        p.display.keys("Tab")
        if texts[name] is None:
            continue
        try:
            held = p.copy_focused()
        except AssertionError:
            raise AssertionError(f"Tab leads to a control that holds no text, where {name} should be") from None
        expect(held == texts[name], f"Tab leads to a control holding {held[:60]!r}, where {name} should be")


def the_five_controls(p, system):
    """Which of the five controls take a click: after a click in Memo8 and
    one on the control, a letter goes to the control where it is on (or to no
    text, on a check box or a button), and to Memo8 where it is off. So Memo8
    ends up holding the letters of the controls that are off."""
    on = switched_on(system)
    letters = dict(zip(SWITCHED_OFF, "abcde"))
    p.put("Memo8", "-")  # an empty box has nothing to copy
    for name in SWITCHED_OFF:
        p.click("Memo8")
        p.display.keys("ctrl+End")  # past whatever a click soon after the last may have selected
        p.click(name)
        p.display.type(letters[name])
    held = p.read("Memo8")
    expected = "-" + "".join(letters[name] for name in SWITCHED_OFF if name not in on)
    said_on = [name for name in SWITCHED_OFF if letters[name] not in held]
    expect(held == expected, f"Memo8 holds {held!r}, not {expected!r}: on are {said_on}, where {on} should be")


def second_click_at_once(p, system):
    saved = p.path("ИмяФайла.csv")
    p.click("Button3")
    first = time.monotonic()
    wait_for("the first save", lambda: os.path.exists(saved), also=p.no_error_box)
    os.remove(saved)
    p.click("Button3")
    expect(time.monotonic() - first < 5, "the second click came late; the case shows nothing")
    wait_for("the second click to save again", lambda: os.path.exists(saved), seconds=10, also=p.no_error_box)


def big_batch_stopped(p, system):
    count = 300000
    p.put("num", str(count))
    p.click("Button2")
    progress = re.compile(re.escape(WINDOW_TITLE) + r" — \d+%")
    wait_for("the batch's progress in the title", lambda: progress.fullmatch(p.title()), also=p.no_error_box)
    p.display.keys("Escape")
    wait_for("Escape to stop the batch", lambda: p.title() == WINDOW_TITLE, also=p.no_error_box)
    lines = p.read("Memo6").split("\n")
    expect(lines[-1] == "" and 0 < len(lines) - 1 < count, f"{len(lines) - 1} of {count} reviews after Escape")
    pattern = review_pattern(p, 0)
    expect(all(pattern.fullmatch(line) for line in lines[:-1]), "a line of the stopped batch is no review")


def a_save(p, system, encoding):
    translations = "Хороший сервис\nОтличный товар"
    p.put("Memo8", translations)
    p.put("fname", "отзывы")
    p.click("Button3")
    expected = translations.replace("\n", "\r\n").encode(encoding[system.name])
    saved = p.path("отзывы.csv")

    def written():
        return os.path.exists(saved) and open(saved, "rb").read() == expected

    try:
        wait_for("отзывы.csv with the translations", written, seconds=15, also=p.no_error_box)
    except AssertionError:
        found = open(saved, "rb").read() if os.path.exists(saved) else "no file"
        raise AssertionError(f"отзывы.csv holds {found!r}, not {expected!r}") from None


def a_failed_save(p, system, typed, reason):
    p.put("Memo8", "Хороший сервис")
    p.put("fname", typed[system.name])
    p.click("Button3")
    p.wait_error_box()
    message = p.read_error_box()
    expected = f'Cannot create file "{p.shown_path("нет", "отзывы.csv")}". {reason[system.name]}.'
    expect(message == expected, f"the box says {message!r}, not {expected!r}")
    p.close_error_box()
    expect(p.read("Memo8") == "Хороший сервис", "the failed save changed Memo8")


def round_trip(p, system, page):
    # One phrase in list 1 that the page knows, so the translation shows.
    p.put("Memo1", "Хороший сервис")
    p.put("Memo8", "Было:\n")
    p.put("translate", page)
    p.click("perevodcheck")
    p.click("Button1")
    translated = p.wait_text("Memo8", "the translation in Memo8", lambda text: text != "Было:\n")
    lines = translated.split("\n")
    expect(
        len(lines) == 3 and lines[1].startswith("Good service ") and lines[2] == "",
        f"Memo8 holds {translated!r} after the round trip",
    )
    system.check_page_engine(p)


# The longest line a list may hold (ListBounds::LongestLine), and a second
# line that joined to it goes beyond.
LONGEST_LINE = "а" * 8192
NEXT_LINE = "Хороший сервис"


def _list_at_its_bound(folder):
    with open(os.path.join(folder, "ru", "1.txt"), "wb") as file:
        file.write(codecs.BOM_UTF8 + f"{LONGEST_LINE}\r\n{NEXT_LINE}\r\n".encode())


def keys_within_bounds(p, system, keys):
    """Keys that would join a full line to the next: the box, and list 1 as
    it was."""
    before = phrase_file_text(p.path("ru", "1.txt"))
    p.click("Memo1")
    p.display.keys(*keys)
    p.wait_error_box()
    message = p.read_error_box()
    expect(message == "Text exceeds memo capacity.", f"the box says {message!r}")
    p.close_error_box()
    held = p.read("Memo1")
    lengths = [len(line) for line in held.split("\n")]
    expect(held == before, f"list 1 holds lines of {lengths} characters, not its file's")


# Two windows' translation boxes, of different lengths, so that a file of
# one's start and the other's end shows.
SAVED_BY = {"first": "Первое окно сохраняет\n", "second": "Второе окно, строки длиннее этой\n"}
# Doublings of each box's line: some 90,000 and 135,000 characters.
DOUBLINGS = 12
# The file's second name, which makes a save write into the file itself.
SECOND_NAME = "копия.csv"
# The file's earlier content, some 20 MB: a save in place copies it aside
# before it writes, which widens the time in which the other save comes.
EARLIER_LINES = 1 << 19


def _two_names(folder):
    saved = os.path.join(folder, f"{DEFAULT_NAME}.csv")
    with open(saved, "wb") as file:
        file.write(("\ufeff" + "прежнее содержание\r\n" * EARLIER_LINES).encode())
    os.link(saved, os.path.join(folder, SECOND_NAME))


def _fill_by_doubling(p, name, line):
    """Puts `line` into a box and doubles it by copying and pasting."""
    p.put(name, line)
    for _ in range(DOUBLINGS):
        p.display.keys("ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v")
    expected = line * (1 << DOUBLINGS)
    held = p.wait_text(name, f"{name} filled", lambda text: len(text) >= len(expected))
    expect(held == expected, f"{name} holds {len(held)} characters, not {len(expected)}")
    return expected


def _news_or_boxes(windows):
    """What each window says once its save is over, its news (which shows
    for some seconds) or its box, all watched at once."""
    told = {}

    def all_said():
        for who, p in windows.items():
            if who not in told:
                said = p.system.read_error_box(p, None) or p.read_news()
                if said:
                    told[who] = said
            p.alive()
        return len(told) == len(windows)

    try:
        wait_for("each window's news or box", all_said, seconds=20)
    except Timeout:
        raise AssertionError(f"a window says nothing of its save: {told}") from None
    return told


def two_windows_save(p, system):
    """Two windows save one name, written in place, at once: the file is the
    whole of one, each says what became of its save, no copy is left."""
    p.window()  # the first window found while it is the only one
    second = Program(p.display, system, p.layout, p.ru_folder, WINDOW_TITLE, beside=p)
    try:
        second.window()  # shown before any typing, as it takes the focus
        windows = {"first": p, "second": second}
        contents = {who: _fill_by_doubling(w, "Memo8", SAVED_BY[who]) for who, w in windows.items()}
        # Each window's button clear of the other window, whichever is on
        # top: the first to the right, the second lower down.
        p.move_window(530, 0)
        second.move_window(0, 250)
        p.display.click_each([p.screen_point("Button3"), second.screen_point("Button3")])
        saved = p.path(f"{DEFAULT_NAME}.csv")
        told = _news_or_boxes(windows)
        written = {"\ufeff" + text.replace("\n", "\r\n") for text in contents.values()}
        held = bytes_of(saved).decode(errors="replace")
        expect(held in written, f"{saved} holds {len(held)} characters, neither window's whole: {held[-60:]!r}")
        expect(bytes_of(p.path(SECOND_NAME)) == bytes_of(saved), f"{SECOND_NAME} is no longer the same file")
        news = f"Файл сохранён: {saved}"
        for who, said in told.items():
            expect(said == news or saved in said, f"the {who} window says {said!r}")
        expect(news in told.values(), f"neither window saved: {told}")
        left = [name for name in os.listdir(p.path()) if ".vardelle-" in name]
        expect(not left, f"left beside the file: {left}")
    finally:
        second.close()


def shipped_list(system, number):
    """A list as the program ships it, in the installed tree."""
    return system.shipped_list(number)


def bytes_of(path):
    with open(path, "rb") as file:
        return file.read()


def first_start(p, system):
    """No user's folder yet: the window opens with the program's lists, and
    the folder holds the user's copies of them."""
    p.window()
    for number, editor in enumerate(LIST_EDITORS, 1):
        held = p.read(editor)
        expect(held == phrase_file_text(shipped_list(system, number)), f"list {number} holds {held[:80]!r}…")
        copy = p.path("ru", f"{number}.txt")
        expect(os.path.exists(copy), f"the user's folder has no ru/{number}.txt")
        expect(bytes_of(copy) == bytes_of(shipped_list(system, number)), f"ru/{number}.txt is no copy of the program's")
        expect(os.stat(copy).st_uid == system.user_id(), f"ru/{number}.txt is not the user's")


def first_start_and_save(p, system):
    """The first start from a shortcut: the user's folder made and shown, and
    with every control on, the export's default name lands there."""
    first_start(p, system)
    if system.controls_on:
        p.click("Button3")
        saved = p.path(f"{DEFAULT_NAME}.csv")
        wait_for(f"{saved}", lambda: os.path.exists(saved), seconds=15, also=p.no_error_box)


def edited_list_kept(p, system):
    p.window()
    added = "Мой собственный отзыв"
    with open(p.path("ru", "1.txt"), "ab") as file:
        file.write((added + "\r\n").encode())
    p.restart()
    held = p.read("Memo1")
    expect(added in held.split("\n"), f"list 1 at the next start lacks the line added to ru/1.txt: {held[-80:]!r}")
    expect(held == phrase_file_text(p.path("ru", "1.txt")), "list 1 is not the user's ru/1.txt")


def save_found(p, system):
    """The default name's file goes to the user's folder, and the news says where."""
    p.put("Memo8", "Хороший сервис")
    p.click("Button3")
    saved = p.path(f"{DEFAULT_NAME}.csv")
    wait_for(f"{saved}", lambda: os.path.exists(saved), seconds=15, also=p.no_error_box)
    expected = f"Файл сохранён: {saved}"
    heard = {}

    def news():
        heard["news"] = p.read_news()
        return heard["news"] == expected

    try:
        wait_for("the news of the save", news, seconds=10, also=p.no_error_box)
    except Timeout:
        raise AssertionError(f"the news says {heard.get('news')!r}, not {expected!r}") from None
    expect(bytes_of(saved) == "\ufeffХороший сервис".encode(), f"{saved} holds {bytes_of(saved)!r}")


def no_documents_folder(p, system):
    """A documents folder the user may not write: a box that names the
    folder and the reason, then the window as in the folder it started in
    (the home folder, which holds no lists)."""
    boxes = [
        f'Cannot create folder "{p.path()}". Permission denied.',
        f'Cannot open file "{os.path.join(p.folder, "ru", "1.txt")}". No such file or directory.',
    ]
    for expected in boxes:
        box = p.wait_error_box()
        message = p.read_error_box()
        expect(message == expected, f"the box says {message!r}, not {expected!r}")
        # The next box may open at once: this one is waited for by its window.
        p.display.keys("Return")
        wait_for("the error box to close", lambda: box not in p.error_boxes(), also=p.alive)
    p.window()
    expect(not p.error_boxes(), "a third error box")
    expect(holds_nothing(p, "Memo1"), "list 1 holds a list")


def terminal_start(p, system):
    """The same user starts the installed program from a terminal, in a
    folder that holds ru/: the export goes there, as it always has."""
    p.end()
    terminal = Program(p.display, system.terminal(), p.layout, p.ru_folder, WINDOW_TITLE)
    try:
        terminal.put("Memo8", "Хороший сервис")
        terminal.click("Button3")
        saved = terminal.path(f"{DEFAULT_NAME}.csv")
        wait_for(f"{saved}", lambda: os.path.exists(saved), seconds=15, also=terminal.no_error_box)
        expect(not os.path.exists(os.path.join(terminal.folder, "Documents")), "the terminal's start made a Documents")
    finally:
        terminal.close()


def _no_user_folder(folder):
    shutil.rmtree(os.path.dirname(folder))


def _no_folder(folder):
    shutil.rmtree(folder)


def _read_only_documents(folder):
    shutil.rmtree(folder)
    os.chmod(os.path.dirname(folder), 0o555)


# What a scale factor's rounding may leave a place off by, in pixels.
ROUNDING = 2
# The focus ring's width in the program's pixels: a control larger than the
# view shows with its ring, and that much less of itself.
FOCUS_RING = 2


def window_on_screen(p, system):
    """The window, its frame and all, lies on the screen; each stop of the
    tab order, as Tab reaches it, is in the part of the window that shows
    the controls, whole or as much of it as that part holds."""
    from reader import find_window, focused_control, screen_rect, spoken_name  # pyatspi: Linux only

    window = p.window()
    client = p.display.geometry(window)
    left, top, width, height = client
    frame_left, frame_right, frame_top, frame_bottom = p.display.frame_extents(window)
    framed = (left - frame_left, top - frame_top, width + frame_left + frame_right, height + frame_top + frame_bottom)
    screen = (0, 0, *p.display.screen)
    expect(_inside(framed, screen), f"the window with its frame at {framed} lies beyond the screen {screen}")
    frame = find_window(p.process)
    # The bus gives places in the program's own pixels, which the scale
    # factor may make smaller than the screen's.
    scale = width / screen_rect(frame)[2]
    view = _view_of_controls(frame, client, scale)
    stops = p.layout.enabled_stops(switched_on(system))
    for number, name in enumerate(stops + stops[:1]):
        if number > 0:
            p.display.keys("Tab")
        expected = p.layout[name].spoken_name
        seen = {}

        def shown():
            control = focused_control(frame)
            seen["name"] = spoken_name(control) if control is not None else None
            if seen["name"] != expected:
                return False
            seen["place"] = tuple(round(side * scale) for side in screen_rect(control))
            return _shown_as_far_as_fits(seen["place"], view, round(FOCUS_RING * scale) + ROUNDING)

        try:
            wait_for(f"{name} to take the focus and show", shown, seconds=10, also=p.alive)
        except Timeout:
            if seen.get("name") != expected:
                raise AssertionError(f"Tab leads to {seen.get('name')!r}, where {name} should be") from None
            raise AssertionError(f"{name} at {seen['place']} is not in the view of the controls {view}") from None


def _inside(inner, outer):
    """Whether one rectangle (left, top, width, height) lies in another."""
    return (
        inner[0] >= outer[0]
        and inner[1] >= outer[1]
        and inner[0] + inner[2] <= outer[0] + outer[2]
        and inner[1] + inner[3] <= outer[1] + outer[3]
    )


def _view_of_controls(frame, client, scale):
    """The part of the window's client area that shows the controls, on the
    screen: the area less the window's own scroll bars, the ones along its
    right and bottom edges. The window must have one at least: a window that
    does not scroll shows the whole layout, and the case nothing."""
    from reader import scroll_bars  # pyatspi: Linux only

    left, top, width, height = client
    right, bottom = left + width, top + height
    view_right, view_bottom = right, bottom
    for _, place in scroll_bars(frame):
        x, y, w, h = (round(side * scale) for side in place)
        if h > w and abs(x + w - right) <= ROUNDING and abs(y - top) <= ROUNDING:
            view_right = min(view_right, x)
        elif w > h and abs(y + h - bottom) <= ROUNDING and abs(x - left) <= ROUNDING:
            view_bottom = min(view_bottom, y)
    expect((view_right, view_bottom) != (right, bottom), f"a window of {width}x{height} with no scroll bar of its own")
    return (left, top, view_right - left, view_bottom - top)


def _shown_as_far_as_fits(place, view, slack):
    """Whether as much of `place` lies in `view` as the view can hold, each
    way, give or take `slack` pixels."""
    shown_width = min(place[0] + place[2], view[0] + view[2]) - max(place[0], view[0])
    shown_height = min(place[1] + place[3], view[1] + view[3]) - max(place[1], view[1])
    return (
        shown_width >= min(place[2], view[2]) - slack and shown_height >= min(place[3], view[3]) - slack
    )


# Short phrases as users keep them, some 22 bytes a line: each list a
# mebibyte (some 47,000 lines), in UTF-8 with its mark.
KEPT_LETTERS = "абвгдежзийклмнопрстуфхцчшщэюя"
PHRASE_FILE_LIMIT = 1 << 20
# Generous beside the tenth of a second the window takes: a click and a copy
# through the clipboard, on a machine that may be busy.
ANSWER_SECONDS = 3


def _kept_short_phrases(folder):
    for number in range(1, 7):
        chosen = random.Random(number)
        lines = []
        size = len(codecs.BOM_UTF8)
        while True:
            words = []
            while len(" ".join(words)) < 9:
                words.append("".join(chosen.choice(KEPT_LETTERS) for _ in range(chosen.randint(3, 7))))
            line = (" ".join(words) + "\r\n").encode()
            if size + len(line) > PHRASE_FILE_LIMIT:
                break
            lines.append(line)
            size += len(line)
        with open(os.path.join(folder, "ru", f"{number}.txt"), "wb") as file:
            file.write(codecs.BOM_UTF8 + b"".join(lines))


def _with(function, **texts):
    return lambda p, system: function(p, system, **texts)


def _without(number):
    return lambda folder: os.remove(os.path.join(folder, "ru", f"{number}.txt"))


def _folder_in_place_of(number):
    def prepare(folder):
        path = os.path.join(folder, "ru", f"{number}.txt")
        os.remove(path)
        os.mkdir(path)

    return prepare


def scenarios(page_address):
    """The table: name, what a user would notice if it broke, where it runs,
    the case, and what is done to the working folder before the start."""
    return [
        Scenario(
            "lists at start", "the six lists are empty or wrong when the program opens", PROGRAM, lists_at_start
        ),
        Scenario(
            "a fixed size",
            "the window's border offers to resize it, and nothing happens",
            PROGRAM,
            fixed_size,
        ),
        Scenario("one review", "Отзыв! writes nothing, or something that is no review", PROGRAM, one_review),
        Scenario("a batch", "Отзывов writes other than two reviews, one a line", PROGRAM, a_batch),
        Scenario("each kind", "a picked kind does not reach the review", PROGRAM, each_kind),
        Scenario(
            "lists of a mebibyte",
            "lists as users keep them do not open whole, or the window does not answer while they load",
            {"build", "installed"},
            long_lists,
            _kept_short_phrases,
        ),
        Scenario(
            "a missing list",
            "no box, a wrong path or reason, more than one box, or no window after it",
            # From a launcher or a shortcut, a missing list is the program's again.
            PROGRAM - FROM_A_LAUNCHER - IN_USER_FOLDER,
            _with(missing_list, reason={"linux": "No such file or directory", "windows": "Файл не найден"}),
            _without(3),
        ),
        Scenario(
            "an unreadable list",
            "a list that cannot be read goes unreported or stops the start",
            PROGRAM,
            _with(unreadable_list, reason={"linux": "Is a directory", "windows": "Доступ запрещён"}),
            _folder_in_place_of(2),
        ),
        Scenario(
            "the tab order",
            "Tab skips a control, stops on a switched-off one, or wanders",
            PROGRAM | CONTROLS_ON,
            tab_order,
        ),
        Scenario(
            "the five controls",
            "a control the layout switches off can be used, or --all-controls leaves one off",
            PROGRAM | CONTROLS_ON,
            the_five_controls,
        ),
        Scenario(
            "a second click at once",
            "the second click on Сохранить csv, within the news's 5 s, does nothing",
            CONTROLS_ON,
            second_click_at_once,
        ),
        Scenario(
            "a big batch stopped",
            "a long batch cannot be stopped, or Escape loses its reviews",
            CONTROLS_ON,
            big_batch_stopped,
        ),
        Scenario(
            "a save",
            "the saved file is missing, misnamed or in the wrong encoding",
            CONTROLS_ON | {"windows-all-users-controls-on"},
            _with(a_save, encoding={"linux": "utf-8-sig", "windows": "cp1251"}),
        ),
        Scenario(
            "a failed save",
            "a save that cannot be written goes unreported, or its box misnames the file",
            CONTROLS_ON,
            _with(
                a_failed_save,
                typed={"linux": "нет/отзывы", "windows": "нет\\отзывы"},
                reason={"linux": "No such file or directory", "windows": "Путь не найден"},
            ),
        ),
        Scenario(
            "the window on the screen",
            "at twice the size the window reaches beyond the screen, or Tab leads to a control out of sight",
            ON_A_SMALL_SCREEN,
            window_on_screen,
        ),
        Scenario(
            "the keys keep a list within its bounds: Delete",
            "Delete at the end of a full line makes it longer than a list may hold, with no box",
            LAID_OUT_ON_LINUX,
            _with(keys_within_bounds, keys=("ctrl+Home", "End", "Delete")),
            _list_at_its_bound,
        ),
        Scenario(
            "the keys keep a list within its bounds: BackSpace",
            "BackSpace at the start of the line after a full one joins them, with no box",
            LAID_OUT_ON_LINUX,
            _with(keys_within_bounds, keys=("ctrl+Home", "Down", "Home", "BackSpace")),
            _list_at_its_bound,
        ),
        Scenario(
            "two windows saving one name take turns",
            "two windows saving one file at once leave it a mix of both, or a copy beside it",
            CONTROLS_ON_LINUX,
            two_windows_save,
            _two_names,
        ),
        Scenario(
            "a round trip",
            "the translation never arrives, or the page engine cannot be loaded",
            WITH_PAGE_ENGINE,
            _with(round_trip, page=page_address),
        ),
        Scenario(
            "the first start from a launcher",
            "a launcher opens the program with empty lists, or the user gets no lists of their own",
            FROM_A_LAUNCHER,
            first_start,
            _no_user_folder,
        ),
        Scenario(
            "an edited list at the next start",
            "a line the user added to their list is gone at the next start",
            {"installed"},
            edited_list_kept,
            _no_user_folder,
        ),
        # Under Wine the prefix's Documents stays, a folder of the prefix's
        # own (make_wine_prefix); Vardelle in it is new.
        Scenario(
            "the first start from a shortcut",
            "the Start menu opens the program with empty lists, or the export goes where the user never looks",
            IN_USER_FOLDER,
            first_start_and_save,
            _no_folder,
        ),
        Scenario(
            "an edited list at the next start from a shortcut",
            "a line the user added to their list is gone at the next start",
            {"windows", "windows-all-users"},
            edited_list_kept,
        ),
        Scenario(
            "a save with the default name",
            "Сохранить csv from a launcher cannot save, or the user cannot find the file",
            {"installed-controls-on"},
            save_found,
        ),
        Scenario(
            "a documents folder that cannot be written",
            "no box, a box that does not say where or why, or no window after it",
            {"installed"},
            no_documents_folder,
            _read_only_documents,
        ),
        Scenario(
            "a start from a terminal",
            "started in a folder holding ru/, the export no longer goes there",
            {"installed-controls-on"},
            terminal_start,
        ),
    ]
