"""The X_ update agent at work under Wine: when it probes, what it decides from the INFO file,
the test mode from the registry, the control messages and notifications, and the plain agent's
hand-over of its requests."""

import datetime
import subprocess
import time

import pytest

from conftest import (PACKBUILD, PEER_MESSAGE, WM_AGENTMSG, WM_LOCALMSG, WM_SHUTDOWN, agent_seconds, box_text, ini,
                      press, wait_for)
from webserver import Reply, error_page_reply

TEST_MODE_KEY = r"HKEY_CURRENT_USER\Software\Vandrel\Kestix\AutoUpdate"
REASONS = ["Error downloading .INFO file", "Error reading .ORIGINAL file", "Too early for retesting",
           "New version is not higher then old version", '"Valid for version" mismatch',
           "Download file size error", "OK"]


def date_text(day):
    return day.strftime("%d-%b-%Y").upper()


@pytest.fixture
def test_mode(wine):
    """Sets the test-mode registry values; removed after the test."""
    def set_values(mode, date, url):
        for name, value in (("TestMode", mode), ("TestModeDate", date), ("TestModeURL", url)):
            assert wine.run("reg", "add", TEST_MODE_KEY, "/v", name, "/d", value, "/f").returncode == 0

    yield set_values
    wine.run("reg", "delete", TEST_MODE_KEY, "/f")


def info_file(version_new=6, stamp=7, valid="", name="Setup.exe", size=0, location=""):
    return ini({"NewSetup": {"VersionNew": version_new, "Stamp": stamp, "ValidVersions": valid,
                             "NameOfUpdateFile": name, "SizeOfUpdateFile": size,
                             "DownloadURL_UPDATE": location}}).encode()


def test_interval_0_probes_at_the_fourth_tick_and_never_again_with_the_notifications_in_order(
        agent_at, nginx, peer, debug_viewer):
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    agent = agent_at(nginx.url().rstrip("/"))
    agent.write_original(ProbeSecondsLast=agent_seconds() - 10)
    agent.start()
    agent.post(WM_LOCALMSG, peer.hwnd, PEER_MESSAGE)
    assert agent.wait_decisions(1) == ["GetOkToPerformAU = 3 - " + REASONS[3]]
    lines = debug_viewer.text().decode("latin-1").splitlines()
    counts = [line.split("=")[1] for line in lines if "AutoUpdateTimerCount=" in line]
    fire = next(i for i, line in enumerate(lines) if " Fire  " in line)
    assert [line for line in lines[:fire] if "AutoUpdateTimerCount=" in line][-1].endswith("=1")
    assert counts[:4] == ["-2", "-1", "0", "1"], "the fourth tick is the first that considers a probe"
    assert abs(int(agent.original_value("ProbeSecondsLast")) - agent_seconds()) < 10
    assert agent.original_value("__ProbeSecondsLast").startswith(date_text(datetime.date.today()))
    time.sleep(6)
    assert len(agent.decisions()) == 1, "one automatic probe per run"
    assert nginx.requests() and all("product.info" in r for r in nginx.requests())
    agent.stop()
    wait_for(lambda: (43, 0) in peer.received(), 15, "notification 43")
    received = peer.received()
    assert received[0][0] == 50 and received[0][1] != 0, "the agent's window"
    assert received[1:] == [(51, WM_AGENTMSG), (40, 1), (40, 2), (43, 0)]


def test_no_automatic_probe_with_interval_minus_1_but_command_31_still_probes(agent_at, nginx):
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    agent = agent_at(nginx.url().rstrip("/"))
    agent.write_original(ProbeSecondsInterval=-1)
    agent.start("/SleepX=0")
    time.sleep(5)
    assert agent.decisions() == []
    agent.post(WM_AGENTMSG, 31, 1)
    assert agent.wait_decisions(1) == ["GetOkToPerformAU = 3 - " + REASONS[3]]
    time.sleep(3)
    assert len(agent.decisions()) == 1


