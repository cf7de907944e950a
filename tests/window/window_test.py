#!/usr/bin/python3
"""The window back end as a user sees it, under an X server without a screen: real key events
(xdotool) typed into the window, the window's pixels read back (python3-xlib) and compared with
the screen and the chart as the key-script mode and --save-chart give them, earlier lines paged
back and forth, PrintScreen, the pointer's title, closing the window, losing the display, no
display, and an idle wait.

Run under tests/window/xvfb_run.sh. Usage: window_test.py BUILT_MIXCHART"""
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from Xlib import X, display, protocol

PROGRAM = os.path.abspath(sys.argv.pop(1))
FONT = "/usr/share/consolefonts/Uni2-VGA14.psf.gz"
WIDTH, HEIGHT = 640, 350  # the raster
GREY, WHITE, BLACK = (0xAA, 0xAA, 0xAA), (0xFF, 0xFF, 0xFF), (0, 0, 0)

# The worked example: fixed LO 100, orders 2 to 4, its table on the screen at 130 within 50, then
# the plot menu and a chart of 50 to 150 within 50 with one filter (100, 20).
TO_TABLE = "1\n2\n100\n2\n4\n2\n130\n50\n1\n"
TO_CHART = "2\n50\n150\n50\n1\n100\n20\n\n"
# The heaviest table: fixed LO 100, orders 2 to 20, at 150 within 1000000, its 380 rows on the screen.
TO_HEAVY_TABLE = "1\n2\n100\n2\n20\n2\n150\n1000000\n1\n"
EARLIER_LINES_MARK = " EARLIER LINES - PageUp/PageDown to page, any other key returns "
CHART_COMMAND = ["chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--products", "difference",
                 "--sweep", "50:150", "--delta", "50", "--format", "csv"]


# --- expected pictures, worked out here from the font file and the PNG, not by the program ---

def read(path):
    with open(path, "rb") as file:
        return file.read()


