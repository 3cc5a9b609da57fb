#!/usr/bin/env python3
"""make demo: the sample product installed with a setup made by the builder, then updated by
its agent, under Wine as a user sees it.

Version 1: a setup of a few sample files, the sample product and the setup engine stand-in, which
"installs" by copying what it finds into build/demo/installed; the setup writes the product's
update agent beside them. The demo takes a screenshot of the status window while the files are
extracted and one of the engine's window, then prints the files the engine found, its command
line, the setup's exit code and whether the extraction folder is gone.
Version 2: made the same way and published, signed, with the builder's release command on a local
web server (nginx on 127.0.0.1). With the product running, its agent starts and checks: it asks
before the download, fetches the new setup with progress, closes the product, runs the new setup,
asks to start the product again, and hands over to the agent the new setup installed. The demo
answers the questions, keeps a screenshot of each window the user saw, and prints what happened.
Needs the native tree and the tree that `scripts/winenv stub-tree` names (win32, or win64 on a
host that runs no 32-bit code), and the environment of scripts/winenv; the output goes to
build/demo/."""
import json
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
DEMO = ROOT / "build" / "demo"
STUB_TREE = subprocess.run([ROOT / "scripts" / "winenv", "stub-tree"], capture_output=True, text=True,
                           check=True).stdout.strip()
TESTING = ROOT / "build" / STUB_TREE / "testing"
PACKSTUB = ROOT / "build" / STUB_TREE / "stub" / "packstub.exe"
PACKBUILD = ROOT / "build" / "native" / "tools" / "packbuild"
PROBE = TESTING / "guiprobe.exe"
AGENT_QUESTION = ("--class", "KMsgBox", "--title", "Confirm")
ENGINE_WINDOW = ("--class", "EngineStandIn")
AGENT_WINDOW = ("--class", ".AutoUpdate.X_SampleAgent")
PRODUCT_WINDOW = ("--class", "SampleProduct")
INSTALLED = DEMO / "installed"
WM_SHUTDOWN = 1123


def environment():
    script = f'eval "$("{ROOT}/scripts/winenv" env)" && env -0'
    out = subprocess.run(["bash", "-c", script], capture_output=True, text=True, check=True, timeout=120).stdout
    env = dict(item.split("=", 1) for item in out.split("\0") if "=" in item)
    env["TZ"] = "UTC"
    return env


ENV = environment()


def wine(*args, timeout=60):
    return subprocess.run(["wine", *map(str, args)], env=ENV, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=timeout)


def winpath(path):
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def unixpath(windows_path):
    return Path(subprocess.run(["winepath", "-u", windows_path], env=ENV, capture_output=True, text=True,
                               timeout=60).stdout.strip())


def wait_for_window(*selector, timeout_ms=30000):
    found = wine(PROBE, "wait", *selector, "--timeout", timeout_ms, timeout=timeout_ms / 1000 + 30)
    if found.returncode != 0:
        sys.exit(f"demo: no window {' '.join(selector)} appeared")


def progress_of(title):
    """(position, end) of the main progress bar of the visible window, None when it is not shown."""
    shown = wine(PROBE, "show", "--title", title, "--visible")
    if shown.returncode != 0:
        return None
    bars = [c for c in json.loads(shown.stdout.splitlines()[0])["children"] if c["class"] == "msctls_progress32"]
    main = max(bars, key=lambda c: c["rect"][2] - c["rect"][0])
    return main["pos"], main["range"][1]


def shoot_status_window(title, name, engine_window):
    """A screenshot once the window is up, taken again as soon as its progress bar moves. A short
    extraction may be over before the bar is seen moving: once the engine's window is up, the
    first screenshot stays."""
    path = screenshot(name)
    while (progress := progress_of(title)) is not None and not window_shown(*engine_window):
        if progress[0] > 0:
            return screenshot(name)
        time.sleep(0.02)
    return path


def window_shown(*selector):
    return wine(PROBE, "show", *selector, "--visible").returncode == 0


def screenshot(name):
    path = DEMO / name
    subprocess.run(["import", "-display", ENV["DISPLAY"], "-window", "root", str(path)], env=ENV, check=True,
                   timeout=60)
    return path


def write_description(name, text):
    path = DEMO / name
    path.write_text(text)
    return path


def packbuild(*args):
    subprocess.run([str(PACKBUILD), *map(str, args)], check=True, timeout=120, env=dict(os.environ, TZ="UTC"),
                   stdout=subprocess.DEVNULL)


def original_file():
    """The installed product's settings for its agent: version 1, its folder, the agent's texts."""
    return (f"[OriginalSetup]\r\nVersionOriginal=1\r\nProgramName=Sample Product\r\n"
            f"[Directories]\r\nTargetDir={winpath(INSTALLED)}\r\n"
            "[AutoUpdate]\r\n"
            "s11=<B>PROG_NAME</B> has a new version.\r\n"
            "s12=<P>Download it and install it now?\r\n"
            "s15=Please close PROG_NAME: it is being updated.\r\n"
            "s16=<B>PROG_NAME</B> is up to date.\r\n"
            "s17=<P>Start it again now?\r\n")


