#!/usr/bin/env python3
"""Reads Melvane's windows as a screen reader does, through the AT-SPI tree, and walks them
with the keyboard alone (xdotool), telling what has the focus after each key.

Run by scripts/accessibility.sh, which starts the private buses, the X server and the program.

  accessibility.py tree   the shown part of the tree: role, name, states, actions; exit 1 when a
                          shown control has no name, a picture is no push button with Press, or
                          something not shown can take the focus
  accessibility.py walk   the keyboard walk: Tab through each window, then every action's key
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Roles a person acts on or reads as a control: each must have a name when shown.
CONTROLS = {
    "push button", "check box", "text", "entry", "tree table", "table", "list", "tree",
    "menu item", "menu", "combo box", "spin button", "slider", "radio button", "page tab",
}
# The design's pictures that act on a click: each must be a push button with Press.
PICTURES = {
    "Menu", "Minimise to the tray", "Minimise", "Close Melvane", "Search", "Settings", "Lyrics",
    "Web", "Stop", "Hide", "Maximise", "Restore", "Save", "Print", "Player song", "Find the CDs",
}


def program(timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() in ("Melvane", "melvane"):
                return app
        time.sleep(0.2)
    sys.exit("accessibility.py: Melvane is not on the accessibility bus")


def states(node):
    held = node.get_state_set()
    return {s for s in ("showing", "visible", "focusable", "focused", "enabled", "checked")
            if held.contains(getattr(Atspi.StateType, s.upper()))}


def actions(node):
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def holds(node, role, name):
    if node.get_role_name() == role and node.get_name() == name:
        return True
    return any(holds(child, role, name) for child in children(node)
               if "showing" in states(child))


def window(app, title, timeout=20.0, close=None):
    """The shown window titled title, once its close button is there."""
    if close is None:
        close = "Close Melvane" if title == "Melvane" else "Hide"
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for frame in children(app):
            if (frame.get_name() == title and "showing" in states(frame)
                    and holds(frame, "push button", close)):
                return frame
        time.sleep(0.2)
    return None


def dump(node, depth, faults, out):
    held = states(node)
    if "showing" not in held and depth > 0:
        # Nothing hidden may take the focus: a hidden control that says it can is one Tab
        # could reach.
        if "focusable" in held and "visible" in held:
            faults.append(f"not shown but focusable: {node.get_role_name()} {node.get_name()!r}")
        return
    role, name, acts = node.get_role_name(), node.get_name(), actions(node)
    out.append("  " * depth + f"{role} {name!r} [{' '.join(sorted(held))}]"
               + (f" actions: {', '.join(acts)}" if acts else ""))
    if role in CONTROLS and not name:
        faults.append(f"shown {role} without a name")
    if name in PICTURES and role in ("image", "label"):
        faults.append(f"picture {name!r} is a {role}")
    if role == "image" and ("focusable" in held or acts):
        faults.append(f"image {name!r} acts but is no button")
    if role == "push button" and "Press" not in acts:
        faults.append(f"push button {name!r} has no Press")
    # A list's rows and cells are its content, not its controls.
    if role in ("tree table", "table", "list", "tree"):
        return
    for child in children(node):
        dump(child, depth + 1, faults, out)


def tree():
    app = program()
    if window(app, "Melvane") is None:
        sys.exit("accessibility.py: the search window is not shown")
    key("ctrl+l")  # the lyrics window too
    if window(app, "Melvane lyrics") is None:
        sys.exit("accessibility.py: the lyrics window is not shown")
    faults, out = [], []
    for frame in children(app):
        if "showing" in states(frame):
            dump(frame, 0, faults, out)
    # The small windows, one at a time: About (F1).
    key("F1")
    about = window(app, "About Melvane", close="Close")
    if about is None:
        faults.append("F1 showed no About window")
    else:
        dump(about, 0, faults, out)
    key("Escape")
    print("\n".join(out))
    for fault in faults:
        print("FAULT:", fault)
    return 1 if faults else 0


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
    time.sleep(0.3)


def focused(app):
    def find(node):
        held = states(node)
        if "focused" in held:
            return node
        if node.get_role_name() in ("tree table", "table") or (
                "showing" not in held and node.get_role_name() != "application"):
            return None
        for child in children(node):
            found = find(child)
            if found is not None:
                return found
        return None
    node = find(app)
    return f"{node.get_role_name()} {node.get_name()!r}" if node is not None else "(nothing)"


def shown_windows(app):
    shown = []
    for frame in children(app):
        if "showing" not in states(frame):
            continue
        role = frame.get_role_name()
        height = frame.get_extents(Atspi.CoordType.SCREEN).height
        shown.append(f"{frame.get_name() or role} {height}px" if role != "filler"
                     else f"{frame.get_name()!r} {height}px")
    return ", ".join(shown)


def popups():
    """Open menus: Qt leaves popups out of the tree (a screen reader follows them by their focus
    events), so they are counted as the X server's mapped override-redirect windows."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "melvane"],
                           capture_output=True, text=True).stdout.split()
    count = 0
    for window_id in found:
        attrs = subprocess.run(["xwininfo", "-id", window_id], capture_output=True,
                               text=True).stdout
        if "Override Redirect State: yes" in attrs:
            count += 1
    return f"menu" if count else "-"


