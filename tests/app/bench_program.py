#!/usr/bin/env python3
"""Benchmark of the running program (not a test, not run by CI): ARVELO against the simulated
devices, their resource packages served by the maker-server stand-in, as a user runs it.

Prints for each run: the time from process start to the main window's first show, resident memory
10 s after start, idle CPU (utime + stime, percent of one core) and wake-ups per second over 30 s
with the home list shown, then the same idle figures with the window hidden (started with
-startup), then each device settings view's opening time as the main-window screenshot program
measures it (a click on the card until the view is on the page stack) and its resident memory
before the views and 3 s after every view and its manual were opened and closed.

Run it under Xvfb against a release build with its tests (for the stand-ins):

    xvfb-run -a -s "-screen 0 1920x1080x24" tests/app/bench_program.py build-rel

Options: --runs N (3; the screenshot program runs as often), --idle S (30 s), --no-views,
--no-hidden, --no-start (only the screenshot program's figures).
"""
import argparse, glob, os, re, shutil, statistics, subprocess, sys, tempfile, time

MARK = "已注册 USB 设备通知"  # written on the window's first show
CLK_TCK = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of all threads


def wakeups(pid):
    """Context switches so far of each thread, by thread id."""
    counts = {}
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        total = 0
        try:
            with open(status) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            continue  # a thread that ended meanwhile
        counts[status.split("/")[-2]] = total
    return counts


def wakeups_between(before, after):
    """Switches of the threads seen at the end since the start (a thread that ended in between,
    such as an idle pool thread expiring, is left out rather than counted negative)."""
    return sum(n - before.get(tid, 0) for tid, n in after.items())


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmRSS:")) / 1024.0


def loadavg():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


