#!/usr/bin/python3
"""Reads and presses the desktop program's widgets through the accessibility bus, as a
screen reader does.

  a11y.py dump [DEPTH]          the program's accessible tree
  a11y.py wait NAME [SECONDS]   until an object named NAME shows (status 1 on time-out)
  a11y.py press NAME [ROLE]     runs the first action of the first showing object named NAME
  a11y.py texts                 names of every showing label and dialog, and the text of
                                multi-line boxes (what a reader says)
  a11y.py where NAME [ROLE]     the screen position of the middle of a showing object NAME
  a11y.py audit [WHAT]          what a reader announces for every showing control, one per
                                line; status 1 when a control has no name, a list is named
                                only by its value or a channel grid cell does not say its
                                channel (WHAT labels the lines)
"""
import re
import sys
import time

import pyatspi

APP = "RQ-7700 Programmer"


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == APP:
            return app
    return None


def walk(acc, parents=(), limit=40, open_menus_only=False):
    """Every object under `acc` with the objects above it, outermost first."""
    if acc is None or len(parents) > limit:
        return
    try:
        count = acc.childCount
        role = acc.getRoleName()
    except Exception:
        return
    # Nothing in a closed menu shows; its items are still there to be pressed. (Other
    # containers are no guide: a workspace window that is not the active one says it is
    # not showing while its controls are.)
    if open_menus_only and role in ("popup menu", "menu") and not showing(acc):
        return
    yield parents, acc
    # Tables list every cell; the first rows are enough to read a grid. A list's entries
    # are its values (thousands in the optional features), never pressed from here.
    if role in ("table", "tree table"):
        count = min(count, 80)
    if role == "combo box":
        return
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, parents + (acc,), limit, open_menus_only)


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
    """The first showing object named `name`; with visible=False, else the first hidden one."""
    app = program()
    if app is None:
        return None
    hidden = None
    for _, acc in walk(app):
        try:
            if same(acc.name, name) and (role is None or acc.getRoleName() == role):
                if showing(acc):
                    return acc
                if hidden is None:
                    hidden = acc
        except Exception:
            continue
    return None if visible else hidden


# Controls a user operates: each needs a name a reader can announce.
INTERACTIVE = {"push button", "toggle button", "check box", "radio button", "combo box", "text",
               "spin button", "page tab", "slider", "menu item", "check menu item", "radio menu item",
               "table cell", "tree item", "entry", "password text"}
# A channel grid cell names its group and channel first: "A5, RX Frequency, 28.400000", "A7, empty".
# The channel grid is the table with the receive-frequency column.
CHANNEL_CELL = re.compile(r"^[A-F]\d+(,| |$)")
CHANNEL_GRID_HEADERS = {"RX Frequency", "接收频率"}


def is_channel_grid(table):
    try:
        for i in range(min(table.childCount, 20)):
            child = table.getChildAtIndex(i)
            if child.getRoleName() == "table column header" and child.name in CHANNEL_GRID_HEADERS:
                return True
    except Exception:
        pass
    return False


def labelled_by(acc):
    try:
        for relation in acc.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    text = relation.getTarget(i).name
                    if text:
                        return text
    except Exception:
        pass
    return ""


def audit(what):
    app = program()
    if app is None:
        print("program not on the accessibility bus", file=sys.stderr)
        return 2
    problems = []
    for parents, acc in walk(app, open_menus_only=True):
        try:
            role, name, description = acc.getRoleName(), acc.name or "", acc.description or ""
            if role not in INTERACTIVE or not showing(acc):
                continue
            # A list's own name is its value on this platform; readers announce the label
            # that the labelled-by relation points at before it.
            label = labelled_by(acc)
            if label:
                name, description = f"{label}: {name}", description
            in_grid = role == "table cell" and any(
                p.getRoleName() == "table" and is_channel_grid(p) for p in parents[-2:])
            spoken = f"[{role}] {name}" + (f" ({description})" if description else "")
            print(f"{what}: {spoken}")
            # Other tables' blank cells are blank values, which readers say as such.
            if role == "table cell" and not in_grid and not name.strip():
                continue
            if not name.strip():
                problems.append(f"{role} without a name" + (f" (its tooltip says '{description}')" if description else ""))
            elif role == "combo box" and not label:
                # Without a label the only thing a reader has to say is the current value.
                problems.append(f"list named only by its value '{name}'")
            elif in_grid and not CHANNEL_CELL.match(name):
                problems.append(f"grid cell '{name}' does not say its channel")
        except Exception:
            continue
    for p in problems:
        print(f"{what}: PROBLEM: {p}", file=sys.stderr)
    return 1 if problems else 0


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
        for parents, acc in walk(app, (), limit):
            depth = len(parents)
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
        acc = find(argv[2], role, visible=False)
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
    if cmd == "audit":
        return audit(argv[2] if len(argv) > 2 else "window")
    if cmd == "texts":
        app = program()
        for _, acc in walk(app or []):
            try:
                if not showing(acc):
                    continue
                role = acc.getRoleName()
                if role in ("label", "dialog", "alert") and acc.name:
                    print(acc.name)
                elif role == "text" and acc.getState().contains(pyatspi.STATE_MULTI_LINE):
                    print(acc.queryText().getText(0, -1))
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
