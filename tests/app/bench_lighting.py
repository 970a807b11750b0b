#!/usr/bin/env python3
"""Idle cost of the lighting previews on the home list (a benchmark, not a test, not run by CI):
ARVELO against the simulated devices, every card in view, CPU of the process (utime + stime of
all threads, percent of one core) and wake-ups per second over the idle time, in two states:

  dock animated   the home as it comes out of the box: the dock's headset and dock lights in
                  Repeat Color, no picture on the dock's card changing;
  bar breathing   the light bar stored in Breathe (red, speed 5): its card's picture changes
                  on every tick;
  bar covered     the same with another window over the whole screen (xmessage; a window
                  manager such as openbox on the server): nothing of the program is in sight.

A first start in the new home fetches the packages; the window is then made tall enough for
every card, and each measured run starts the program again in that home. Run it on an X server
of its own against a release build with its stand-ins:

    cmake -B build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++
    cmake --build build-release --target ARVELO program_folder HIDUsb standin_conflib sim_resources maker_server
    xvfb-run -a -s "-screen 0 1920x2000x24" tests/app/bench_lighting.py build-release

Options: --runs N (3), --idle S (30 s), --warmup S (10 s), --only "bar breathing" (one state).
"""
import argparse, configparser, json, os, statistics, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_program import CLK_TCK, MARK, Server, cpu_ticks, loadavg, program_folder, wakeups, wakeups_between


def environment(home):
    # A data root of the home's own: the packages of the system's data root are not this run's.
    return dict(os.environ, ARVELO_SIMULATE="1", HOME=home, XDG_RUNTIME_DIR=home,
                XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                ARVELO_DATA_ROOT=home + "/dataroot", ARVELO_PROGRAM_DATA=home + "/programdata")


def start(program, home):
    proc = subprocess.Popen([program, "-debug"], env=environment(home), stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, bufsize=1)
    seen = []
    for line in proc.stderr:
        seen.append(line)
        if MARK in line:
            drain = subprocess.Popen(["cat"], stdin=proc.stderr, stdout=subprocess.DEVNULL)
            return proc, drain
    proc.wait()
    raise RuntimeError("the window was never shown:\n" + "".join(seen[-15:]))


def stop(proc, drain):
    proc.terminate()
    try:
        proc.wait(20)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    drain.wait()


def data_folder(home):
    return os.path.join(home, ".local", "share", "ARVELO")


def prepare(program, home):
    """The first start: the packages come, the caches and settings are written at the quit."""
    proc, drain = start(program, home)
    wanted = [os.path.join("corvithdock", "thumbnail", "dock_led_cover.png"),
              os.path.join("vintrel", "thumbnail", "led_bar.png")]
    folders = [os.path.join(data_folder(home), "deviceresource"), os.path.join(home, "dataroot", "deviceresource")]
    deadline = time.monotonic() + 120
    while not all(any(os.path.exists(os.path.join(f, p)) for f in folders) for p in wanted):
        if time.monotonic() > deadline:
            stop(proc, drain)
            raise RuntimeError("the packages did not come")
        time.sleep(0.5)
    time.sleep(2)
    stop(proc, drain)
    settings = os.path.join(data_folder(home), "setting.ini")
    ini = configparser.ConfigParser()
    ini.optionxform = str
    ini.read(settings)
    for key in ("MainWindowHeight", "MainWindowNormalHeight"):
        ini["General"][key] = "1900"
    ini["General"]["MainWindowY"] = "0"
    with open(settings, "w") as f:
        ini.write(f, space_around_delimiters=False)


def store_bar(home, mode):
    """The bar in `mode` (0 Constant, 1 Breathe: the bar's codes of them are the same), red, as
    stored and as the simulated bar holds it: it answers the read as it connects."""
    path = os.path.join(data_folder(home), "DeviceProperties", "LedCache_vintrel.json")
    with open(path) as f:
        cache = json.load(f)
    cache["CurLedConfig"].update(LedOn=True, Mode=mode, Color=0xFF0000, Speed=5, Bright=10)
    with open(path, "w") as f:
        json.dump(cache, f, indent=4)
    memory = os.path.join(data_folder(home), "simulated-devices.ini")
    ini = configparser.ConfigParser()
    ini.optionxform = str
    ini.read(memory)
    if not ini.has_section("light"):
        ini.add_section("light")
    for key, value in (("on", "true"), ("code", mode), ("speed", 5), ("bright", 10), ("color", 0xFF0000)):
        ini["light"]["vintrel\\" + key] = str(value)
    with open(memory, "w") as f:
        ini.write(f, space_around_delimiters=False)


def cover_screen():
    """A window over the whole screen, on top of the program's."""
    root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True).stdout
    size = {k.strip(): v.strip() for k, v in (l.split(":", 1) for l in root.splitlines() if ":" in l)}
    geometry = f"{size['Width']}x{size['Height']}+0+0"
    return subprocess.Popen(["xmessage", "-geometry", geometry, "a covering window"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure(program, home, warmup, idle, covered=False):
    proc, drain = start(program, home)
    cover = None
    try:
        time.sleep(warmup)
        if covered:
            cover = cover_screen()
            time.sleep(3)
        t0, c0, w0 = time.monotonic(), cpu_ticks(proc.pid), wakeups(proc.pid)
        time.sleep(idle)
        t1, c1, w1 = time.monotonic(), cpu_ticks(proc.pid), wakeups(proc.pid)
    finally:
        if cover:
            cover.terminate()
            cover.wait()
        stop(proc, drain)
    return 100.0 * (c1 - c0) / CLK_TCK / (t1 - t0), wakeups_between(w0, w1) / (t1 - t0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build-release")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=30.0)
    parser.add_argument("--warmup", type=float, default=10.0)
    parser.add_argument("--only", choices=("dock animated", "bar breathing", "bar covered"))
    opts = parser.parse_args()
    build = os.path.abspath(opts.build)
    print(f"{os.cpu_count()} cores, load average {loadavg()} at the start; clock tick 1/{CLK_TCK} s")
    with tempfile.TemporaryDirectory() as workdir, tempfile.TemporaryDirectory() as home:
        os.chmod(home, 0o700)
        for folder in ("dataroot", "programdata"):
            os.makedirs(os.path.join(home, folder))
        server = Server(build, workdir)
        try:
            program = program_folder(build, workdir, server.url)
            prepare(program, home)
            for state, mode in (("dock animated", 0), ("bar breathing", 1), ("bar covered", 1)):
                if opts.only and state != opts.only:
                    continue
                store_bar(home, mode)  # 0: Constant, a still picture
                figures = []
                for i in range(opts.runs):
                    cpu, wake = measure(program, home, opts.warmup, opts.idle, state == "bar covered")
                    figures.append(cpu)
                    print(f"{state}, run {i + 1}: {cpu:.2f} % of a core, {wake:.0f} wake-ups/s "
                          f"(load {loadavg()})", flush=True)
                print(f"{state}: median {statistics.median(figures):.2f} %", flush=True)
        finally:
            server.stop()


if __name__ == "__main__":
    main()
