"""Signed updates under Wine: an agent that carries its maker's key installs an UPDATE file only
when the INFO file's signature verifies for that file and that version; an agent without a key
installs an unsigned release as before."""

import shutil

import pytest

from conftest import ini, wait_for
from test_update_cycle import new_key, signature_text

AGENT_SECTION = {"agent-file": "Agent.exe", "info-file": "product.info", "token": "product-token"}


def publish(nginx, setup_file, signature):
    """Version 6 of the product on the web server, its INFO file with the signature text given."""
    shutil.copyfile(setup_file, nginx.root / "Setup.exe")
    nginx.root.joinpath("product.info").write_bytes(ini({"NewSetup": {
        "VersionNew": 6, "Stamp": 7, "NameOfUpdateFile": "Setup.exe",
        "SizeOfUpdateFile": (nginx.root / "Setup.exe").stat().st_size,
        "DownloadURL_UPDATE": nginx.url().rstrip("/"), "SignatureOfUpdateFile": signature}}).encode())


@pytest.mark.parametrize("signature, refusal", [
    ("good", None),
    ("no key", None),
    ("missing", "no signature"),
    ("another version", "signature does not verify"),
    ("another key", "signature does not verify"),
    ("one byte changed", "signature does not verify"),
    ("malformed", "malformed signature"),
], ids=lambda value: value or "installed")
def test_an_agent_with_a_key_installs_only_an_update_its_maker_signed(agent_at, engine_setup, nginx, probe, tmp_path,
                                                                      signature, refusal):
    key = new_key(tmp_path, "maker.pem")
    setup = engine_setup("out/Setup.exe", sections={"agent": {**AGENT_SECTION, "location": nginx.url().rstrip("/")}})
    data = setup.path.read_bytes()
    signed = {
        "good": signature_text(key, data + b"|6|"),
        "no key": "",
        "missing": "",
        "another version": signature_text(key, data + b"|7|"),
        "another key": signature_text(new_key(tmp_path, "other.pem"), data + b"|6|"),
        "one byte changed": signature_text(key, data + b"|6|"),
        "malformed": "Z" + signature_text(key, data + b"|6|")[1:],
    }[signature]
    publish(nginx, setup.path, signed)
    if signature == "one byte changed":
        served = bytearray(data)
        served[len(served) // 2] ^= 1
        (nginx.root / "Setup.exe").write_bytes(bytes(served))
    agent = agent_at(nginx.url().rstrip("/"), agent_keys=None if signature == "no key" else {"signing-key": key})
    agent.write_original()
    agent.start("/SleepX=0")
    assert agent.wait_decisions(1) == ["GetOkToPerformAU = 6 - OK"]
    if refusal is None:
        wait_for(lambda: "PerformAutoUpdate() - END    Result=TRUE" in agent.log_lines(), 60, "the update")
        assert setup.engine() is not None, "the new setup ran"
        assert agent.original_value("VersionOriginal") == "6"
        assert ("signature verified: Setup.exe" in agent.log_lines()) == (signature == "good")
    else:
        box = probe.wait(cls="KMsgBox", timeout_ms=30000)
        assert box and box["title"] == "Error", "the refusal is shown as a foreign file is"
        assert f"ERROR: {refusal}: Setup.exe" in agent.log_lines()
        assert probe.click(hwnd=box["hwnd"], button="OK")
        wait_for(lambda: "PerformAutoUpdate() - END    Result=FALSE" in agent.log_lines(), 30, "the refusal")
        assert setup.engine() is None, "nothing was run"
        assert agent.original_value("VersionOriginal") == "5"
    assert not (agent.folder / "Setup.exe").exists(), "the setup file does not stay in the agent's folder"
