"""The update agent installs a new version under Wine, end to end: version 1 of the sample product
runs in the agent's folder, version 2 is a setup made with the builder and published with its INFO
file on a web server; the agent asks, fetches the setup, checks that it was built for this
product, stops the product by the INFO file's method, runs the setup (the engine stand-in copies
the new files, the new agent file among them, into the product's folder), records the new version,
restarts the product and finally replaces itself."""

import subprocess
import time
import urllib.error
import urllib.request

import pytest

from conftest import (AGENT_CLASS, PACKBUILD, WM_AGENTMSG, WM_SHUTDOWN, fixture_exe, ini, message_box, press,
                      wait_for)
from webserver import Reply, error_page_reply

PRODUCT = "SampleProduct.exe"
SETUP = "Setup2.exe"
# The agent's downloads name this user agent; its size query names another.
DOWNLOAD_AGENT = "HTTP_Connect_3"
# A countdown that outlasts every test: a pending one keeps the agent from restarting itself.
PENDING_COUNTDOWN = 500
MESSAGES = {
    "s11": "A new version of PROG_NAME is out.",
    "s12": "Download it now?",
    "s13": "Download it, and ask before installing?",
    "s14": "Install PROG_NAME now?",
    "s15": "Please close PROG_NAME to go on.",
    "s16": "PROG_NAME is up to date.",
    "s17": "Start it again?",
    "s18": "It is being downloaded.",
    "s19": "It is being downloaded; you will be asked before it is installed.",
    "s20": "PROG_NAME is being installed.",
    "s21": "Nothing new.",
    "s22": "Look for updates of PROG_NAME?",
}
NO_OVERRIDES = "|255|255|255|255|255|255|255|255|"


def set_info_keys(info, keys):
    """Sets [NewSetup] keys of a published INFO file, as a server-side change would."""
    lines = info.read_text(encoding="latin-1").splitlines()
    section = None
    for number, line in enumerate(lines):
        if line.startswith("["):
            section = line
        elif section == "[NewSetup]" and line.split("=", 1)[0] in keys:
            name = line.split("=", 1)[0]
            lines[number] = f"{name}={keys.pop(name)}"
    at = lines.index("[NewSetup]") + 1
    lines[at:at] = [f"{name}={value}" for name, value in keys.items()]
    info.write_text("\r\n".join(lines) + "\r\n", encoding="latin-1")


