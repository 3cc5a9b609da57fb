"""The update agent's inform mode, run by the informtool fixture (the inform run with the INFORM
file taken from a local file) and driven through the GUI probe: the window, its layout before and
after a resize, its fonts and painting, the button that opens the link in the browser (a recorder
registered in the prefix as the open command of web addresses), and when the installed version
is moved on."""

import json
import re
import subprocess

import pytest

from conftest import PACKBUILD, fixture_exe, ini, wait_for

WS_VISIBLE, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME, WS_VSCROLL = 0x10000000, 0xC00000, 0x80000, 0x40000, 0x200000
WS_EX_DLGMODALFRAME = 0x1
ES_MULTILINE, ES_READONLY, ES_WANTRETURN = 0x4, 0x800, 0x1000
BS_DEFPUSHBUTTON = 0x1
TOKEN = "acme-agent-2026"
LINK = "http://127.0.0.1:9/acme/new.html"


def inform_document(folder, body, token=TOKEN):
    """An INFORM file made by the setup builder."""
    (folder / "body.txt").write_bytes(body.encode("latin-1"))
    made = subprocess.run([str(PACKBUILD), "inform", "--token", token, "--body", "body.txt", "--output",
                           "made.inform"], cwd=folder, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    assert made.returncode == 0, made.stderr
    return folder / "made.inform"


class InformRun:
    """One run of the informtool fixture in a folder of its own, the agent's folder."""

    def __init__(self, wine, probe, copy_fixture, folder, body, link="", name="acme.inform", original=None,
                 info=None, token=TOKEN, fetched=True, resize=None):
        self.probe = probe
        self.folder = folder
        self.tool = copy_fixture("informtool", folder / "agent" / "informtool.exe")
        self.agent = self.tool.parent
        self.original = self.agent / "acme.original"
        self.info = self.agent / "acme.info"
        self.original.write_text(ini({"OriginalSetup": {"VersionOriginal": 5}, **(original or {})}))
        self.info.write_text(ini({
            "NewSetup": {"DownloadURL_UPDATE": "http://127.0.0.1:9/acme", "VersionNew": 6},
            "AutoInform": {"NameOfInformFile": name, "DownloadURL_INFORM": link, **(info or {})},
        }))
        args = []
        if fetched:
            args += ["--inform", wine.winpath(inform_document(folder, body)), "--token", token]
        if resize:
            args += ["--resize", *resize]
        self.started = wine.start(self.tool, *args, wine.winpath(self.original), wine.winpath(self.info))

    def records(self):
        return [json.loads(line) for line in self.started.out_path.read_text(encoding="latin-1").splitlines()]

    def layouts(self):
        return [r["layout"] for r in self.records() if "layout" in r]

    def layout(self, count=1):
        wait_for(lambda: len(self.layouts()) >= count, 20, f"layout report {count} of the inform window")
        return self.layouts()[count - 1]

    def result(self, timeout=20):
        self.started.wait(timeout)
        return next(r for r in self.records() if "result" in r)

    def close(self):
        self.probe.close(cls="KRichEditBox")
        return self.result()

    def version_original(self):
        for line in self.original.read_text().splitlines():
            if line.startswith("VersionOriginal="):
                return int(line.split("=", 1)[1])
        return None

    def run_log(self):
        log = self.agent / "X_informtool.log"
        return log.read_text(encoding="latin-1") if log.exists() else ""


@pytest.fixture
def inform(wine, probe, copy_fixture, tmp_path):
    runs = []

    def run(body, **kwargs):
        folder = tmp_path / f"run{len(runs)}"
        folder.mkdir()
        started = InformRun(wine, probe, copy_fixture, folder, body, **kwargs)
        runs.append(started)
        return started

    yield run
    for started in runs:
        if started.started.running():
            probe.close(cls="KRichEditBox")
            started.started.wait(10)


@pytest.fixture
def browser(wine, copy_fixture, tmp_path):
    """The open command of web addresses pointed at the recorder; the file it appends to."""
    recorder = copy_fixture("openrecorder", tmp_path / "browser" / "openrecorder.exe")
    record = tmp_path / "browser" / "opened.txt"
    command = f'"{wine.winpath(recorder)}" "{wine.winpath(record)}" "%1"'
    keys = [rf"HKCR\{scheme}\shell\open\command" for scheme in ("http", "https")]
    before = {}
    for key in keys:
        query = wine.run("reg", "query", key, "/ve")
        lines = [line for line in query.stdout.splitlines() if "REG_SZ" in line]
        before[key] = lines[0].split("REG_SZ", 1)[1].strip() if lines else None
        assert wine.run("reg", "add", key, "/ve", "/d", command, "/f").returncode == 0
    yield record
    for key, value in before.items():
        if value is not None:
            wine.run("reg", "add", key, "/ve", "/d", value, "/f")


def opened(record):
    return record.read_text(encoding="latin-1").splitlines() if record.exists() else []


def child(layout, cls):
    found = [c for c in layout["children"] if c["class"].upper() == cls.upper()]
    return found[0] if found else None


def size(rect):
    return [rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]]