def test_an_interval_of_an_hour_probes_when_the_last_probe_is_an_hour_and_a_second_old(agent_at, nginx):
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    agent = agent_at(nginx.url().rstrip("/"))
    agent.write_original(ProbeSecondsInterval=3600, ProbeSecondsLast=agent_seconds() - 3601)
    agent.start()
    agent.wait_decisions(1)
    time.sleep(4)
    assert len(agent.decisions()) == 1, "the next probe is an hour after this one"


@pytest.mark.parametrize("today", [True, False], ids=["today", "yesterday"])
def test_test_mode_probes_the_test_folder_every_five_seconds_for_its_day_only(agent_at, nginx, test_mode, wine,
                                                                              tmp_path, today):
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    test_folder = tmp_path / "test files"
    test_folder.mkdir()
    (test_folder / "product.info").write_bytes(info_file(version_new=5))
    day = datetime.date.today() - datetime.timedelta(days=0 if today else 1)
    test_mode("1", date_text(day), wine.winpath(test_folder))
    agent = agent_at(nginx.url().rstrip("/"))
    agent.write_original(ProbeSecondsInterval=3600, ProbeSecondsLast=agent_seconds() - 10)
    agent.start()
    if today:
        agent.wait_decisions(2, timeout=40)
        assert "Download START: " + wine.winpath(test_folder / "product.info") in agent.log_lines()
        assert "TestMode=TRUE" in agent.log_lines()
    else:
        time.sleep(10)
        assert agent.decisions() == []
    assert nginx.requests() == [], "no network in test mode, and no probe outside it"


def test_reasons_from_crafted_info_files(agent_at, nginx, debug_viewer, probe):
    """Each case: its own agent folder and INFO file, one probe at the first tick. A release that
    passes is installed: the file on the server is no setup of this product, and one that cannot
    be fetched is not installed either."""
    setup = b"x" * 5000
    nginx.root.joinpath("Setup.exe").write_bytes(setup)
    base = nginx.url().rstrip("/")
    cases = [
        ("missing INFO", {}, None, 0),
        ("VersionOriginal 0", {"VersionOriginal": 0}, info_file(), 1),
        ("same stamp, re-ask not due", {"Stamp": 7, "ReAskSecondsInterval": 3600,
                                        "ReAskSecondsLast": agent_seconds() - 10}, info_file(stamp=7), 2),
        ("versions 5 and 5", {}, info_file(version_new=5), 3),
        ("ValidVersions with a blank", {}, info_file(valid="4, 5"), 4),
        ("size off by 100", {}, info_file(valid="4,5", size=5100, location=base), 5),
        ("size within 99", {}, info_file(size=5099, location=base), 6),
        ("unreachable file announced with size 0", {}, info_file(location="http://127.0.0.1:9/gone"), 6),
    ]
    for number, (name, original, info, code) in enumerate(cases):
        folder = f"case{number}"
        nginx.root.joinpath(folder).mkdir()
        if info is not None:
            nginx.root.joinpath(folder, "product.info").write_bytes(info)
        agent = agent_at(f"{base}/{folder}", folder=folder)
        agent.write_original(**original)
        agent.start("/SleepX=0")
        assert agent.wait_decisions(1) == [f"GetOkToPerformAU = {code} - {REASONS[code]}"], name
        if code == 6:
            if name == "size within 99":
                hwnd, text = box_text(probe)
                assert "Teb Qgyjux Hrsrv!" in text, name
                press(probe, hwnd, "OK")
            wait_for(lambda: "PerformAutoUpdate() - END    Result=FALSE" in agent.log_lines(), 30, name)
            assert agent.original_value("Stamp") == "7", name
            assert "PerformShot-1" in debug_viewer.text().decode("latin-1")
        agent.stop()
        if code == 5:
            assert [line for line in agent.log_lines() if line.startswith("  ")] == [
                "  InfoSize=5100", "  HttpSize=5000", f"  URL={base}/Setup.exe"], name


