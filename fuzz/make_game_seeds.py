#!/usr/bin/env python3
"""Writes the game fuzzer's seed corpus: a few short play sessions in its input encoding.

The fuzzer reads its input with libFuzzer's FuzzedDataProvider, which takes integers from the end
of the data, most significant byte first. Each session is written as the values in the order the
fuzzer asks for them, then turned into bytes back to front.
Usage: fuzz/make_game_seeds.py fuzz/corpus/game
"""
import struct
import sys
from pathlib import Path

WIDTH, HEIGHT = 800, 600  # the window the sessions play in
KEYS = {"escape": 0, "return": 1, "space": 2, "b": 3, "g": 4, "delete": 5, "r": 6, "ctrl": 7,
        "shift": 8, "z": 9, "y": 10, "l": 11, "pageup": 12, "pagedown": 13}
EVENTS = 7  # the highest event number: 7 releases one of KEYS
LEFT, RIGHT = 1, 3
R = 114  # the rewind key's SDL symbol


class Session:
    def __init__(self):
        self.taken = []  # bytes in the order the fuzzer consumes them
        self.integer(WIDTH, 1, 2048)
        self.integer(HEIGHT, 1, 2048)

    def integer(self, value, low, high):
        span, size = high - low, 0
        while size < 8 and (span >> (8 * size)) > 0:
            size += 1
        self.taken += list((value - low).to_bytes(size, "big"))

    def pixel(self, value, size):
        self.integer(1, 0, 7)  # inside the window
        self.integer(value, 0, size)

    def place(self, x, y):  # a world point as window pixels
        self.pixel(round(x / 60 * WIDTH), WIDTH)
        self.pixel(round(HEIGHT - y * HEIGHT / 60), HEIGHT)

    def key(self, name):
        self.integer(0, 0, EVENTS)
        self.integer(1, 0, 1)
        self.integer(KEYS[name], 0, len(KEYS) - 1)
        return self

    def raw_key(self, symbol):  # a key by its SDL symbol, not one of KEYS
        self.integer(0, 0, EVENTS)
        self.integer(0, 0, 1)
        self.integer(symbol, -(2**31), 2**31 - 1)
        return self

    def key_up(self, name):
        self.integer(7, 0, EVENTS)
        self.integer(KEYS[name], 0, len(KEYS) - 1)
        return self

    def move(self, x, y):
        self.integer(2, 0, EVENTS)
        self.place(x, y)
        self.taken += [0, 0, 0, 0]  # relative motion
        return self

    def button(self, down, button, x, y):
        self.integer(3, 0, EVENTS)
        self.integer(1 if down else 0, 0, 1)
        self.integer(button, 1, 5)
        self.place(x, y)
        return self

    def drag(self, button, start, end):
        self.move(*start).button(True, button, *start)
        self.move(*end).button(False, button, *end)
        return self

    def frames(self, count, dt=1 / 60):
        for _ in range(count):
            self.integer(5, 0, EVENTS)
            self.taken += list(struct.pack(">I", round(dt / 0.1 * 0xFFFFFFFF)))
        return self

    def stall(self, seconds):  # a frame after the game was stopped, up to a minute
        self.integer(6, 0, EVENTS)
        self.taken += list(struct.pack(">I", round(seconds / 60 * 0xFFFFFFFF)))
        return self

    def data(self):
        return bytes(reversed(self.taken))


def sessions():
    # Two beams, a spring between them, an engine on each, then a run and a clear while running.
    machine = Session().drag(LEFT, (10, 10), (14, 10)).drag(LEFT, (10, 16), (14, 16))
    machine.drag(RIGHT, (12, 10), (12, 16)).move(11, 10).key("b").move(11, 16).key("b")
    machine.key("space").frames(30).key("return").frames(3)
    yield "machine", machine

    # A drag carried into a run, released while running, then cancelled outside the zone.
    drag = Session().drag(LEFT, (5, 20), (15, 20)).move(10, 20).button(True, LEFT, 10, 20)
    drag.move(12, 25).key("space").frames(20).button(False, LEFT, 12, 25).key("space")
    drag.move(30, 30).button(False, LEFT, 30, 30).frames(2)
    yield "drag", drag

    # Gravity off, a beam deleted, one that carries an engine kept, the wheel and the middle button.
    tools = Session().drag(LEFT, (4, 6), (16, 6)).drag(LEFT, (4, 25), (8, 28))
    tools.move(10, 6).key("b").key("delete").move(6, 26).key("g").key("delete")
    tools.button(True, 4, 6, 26).button(False, 5, 6, 26).button(True, 2, 6, 26)
    tools.key("space").frames(10)
    yield "tools", tools

    # A spring drawn while its first beam is deleted under it.
    gone = Session().drag(LEFT, (4, 20), (8, 20)).drag(LEFT, (12, 20), (16, 20))
    gone.move(6, 20).button(True, RIGHT, 6, 20).key("delete").move(14, 20)
    gone.button(False, RIGHT, 14, 20).frames(2)
    yield "spring-on-deleted-beam", gone

    # A beam drawn on the zone's bottom line, deep in the floor, one above it, and a hard drag
    # towards the right wall through stalls of a second and of a minute.
    stalls = Session().drag(LEFT, (4, 3), (16, 3)).drag(LEFT, (4, 12), (16, 12))
    stalls.move(10, 12).button(True, LEFT, 10, 12).move(60, 20).key("space")
    stalls.frames(5).stall(1).frames(5).stall(60).frames(5)
    yield "stalls", stalls

    # R (added to the game's keys): a machine started, rewound while running, paused and edited, started
    # again, rewound while finished and after Return.
    rewind = Session().drag(LEFT, (4, 10), (14, 10)).drag(LEFT, (5, 16), (13, 17))
    rewind.drag(RIGHT, (9, 10), (9, 16)).move(6, 10).key("b").raw_key(R).frames(2)
    rewind.key("space").frames(40).raw_key(R).frames(3).key("space").frames(20).key("space")
    rewind.drag(LEFT, (3, 28), (8, 28)).key("space").frames(10).key("return").frames(2)
    rewind.raw_key(R).frames(2).key("space").stall(60).raw_key(R).frames(2)
    yield "rewind", rewind

    # Undo and redo: three steps undone, one redone with Ctrl+Shift+Z and one with Ctrl+Y, a run
    # between, an undo after it, then Z without Ctrl, L and the level keys.
    undo = Session().drag(LEFT, (4, 10), (14, 10)).drag(LEFT, (5, 16), (13, 17))
    undo.drag(RIGHT, (9, 10), (9, 16)).move(6, 10).key("b")
    undo.key("ctrl").key("z").key("z").key("z").key("shift").key("z").key_up("shift").key("y")
    undo.key_up("ctrl").key("space").frames(30).key("space").key("ctrl").key("z").key_up("ctrl")
    undo.key("z").key("space").frames(2).key("l").key("pagedown").key("pageup").frames(2)
    yield "undo", undo


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, session in sessions():
        (out / name).write_bytes(session.data())


if __name__ == "__main__":
    main()