def make_setup(version, key, location):
    """Version 1 or 2 of the sample product's setup; its engine stand-in copies what it finds
    into the product's folder."""
    payload = DEMO / f"payload-{version}"
    payload.mkdir(parents=True)
    (payload / "readme.txt").write_text(f"Sample Product {version}\r\n\r\nThese files came out of the setup package.\r\n" * 40)
    (payload / "license.txt").write_text("Permission is granted to try this sample.\r\n" * 200)
    (payload / "sample.dat").write_bytes(os.urandom(8_000_000) + b"sample data\r\n" * 1_000_000)
    (payload / "version.txt").write_text(f"{version}\r\n")
    shutil.copyfile(TESTING / "sampleproduct.exe", payload / "SampleProduct.exe")
    shutil.copyfile(TESTING / "Engine.exe", payload / "Engine.exe")
    if version == 1:
        # An update keeps the settings: only the first setup brings them.
        (payload / "sample.original").write_text(original_file())
    report = DEMO / f"engine-{version}.jsonl"
    description = write_description(f"sample-{version}.desc", f"""[setup]
stub = {PACKSTUB}
output = {DEMO / f"SampleSetup-{version}.exe"}
show-activity-bar = yes
write-agent = yes
debug-log = yes

[agent]
location = {location}
info-file = sample.info
agent-file = SampleAgent.exe
token = sample-product
signing-key = {key}

[language English]
s0 = Sample Product Setup
s1 = Extracting the sample files...

[files]
compress-folder = payload-{version}
run = Engine.exe
run-arguments = /ENGINE_SHOW_MS=3000 /ENGINE_REPORT="{winpath(report)}" /ENGINE_COPY_TO="{winpath(INSTALLED)}"
""")
    packbuild("build", description)
    return DEMO / f"SampleSetup-{version}.exe", report


def publish(server, setup, key):
    """Version 2 on the web server: the setup file and the INFO file the builder writes for it."""
    release = write_description("sample-2.release", f"""[release]
output = {server.root / "sample.info"}
location = {server.url().rstrip("/")}
update-file = {setup}
version = 2
stamp = 2
valid-versions = 1
program-name = Sample Product
running-process = <InstallDir>\\SampleProduct.exe
shut-down = wm-close
signing-key = {key}

[switches]
ask-before-download = yes
restart-process = yes
inform-finish = yes
""")
    packbuild("publish", release)
    shutil.copyfile(setup, server.root / setup.name)
    for path in (server.root / "sample.info", server.root / setup.name):
        os.chmod(path, 0o644)


