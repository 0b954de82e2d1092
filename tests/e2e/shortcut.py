"""A Windows shortcut (.lnk, the Shell Link format) read for what it runs:
its target, its arguments and its working folder, as Windows paths."""

import struct
import sys
from collections import namedtuple

Shortcut = namedtuple("Shortcut", "target arguments working_folder")

_HEADER_SIZE = 0x4C
_HAS_ID_LIST, _HAS_LINK_INFO, _HAS_NAME, _HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
_HAS_WORKING_DIR, _HAS_ARGUMENTS, _IS_UNICODE = 0x10, 0x20, 0x80


def read_shortcut(path):
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < _HEADER_SIZE or struct.unpack_from("<I", data, 0)[0] != _HEADER_SIZE:
        raise ValueError(f"{path} is no shortcut")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = _HEADER_SIZE
    if flags & _HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & _HAS_LINK_INFO:
        target = _local_base_path(data, at)
        at += struct.unpack_from("<I", data, at)[0]
    strings = {}
    for flag in (_HAS_NAME, _HAS_RELATIVE_PATH, _HAS_WORKING_DIR, _HAS_ARGUMENTS):
        if flags & flag:
            strings[flag], at = _string(data, at, flags & _IS_UNICODE)
    if target is None:
        target = strings.get(_HAS_RELATIVE_PATH)
    if not target:
        raise ValueError(f"{path} names no target")
    return Shortcut(target, strings.get(_HAS_ARGUMENTS, ""), strings.get(_HAS_WORKING_DIR, ""))


def _local_base_path(data, at):
    header_size, _, _, base = struct.unpack_from("<IIII", data, at + 4)
    if header_size >= 0x24:  # a Unicode copy of the path follows the header's offsets
        unicode_base = struct.unpack_from("<I", data, at + 0x1C)[0]
        if unicode_base:
            start = end = at + unicode_base
            while data[end : end + 2] != b"\0\0":
                end += 2
            return data[start:end].decode("utf-16-le")
    if not base:
        return None
    end = data.index(b"\0", at + base)
    return data[at + base : end].decode("cp1252")


def _string(data, at, unicode):
    count = struct.unpack_from("<H", data, at)[0]
    at += 2
    size = count * 2 if unicode else count
    raw = data[at : at + size]
    text = raw.decode("utf-16-le") if unicode else raw.decode("cp1252")
    return text.rstrip("\0"), at + size  # Wine counts a closing NUL


if __name__ == "__main__":
    # One line a shortcut: target, arguments and working folder, a tab apart.
    for name in sys.argv[1:]:
        shortcut = read_shortcut(name)
        print("\t".join((shortcut.target, shortcut.arguments, shortcut.working_folder)))
