"""The game's fixed facts, read from its C++ headers under game/, so that the map
tool checks the floors against the very values the game is built with."""

import os
import re

GAME_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game")
_headers = {}


def _header(name):
    if name not in _headers:
        with open(os.path.join(GAME_DIR, name), encoding="utf-8") as f:
            _headers[name] = f.read()
    return _headers[name]


def int_constant(header, name):
    """The value of `constexpr int name = value;` in game/header."""
    match = re.search(r"constexpr int %s = (-?\d+);" % re.escape(name), _header(header))
    if match is None:
        raise LookupError(f"game/{header} declares no int constant {name}")
    return int(match.group(1))


def square_list(header, name):
    """The (x, y) squares of `constexpr Map_Square name[] = {{x, y}, ...};` in game/header."""
    match = re.search(r"constexpr Map_Square %s\[\] = \{(.*?)\};" % re.escape(name),
                      _header(header), re.S)
    squares = re.findall(r"\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}", match.group(1) if match else "")
    if not squares:
        raise LookupError(f"game/{header} declares no square list {name}")
    return [(int(x), int(y)) for x, y in squares]
