"""The measurement of bench/download/run.sh (which prepares the Wine environment)."""
import os
import subprocess
import sys
import time
from pathlib import Path

root, work = Path(sys.argv[1]), Path(sys.argv[2])
sys.path.insert(0, str(root / "tests"))
from webserver import Nginx  # noqa: E402

MIB = 1048576
PAYLOAD_MIB = 100
TOKEN = "bench-download"
packbuild = root / "build/native/tools/packbuild"
stub = root / "build/win32/stub/packstub.exe"
engine = root / "build/win32/testing/Engine.exe"
probe = root / "build/win32/testing/guiprobe.exe"
CURL_RUNS = 3


def winpath(path):
    return "Z:" + str(path.resolve()).replace("/", "\\")


def build(name, text):
    description = work / f"{name}.desc"
    description.write_text(text)
    subprocess.run([str(packbuild), "build", str(description)], check=True, stdout=subprocess.DEVNULL)


def prepare_setups(location):
    payload = work / "payload"
    payload.mkdir(exist_ok=True)
    big = payload / "big.bin"
    if not big.exists() or big.stat().st_size != PAYLOAD_MIB * MIB:
        with open(big, "wb") as out:
            for _ in range(PAYLOAD_MIB):
                out.write(os.urandom(MIB))
    (payload / "Engine.exe").write_bytes(engine.read_bytes())
    # The real setup: the payload stored as it is, the engine stand-in run without options (it
    # only does the hand-shake). Not beside the web stub, which would take it from there.
    build("real", f"[setup]\nstub = {stub}\noutput = {work}/real/Real.exe\n[web]\ntoken = {TOKEN}\n"
                  f"[files]\nstore-folder = {payload}\nrun = Engine.exe\n")
    build("web", f"[setup]\nstub = {stub}\noutput = {work}/WebSetup.exe\nweb-setup = yes\n"
                 f"[web]\nlocation = {location}\nfile = Real.exe\ntoken = {TOKEN}\n")


def probe_window(window_class):
    """One round trip of the GUI probe to the window (its text and bars are asked by messages the
    window's thread must answer): seconds taken and whether the window was found."""
    start = time.perf_counter()
    shown = subprocess.run(["wine", str(probe), "show", "--class", window_class], capture_output=True, timeout=60)
    return time.perf_counter() - start, shown.returncode == 0


# Sent in pieces, so that nginx's request times follow the client to the end of the answer.
server = Nginx(sendfile_chunk="512k").start()
try:
    prepare_setups(server.url("dl"))
    (server.root / "dl").mkdir()
    real = server.root / "dl" / "Real.exe"
    real.write_bytes((work / "real" / "Real.exe").read_bytes())
    os.chmod(server.root / "dl", 0o755)
    size = real.stat().st_size
    # curl three times: its figure is a few milliseconds, and nginx logs whole milliseconds.
    curl = [subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{time_total}", server.url("dl/Real.exe")],
                           capture_output=True, text=True, check=True) for _ in range(CURL_RUNS)]
    started = time.perf_counter()
    run = subprocess.Popen(["wine", str(work / "WebSetup.exe"), "/hide"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window_class = winpath(work / "WebSetup.exe")
    probes = []
    while run.poll() is None and len(server.requests()) < CURL_RUNS + 1:
        # Sparse, so that the probe's own start-up does not take the machine from the transfer.
        time.sleep(0.5)
        taken, found = probe_window(window_class)
        if found or probes:
            probes.append((taken, found))
    code = run.wait(timeout=600)
    whole = time.perf_counter() - started
    times = server.request_times()
    stub_time = times[CURL_RUNS]
    # The median of curl's runs, never taken as less than nginx's resolution.
    curl_time = max(sorted(times[:CURL_RUNS])[CURL_RUNS // 2], 0.001)
finally:
    server.stop()

print(f"Fetching a {size / MIB:.1f} MiB setup file from nginx on 127.0.0.1, one run (nginx's request times):")
print(f"  {'curl, natively':44} {curl_time * 1000:8.0f} ms  (median of {CURL_RUNS}; curl's own totals "
      f"{', '.join(f'{float(run.stdout) * 1000:.0f}' for run in curl)} ms)")
print(f"  {'web-delivered setup /hide under Wine':44} {stub_time * 1000:8.0f} ms  "
      f"(whole run {whole * 1000:.0f} ms with extraction and engine, exit {code})")
curl_own = sorted(float(run.stdout) for run in curl)[CURL_RUNS // 2]
print(f"  stub / curl: {stub_time / curl_time:.2f} against nginx's figure for curl, "
      f"{stub_time / curl_own:.2f} against curl's own (median) total")
print(f"GUI probe round trips to the hidden status window until the transfer ended: {len(probes)}, answered "
      f"{sum(1 for _, answered in probes if answered)}, slowest {max((t for t, _ in probes), default=0) * 1000:.0f} ms")