class Server:
    """The simulated devices' resource packages, served on a free port."""

    def __init__(self, build, workdir):
        bindir = os.path.join(build, "bin")
        root = os.path.join(workdir, "server")
        subprocess.run([os.path.join(build, "tests", "sim_resources"), "--descriptors",
                        os.path.join(bindir, "data", "devices"), "--out", root, "--7z",
                        os.path.join(bindir, "7z")], check=True, stdout=subprocess.DEVNULL)
        self.proc = subprocess.Popen([os.path.join(build, "tests", "maker_server"), "--root", root],
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if not line.startswith("LISTENING "):
            raise RuntimeError(f"maker-server stand-in: {line!r}")
        self.url = line.split()[1]
        self.drain = subprocess.Popen(["cat"], stdin=self.proc.stdout, stdout=subprocess.DEVNULL)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.drain.wait()


def program_folder(build, workdir, url):
    """The program folder with a server.dat of our own: every entry linked, the program hard-linked
    (its folder is where it reads server.dat from)."""
    bindir = os.path.join(build, "bin")
    folder = os.path.join(build, "bench-program")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name in os.listdir(bindir):
        if name in ("server.dat", "ARVELO"):
            continue
        os.symlink(os.path.join(bindir, name), os.path.join(folder, name))
    os.link(os.path.join(bindir, "ARVELO"), os.path.join(folder, "ARVELO"))
    with open(os.path.join(folder, "server.dat"), "w") as f:
        f.write(url)
    return os.path.join(folder, "ARVELO")


def run_once(program, idle_s, hidden):
    with tempfile.TemporaryDirectory() as home:
        os.chmod(home, 0o700)
        env = dict(os.environ, ARVELO_SIMULATE="1", HOME=home, XDG_RUNTIME_DIR=home,
                   XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share")
        # The program reads one option: -startup (to the tray) or -debug (the log on the console).
        args = [program, "-startup" if hidden else "-debug"]
        start = time.monotonic()
        proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True, bufsize=1)
        shown = None
        drain = None
        try:
            if not hidden:
                seen = []
                for line in proc.stderr:
                    seen.append(line)
                    if MARK in line:
                        shown = (time.monotonic() - start) * 1000.0
                        break
                if shown is None:
                    raise RuntimeError("the window was never shown:\n" + "".join(seen[-15:]))
            drain = subprocess.Popen(["cat"], stdin=proc.stderr, stdout=subprocess.DEVNULL)
            time.sleep(max(0.0, 10.0 - (time.monotonic() - start)))
            rss = rss_mb(proc.pid)
            t0, c0, w0 = time.monotonic(), cpu_ticks(proc.pid), wakeups(proc.pid)
            time.sleep(idle_s)
            t1, c1, w1 = time.monotonic(), cpu_ticks(proc.pid), wakeups(proc.pid)
            cpu = 100.0 * (c1 - c0) / CLK_TCK / (t1 - t0)
            wake = wakeups_between(w0, w1) / (t1 - t0)
        finally:
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
            if drain:
                drain.wait()
        return shown, rss, cpu, wake


RESIDENT = re.compile(r"resident before the settings views ([\d.]+) MB \(anonymous ([\d.]+), files ([\d.]+), "
                      r"shared ([\d.]+)\), after every view and its manual were opened and closed ([\d.]+) MB "
                      r"\(anonymous ([\d.]+), files ([\d.]+), shared ([\d.]+)\)")


def view_times(build, program_dir):
    """The main-window screenshot program opens every device's settings view and its manual, logs
    each view's opening time and its resident memory before and after them all: the times, and
    the resident figures (before: total, anonymous, files, shared; then after) or None."""
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, ARVELO_PROGRAM_DIR=program_dir)
        env.setdefault("QT_QPA_PLATFORM", "xcb")  # the sandbox script's default is offscreen
        # A private home and data root, as under ctest: a package an earlier run left would
        # change what the program asks.
        sandbox = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "run-test.sh")
        res = subprocess.run([sandbox, os.path.join(build, "tests", "mainwindow_screens"), out], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    times = re.findall(r"the view of (\S+) opened in (\d+) ms", res.stdout)
    if res.returncode != 0:
        print(f"(the screenshot program ended with {res.returncode})")
    resident = RESIDENT.search(res.stdout)
    return [(name, int(ms)) for name, ms in times], [float(v) for v in resident.groups()] if resident else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build-rel")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle", type=float, default=30.0)
    parser.add_argument("--no-views", action="store_true")
    parser.add_argument("--no-hidden", action="store_true")
    parser.add_argument("--no-start", action="store_true")
    opts = parser.parse_args()
    build = os.path.abspath(opts.build)
    print(f"{os.cpu_count()} cores, load average {loadavg()} at the start")
    start_runs = 0 if opts.no_start else opts.runs
    with tempfile.TemporaryDirectory() as workdir:
        server = Server(build, workdir) if start_runs else None
        try:
            program = program_folder(build, workdir, server.url) if server else None
            shown_runs = []
            for i in range(start_runs):
                ms, mb, cpu, wake = run_once(program, opts.idle, False)
                shown_runs.append((ms, mb, cpu, wake))
                print(f"run {i + 1}: window shown after {ms:.0f} ms, {mb:.1f} MB resident after 10 s, "
                      f"idle {cpu:.2f} % of a core, {wake:.0f} wake-ups/s (home list shown; "
                      f"load {loadavg()})", flush=True)
            if shown_runs:
                print(f"median: {statistics.median(r[0] for r in shown_runs):.0f} ms, "
                      f"{statistics.median(r[1] for r in shown_runs):.1f} MB, "
                      f"{statistics.median(r[2] for r in shown_runs):.2f} % shown")
            if not opts.no_hidden:
                for i in range(start_runs):
                    _, mb, cpu, wake = run_once(program, opts.idle, True)
                    print(f"hidden run {i + 1}: {mb:.1f} MB resident after 10 s, idle {cpu:.2f} % of a "
                          f"core, {wake:.0f} wake-ups/s (load {loadavg()})", flush=True)
        finally:
            if server:
                server.stop()
    if not opts.no_views:
        opened = {}
        for i in range(opts.runs):
            times, resident = view_times(build, os.path.join(build, "bin"))
            for name, ms in times:
                opened.setdefault(name, []).append(ms)
            if resident:
                b, a = resident[:4], resident[4:]
                print(f"views run {i + 1}: resident before the views {b[0]:.1f} MB (anonymous {b[1]:.1f}, "
                      f"files {b[2]:.1f}, shared {b[3]:.1f}), after every view and the manual were opened and "
                      f"closed {a[0]:.1f} MB (anonymous {a[1]:.1f}, files {a[2]:.1f}, shared {a[3]:.1f}): "
                      f"{a[0] - b[0]:+.1f} MB (load {loadavg()})", flush=True)
            else:
                print(f"views run {i + 1}: no resident figures (load {loadavg()})", flush=True)
        for name, runs_ms in opened.items():
            print(f"settings view {name}: opened in {statistics.median(runs_ms):.0f} ms "
                  f"(median; runs {', '.join(str(ms) for ms in runs_ms)})")


if __name__ == "__main__":
    main()
