"""Setups that run at the same time under Wine: each run owns its extraction folder while it runs,
so two setups whose folders would get the same name (made in the same two seconds) each find
their own files; a folder left behind by a run that no longer exists is taken again. And a setup
whose engine asks for administrator rights in its manifest still runs."""
import os

from conftest import extraction_folder


def names_and_sizes(files):
    return {f["name"]: f["size"] for f in files}


def test_two_setups_with_the_same_file_time_run_together(engine_setup, wine):
    big = bytes((i * 131 + i // 7) & 0xFF for i in range(3_000_000))
    setups = [engine_setup(f"{name}/Setup.exe", files={f"{name}.txt": name.encode() * 1000, "big.bin": big},
                           engine_args=f"/ENGINE_RUN_MS=4000 /ENGINE_LIST_AT_END /ENGINE_EXIT={code}")
              for name, code in (("first", 3), ("second", 4))]
    when = setups[0].path.stat().st_mtime
    for setup in setups:
        os.utime(setup.path, (when, when))
    folder = extraction_folder(wine, setups[0].path)
    assert extraction_folder(wine, setups[1].path) == folder

    running = [wine.start(setup.path, "/hide") for setup in setups]
    assert [run.wait(120) for run in running] == [3, 4]

    expected_folders = {folder, folder.with_name(folder.name + "_2")}
    seen = set()
    for setup in setups:
        engine = setup.engine()
        expected = {name: len(data) for name, data in setup.payload_files().items()}
        assert names_and_sizes(engine["files"]) == expected
        [at_end] = [r["filesAtEnd"] for r in setup.records() if "filesAtEnd" in r]
        assert names_and_sizes(at_end) == expected, "the other run left this run's folder alone"
        assert setup.copied() == setup.payload_files()
        seen.add(wine.unixpath(engine["folder"]))
    assert seen == expected_folders
    assert not any(f.exists() for f in expected_folders)


def test_a_folder_left_by_a_run_that_ended_is_taken_again(engine_setup, wine):
    setup = engine_setup()
    folder = extraction_folder(wine, setup.path)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "left-behind.txt").write_text("from a run that crashed")
    assert wine.run(setup.path, "/hide", timeout=60).returncode == 0
    engine = setup.engine()
    assert wine.unixpath(engine["folder"]) == folder
    assert setup.copied() == setup.payload_files()
    assert not folder.exists()


# Wine runs every program with full rights, so the engine starts without a consent prompt; the
# start through the shell that a system with user account control needs is tested through the
# starter's seam in the unit tests.
def test_an_engine_that_requires_administrator_rights_runs(engine_setup, wine, debug_viewer):
    setup = engine_setup(engine="EngineAdmin", engine_args="/ENGINE_EXIT=5")
    assert b'level="requireAdministrator"' in (setup.payload / "Engine.exe").read_bytes()
    assert wine.run(setup.path, "/hide", timeout=60).returncode == 5
    engine = setup.engine()
    assert engine["atomFound"] and engine["atomDeleted"]
    assert setup.copied() == setup.payload_files()
    lines = debug_viewer.text().decode("latin-1").splitlines()
    pid = lines[0].split()[0]
    started = f"{pid} StartProcess: started by CreateProcess >>{engine['folder']}\\Engine.exe "
    assert any(line.startswith(started) for line in lines), "the debug line says how the engine was started"