class Installation:
    """Version 1 of the sample product installed in an agent folder with its X_ agent, and version 2
    published for it. serve(name, bytes) puts a file on the server the agent's location names."""

    def __init__(self, agent, wine, probe, engine_setup, copy_fixture, tmp_path, serve):
        self.agent = agent
        self.wine = wine
        self.probe = probe
        self.engine_setup = engine_setup
        self.tmp_path = tmp_path
        self.serve = serve
        self.folder = agent.folder
        self.product = copy_fixture("sampleproduct", self.folder / PRODUCT)
        self.product_path = wine.winpath(self.product)
        (self.folder / "version.txt").write_text("1\r\n")
        self.startup_link = self.folder / "Sample Product.lnk"
        self.startup_link.write_bytes(b"a shortcut")
        agent.write_original(messages=MESSAGES, VersionOriginal=1, ProbeSecondsInterval=-1,
                             ProgramName="Sample Product", sections={
            "Directories": {"TargetDir": wine.winpath(self.folder)},
            "UnInstall": {"StartUpLink": wine.winpath(self.startup_link)}})
        self.setup = None
        self.info = None

    def publish(self, shut_down="wm-close", switches=(), token=None, engine_args="", info_keys=None,
                served_name=SETUP):
        """Builds version 2 with the agent's [agent] section (another token when given), writes its
        INFO file with the builder, changes info_keys in it and serves both (the setup under
        served_name; None: not at all)."""
        agent_section = {**self.agent.agent_section, **({"token": token} if token else {})}
        self.setup = self.engine_setup(f"v2/{SETUP}", files={"version.txt": b"2\r\n"}, sections={
            "setup": {"write-agent": "yes", "debug-log": "yes"}, "agent": agent_section},
            engine_args=engine_args, copy_to=self.folder)
        self.info = self.tmp_path / "release" / "product.info"
        description = self.tmp_path / "v2.release"
        description.write_text(ini({
            "release": {"output": self.info, "location": self.agent.agent_section["location"],
                        "update-file": self.setup.path, "version": 2, "stamp": 2, "valid-versions": 1,
                        "program-name": "Sample Product", "running-process": f"<InstallDir>{PRODUCT}",
                        "shut-down": shut_down},
            "switches": {switch: "yes" for switch in switches}}).replace("\r\n", "\n"))
        made = subprocess.run([str(PACKBUILD), "publish", str(description)], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60)
        assert made.returncode == 0, made.stderr
        if info_keys:
            set_info_keys(self.info, dict(info_keys))
        self.serve("product.info", self.info.read_bytes())
        if served_name:
            self.serve(served_name, self.setup.path.read_bytes())

    def start_product(self):
        self.wine.start(self.product)
        wait_for(lambda: len(self.product_log()) == 1, 30, "the product to start")

    def product_log(self):
        log = self.folder / "product.log"
        return log.read_text().splitlines() if log.exists() else []

    def product_running(self):
        return self.wine.run(fixture_exe("systool"), "running", self.product_path).stdout.strip() == "TRUE"

    def start_agent(self, countdown=PENDING_COUNTDOWN):
        self.agent.start()
        if countdown is not None:
            self.agent.post(WM_SHUTDOWN, countdown, 0)

    def check(self, interactive=False):
        """Asks the agent to check now; an interactive check's ask-before-check question is answered Yes."""
        self.agent.post(WM_AGENTMSG, 31, 2 if interactive else 1)
        if interactive:
            question = message_box(self.probe, timeout_ms=30000)
            assert question["title"] == "Confirm" and "Look for updates of Sample Product?" in question["text"]
            press(self.probe, question["hwnd"], "Yes")

    def result(self, timeout=120):
        """TRUE or FALSE, once the installation has ended."""
        prefix = "PerformAutoUpdate() - END    Result="
        ended = lambda: [line for line in self.agent.log_lines() if line.startswith(prefix)]
        return wait_for(ended, timeout, "the installation to end")[0][len(prefix):]

    def log_has(self, text):
        return any(text in line for line in self.agent.log_lines())

    def version_original(self):
        return self.agent.original_value("VersionOriginal")

    def end_products(self):
        systool = fixture_exe("systool")
        for _ in range(5):
            if not self.product_running():
                return
            self.wine.run(systool, "terminate", self.product_path, "pathonly")

    def end_new_agent(self):
        """An agent that restarted itself comes back some ten seconds later: wait for it, so that it
        is stopped with the test and not left to meet the next one."""
        if self.log_has(".. WinExec - "):
            try:
                wait_for(self.agent.window, 40, "the restarted agent")
            except AssertionError:
                pass


@pytest.fixture
def installed(agent_at, engine_setup, copy_fixture, wine, probe, nginx, tmp_path):
    """installed(location=None, serve=None): an Installation whose agent's location is nginx (or
    location, with serve putting files there)."""
    made = []

    def make(location=None, serve=None):
        def serve_on_nginx(name, data):
            (nginx.root / name).write_bytes(data)

        agent = agent_at(location or nginx.url().rstrip("/"))
        made.append(Installation(agent, wine, probe, engine_setup, copy_fixture, tmp_path, serve or serve_on_nginx))
        return made[-1]

    yield make
    for installation in made:
        installation.end_new_agent()
        installation.agent.stop()
        installation.end_products()