def status(app):
    """The lyrics window's Progress row, shown or not."""
    for frame in children(app):
        if frame.get_name() != "Melvane lyrics":
            continue
        labels = [c for c in children(frame) if c.get_role_name() == "label"]
        for before, after in zip(labels, labels[1:]):
            if before.get_name() == "Progress":
                return after.get_name()
    return "?"


def walk():
    app = program()
    if window(app, "Melvane") is None:
        sys.exit("accessibility.py: the search window is not shown")
    search_window = subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                   text=True, check=True).stdout.strip()
    lines = [f"{'key':<38} {'focus':<40} {'status':<10} {'popup':<6} windows (height)"]

    def note(what):
        lines.append(f"{what:<38} {focused(app):<40} {status(app):<10} {popups():<6} "
                     f"{shown_windows(app)}")

    def bring_back():
        subprocess.run(["xdotool", "windowmap", "--sync", search_window], check=False)
        subprocess.run(["xdotool", "windowactivate", "--sync", search_window], check=False)
        time.sleep(0.5)
        note("(brought back by the window manager)")

    def press(what, *keys):
        key(*keys)
        note(what)

    note("(start)")
    for _ in range(11):
        press("Tab", "Tab")
    press("Tab, Tab, Tab (to Settings)", "Tab", "Tab", "Tab")
    press("space (Settings pressed)", "space")
    for _ in range(5):
        press("Tab", "Tab")
    press("shift+Tab", "shift+Tab")
    press("Ctrl+, (settings panel shut)", "ctrl+comma")
    press("Ctrl+, (settings panel open)", "ctrl+comma")
    press("Ctrl+, (settings panel shut)", "ctrl+comma")
    press("Ctrl+F (artist box)", "ctrl+f")
    key("ctrl+l")
    window(app, "Melvane lyrics")
    note("Ctrl+L (lyrics window)")
    for _ in range(9):
        press("Tab", "Tab")
    press("F11 (maximise)", "F11")
    press("F11 (restore)", "F11")
    press("Ctrl+Shift+F (player song)", "ctrl+shift+f")
    press("Ctrl+D (CDs: no artist)", "ctrl+d")
    press("Return (message shut)", "Return")
    press("Ctrl+S (save)", "ctrl+s")
    press("Escape (dialog shut)", "Escape")
    press("Ctrl+P (print)", "ctrl+p")
    press("Escape (dialog shut)", "Escape")
    press("Esc (lyrics window hidden)", "Escape")
    press("Menu key (program menu)", "Menu")
    press("Escape (menu shut)", "Escape")
    press("F10 (program menu)", "F10")
    press("Down", "Down")
    press("Down (Version history..)", "Down")
    press("Return (version history)", "Return")
    press("Escape (version history shut)", "Escape")
    press("Ctrl+E (web menu)", "ctrl+e")
    press("Escape (menu shut)", "Escape")
    press("Ctrl+G (web search: no artist)", "ctrl+g")
    press("Return (message shut)", "Return")
    press("Ctrl+O (lyrics for a music folder)", "ctrl+o")
    press("Escape (dialog shut)", "Escape")
    key("ctrl+f")
    subprocess.run(["xdotool", "type", "--delay", "20", "Nobody"], check=True)
    key("Tab")
    subprocess.run(["xdotool", "type", "--delay", "20", "Nothing"], check=True)
    note("Ctrl+F, typed, Tab, typed")
    press("Return (search)", "Return")
    press("Ctrl+L (lyrics window hidden)", "ctrl+l")
    press("Esc (stop)", "Escape")
    press("F1 (about)", "F1")
    press("Escape (about shut)", "Escape")
    press("Ctrl+T (tray; none here: minimise)", "ctrl+t")
    bring_back()
    press("Ctrl+M (minimise)", "ctrl+m")
    bring_back()
    key("ctrl+q")
    time.sleep(1)
    # An ended program its parent has not yet waited for is a zombie, "Z".
    ps = subprocess.run(["ps", "-o", "stat=", "-p", os.environ["MELVANE_PID"]],
                        capture_output=True, text=True)
    alive = any(not stat.startswith("Z") for stat in ps.stdout.split())
    lines.append(f"{'':<38} Ctrl+Q: the program {'still runs' if alive else 'has ended'}")
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else "tree"
    sys.exit(tree() if mode == "tree" else walk())
