#!/usr/bin/env python3
"""Process start to first frame of the viewer on LEVEL13 with SDL's dummy video driver, against a
bare SDL program presenting one frame, as interleaved pairs in several rounds; prints the median of
each round, the median of all pairs and the spread (lowest and highest round, quartiles of the pairs).

  bench/first_frame.py [BUILD_DIR] [PAIRS] [ROUNDS]    (defaults: build, 20, 5)

Both programs end at their first SDL_RenderPresent (first_present_exit.so is preloaded), so each run
is timed from its start to its first frame."""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build"))
pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
game = os.environ.get("ZENTROVA_GAMEDATA", os.path.join(here, "..", "..", "shared", "games", "keen1"))
level = os.path.join(os.path.abspath(game), "LEVEL13.CK1")
if not os.path.isfile(level):
    sys.exit("shareware game data not found: " + level)

environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   LD_PRELOAD=os.path.join(build, "first_present_exit.so"))
viewer = [os.path.join(build, "zentrova"), level]
bare = [os.path.join(build, "bare-sdl-frame")]


def run(command, folder):
    # A blocking wait, ended by a watchdog if need be: waiting with a timeout polls at growing
    # intervals, which rounds every time up to the next poll (15.5 ms, then 31.5 ms, ...).
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    watchdog = threading.Timer(60, process.kill)
    watchdog.start()
    process.wait()
    elapsed = time.perf_counter() - start
    watchdog.cancel()
    return elapsed * 1000


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


with tempfile.TemporaryDirectory() as folder:  # takes the viewer's log
    run(viewer, folder)  # warms the file cache for both
    run(bare, folder)
    everything = {"viewer": [], "bare": []}
    ratios = []
    for number in range(1, rounds + 1):
        times = {"viewer": [], "bare": []}
        for _ in range(pairs):
            times["viewer"].append(run(viewer, folder))
            times["bare"].append(run(bare, folder))
        viewer_ms, bare_ms = statistics.median(times["viewer"]), statistics.median(times["bare"])
        ratios.append(viewer_ms / bare_ms)
        print(f"round {number}: viewer {viewer_ms:.1f} ms, bare {bare_ms:.1f} ms, ratio {ratios[-1]:.2f}")
        for name in everything:
            everything[name] += times[name]

viewer_ms, bare_ms = statistics.median(everything["viewer"]), statistics.median(everything["bare"])
viewer_q, bare_q = quartiles(everything["viewer"]), quartiles(everything["bare"])
print(f"viewer, LEVEL13, to its first frame: {viewer_ms:.1f} ms (median of {rounds} x {pairs}; "
      f"quartiles {viewer_q[0]:.1f}-{viewer_q[1]:.1f} ms)")
print(f"bare SDL program, one frame:        {bare_ms:.1f} ms (quartiles {bare_q[0]:.1f}-{bare_q[1]:.1f} ms)")
print(f"viewer time / bare SDL time: {viewer_ms / bare_ms:.2f} "
      f"(rounds {min(ratios):.2f}-{max(ratios):.2f}, median of rounds {statistics.median(ratios):.2f})")