def agent_downloads(nginx):
    """Paths that the agent downloaded (its size queries left out)."""
    return [line.split()[1] for line in nginx.requests(user_agent=DOWNLOAD_AGENT)]


def assert_installed(inst, restarted_itself=False):
    """Version 2 installed: recorded, the setup file and the extraction folder gone."""
    assert inst.result() == "TRUE"
    engine = inst.setup.engine()
    assert engine is not None, "the setup ran"
    assert "/OriginalInfoFile=" in engine["commandLine"]
    assert inst.version_original() == "2"
    assert not (inst.folder / SETUP).exists(), "the UPDATE file is deleted"
    assert not inst.wine.unixpath(engine["folder"]).exists(), "the extraction folder is removed"
    assert (inst.folder / "version.txt").read_text().startswith("2")
    wait_for(lambda: inst.log_has(".. ReStartAutoUpdateExe() - End"), 15, "the agent's restart step")
    assert inst.log_has(".. WinExec - ") == restarted_itself


def assert_not_installed(inst):
    assert inst.result() == "FALSE"
    assert inst.setup.engine() is None, "the setup never ran"
    assert inst.version_original() == "1"
    assert not (inst.folder / SETUP).exists()


SHUT_DOWN_CASES = [
    # id, the release's shut-down (None: the INFO file's text written by hand), the INFO file's
    # ShutDownMethod, the product's end line, whether the setup runs without waiting for the test
    ("message box", "message-box", "Issue a Message Box", "close 0 0", False),
    ("WM_CLOSE", "wm-close", "Using WM_CLOSE", "close 15 255", True),
    ("WM_QUIT", "wm-quit", "Using WM_QUIT", "quit 15", True),
    ("terminate", "terminate", "Using Terminate Process", None, True),
    ("don't shut down", "none", "Don't Shut Down", "running", True),
    ("empty: wait", "wait", "", "close 0 0", False),
    ("other text: wait", None, "using wm_close", "close 0 0", False),
]


@pytest.mark.parametrize("shut_down, method, end_line, at_once",
                         [case[1:] for case in SHUT_DOWN_CASES], ids=[case[0] for case in SHUT_DOWN_CASES])
def test_each_shut_down_method_stops_the_product_its_way_before_the_setup_runs(installed, probe, shut_down, method,
                                                                                 end_line, at_once):
    inst = installed()
    if shut_down:
        inst.publish(shut_down=shut_down)
    else:
        inst.publish(info_keys={"ShutDownMethod": method})
    inst.start_product()
    inst.start_agent()
    inst.check()
    wait_for(lambda: inst.log_has("Shut Down Process() - START"), 60, "the shut-down")
    assert f"Shut Down Process() - START  ({inst.product_path})  Method: {method}" in inst.agent.log_lines()
    if shut_down == "message-box":
        notice = message_box(probe)
        assert notice["title"] == "Attention"
        assert "Please close SampleProduct.exe to go on." in notice["text"]
        press(probe, notice["hwnd"], "OK")
        again = message_box(probe)
        assert again["title"] == "Attention", "the notice returns while the product runs"
        assert probe.close(cls="SampleProduct")
        wait_for(lambda: not inst.product_running(), 15, "the product to end")
        press(probe, again["hwnd"], "OK")
    elif not at_once:
        time.sleep(4)
        assert inst.setup.engine() is None and inst.product_running(), "the agent waits for the product"
        assert probe.list(cls="KMsgBox") == [], "without a word"
        assert probe.close(cls="SampleProduct")
    assert_installed(inst)
    started = inst.product_log()[0]
    assert started.startswith("started ") and started.endswith(" version=1")
    if end_line == "running":
        assert inst.product_log() == [started] and inst.product_running()
    else:
        assert inst.product_log() == [started] + ([end_line] if end_line else [])
        assert not inst.product_running()


