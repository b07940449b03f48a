#!/usr/bin/python3
# A small GTK 3 program that offers a Gtk.Socket for another program's window, as a media
# player is embedded in a GTK application. It prints what it sees, one line each:
#   socket ID           the socket's X window id, once it is on the screen
#   plug-added          a window of another program has become the socket's child
#   allocation W H      the socket's size after each layout
#   plug-removed        that window has gone
# and takes commands on standard input, one a line:
#   resize W H          the top-level window to W x H (the socket fills it)
#   close               destroy the window and end, as closing the application does
# The end of standard input closes it too. Without python3-gi and GTK 3 it exits with 77.
import sys

try:
    import gi

    gi.require_version("Gtk", "3.0")
    from gi.repository import GLib, Gtk
except (ImportError, ValueError) as missing:
    print("GTK 3 for python is missing:", missing, file=sys.stderr)
    sys.exit(77)


def say(*words):
    print(*words, flush=True)


def main():
    width, height = (int(word) for word in sys.argv[1].split("x")) if len(sys.argv) > 1 else (400, 300)
    window = Gtk.Window(title="gtk socket host")
    window.set_default_size(width, height)
    window.move(100, 80)
    socket = Gtk.Socket()
    socket.set_hexpand(True)
    socket.set_vexpand(True)
    window.add(socket)
    socket.connect("plug-added", lambda _: say("plug-added"))
    # True keeps the socket's window for the next plug instead of destroying it with this one.
    socket.connect("plug-removed", lambda _: say("plug-removed") or True)
    socket.connect("size-allocate", lambda _, rect: say("allocation", rect.width, rect.height))
    window.connect("destroy", lambda _: Gtk.main_quit())
    window.show_all()
    say("socket", hex(socket.get_id()))

    def on_command(channel, _condition):
        line = sys.stdin.readline()
        words = line.split()
        if not line or words == ["close"]:
            window.destroy()
            return False
        if len(words) == 3 and words[0] == "resize":
            window.resize(int(words[1]), int(words[2]))
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_command)
    Gtk.main()


main()