def test_document_without_link_fills_the_window(inform):
    # Longer than the window: the vertical scroll bar shows.
    run = inform("\r\n".join(f"What is new in 6.0, item {i}" for i in range(60)), link="")
    layout = run.layout()
    w, h = layout["client"]
    assert layout["title"] == "New Version"
    assert [c["class"].upper() for c in layout["children"]] == ["RICHEDIT"]
    text = child(layout, "RICHEDIT")
    assert size(text["rect"]) == [3, 0, w - 3, h]
    assert text["style"] & (WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_WANTRETURN) == \
        WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_WANTRETURN
    # No separator and no footer: the left edge is window-coloured down to the bottom.
    pixels = layout["pixels"]
    assert pixels["separator"] == pixels["footer"] == pixels["bottom"] == pixels["window"]
    assert run.close() == {"result": True, "classRegistered": False}
    assert run.version_original() == 6


@pytest.mark.parametrize("info, width, height", [({}, 360, 360), ({"AutoInformW": 480, "AutoInformH": 300}, 480, 300)])
def test_window_is_centred_and_keeps_its_footer_through_a_resize(inform, browser, info, width, height):
    run = inform("News", link=LINK, info=info, resize=(520, 420))
    first = run.layout()
    sx, sy = first["screen"]
    assert first["rect"] == [(sx - width) // 2, (sy - height) // 2, (sx - width) // 2 + width,
                             (sy - height) // 2 + height]
    assert first["style"] & (WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME) == \
        WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
    assert first["exstyle"] & WS_EX_DLGMODALFRAME
    resized = run.layout(2)
    assert size(resized["rect"])[2:] == [520, 420]
    for layout in (first, resized):
        w, h = layout["client"]
        button = child(layout, "Button")
        assert button["text"] == "Download"
        assert size(button["rect"]) == [(w - 160) // 2, h - 33, 160, 25]
        assert button["focused"] and button["style"] & BS_DEFPUSHBUTTON
        assert size(child(layout, "RICHEDIT")["rect"]) == [3, 0, w - 3, h - 43]
        pixels = layout["pixels"]
        assert pixels["middle"] == pixels["window"]
        assert pixels["separator"] == pixels["shadow"]
        assert pixels["footer"] == pixels["bottom"] == pixels["face"]
    assert run.close()["result"] is True
    assert opened(browser) == []


def test_button_opens_the_trimmed_link_and_closes_the_window(inform, probe, browser):
    run = inform("News", link=f"  {LINK} \t")
    run.layout()
    assert probe.click(button="Download", cls="KRichEditBox")
    assert run.result() == {"result": True, "classRegistered": False}
    wait_for(lambda: opened(browser), 20, "the browser to be asked for the page")
    assert opened(browser) == [LINK]
    assert run.version_original() == 6


@pytest.mark.parametrize("face, text_face, button_face", [
    ("Tahoma", "Verdana", "Tahoma"),
    ("", "Verdana", "Tahoma"),  # an empty value reads as the default face
    ("Courier New", "Courier New", "Courier New"),
])
def test_fonts_of_text_and_button(inform, face, text_face, button_face):
    run = inform("News", link=LINK, original={"MsgBox": {"FontName": face, "FontSize": 12}})
    layout = run.layout()
    assert child(layout, "RICHEDIT")["font"]["face"] == text_face
    button_font = child(layout, "Button")["font"]
    assert button_font["face"] == button_face
    # 12 points at the prefix's 96 pixels per inch, as a character height; a swiss family.
    assert button_font["height"] == -16 and button_font["family"] == 0x20
    run.close()


def test_document_with_bars_is_shown_whole(inform):
    body = "Version 6 | faster|smaller ||| and more"
    run = inform(body)
    run.layout()
    text = child(run.probe.show(cls="KRichEditBox"), "RICHEDIT")
    assert text["text"].rstrip("\r\n") == body
    run.close()


def test_empty_document_with_link_opens_the_page_without_a_window(inform, browser):
    run = inform("", link=LINK)
    assert run.result() == {"result": True, "classRegistered": False}
    assert run.layouts() == []
    wait_for(lambda: opened(browser), 20, "the browser to be asked for the page")
    assert opened(browser) == [LINK]
    assert run.version_original() == 6


@pytest.mark.parametrize("what, kwargs", [
    ("neither document nor link", {}),
    ("a foreign token", {"token": "other-agent"}),
    ("a failed download", {"fetched": False}),
    ("only a refused file: link", {"link": "file:///C:/windows/system32/winver.exe"}),
    ("a name that is no plain file name", {"name": "C:\\windows\\", "link": LINK}),
])
def test_nothing_is_shown_and_the_version_stays(inform, browser, what, kwargs):
    body = "" if what in ("neither document nor link", "only a refused file: link") else "News"
    run = inform(body, **kwargs)
    assert run.result()["result"] is False, what
    assert run.layouts() == []
    assert opened(browser) == []
    assert run.version_original() == 5
    assert "PerformAutoInform() - END FALSE" in run.run_log()


def test_refused_link_gives_a_window_without_button_and_a_log_line(inform, browser):
    run = inform("News", link="file:///C:/windows/system32/winver.exe")
    layout = run.layout()
    assert child(layout, "Button") is None
    assert run.close()["result"] is True
    assert opened(browser) == []
    assert "DownloadURL_INFORM refused, not an http or https address: file:///C:/windows/system32/winver.exe" \
        in run.run_log()


def test_a_path_in_the_file_name_reads_only_the_agent_folder(inform, tmp_path):
    secret = tmp_path / "secret.txt"
    secret.write_text("x|y|z|w|private text")
    run = inform("News from the server", name=f"..\\..\\{secret.name}")
    layout = run.layout()
    fetch = next(r["fetch"] for r in run.records() if "fetch" in r)
    assert fetch[1] == "secret.txt"
    assert child(run.probe.show(cls="KRichEditBox"), "RICHEDIT")["text"].rstrip("\r\n") == "News from the server"
    assert layout
    run.close()


def test_debug_and_run_log_lines(inform, debug_viewer):
    run = inform("News")
    run.layout()
    run.close()
    lines = wait_for(lambda: re.findall(rb"(\d+) ==== PerformAutoInform-(\d) ====\r\n", debug_viewer.text()) or None,
                     20, "the debug lines")
    assert [step for _, step in lines] == [b"1", b"2", b"3", b"4"]
    assert len({pid for pid, _ in lines}) == 1
    log = run.run_log()
    assert log.index("PerformAutoInform() - START \n") < log.index("PerformAutoInform() - END TRUE")