@pytest.mark.parametrize("running", [True, False], ids=["product running", "product not running"])
def test_restart_process_starts_the_stopped_product_again_as_version_2(installed, probe, running):
    """With nothing to restart, InformFinish tells that the update is done, without the restart question."""
    inst = installed()
    inst.publish(switches=["restart-process"] + ([] if running else ["inform-finish"]))
    if running:
        inst.start_product()
    inst.start_agent()
    inst.check()
    if running:
        assert_installed(inst)
        wait_for(lambda: len(inst.product_log()) == 3, 30, "the product to start again")
        first, closed, again = inst.product_log()
        assert first.endswith(" version=1") and closed == "close 15 255" and again.endswith(" version=2")
        assert first.split()[1] != again.split()[1], "a new process"
        assert inst.log_has(f'StartProcess: started by CreateProcess >>"{inst.product_path}"<<'), \
            "through the one process starter"
    else:
        notice = message_box(probe, timeout_ms=60000)
        assert notice["title"] == "Attention" and "Sample Product is up to date." in notice["text"]
        assert "Start it again?" not in notice["text"]
        press(probe, notice["hwnd"], "OK")
        assert_installed(inst)
        assert inst.product_log() == [] and not inst.product_running(), "nothing started"


def test_declined_download_fetches_nothing_and_changes_nothing(installed, nginx, probe):
    inst = installed()
    inst.publish(switches=["ask-before-download"])
    inst.start_product()
    inst.start_agent()
    inst.check()
    question = message_box(probe, timeout_ms=30000)
    assert question["title"] == "Confirm"
    assert "A new version of Sample Product is out." in question["text"] and "Download it now?" in question["text"]
    press(probe, question["hwnd"], "No")
    assert_not_installed(inst)
    assert agent_downloads(nginx) == ["/product.info"]
    assert inst.agent.send(WM_AGENTMSG, 7, 0) == 0
    assert len(inst.product_log()) == 1 and inst.product_running(), "the product was left alone"


def test_declined_installation_runs_no_setup(installed, nginx, probe):
    inst = installed()
    inst.publish(switches=["ask-before-download", "ask-before-install"])
    inst.start_product()
    inst.start_agent()
    inst.check()
    question = message_box(probe, timeout_ms=30000)
    assert "Download it, and ask before installing?" in question["text"]
    press(probe, question["hwnd"], "Yes")
    question = message_box(probe, timeout_ms=30000)
    assert question["title"] == "Confirm" and "Install Sample Product now?" in question["text"]
    press(probe, question["hwnd"], "No")
    assert_not_installed(inst)
    assert agent_downloads(nginx) == ["/product.info", f"/{SETUP}"]
    assert len(inst.product_log()) == 1 and inst.product_running(), "the product was left alone"


def test_a_mandatory_download_is_a_notice_that_only_its_button_closes(installed, probe):
    inst = installed()
    inst.publish(switches=["ask-before-download", "download-mandatory"])
    inst.start_agent()
    inst.check()
    notice = message_box(probe, timeout_ms=30000)
    assert notice["title"] == "Attention"
    assert "A new version of Sample Product is out." in notice["text"]
    assert "It is being downloaded." in notice["text"]
    assert not notice["text"].startswith("Attention"), "no heading"
    assert [b.replace("&", "") for b in notice["buttons"]] == ["OK"]
    press(probe, notice["hwnd"], "OK")
    assert_installed(inst)


def test_an_interactive_check_asks_nothing_but_tells_when_it_is_done(installed, probe):
    inst = installed()
    inst.publish(switches=["ask-before-download", "ask-before-install", "restart-process"])
    inst.start_product()
    inst.start_agent()
    inst.check(interactive=True)
    finish = message_box(probe, timeout_ms=60000)
    assert finish["title"] == "Confirm", "the restart question, though InformFinish is off"
    assert "Sample Product is up to date." in finish["text"] and "Start it again?" in finish["text"]
    assert inst.setup.engine() is not None, "asked only after the setup ran"
    press(probe, finish["hwnd"], "Yes")
    assert_installed(inst)
    wait_for(lambda: len(inst.product_log()) == 3, 30, "the product to start again")
    assert inst.product_log()[2].endswith(" version=2")


