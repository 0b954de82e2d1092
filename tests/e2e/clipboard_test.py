#!/usr/bin/env python3
"""The driver's clipboard on a desktop of its own, with xclip as the program
that copies: a copy is read even when it holds the text the clipboard held
before, a copy that never comes is a failure, and reading a copy leaves the
clipboard to the client that copied (under Wine, a text the driver offered
itself would be taken in by Wine's clipboard thread, which may then sleep
through the program's next copy).

    python3 clipboard_test.py        (X displays from E2E_DISPLAYS, "20-29" by default)
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Display, Timeout, _OwnerWatch, end_process  # noqa: E402
from run import display_numbers  # noqa: E402


class ClipboardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = Display(display_numbers(os.environ.get("E2E_DISPLAYS", "20-29")))

    @classmethod
    def tearDownClass(cls):
        cls.display.close()

    def setUp(self):
        self.copiers = []

    def tearDown(self):
        for copier in self.copiers:
            end_process(copier)

    def copy(self, text):
        """A client that copies `text`, offering it until another takes the clipboard."""
        copier = subprocess.Popen(
            ["xclip", "-quiet", "-i", "-selection", "clipboard"],
            env=self.display.environment,
            stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        copier.stdin.write(text.encode())
        copier.stdin.close()
        self.copiers.append(copier)

    def test_a_copy_of_the_text_already_there_is_read(self):
        for _ in range(2):
            self.assertEqual(self.display.clipboard.copied(lambda: self.copy("Хороший сервис")), "Хороший сервис")

    def test_no_copy_is_a_failure_though_the_clipboard_holds_a_text(self):
        self.display.clipboard.copied(lambda: self.copy("старый текст"))
        with self.assertRaises(Timeout):
            self.display.clipboard.copied(lambda: None, seconds=2)

    def test_the_copier_is_the_only_client_that_takes_the_clipboard(self):
        watch = _OwnerWatch(self.display.name)
        try:
            self.display.clipboard.copied(lambda: self.copy("новый текст"))
            self.assertEqual(len(watch.takers()), 1)
        finally:
            watch.close()


if __name__ == "__main__":
    unittest.main()