def run_setup(setup, report):
    """Version 1 as a user runs it: the status window, the engine's window, the exit code."""
    started = time.monotonic()
    running = subprocess.Popen(["wine", str(setup), "/demo"], env=ENV, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Wine's desktop process ends a while after its last window, and a setup and a probe started
    # together race to bring it up again: the loser waits for the winner to end. The probe starts
    # once the setup has brought it up; the status window shows at its first tick, a second on.
    time.sleep(0.8)
    try:
        wait_for_window("--title", "Sample Product Setup", "--visible")
        shots = [shoot_status_window("Sample Product Setup", "status-window.png", ENGINE_WINDOW)]
        wait_for_window(*ENGINE_WINDOW, "--visible")
        time.sleep(0.5)
        shots.append(screenshot("engine-window.png"))
        code = running.wait(timeout=120)
    finally:
        if running.poll() is None:
            running.kill()
            running.wait(timeout=30)
    seconds = time.monotonic() - started

    engine = next(json.loads(line) for line in report.read_text(encoding="latin-1").splitlines()
                  if "commandLine" in line)
    folder = unixpath(engine["folder"])
    print(f"demo: the setup ran for {seconds:.1f} s and ended with exit code {code}")
    print(f"demo: the engine ran in {engine['folder']}")
    print(f"demo: its command line: {engine['commandLine']}")
    print("demo: the files it found there (and copied into build/demo/installed):")
    for entry in engine["files"]:
        print(f"        {entry['name']:<17} {entry['size']:>9} bytes")
    print(f"demo: completion atom deleted by the engine: {engine['atomDeleted']}")
    print(f"demo: the extraction folder is {'still there' if folder.exists() else 'gone'}")
    print("demo: screenshots: " + ", ".join(str(s.relative_to(ROOT)) for s in shots))
    return code == 0 and not folder.exists()


def start_background(*args):
    # A Wine program hands its output on to what it starts: nothing is captured.
    return subprocess.Popen(["wine", *map(str, args)], env=ENV, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def product_log():
    log = INSTALLED / "product.log"
    return log.read_text(encoding="latin-1").splitlines() if log.exists() else []


def wait_until(condition, seconds, what):
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            sys.exit(f"demo: {what} did not happen within {seconds} s")
        time.sleep(0.2)


def answer_question(name):
    """Waits for the agent's question, keeps its screenshot and answers Yes."""
    wait_for_window(*AGENT_QUESTION, "--visible", timeout_ms=120000)
    time.sleep(0.3)
    shot = screenshot(name)
    wine(PROBE, "click", *AGENT_QUESTION, "--button", "Yes")
    wine(PROBE, "wait", *AGENT_QUESTION, "--gone")
    return shot


def shoot_download():
    """The agent's status window while the new setup arrives, once a third of it is there."""
    wait_for_window(*AGENT_WINDOW, "--visible")
    while (shown := wine(PROBE, "show", *AGENT_WINDOW, "--visible")).returncode == 0:
        bars = [c for c in json.loads(shown.stdout.splitlines()[0])["children"] if c["class"] == "msctls_progress32"]
        if any(bar["pos"] * 3 >= bar["range"][1] > 0 for bar in bars):
            return screenshot("update-download.png")
        time.sleep(0.05)
    return screenshot("update-download.png")


def run_update(server, key, v2_setup):
    log = INSTALLED / "X_SampleAgent.log"
    publish(server, v2_setup, key)
    print(f"demo: version 2 published, signed, on {server.url()}: sample.info and {v2_setup.name}")
    product = start_background(INSTALLED / "SampleProduct.exe")
    wait_until(lambda: any(line.startswith("started") for line in product_log()), 60, "the product's start")
    print(f"demo: the product runs: {product_log()[-1]}")
    # As the product's start-up shortcut starts it: the agent probes once, at its fourth tick. (An
    # agent started only for a check, with /TEST=, ends after it and leaves its restart to the
    # product's next start.)
    print("demo: its agent starts and checks for a new version")
    start_background(INSTALLED / "SampleAgent.exe").wait(timeout=120)
    shots = [answer_question("update-question.png"), shoot_download()]
    wait_for_window(*ENGINE_WINDOW, "--visible", timeout_ms=120000)
    time.sleep(0.5)
    shots.append(screenshot("update-setup.png"))
    shots.append(answer_question("update-finished.png"))
    wait_until(lambda: sum(line.startswith("started") for line in product_log()) == 2, 60,
               "the product's restart")
    old_agent = winpath(INSTALLED / "X_SampleAgent.exe")
    # The new agent waits ten seconds before it starts its X_ copy.
    wait_until(lambda: log.read_text(encoding="latin-1").count(f"=== START === {old_agent}") == 2, 90,
               "the new agent's start")
    wait_for_window(*AGENT_WINDOW)
    print("demo: the agent the new setup installed runs")
    print("demo: what the agent did, from its run log:")
    for line in log.read_text(encoding="latin-1").splitlines():
        text = line[26:]
        if text.startswith(("GetOkToPerformAU", "PerformAutoUpdate", "Download ", "Shut Down", ".. WinExec",
                            "signature", "=== START", "=== EXIT")):
            print(f"        {text}")
    print("demo: the product's own record:")
    for line in product_log():
        print(f"        {line}")
    version = next(line.split("=", 1)[1] for line in (INSTALLED / "sample.original").read_text().splitlines()
                   if line.startswith("VersionOriginal="))
    print(f"demo: VersionOriginal is now {version}; the setup file is "
          f"{'still there' if (INSTALLED / v2_setup.name).exists() else 'gone'} from the product's folder")
    print(f"demo: the web server was asked for: {', '.join(server.requests())}")
    print("demo: screenshots: " + ", ".join(str(s.relative_to(ROOT)) for s in shots))
    wine(PROBE, "close", *PRODUCT_WINDOW)
    product.wait(timeout=60)
    wine(TESTING / "agentpeer.exe", "post", AGENT_WINDOW[1], WM_SHUTDOWN, 0, 0)
    restarted = [line for line in product_log() if line.startswith("started")]
    return version == "2" and restarted[-1].endswith("version=2") and not (INSTALLED / v2_setup.name).exists()


def main():
    for needed in (PACKSTUB, PACKBUILD, PROBE, TESTING / "Engine.exe", TESTING / "sampleproduct.exe",
                   TESTING / "agentpeer.exe"):
        if not needed.exists():
            sys.exit(f"demo: {needed} is missing (make native {STUB_TREE})")
    sys.path.insert(0, str(ROOT / "tests"))
    from webserver import Nginx

    shutil.rmtree(DEMO, ignore_errors=True)
    INSTALLED.mkdir(parents=True)
    key = DEMO / "sample-key.pem"
    packbuild("keygen", key)
    # Version 2 arrives at 2 MB/s, so that its download can be seen.
    server = Nginx(limit_rate="2m").start()
    try:
        location = server.url().rstrip("/")
        v1_setup, v1_report = make_setup(1, key, location)
        v2_setup, _ = make_setup(2, key, location)
        if STUB_TREE != "win32":
            print("demo: this host runs no 32-bit code: the setup is made with packstub's 64-bit build")
        print(f"demo: built {v1_setup.relative_to(ROOT)} ({v1_setup.stat().st_size} bytes) with the setup builder")
        installed = run_setup(v1_setup, v1_report)
        updated = run_update(server, key, v2_setup)
    finally:
        server.stop()
    return 0 if installed and updated else 1


if __name__ == "__main__":
    sys.exit(main())
