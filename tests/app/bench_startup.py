#!/usr/bin/env python3
"""Start-up benchmark of ARVELO (not a test): time from process start to the main window's first
show, and resident memory after 10 s idle, each the median of 5 runs. Run it under Xvfb against a
release build's program folder, with the simulated devices:

    xvfb-run -a -s "-screen 0 1920x1080x24" tests/app/bench_startup.py build-rel/bin/ARVELO
"""
import os, statistics, subprocess, sys, tempfile, time

MARK = "已注册 USB 设备通知"  # written on the window's first show


def run_once(program):
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, ARVELO_SIMULATE="1", HOME=home, XDG_RUNTIME_DIR=home,
                   XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share")
        os.chmod(home, 0o700)
        start = time.monotonic()
        proc = subprocess.Popen([program, "-debug"], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, bufsize=1)
        shown = None
        try:
            for line in proc.stderr:
                if MARK in line:
                    shown = (time.monotonic() - start) * 1000.0
                    break
            if shown is None:
                raise RuntimeError("the window was never shown")
            # Keep the pipe drained while idling.
            drain = subprocess.Popen(["cat"], stdin=proc.stderr, stdout=subprocess.DEVNULL)
            time.sleep(10)
            with open(f"/proc/{proc.pid}/status") as f:
                rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS:")) / 1024.0
        finally:
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        drain.wait()
        return shown, rss


def main():
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-rel/bin/ARVELO")
    runs = [run_once(program) for _ in range(5)]
    for i, (ms, mb) in enumerate(runs, 1):
        print(f"run {i}: first shown after {ms:.0f} ms, {mb:.1f} MB resident after 10 s")
    print(f"median: {statistics.median(r[0] for r in runs):.0f} ms to the window, "
          f"{statistics.median(r[1] for r in runs):.1f} MB resident")


if __name__ == "__main__":
    main()