def test_shut_down_ends_the_agent_at_the_tick_the_count_names(agent_at, debug_viewer):
    for count in (0, 2):
        agent = agent_at("http://127.0.0.1:9/updates")
        agent.write_original(ProbeSecondsInterval=-1)
        before = len(debug_viewer.text().splitlines())
        process = agent.start()
        ticks = lambda: [line for line in debug_viewer.text().decode("latin-1").splitlines()[before:]
                         if "AutoUpdateTimerCount=" in line]
        wait_for(lambda: len(ticks()) >= 2, 15, "two ticks")
        seen = len(ticks())
        wait_for(lambda: len(ticks()) > seen, 5, "the next tick")
        seen = len(ticks())
        agent.post(WM_SHUTDOWN, count, 0)
        process.wait(15)
        assert not process.running()
        assert len(ticks()) - seen == count + 1, count
        wait_for(lambda: not agent.exe.exists(), 30, "the X_ agent to remove itself")


def test_test_1_to_a_new_agent_probes_once_and_it_ends_two_ticks_later(agent_at, nginx, wine):
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    agent = agent_at(nginx.url().rstrip("/"), name="Agent.exe")
    agent.write_original(ProbeSecondsLast=agent_seconds() - 10)
    # The plain agent takes any running X_ agent of its name for its own, and then asks it for no
    # countdown: an earlier test's agent must have gone.
    wait_for(lambda: not agent.window(), 30, "no other agent of this name")
    assert wine.run(agent.exe, "/TEST=1", timeout=60).returncode == 0
    x_agent = agent.folder / "X_Agent.exe"
    wait_for(lambda: "=== EXIT === " + wine.winpath(x_agent) in agent.log_lines(), 30, "the X_ agent to end")
    assert agent.decisions() == ["GetOkToPerformAU = 3 - " + REASONS[3]]
    assert f"PostProcessMessage(wm_AgentMsg) to: {wine.winpath(x_agent)} - AU_PerformUpdateCycle (1)" \
        in agent.log_lines()


def test_the_x_agent_applies_the_override_list_it_is_handed(agent_at, nginx, probe, wine):
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    agent = agent_at(nginx.url().rstrip("/"), name="Agent.exe")
    agent.write_original(ProbeSecondsInterval=-1)
    assert wine.run(agent.exe, "/TRANSIENT=|1|255|255|255|255|255|255|255|", "/TEST=0", timeout=60).returncode == 0
    box = probe.wait(cls="KMsgBox", timeout_ms=20000)
    assert box, "the ask-before-check question forced on by the override"
    assert box["title"] == "Confirm"
    probe.click("No", cls="KMsgBox")
    time.sleep(3)
    assert agent.decisions() == [], "No: nothing probed"


def test_control_commands_read_and_write_the_settings_and_malformed_messages_change_nothing(agent_at, peer):
    agent = agent_at("http://127.0.0.1:9/updates")
    agent.write_original(ProbeSecondsInterval=-1, ReAskSecondsInterval=77, ReAskSecondsLast=1234)
    agent.info.write_text(ini({"NewSetup": {"VersionNew": 9}}))
    agent.start("/SleepX=100")
    reads = {4: 5, 5: 9, 7: 0, 8: -1, 9: 77, 10: 0, 11: 1234}
    assert {command: agent.send(WM_AGENTMSG, command, 0) for command in reads} == reads
    original = agent.original.read_bytes()
    for command, value in ((99, 1), (0, 0), (20, 7), (26, 1), (31, -5), (33, 1), (-1, 4)):
        assert agent.send(WM_AGENTMSG, command, value) == 0, command
    agent.post(WM_LOCALMSG, 12345, PEER_MESSAGE)
    agent.post(WM_LOCALMSG, peer.hwnd, 0)
    assert agent.original.read_bytes() == original
    assert agent.send(WM_AGENTMSG, 8, 0) == -1
    assert agent.process.running()
    writes = {12: ("ProbeSecondsInterval", 30), 13: ("ReAskSecondsInterval", -2), 14: ("ProbeSecondsLast", 86400),
              15: ("ReAskSecondsLast", 172800 + 3661)}
    for command, (key, value) in writes.items():
        assert agent.send(WM_AGENTMSG, command, value) == 0
        assert agent.original_value(key) == str(value)
    assert agent.original_value("__ProbeSecondsLast") == "31-DEC-1899 00:00:00"
    assert agent.original_value("__ReAskSecondsLast") == "01-JAN-1900 01:01:01"
    assert [agent.send(WM_AGENTMSG, c, 0) for c in (8, 9, 10, 11)] == [30, -2, 86400, 172800 + 3661]
    assert peer.received() == [], "no target was registered"