def psf_glyphs(path):
    """The 8x14 glyph (14 row bytes) of each code point that a PSF1 or PSF2 font maps."""
    data = gzip.decompress(read(path)) if path.endswith(".gz") else read(path)
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, size = data[2], data[3]
        count = 512 if mode & 1 else 256
        bitmaps = data[4:4 + count * size]
        table = data[4 + count * size:]
        entries = struct.unpack("<%dH" % (len(table) // 2), table[:len(table) // 2 * 2])
        glyph, in_sequence = 0, False
        for value in entries:
            if value == 0xFFFF:
                glyph, in_sequence = glyph + 1, False
            elif value == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                glyphs.setdefault(chr(value), bitmaps[glyph * size:(glyph + 1) * size])
        return glyphs
    magic, _, header, flags, count, size, height, width = struct.unpack("<8I", data[:32])
    assert magic == 0x864AB572 and flags & 1 and (width, height) == (8, 14)
    bitmaps = data[header:header + count * size]
    table = data[header + count * size:]
    for glyph, entry in enumerate(table.split(b"\xff")[:count]):
        single = entry.split(b"\xfe")[0].decode("utf-8")
        for char in single:
            glyphs.setdefault(char, bitmaps[glyph * size:(glyph + 1) * size])
    return glyphs


def text_picture(rows, glyphs, inverse=()):
    """The screen's 25 rows of text as 640x350 pixels, light grey on black; the cells (row,
    column), counted from 0, in inverse black on light grey."""
    picture = [[BLACK] * WIDTH for _ in range(HEIGHT)]
    for r, text in enumerate(rows):
        for c, char in enumerate(text.ljust(80)):
            bitmap = glyphs[char]
            inverted = (r, c) in inverse
            for line in range(14):
                for bit in range(8):
                    if bool(bitmap[line] & (0x80 >> bit)) != inverted:
                        picture[r * 14 + line][c * 8 + bit] = GREY
    return picture


def png_picture(path):
    """A 1-bit grayscale PNG as pixels: white where the bit is set."""
    data = read(path)
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (width, height, depth, colour, interlace) == (WIDTH, HEIGHT, 1, 0, 0)
    raw, stride = zlib.decompress(idat), (width + 7) // 8
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left, up = line[i - 1] if i else 0, previous[i]
            corner = previous[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = bytes(line)
        rows.append([WHITE if line[x // 8] & (0x80 >> (x % 8)) else BLACK for x in range(width)])
    return rows


def letterbox(width, height):
    """The largest 4:3 area of the window, centred."""
    w, h = width, width * 3 // 4
    if h > height:
        w, h = height * 4 // 3, height
    return (width - w) // 2, (height - h) // 2, w, h


def raster_point(x, y, width, height):
    """The window pixel under the centre of raster pixel (x, y)."""
    ax, ay, aw, ah = letterbox(width, height)
    return ax + int((x + 0.5) * aw / WIDTH), ay + int((y + 0.5) * ah / HEIGHT)


def chart_pixel(freq, offset):
    """The raster pixel of a point of the worked example's chart: sweep 50 to 150, delta 50, the
    frame 0 to 100 in the world window -40..110 by -20..120 over 640x350."""
    x = (freq - 50) / 100 * 100
    y = offset / 50 * 50 + 50
    return (x + 40) * 639 / 150, (120 - y) * 349 / 140


# --- the window ---

class Window:
    def __init__(self, arguments, directory, env=None):
        environment = dict(os.environ, SDL_RENDER_DRIVER="software", **(env or {}))
        self.process = subprocess.Popen([PROGRAM, "--window", "--font", FONT] + arguments, cwd=directory,
                                        env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True, timeout=20)
        self.id = int(found.stdout.split()[0])
        self.display = display.Display()
        self.window = self.display.create_resource_object("window", self.id)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.id)], check=True, timeout=10)

    def type(self, keys):
        """Types the keys: each line's characters, then Enter for each line break."""
        for i, part in enumerate(keys.split("\n")):
            if i > 0:
                self.press("Return")
            if part:
                subprocess.run(["xdotool", "type", "--delay", "5", "--", part], check=True, timeout=30)

    def press(self, *names):
        subprocess.run(["xdotool", "key"] + list(names), check=True, timeout=10)

    def point_at(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", str(self.id), str(x), str(y)], check=True, timeout=10)

    def wheel(self, notches):
        """Turns the mouse wheel over the window: away from the user (up) when positive."""
        self.point_at(480, 360)
        button = "4" if notches > 0 else "5"
        subprocess.run(["xdotool", "click", "--repeat", str(abs(notches)), "--delay", "20", button], check=True,
                       timeout=10)

    def title(self):
        return subprocess.run(["xdotool", "getwindowname", str(self.id)], capture_output=True,
                              text=True, timeout=10).stdout.rstrip("\n")

    def capture(self):
        geometry = self.window.get_geometry()
        image = self.window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
        return geometry.width, geometry.height, image.data

    def close(self):
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        message = protocol.event.ClientMessage(window=self.window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()

    def cpu_seconds(self):
        fields = read("/proc/%d/stat" % self.process.pid).decode().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate(timeout=10)
        if self.display is not None:
            self.display.close()


def differences(capture, picture, skip=()):
    """The raster pixels whose sample in the window differs from the picture."""
    width, height, data = capture
    wrong = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if (x, y) in skip:
                continue
            wx, wy = raster_point(x, y, width, height)
            at = (wy * width + wx) * 4
            if (data[at + 2], data[at + 1], data[at]) != picture[y][x]:
                wrong.append((x, y))
    return wrong


def cursor_of(header):
    """The raster pixels of the cell where a snapshot's cursor blinks."""
    row, column = map(int, re.search(r"cursor (\d+),(\d+)", header).groups())
    return {((column - 1) * 8 + x, (row - 1) * 14 + y) for x in range(8) for y in range(14)}


def snapshots(keys, directory, arguments=()):
    """The key-script mode's snapshots for the same keys: (header, 25 rows) each."""
    script = os.path.join(directory, "keys")
    with open(script, "w") as file:
        file.write(keys)
    out = subprocess.run([PROGRAM, "--keys", script, "--font", FONT] + list(arguments), capture_output=True, text=True,
                         cwd=directory).stdout.split("\n")
    return [(out[i], out[i + 1:i + 26]) for i in range(len(out)) if out[i].startswith("--- ")]


def private_server():
    """An X server of the caller's own, to be killed: its process and its display's name."""
    numbers, number_fd = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(number_fd), "-screen", "0", "1280x1024x24", "-nolisten",
                               "tcp", "-noreset"], pass_fds=(number_fd,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(number_fd)
    with os.fdopen(numbers) as file:
        number = file.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def wait_for(check, seconds=10):
    end = time.monotonic() + seconds
    while True:
        result = check()
        if result or time.monotonic() > end:
            return result
        time.sleep(0.1)


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="mixchart-window.")
        self.addCleanup(shutil.rmtree, self.directory)
        self.glyphs = psf_glyphs(FONT)

    def open(self, arguments=(), env=None):
        window = Window(list(arguments), self.directory, env)
        self.addCleanup(window.end)
        return window

    def assertShows(self, window, picture, skip=(), what="the picture"):
        wrong = wait_for(lambda: not differences(window.capture(), picture, skip) or None)
        if not wrong:
            wrong = differences(window.capture(), picture, skip)
            self.fail("%s: %d raster pixels differ, first %s" % (what, len(wrong), wrong[:5]))

    def test_worked_example_table_chart_printscreen_pointer_and_close(self):
        expected = snapshots(TO_TABLE + TO_CHART, self.directory)
        table_header, table_rows = expected[9]
        self.assertIn("text entry", table_header)
        window = self.open(["--save-chart", "saved.png"])

        # An answer corrected with Backspace and Escape, and entered with the keypad's Enter.
        window.type("7")
        window.press("BackSpace")
        window.type("93")
        window.press("Escape")
        window.type("1")
        window.press("KP_Enter")
        window.type(TO_TABLE[2:])
        table = text_picture(table_rows, self.glyphs)
        self.assertShows(window, table, cursor_of(table_header), "the table")

        # Resized: letterboxed, the same picture. (Moved first, so that all of it is on the screen
        # and can be read back.)
        subprocess.run(["xdotool", "windowmove", "--sync", str(window.id), "0", "0"], check=True, timeout=10)
        subprocess.run(["xdotool", "windowsize", "--sync", str(window.id), "1200", "720"], check=True, timeout=10)
        self.assertEqual(letterbox(1200, 720), (120, 0, 960, 720))
        self.assertShows(window, table, cursor_of(table_header), "the table letterboxed")
        width, height, data = window.capture()
        self.assertEqual(data[(360 * width + 60) * 4:(360 * width + 60) * 4 + 3], b"\0\0\0")  # the margin

        window.type(TO_CHART)
        saved = os.path.join(self.directory, "saved.png")
        self.assertTrue(wait_for(lambda: os.path.exists(saved)), "the chart was not saved")
        time.sleep(0.2)
        chart = png_picture(saved)
        self.assertShows(window, chart, what="the chart")

        # PrintScreen and F12 write the display; the chart stays and the key wait goes on.
        window.press("Print")
        first = os.path.join(self.directory, "mixchart-1.png")
        self.assertTrue(wait_for(lambda: os.path.exists(first)))
        self.assertEqual(wait_for(lambda: window.title() == "MIXCHART - saved mixchart-1.png" or None), True)
        window.press("F12")
        second = os.path.join(self.directory, "mixchart-2.png")
        self.assertTrue(wait_for(lambda: os.path.exists(second)))
        time.sleep(0.2)
        for path in (first, second):
            self.assertEqual(read(path), read(saved))
        self.assertShows(window, chart, what="the chart after PrintScreen")

        # The pointer on a line far from the others names it; off the lines, only the point.
        self.check_pointer(window)

        window.close()
        self.assertEqual(window.process.wait(timeout=2), 129)
        self.assertEqual(sorted(os.listdir(self.directory)),
                         ["keys", "mixchart-1.png", "mixchart-2.png", "saved.png"])

    def check_pointer(self, window):
        csv = subprocess.run([PROGRAM] + CHART_COMMAND, capture_output=True, text=True, check=True).stdout
        lines = []
        for record in csv.strip().split("\n")[1:]:
            label, n, m, f1, o1, f2, o2, _ = record.split(",")
            a, b = chart_pixel(float(f1), float(o1)), chart_pixel(float(f2), float(o2))
            lines.append((label, int(n), int(m), a, b))

        def distance(point, line):
            (ax, ay), (bx, by) = line[3], line[4]
            dx, dy = bx - ax, by - ay
            t = max(0, min(1, ((point[0] - ax) * dx + (point[1] - ay) * dy) / (dx * dx + dy * dy)))
            return ((point[0] - ax - t * dx) ** 2 + (point[1] - ay - t * dy) ** 2) ** 0.5

        size = window.capture()[:2]

        def title_at(x, y):
            # From outside the frame, so that the title seen is the one for this point.
            window.point_at(*raster_point(20, 100, *size))
            wait_for(lambda: window.title() == "MIXCHART" or None, 5)
            window.point_at(*raster_point(x, y, *size))
            wait_for(lambda: window.title() != "MIXCHART" or None, 5)
            return window.title()

        def point_of(title):
            found = re.match(r"MIXCHART - F= (\S+) OFFSET= (\S+)", title)
            self.assertIsNotNone(found, title)
            return float(found.group(1)), float(found.group(2))

        named = 0
        for line in lines:
            for t in (0.3, 0.5, 0.7):
                x = round(line[3][0] + t * (line[4][0] - line[3][0]))
                y = round(line[3][1] + t * (line[4][1] - line[3][1]))
                if all(distance((x, y), other) > 6 for other in lines if other is not line):
                    title = title_at(x, y + 2)  # two pixels below the line: still within reach
                    self.assertTrue(title.endswith("  %s N= %d M= %d" % line[:3]), title)
                    freq, offset = point_of(title)
                    self.assertAlmostEqual(freq, 50 + ((x * 150 / 639) - 40), delta=1e-3)
                    self.assertAlmostEqual(offset, ((120 - (y + 2) * 140 / 349) - 50), delta=1e-3)
                    named += 1
                    break
        self.assertGreaterEqual(named, 3, "too few lines stand apart to be pointed at")

        # Far from every line, inside the frame: the point alone.
        empty = next((x, y) for y in range(60, 300, 3) for x in range(200, 600, 3)
                     if all(distance((x, y), line) > 8 for line in lines))
        self.assertRegex(title_at(*empty), r"^MIXCHART - F= \S+ OFFSET= \S+$")
        # Outside the frame, in the legend's margin.
        title_at(*empty)
        window.point_at(*raster_point(20, 100, *size))
        self.assertEqual(wait_for(lambda: window.title() == "MIXCHART" or None, 5), True)

    def test_earlier_lines_paged_with_pageup_pagedown_and_the_wheel(self):
        # The heaviest table scrolls its heading off. The same report on the printer gives the
        # lines above the live screen: those before the live screen's first row.
        header, live = [shot for shot in snapshots(TO_HEAVY_TABLE, self.directory) if " entry " in shot[0]][-1]
        printer = os.path.join(self.directory, "lp")
        snapshots(TO_HEAVY_TABLE[:-2] + "2\n", self.directory, ["--printer", printer])
        printed = [line.rstrip() for line in read(printer).decode("ascii").split("\r\n")]
        self.assertEqual(printed[0], "    SPURIOUS DATA AT AN INPUT FREQ OF 150.00")
        earlier = printed.index(live[0])
        self.assertEqual(printed[earlier:earlier + 10], live[:10])
        lines = printed[:earlier] + live[:24]
        pages = -(-earlier // 23)  # a line of the last page stays in view
        self.assertGreater(pages, 10)
        mark = {(24, column) for column in range(len(EARLIER_LINES_MARK))}

        def view(offset):
            rows = lines[len(lines) - 24 - offset:len(lines) - offset] + [EARLIER_LINES_MARK]
            return text_picture(rows, self.glyphs, mark)

        live_picture = text_picture(live, self.glyphs)
        cursor = cursor_of(header)
        window = self.open()
        window.type(TO_HEAVY_TABLE)
        self.assertShows(window, live_picture, cursor, "the live screen")

        # PageUp page by page to the report's heading, and no further; PageDown back.
        for page in range(1, pages + 1):
            window.press("Prior")
            self.assertShows(window, view(min(23 * page, earlier)), what="PageUp %d" % page)
        window.press("Prior", "Next")
        self.assertShows(window, view(earlier - 23), what="PageDown from the heading")
        window.press(*["Next"] * (pages - 2))
        self.assertShows(window, view(earlier - 23 * (pages - 1)), what="the last page before the live screen")
        window.press("Next")
        self.assertShows(window, live_picture, cursor, "the live screen after PageDown")

        # The wheel, three lines a notch.
        window.wheel(1)
        self.assertShows(window, view(3), what="a notch up")
        window.wheel(2)
        self.assertShows(window, view(9), what="two notches more")
        window.wheel(-3)
        self.assertShows(window, live_picture, cursor, "the live screen after the wheel")

        # Any other key returns to the live screen and is typed into the entry.
        window.wheel(1)
        self.assertShows(window, view(3), what="a notch up")
        window.type("3")
        row, column = map(int, re.search(r"cursor (\d+),(\d+)", header).groups())
        typed = live[:row - 1] + [live[row - 1].ljust(column - 1) + "3"] + live[row:]
        after = {(column * 8 + x, (row - 1) * 14 + y) for x in range(8) for y in range(14)}
        self.assertShows(window, text_picture(typed, self.glyphs), after, "the live screen with the key typed")

        # At a key wait (the orders the wrong way round) the wheel is nothing and PageUp a key.
        keys = TO_HEAVY_TABLE + "3\n1\n2\n100\n5\n3\n"
        shots = snapshots(keys + "x", self.directory)
        waits = [i for i, shot in enumerate(shots) if " key " in shot[0]]
        self.assertEqual(len(waits), 1)
        key_wait = text_picture(shots[waits[0]][1], self.glyphs)
        window.type(keys[len(TO_HEAVY_TABLE) + 1:])
        self.assertShows(window, key_wait, what="the key wait")
        window.wheel(1)
        time.sleep(0.5)
        self.assertEqual(differences(window.capture(), key_wait), [], "the wheel moved at a key wait")
        window.press("Prior")
        header, rows = shots[waits[0] + 1]
        self.assertShows(window, text_picture(rows, self.glyphs), cursor_of(header), "after the key wait")

    def test_printer_fault_discards_keys_typed_ahead(self):
        # The table to a printer that cannot be opened, and a key typed right after the answer:
        # it is discarded in the fault's pause, so the fault's key wait goes on until a new key.
        printer = ["--printer", os.path.join(self.directory, "missing", "lp")]
        keys = TO_TABLE[:-2] + "2\n"
        header, rows = snapshots(keys, self.directory, printer)[-2]
        self.assertEqual(header.split()[2:4], ["text", "key"])
        self.assertIn("Hit any key to return to system", rows)
        window = self.open(printer)
        window.type(keys + "x")
        self.assertShows(window, text_picture(rows, self.glyphs), what="the printer fault")
        time.sleep(1)
        self.assertIsNone(window.process.poll(), "a key typed ahead ended the fault's key wait")
        window.type("y")
        self.assertEqual(window.process.wait(timeout=5), 1)

    def test_printscreen_that_cannot_be_written_ends_the_run_with_4(self):
        # The working directory is removed under the program, so no file can be made in it.
        gone = os.path.join(self.directory, "gone")
        os.mkdir(gone)
        window = Window([], gone)
        self.addCleanup(window.end)
        os.rmdir(gone)
        window.press("Print")
        self.assertEqual(wait_for(lambda: window.title() ==
                                  "MIXCHART - cannot write mixchart-1.png: No such file or directory" or None), True)
        window.type("6\n")  # EXIT PROGRAM
        status = window.process.wait(timeout=5)
        errors = window.process.stderr.read().decode()
        self.assertEqual(status, 4, errors)
        self.assertEqual(errors, "mixchart: cannot write mixchart-1.png: No such file or directory\n")

    def test_a_chart_that_cannot_be_saved_is_said_in_the_title_at_once(self):
        unsaved = os.path.join(self.directory, "missing", "chart.png")
        window = self.open(["--save-chart", unsaved])
        window.type(TO_TABLE + TO_CHART)
        said = "MIXCHART - cannot write %s: No such file or directory" % unsaved
        self.assertEqual(wait_for(lambda: window.title() == said or None), True)

    def test_printscreen_skips_a_name_taken_by_a_link(self):
        # A link planted where the first display would go: kept, its target untouched.
        victim = os.path.join(self.directory, "victim")
        with open(victim, "w") as file:
            file.write("precious\n")
        planted = os.path.join(self.directory, "mixchart-1.png")
        os.symlink(victim, planted)
        window = self.open()
        window.press("Print")
        self.assertEqual(wait_for(lambda: window.title() == "MIXCHART - saved mixchart-2.png" or None), True)
        window.type("6\n")  # EXIT PROGRAM
        self.assertEqual(window.process.wait(timeout=5), 0)
        self.assertEqual(read(victim), b"precious\n")
        self.assertTrue(os.path.islink(planted))
        self.assertEqual(read(os.path.join(self.directory, "mixchart-2.png"))[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(sorted(os.listdir(self.directory)), ["mixchart-1.png", "mixchart-2.png", "victim"])

    def test_lost_display_ends_with_129(self):
        # The X server killed while the window waits, each time with a file that could not be
        # written (status 4 pending): at the first menu's entry, after a PrintScreen in a working
        # directory removed under the program; and at the chart's key wait, where nothing timed is
        # due, with a --save-chart that could not be written, which is still said at the end.
        keys = TO_TABLE + TO_CHART
        chart = os.path.join(self.directory, "chart.png")
        snapshots(keys, self.directory, ["--save-chart", chart])
        gone = os.path.join(self.directory, "gone")
        unsaved = os.path.join(self.directory, "missing", "chart.png")
        self.addCleanup(os.environ.__setitem__, "DISPLAY", os.environ["DISPLAY"])
        for case in ("entry", "key wait"):
            with self.subTest(case):
                server, os.environ["DISPLAY"] = private_server()
                self.addCleanup(server.kill)
                if case == "entry":
                    os.mkdir(gone)
                    window = Window([], gone)
                    self.addCleanup(window.end)
                    os.rmdir(gone)
                    window.press("Print")
                    wait_for(lambda: window.title().startswith("MIXCHART - cannot write mixchart-1.png") or None)
                    unwritten = "mixchart: cannot write mixchart-1.png: "
                else:
                    window = self.open(["--save-chart", unsaved])
                    window.type(keys)
                    self.assertShows(window, png_picture(chart), what="the chart")
                    unwritten = "mixchart: cannot write %s: " % unsaved
                window.display.close()
                window.display = None
                killed = time.monotonic()
                server.kill()
                status = window.process.wait(timeout=5)
                took = time.monotonic() - killed
                errors = window.process.stderr.read().decode()
                self.assertEqual(status, 129, errors)
                self.assertLess(took, 1.0)
                self.assertIn("mixchart: the display was lost\n", errors)
                self.assertIn(unwritten, errors)
                self.assertNotIn("X connection", errors)  # Xlib's own message, before its exit(1)
                server.wait()

    def test_break_ends_with_130(self):
        window = self.open()
        window.type("1")
        window.press("ctrl+c")
        status = window.process.wait(timeout=5)
        self.assertEqual(status, 130, window.process.stderr.read().decode())

    def test_idle_wait_takes_no_cpu(self):
        window = self.open()
        header, rows = snapshots("", self.directory)[0]
        self.assertShows(window, text_picture(rows, self.glyphs), cursor_of(header), "the first menu")
        # The cursor blinks: its underline, the cell's lowest pixel row, is lit and dark in turn.
        row, column = map(int, re.search(r"cursor (\d+),(\d+)", header).groups())
        seen = set()
        for _ in range(12):
            width, height, data = window.capture()
            wx, wy = raster_point((column - 1) * 8 + 4, row * 14 - 1, width, height)
            at = (wy * width + wx) * 4
            seen.add((data[at + 2], data[at + 1], data[at]))
            time.sleep(0.1)
        self.assertEqual(seen, {GREY, BLACK})
        before = window.cpu_seconds()
        time.sleep(3)
        used = window.cpu_seconds() - before
        self.assertLess(used, 0.030, "an idle entry wait (the cursor blinking) took %.3f s of CPU" % used)

    def test_no_display_is_a_start_up_error(self):
        # A display's name is quoted with its control bytes escaped, as all outside text is.
        cases = [({}, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"),
                 ({"DISPLAY": ":4095"}, "cannot open the display (DISPLAY=:4095: "),
                 ({"DISPLAY": "\x1b]0;pwned\x07"}, "cannot open the display (DISPLAY=\\x1B]0;pwned\\x07: "),
                 ({"WAYLAND_DISPLAY": "\u202eyalpsid", "XDG_RUNTIME_DIR": tempfile.gettempdir()},
                  "cannot open the display (WAYLAND_DISPLAY=\\xE2\\x80\\xAEyalpsid: ")]
        for env, message in cases:
            environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
            environment.update(env)
            started = time.monotonic()
            run = subprocess.run([PROGRAM, "--window"], env=environment, capture_output=True, text=True,
                                 timeout=10, cwd=self.directory)
            self.assertLess(time.monotonic() - started, 1.0)
            self.assertEqual(run.returncode, 2, run.stderr)
            self.assertTrue(run.stderr.startswith("mixchart: " + message), run.stderr)
            self.assertFalse(any(c in run.stderr for c in "\x1b\x07\u202e"), ascii(run.stderr))
            self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
