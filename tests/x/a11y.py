#!/usr/bin/python3
"""Reads and presses the desktop program's widgets through the accessibility bus, as a
screen reader does.

  a11y.py dump [DEPTH]          the program's accessible tree
  a11y.py wait NAME [SECONDS]   until an object named NAME shows (status 1 on time-out)
  a11y.py press NAME [ROLE]     runs the first action of the first showing object named NAME
  a11y.py texts                 names of every showing label and dialog (what a reader says)
  a11y.py where NAME [ROLE]     the screen position of the middle of a showing object NAME
"""
import sys
import time

import pyatspi

APP = "RQ-7700 Programmer"


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def walk(acc, depth=0, limit=40):
    if acc is None or depth > limit:
        return
    yield depth, acc
    try:
        count = acc.childCount
    except Exception:
        return
    # Tables list every cell; the first rows are enough to read a grid.
    if acc.getRoleName() in ("table", "tree table"):
        count = min(count, 60)
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def same(shown, wanted):
    # Chinese captions carry their access key as "(R)" and menus may add "...".
    # A message is found by its first words.
    return (shown == wanted or shown.rstrip(".").split("(")[0].rstrip() == wanted
            or (len(wanted) >= 6 and shown.startswith(wanted)))


def find(name, role=None, visible=True):
    app = program()
    if app is None:
        return None
    for _, acc in walk(app):
        try:
            if same(acc.name, name) and (showing(acc) or not visible) and (role is None or acc.getRoleName() == role):
                return acc
        except Exception:
            continue
    return None


def _press(acc):
    try:
        acc.queryAction().doAction(0)
    except Exception:
        pass


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    cmd = argv[1]
    if cmd == "dump":
        app = program()
        if app is None:
            print("program not on the accessibility bus", file=sys.stderr)
            return 1
        limit = int(argv[2]) if len(argv) > 2 else 12
        for depth, acc in walk(app, 0, limit):
            try:
                name, role = acc.name, acc.getRoleName()
            except Exception:
                continue
            if name or depth < 3:
                print("  " * depth + f"[{role}] {name}")
        return 0
    if cmd == "wait":
        deadline = time.time() + (float(argv[3]) if len(argv) > 3 else 10)
        while time.time() < deadline:
            if find(argv[2]) is not None:
                return 0
            time.sleep(0.2)
        print(f"no '{argv[2]}' on the screen", file=sys.stderr)
        return 1
    if cmd == "press":
        role = argv[3] if len(argv) > 3 else None
        # Menu items are pressed as a reader's user does, without opening their menu.
        acc = find(argv[2], role) or find(argv[2], role, visible=False)
        if acc is None:
            print(f"no '{argv[2]}' to press", file=sys.stderr)
            return 1
        # A press that opens a modal dialog answers only when the dialog closes: press on a
        # thread and leave once the press has had time to land.
        import threading
        threading.Thread(target=lambda: _press(acc), daemon=True).start()
        time.sleep(0.7)
        return 0
    if cmd == "where":
        acc = find(argv[2], argv[3] if len(argv) > 3 else None)
        if acc is None:
            print(f"no '{argv[2]}' on the screen", file=sys.stderr)
            return 1
        box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(box.x + box.width // 2, box.y + box.height // 2)
        return 0
    if cmd == "texts":
        app = program()
        for _, acc in walk(app or []):
            try:
                if showing(acc) and acc.getRoleName() in ("label", "dialog", "alert") and acc.name:
                    print(acc.name)
            except Exception:
                continue
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    status = main(sys.argv)
    sys.stdout.flush()
    import os
    os._exit(status)