def test_an_html_error_page_as_info_file_is_no_info_file(agent_at, scripted_server):
    scripted_server.add("updates/product.info", error_page_reply())
    agent = agent_at(scripted_server.url("updates"))
    agent.write_original()
    agent.start("/SleepX=0")
    assert agent.wait_decisions(1) == ["GetOkToPerformAU = 0 - " + REASONS[0]]
    assert agent.info.read_bytes() == b"", "nothing of the page is read as settings"


def test_an_interactive_check_asks_then_says_there_is_nothing_to_install(agent_at, nginx, probe):
    """The boxes' texts are checked natively; here the order: the question, the probe, the notice."""
    nginx.root.joinpath("product.info").write_bytes(info_file(version_new=5))
    agent = agent_at(nginx.url().rstrip("/"))
    agent.write_original(ProbeSecondsInterval=-1, messages={
        "s21": "Nothing new.", "s22": "Look for PROG_NAME updates", "s23": " on the web", "s24": "?"})
    agent.start()
    agent.post(WM_AGENTMSG, 31, 2)
    question = probe.wait(cls="KMsgBox", timeout_ms=20000)
    assert question and question["title"] == "Confirm"
    probe.click("Yes", cls="KMsgBox")
    assert agent.wait_decisions(1) == ["GetOkToPerformAU = 3 - " + REASONS[3]]
    wait_for(lambda: (probe.show(cls="KMsgBox") or {}).get("title") == "Attention", 20, "the notice")
    probe.click("OK", cls="KMsgBox")
    assert probe.wait_gone(cls="KMsgBox")


def test_command_7_answers_1_while_the_info_file_arrives_and_0_when_idle(agent_at, scripted_server):
    scripted_server.add("updates/product.info", Reply(info_file(version_new=5) + b";" * 400, piece=50, delay=0.5))
    agent = agent_at(scripted_server.url("updates"))
    agent.write_original(ProbeSecondsInterval=-1)
    agent.start()
    assert agent.send(WM_AGENTMSG, 7, 0) == 0
    agent.post(WM_AGENTMSG, 31, 1)
    wait_for(lambda: "Download START: " in "\n".join(agent.log_lines()), 15, "the INFO download")
    time.sleep(1.5)
    assert agent.send(WM_AGENTMSG, 7, 0) == 1
    agent.wait_decisions(1)
    assert agent.send(WM_AGENTMSG, 7, 0) == 0


def test_wm_msg_last_on_the_command_line_registers_nothing(agent_at, wine):
    agent = agent_at("http://127.0.0.1:9/updates", name="Agent.exe")
    agent.write_original(ProbeSecondsInterval=-1)
    assert wine.run(agent.exe, "/TEST=0", "/WM_MSG=", timeout=60).returncode == 0
    x_agent = wine.winpath(agent.folder / "X_Agent.exe")
    assert f"PostProcessMessage(wm_LocalMsg) to: {x_agent} - :TRUE:" in agent.log_lines()
    assert agent.window()


def inform_document(nginx, tmp_path, token):
    """notes.inform on the server, made by the builder; its bytes."""
    body = tmp_path / "body.txt"
    body.write_bytes(b"Version 6 is out.")
    made = subprocess.run([str(PACKBUILD), "inform", "--token", token, "--body", str(body), "--output",
                           str(nginx.root / "notes.inform")], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=60)
    assert made.returncode == 0, made.stderr
    return (nginx.root / "notes.inform").read_bytes()