def test_an_update_file_of_another_product_is_deleted_and_never_run(installed, probe):
    inst = installed()
    inst.publish(token="another-product")
    inst.start_product()
    inst.start_agent()
    inst.check()
    box = message_box(probe, timeout_ms=30000)
    assert box["title"] == "Error" and "Teb Qgyjux Hrsrv!" in box["text"]
    press(probe, box["hwnd"], "OK")
    assert_not_installed(inst)
    assert "ERROR: Teb Qgyjux Hrsrv!" in inst.agent.log_lines()
    assert len(inst.product_log()) == 1 and inst.product_running()


def not_found_body(url):
    try:
        urllib.request.urlopen(url, timeout=10)
    except urllib.error.HTTPError as error:
        assert error.code == 404
        return error.read()
    raise AssertionError(f"{url} was found")


@pytest.mark.parametrize("server", ["nginx 404", "HTML page with status 200"])
def test_an_error_page_instead_of_the_update_file_is_shown_and_deleted(installed, nginx, scripted_server, probe,
                                                                       server):
    """The HTTP status is not looked at: nginx's own 404 page arrives like a file, as a page sent
    with status 200 does. Neither passes as the setup, and the error box says why."""
    if server == "nginx 404":
        inst = installed()
        url = nginx.url(SETUP)
        page = not_found_body(url)
    else:
        inst = installed(location=scripted_server.url().rstrip("/"),
                         serve=lambda name, data: scripted_server.add(name, Reply(data)))
        url = scripted_server.add(SETUP, error_page_reply())
        page = error_page_reply().body
    # The announced size is the page's, so that the size check lets the release through.
    inst.publish(switches=["ask-before-download"], info_keys={"SizeOfUpdateFile": len(page)}, served_name=None)
    inst.start_agent()
    inst.check()
    press(probe, message_box(probe, timeout_ms=30000)["hwnd"], "Yes")
    box = message_box(probe, timeout_ms=30000)
    assert box["title"] == "Error"
    assert "404 File Not Found..." in box["text"] and url in box["text"]
    press(probe, box["hwnd"], "OK")
    assert_not_installed(inst)
    assert any(line.startswith("ERROR: ") and url in line for line in inst.agent.log_lines())
    assert probe.list(cls="KMsgBox") == [], "no download notice besides"


def test_an_unreachable_update_file_is_told_after_the_download_question(installed, probe):
    inst = installed()
    gone = "http://127.0.0.1:9/gone"
    # Nothing answers there: the size query gives -1, which an announced size of 0 lets through.
    inst.publish(switches=["ask-before-download"], info_keys={"DownloadURL_UPDATE": gone, "SizeOfUpdateFile": 0})
    inst.start_agent()
    inst.check()
    press(probe, message_box(probe, timeout_ms=30000)["hwnd"], "Yes")
    notice = message_box(probe, timeout_ms=60000)
    assert notice["title"] == "Attention"
    assert f"{gone}/{SETUP}" in notice["text"] and "Unable to Download File!" in notice["text"]
    press(probe, notice["hwnd"], "OK")
    assert_not_installed(inst)


def test_a_failed_setup_keeps_the_version_and_the_shortcut_and_restarts_the_product(installed):
    inst = installed()
    inst.publish(switches=["restart-process", "remove-startup-shortcut"], engine_args="/ENGINE_KEEP_ATOM")
    inst.start_product()
    inst.start_agent(countdown=None)
    inst.check()
    assert inst.result() == "FALSE"
    engine = inst.setup.engine()
    assert engine is not None and engine["atomFound"] and not engine["atomDeleted"]
    assert inst.version_original() == "1"
    assert inst.startup_link.exists(), "a failed setup removes no shortcut"
    assert not (inst.folder / SETUP).exists()
    assert not inst.wine.unixpath(engine["folder"]).exists()
    wait_for(lambda: len(inst.product_log()) == 3, 30, "the product to start again")
    assert inst.product_log()[1] == "close 15 255"
    assert not inst.log_has("ReStartAutoUpdateExe"), "the agent stays"
    assert inst.agent.window()


