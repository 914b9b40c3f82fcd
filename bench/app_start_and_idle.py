"""Start-up and idle figures of the application's program on an X display.

For each start, in a fresh home folder: the time from starting the process until
its main window is mapped, and until the first frame is drawn into it: the first
damage report (XDamage) after the map. The damage object is made as the window
is created, because one made later reports the whole window as damaged at once.
Also the processor time the process
had used by then, which a busy machine does not inflate. Then the resident
memory of one more start after 10 s of idling. Run through app_start_and_idle.sh, which provides
the virtual X server.
"""

import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time

CREATE_NOTIFY = 16
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
DAMAGE_NOTIFY = 0


class XMapEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", XMapEvent), ("pad", ctypes.c_long * 24)]


xlib = ctypes.CDLL("libX11.so.6")
xdamage = ctypes.CDLL("libXdamage.so.1")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
xdamage.XDamageCreate.restype = ctypes.c_ulong
xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]


def next_event(display, process, deadline):
    event = XEvent()
    while xlib.XPending(display) == 0:
        if process.poll() is not None:
            sys.exit(f"the program ended with status {process.returncode} before drawing its window")
        if time.monotonic() > deadline:
            sys.exit("no window within 30 s")
        time.sleep(0.0005)
    xlib.XNextEvent(display, ctypes.byref(event))
    return event


def processor_milliseconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    user, system = int(fields[11]), int(fields[12])
    return (user + system) * 1000 / os.sysconf("SC_CLK_TCK")


def start(program, home, display, damage_base):
    """Starts the program; returns (process, ms to map, ms to first frame,
    processor ms used by the first frame)."""
    began = time.monotonic()
    process = subprocess.Popen([program], env=dict(os.environ, HOME=home),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = began + 30
    mapped = None
    while True:
        event = next_event(display, process, deadline)
        if event.type == CREATE_NOTIFY:
            # The created window's id sits where a map event keeps it.
            xdamage.XDamageCreate(display, event.xmap.window, DAMAGE_REPORT_NON_EMPTY)
            xlib.XFlush(display)
        elif mapped is None and event.type == MAP_NOTIFY and not event.xmap.override_redirect:
            mapped = time.monotonic()
        elif mapped is not None and event.type == damage_base + DAMAGE_NOTIFY:
            drawn = time.monotonic()
            return process, (mapped - began) * 1000, (drawn - began) * 1000, processor_milliseconds(process.pid)


def stop(process):
    process.terminate()
    process.wait()


def resident_kilobytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS line")


def main():
    program, starts = sys.argv[1], int(sys.argv[2])
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    damage_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not xdamage.XDamageQueryExtension(display, ctypes.byref(damage_base), ctypes.byref(error_base)):
        sys.exit("the X server has no DAMAGE extension")
    xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    xlib.XFlush(display)

    with tempfile.TemporaryDirectory() as work:
        maps, frames, processor = [], [], []
        for run in range(starts + 1):
            home = os.path.join(work, f"home-{run}")
            os.mkdir(home)
            process, mapped, drawn, used = start(program, home, display, damage_base.value)
            stop(process)
            if run > 0:  # the first start only warms the file cache
                maps.append(mapped)
                frames.append(drawn)
                processor.append(used)
        print(f"window mapped (ms), {starts} starts: median {statistics.median(maps):.0f}, "
              f"min {min(maps):.0f}, max {max(maps):.0f}")
        print(f"first frame drawn (ms), {starts} starts: median {statistics.median(frames):.0f}, "
              f"min {min(frames):.0f}, max {max(frames):.0f}")
        print(f"processor time until the first frame (ms): median {statistics.median(processor):.0f}, "
              f"min {min(processor):.0f}, max {max(processor):.0f}")
        print(f"load average: {os.getloadavg()[0]:.1f} on {os.cpu_count()} processors")

        home = os.path.join(work, "home-idle")
        os.mkdir(home)
        process, *_ = start(program, home, display, damage_base.value)
        time.sleep(10)
        print(f"resident memory after 10 s idle: {resident_kilobytes(process.pid) / 1024:.1f} MiB")
        stop(process)


if __name__ == "__main__":
    main()