def run_inform_mode(agent_at, nginx, probe, shown, log_line, agent_keys=None, inform_keys=None):
    """Announces version 6 with notes.inform to an agent at version 5. Shown: the inform window
    appears and VersionOriginal moves on; otherwise the token error box, the file deleted and
    VersionOriginal unchanged. log_line: a line the run log must hold."""
    size = (nginx.root / "notes.inform").stat().st_size
    base = nginx.url().rstrip("/")
    nginx.root.joinpath("product.info").write_bytes(ini({
        "General": {"AutoInform": 1},
        "NewSetup": {"VersionNew": 6, "Stamp": 7, "NameOfUpdateFile": "notes.inform", "SizeOfUpdateFile": size,
                     "DownloadURL_UPDATE": base},
        "AutoInform": {"NameOfInformFile": "notes.inform", "SizeOfInformFile": size,
                       "DownloadURL_INFORM": "http://127.0.0.1:9/product/new.html", **(inform_keys or {})}}).encode())
    agent = agent_at(base, agent_keys=agent_keys)
    agent.write_original()
    agent.start("/SleepX=0")
    assert agent.wait_decisions(1) == ["GetOkToPerformAU = 6 - OK"]
    window = probe.wait(cls="KRichEditBox", visible=True, timeout_ms=20000 if shown else 5000)
    if shown:
        assert window is not None, "the inform window"
        assert probe.close(cls="KRichEditBox")
        wait_for(lambda: agent.original_value("VersionOriginal") == "6", 20, "VersionOriginal moved on")
    else:
        assert window is None
        box = probe.wait(cls="KMsgBox", timeout_ms=20000)
        assert box, "the token error box"
        assert "ERROR: Teb Qgyjux Hrsrv!" in agent.log_lines()
        assert probe.click(hwnd=box["hwnd"], button="OK")
        assert agent.original_value("VersionOriginal") == "5"
        assert not (agent.folder / "notes.inform").exists(), "a refused INFORM file is deleted"
    if log_line:
        assert log_line in agent.log_lines()


@pytest.mark.parametrize("token, shown", [("product-token", True), ("another-product", False)],
                         ids=["the agent's token", "a foreign token"])
def test_inform_mode_shows_the_fetched_document_only_with_the_agents_token(agent_at, nginx, probe, tmp_path,
                                                                           token, shown):
    inform_document(nginx, tmp_path, token)
    run_inform_mode(agent_at, nginx, probe, shown, None)


def signature_text(key_file, data):
    """The signature of data by the key, made by OpenSSL: r then s, 32 bytes each, in hexadecimal."""
    der = subprocess.run(["openssl", "dgst", "-sha256", "-sign", str(key_file)], input=data, capture_output=True,
                         timeout=60, check=True).stdout
    parsed = subprocess.run(["openssl", "asn1parse", "-inform", "DER"], input=der, capture_output=True,
                            timeout=60, check=True).stdout.decode()
    numbers = [line.split(":")[-1].strip() for line in parsed.splitlines() if "INTEGER" in line]
    assert len(numbers) == 2, parsed
    return "".join(number.rjust(64, "0") for number in numbers)


def new_key(tmp_path, name):
    made = subprocess.run([str(PACKBUILD), "keygen", str(tmp_path / name)], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)
    assert made.returncode == 0, made.stderr
    return tmp_path / name


@pytest.mark.parametrize("signature, refusal", [
    ("good", None),
    ("missing", "no signature"),
    ("another version", "signature does not verify"),
    ("another key", "signature does not verify"),
    ("one byte changed", "signature does not verify"),
    ("malformed", "malformed signature"),
], ids=lambda value: value or "verified")
def test_inform_mode_with_a_key_shows_only_a_document_its_maker_signed(agent_at, nginx, probe, tmp_path,
                                                                       signature, refusal):
    key = new_key(tmp_path, "maker.pem")
    document = inform_document(nginx, tmp_path, "product-token")
    signed = {
        "good": signature_text(key, document + b"|6|"),
        "missing": "",
        "another version": signature_text(key, document + b"|7|"),
        "another key": signature_text(new_key(tmp_path, "other.pem"), document + b"|6|"),
        "one byte changed": signature_text(key, document.replace(b"6", b"7") + b"|6|"),
        "malformed": signature_text(key, document + b"|6|")[:-1],
    }[signature]
    log_line = f"ERROR: {refusal}: notes.inform" if refusal else "signature verified: notes.inform"
    run_inform_mode(agent_at, nginx, probe, refusal is None, log_line, agent_keys={"signing-key": key},
                    inform_keys={"SignatureOfInformFile": signed})