def test_after_an_update_the_agent_replaces_itself_with_the_new_agent_file(installed, probe):
    inst = installed()
    inst.publish(switches=["remove-startup-shortcut"])
    old_agent = inst.agent.exe.read_bytes()
    inst.start_product()
    inst.start_agent(countdown=None)
    [old_window] = probe.list(cls=AGENT_CLASS)
    inst.check()
    assert_installed(inst, restarted_itself=True)
    assert not inst.startup_link.exists(), "the start-up shortcut is removed"
    log = inst.agent.log_lines()
    command = f"{inst.wine.winpath(inst.folder)}\\Agent.exe /_ZZ=99 /WAIT=10 /TRANSIENT={NO_OVERRIDES}"
    start = log.index(".. ReStartAutoUpdateExe() - Start")
    assert log[start + 1] == f".. WinExec - {command}"
    assert log.index(".. PostMessage(WM_DESTROY)") < log.index(".. ReStartAutoUpdateExe() - End")
    inst.agent.process.wait(30)
    new_agent = (inst.folder / "Agent.exe").read_bytes()
    assert new_agent != old_agent, "the setup brought an agent file of its own"
    wait_for(inst.agent.window, 40, "the new X_ agent")
    [new_window] = probe.list(cls=AGENT_CLASS)
    assert new_window["pid"] != old_window["pid"]
    assert (inst.folder / "X_Agent.exe").read_bytes() == new_agent


@pytest.mark.parametrize("name, served, interactive", [
    ("..\\evil.exe", "evil.exe", False),
    ("C:\\x\\Setup.exe", "Setup.exe", True),
], ids=["parent folder", "drive path, interactive"])
def test_an_update_file_name_with_a_path_is_refused(installed, nginx, probe, name, served, interactive):
    inst = installed()
    inst.publish(info_keys={"NameOfUpdateFile": name}, served_name=served)
    inst.start_product()
    inst.start_agent()
    inst.check(interactive=interactive)
    refusal = f"NameOfUpdateFile refused, not a plain file name: {name}"
    wait_for(lambda: inst.log_has(refusal), 60, "the refusal")
    if interactive:
        box = message_box(probe, timeout_ms=30000)
        assert box["title"] == "Error" and name in box["text"]
        press(probe, box["hwnd"], "OK")
    assert inst.result() == "FALSE"
    assert probe.list(cls="KMsgBox") == [], "only an interactive check tells the user"
    # The size check before it asked the server for the name's file-name part; nothing was fetched.
    assert agent_downloads(nginx) == ["/product.info"]
    assert inst.setup.engine() is None
    assert inst.version_original() == "1"
    assert len(inst.product_log()) == 1 and inst.product_running(), "the product was left alone"
    assert not (inst.folder / served).exists() and not (inst.folder.parent / served).exists()


def test_shut_down_while_waiting_for_the_product_abandons_the_update(installed, probe):
    inst = installed()
    inst.publish(shut_down="wait")
    inst.start_product()
    inst.start_agent(countdown=None)
    inst.check()
    wait_for(lambda: inst.log_has("Shut Down Process() - START"), 60, "the wait for the product")
    inst.agent.post(WM_SHUTDOWN, 0, 0)
    wait_for(lambda: not inst.agent.window(), 10, "the agent to end")
    assert inst.log_has("Shut Down Process() - ABANDONED")
    assert inst.setup.engine() is None
    assert inst.version_original() == "1"
    assert inst.product_running()
