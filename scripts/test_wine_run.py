"""The test emulator scripts/wine-run hands on a program's output and closes it when the program
ends, even when the program made Wine start its desktop process (which outlives it)."""
import os
import pathlib
import subprocess
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
PREFIX = ROOT / "build" / "wine" / "prefix"
# A program that opens a window: the bridge test that shows one message box.
GUI_TEST = [str(pathlib.Path(os.environ["BRIDGE_BIN_DIR"]) / "bridge_KernelControl_test.exe"),
            "--gtest_filter=BridgeControl.TestShowsItsText"]


def desktop_running():
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            command = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes()
            environment = pathlib.Path(f"/proc/{pid}/environ").read_bytes()
        except OSError:
            continue
        if b"explorer.exe" in command and f"WINEPREFIX={PREFIX}".encode() in environment:
            return True
    return False


def test_output_ends_with_the_program_while_the_desktop_lives_on():
    # Only a program that starts the desktop itself shows the fault.
    deadline = time.monotonic() + 30
    while desktop_running() and time.monotonic() < deadline:
        time.sleep(0.5)
    assert not desktop_running()

    run = subprocess.Popen([str(ROOT / "scripts" / "wine-run"), *GUI_TEST],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    run.wait(timeout=30)
    ended = time.monotonic()
    desktop_outlives_the_program = desktop_running()
    output = run.stdout.read()
    waited = time.monotonic() - ended

    assert run.returncode == 0, output.decode(errors="replace")
    assert b"[  PASSED  ] 1 test" in output
    assert desktop_outlives_the_program
    assert waited < 0.5


def run_with_fake_wine(tmp_path, behaviour):
    """wine-run over a stand-in for wine: behaviour is the shell text of one call; a call may tell
    the first from the next by the file "called", which the stand-in makes on its first call."""
    fake = tmp_path / "wine"
    fake.write_text(f"#!/bin/sh\n{behaviour}\n")
    fake.chmod(0o755)
    return subprocess.run([str(ROOT / "scripts" / "wine-run"), "program.exe"], cwd=tmp_path,
                          env=dict(os.environ, WINE_RUN_WINE=str(fake)), capture_output=True, text=True, timeout=60)


def test_a_program_is_run_again_only_when_wine_itself_failed(tmp_path):
    cases = [
        # Wine crashed as the program ended: run again, the second run's code counts.
        ('if [ -e called ]; then echo second; exit 3; fi; touch called; echo first; kill -SEGV $$', 3,
         ["first", "wine-run: Wine crashed (SIGSEGV) and the program's exit code is lost: it runs once more",
          "second"]),
        # Wine could not start the program: run again.
        ('if [ -e called ]; then echo ran; exit 0; fi; touch called; echo "Application could not be started"; exit 1',
         0, ["ran"]),
        # The program ran and failed, even with a fault of its own: never again.
        ('if [ -e called ]; then echo again; exit 0; fi; touch called; echo failed; exit 5', 5, ["failed"]),
    ]
    for number, (behaviour, code, lines) in enumerate(cases):
        folder = tmp_path / str(number)
        folder.mkdir()
        result = run_with_fake_wine(folder, behaviour)
        assert (result.returncode, result.stdout.splitlines()) == (code, lines), behaviour
