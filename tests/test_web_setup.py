"""Web-delivered setups made by the builder, run under Wine against the local web servers: the
stub fetches the real setup file into the temporary folder, checks that it was built for the same
product, launches it and deletes it; every way of not getting there ends with a message (unless
the user declined) and exit code 1 or 2."""
import socket
import threading
import time

import pytest

from conftest import PACKSTUB, box_text, fixture_exe, press, wait_for
from webserver import Reply, error_page_reply

TOKEN = "kestix-web-2024"
FOREIGN = "Teb Qgyjux Hrsrv!"
TEXTS = {"language English": {"s0": "Web Setup", "s10": "Fetching the setup...", "Error": "Web Error",
                              "s11": "DOWNLOAD?<p>Size: <SIZE> MB", "Confirm": "Question"}}


class WebProduct:
    """The web stub, the real setup it fetches (engine stand-in inside) and where that lands."""

    def __init__(self, stub, real, wine):
        self.stub = stub
        self.real = real
        self.wine = wine
        temp = wine.run(fixture_exe("systool"), "tempfolder").stdout.strip()
        self.target = wine.unixpath(temp.rstrip("\\") + "\\Real.exe")

    def serve(self, root):
        (root / "dl").mkdir(exist_ok=True)
        (root / "dl" / "Real.exe").write_bytes(self.real.path.read_bytes())

    def leftovers(self):
        return sorted(p.name for p in self.target.parent.glob("Real.exe*"))

    def clear_leftovers(self):
        for path in self.target.parent.glob("Real.exe*"):
            path.unlink()


@pytest.fixture
def web_product(engine_setup, build_setup, wine):
    """web_product(location, real_token=TOKEN, ask=False, size=None, skip_local=False): the stub of
    a product whose setup file Real.exe lies at location, and that setup."""

    def make(location, real_token=TOKEN, ask=False, size=None, skip_local=False, engine_args=""):
        real = engine_setup("real/Real.exe", sections={"web": {"token": real_token}}, engine_args=engine_args)
        web = {"location": location, "file": "Real.exe", "token": TOKEN, "skip-local": "yes" if skip_local else "no"}
        if size is not None:
            web["size"] = size
        setup = {"web-setup": "yes", "ask-before-download": "yes" if ask else "no"}
        stub = build_setup(PACKSTUB, "web/WebSetup.exe", {"setup": setup, "web": web, **TEXTS})
        product = WebProduct(stub, real, wine)
        product.clear_leftovers()
        return product

    return make


def error_box(probe):
    """The text of the error box under its caption (the package's Error text), once it is closed."""
    hwnd, text = box_text(probe, timeout_ms=60000)
    press(probe, hwnd, "OK")
    heading, _, message = text.partition("\r\n\r\n")
    assert heading == "Web Error", text
    return message.strip()


@pytest.mark.parametrize("scheme", ["", "HTTP://", "http://"], ids=["without http://", "HTTP:// in capitals", "http://"])
def test_the_stub_fetches_checks_and_launches_the_setup(nginx, web_product, wine, probe, scheme):
    location = scheme + nginx.url("dl").removeprefix("http://")
    product = web_product(location, engine_args="/ENGINE_EXIT=3")
    product.serve(nginx.root)
    running = wine.start(product.stub)
    assert running.wait(120) == 3
    assert product.real.engine() is not None
    assert product.real.copied() == product.real.payload_files()
    assert nginx.requests() == ["GET /dl/Real.exe HTTP/1.1"]
    assert product.leftovers() == []
    assert probe.list(cls="KMsgBox") == []


def test_a_setup_file_beside_the_stub_is_used_without_a_request(nginx, web_product, wine, probe):
    product = web_product(nginx.url("dl"), ask=True, size=1572864)
    beside = product.stub.parent / "Real.exe"
    beside.write_bytes(product.real.path.read_bytes())
    assert wine.run(product.stub, timeout=120).returncode == 0
    assert product.real.engine() is not None
    assert nginx.requests() == []
    assert beside.exists()
    assert probe.list(cls="KMsgBox") == []


def test_skip_local_fetches_although_the_file_is_beside_the_stub(nginx, web_product, wine):
    product = web_product(nginx.url("dl"), skip_local=True)
    product.serve(nginx.root)
    (product.stub.parent / "Real.exe").write_bytes(b"not the setup")
    assert wine.run(product.stub, timeout=120).returncode == 0
    assert nginx.requests() == ["GET /dl/Real.exe HTTP/1.1"]
    assert product.real.engine() is not None


@pytest.mark.parametrize("answer, code, requests", [("No", 1, []), ("Yes", 0, ["GET /dl/Real.exe HTTP/1.1"])])
def test_the_download_question_shows_the_size(nginx, web_product, wine, probe, answer, code, requests):
    product = web_product(nginx.url("dl"), ask=True, size=1572864)
    product.serve(nginx.root)
    running = wine.start(product.stub)
    hwnd, text = box_text(probe)
    assert "DOWNLOAD?" in text and "Size: 1.50 MB" in text, text
    press(probe, hwnd, answer)
    assert running.wait(120) == code
    assert nginx.requests() == requests
    assert (product.real.engine() is not None) is (answer == "Yes")
    assert probe.list(cls="KMsgBox") == []


def test_hidden_there_is_no_question_and_no_window(scripted_server, web_product, wine, probe):
    product = web_product(scripted_server.url("dl"), ask=True, size=1572864)
    body = product.real.path.read_bytes()
    scripted_server.add("dl/Real.exe", Reply(body, piece=len(body) // 8 + 1, delay=0.4))
    running = wine.start(product.stub, "/hide")
    wait_for(lambda: scripted_server.requests, 60, "the download to start")
    window = probe.show(cls=wine.winpath(product.stub))
    assert window is not None and window["visible"] is False
    assert running.wait(120) == 0
    assert product.real.engine() is not None
    assert probe.list(cls="KMsgBox") == []


def test_a_foreign_setup_file_is_refused_and_deleted(nginx, web_product, wine, probe):
    product = web_product(nginx.url("dl"), real_token="another-product")
    product.serve(nginx.root)
    running = wine.start(product.stub)
    assert error_box(probe) == FOREIGN
    assert running.wait(60) == 2
    assert product.real.engine() is None
    assert product.leftovers() == []


@pytest.mark.parametrize("server", ["nginx 404", "error page with status 200"])
def test_an_error_page_names_the_address(nginx, scripted_server, web_product, wine, probe, server):
    if server == "nginx 404":
        location = nginx.url("dl")
    else:
        location = scripted_server.url("dl")
        scripted_server.add("dl/Real.exe", error_page_reply())
    product = web_product(location)
    running = wine.start(product.stub)
    text = error_box(probe)
    assert "404 File Not Found" in text and f"URL:  {location}/Real.exe." in text, text
    assert running.wait(60) == 2
    assert product.real.engine() is None
    assert product.leftovers() == []


def test_without_content_length_nothing_is_launched_and_the_data_stays(scripted_server, web_product, wine, probe,
                                                                       debug_viewer):
    product = web_product(scripted_server.url("dl"))
    body = product.real.path.read_bytes()
    scripted_server.add("dl/Real.exe", Reply(body, length=False))
    running = wine.start(product.stub)
    assert error_box(probe) == "Real.exe --- Error downloading file (the file arrived incomplete)"
    assert running.wait(60) == 2
    assert product.real.engine() is None
    # No length: the temporary name ends in 4294967295, the file's date being unknown.
    assert product.leftovers() == ["Real.exe.4294967295"]
    assert product.target.with_name("Real.exe.4294967295").read_bytes() == body


@pytest.mark.parametrize("reset", [True, False], ids=["reset", "orderly close"])
def test_a_connection_dropped_in_the_middle(scripted_server, web_product, wine, probe, reset):
    product = web_product(scripted_server.url("dl"))
    body = product.real.path.read_bytes()
    # Paced, so that the connection ends while the body arrives, not while WinINet still opens it
    # (a reset that early is the open's failure, a case of its own).
    scripted_server.add("dl/Real.exe", Reply(body, piece=8192, delay=0.01, drop_after=len(body) // 2, reset=reset))
    running = wine.start(product.stub)
    text = error_box(probe)
    assert text.startswith("Real.exe --- Error downloading file"), text
    assert running.wait(60) == 2
    assert product.real.engine() is None
    assert not product.target.exists()
    [partial] = product.leftovers()
    assert body.startswith(product.target.with_name(partial).read_bytes())


def test_the_first_close_request_aborts_a_slow_download(scripted_server, web_product, wine, probe):
    product = web_product(scripted_server.url("dl"))
    body = product.real.path.read_bytes()
    scripted_server.add("dl/Real.exe", Reply(body, piece=4096, delay=0.5))
    running = wine.start(product.stub)
    window = probe.wait(cls=wine.winpath(product.stub), visible=True, timeout_ms=60000)
    assert window, "the status window did not show"
    assert wait_for(lambda: scripted_server.requests, 30, "the download to start")
    time.sleep(1)
    assert probe.close(hwnd=window["hwnd"])
    assert error_box(probe) == "Download Aborted"
    assert running.wait(60) == 2
    assert product.real.engine() is None
    assert not product.target.exists()


def test_a_repeated_download_removes_earlier_partial_files(nginx, web_product, wine):
    product = web_product(nginx.url("dl"))
    product.serve(nginx.root)
    for name in ("Real.exe.12345", "Real.exe.4294967295", "Real.exe"):
        product.target.with_name(name).write_bytes(b"an earlier attempt")
    assert wine.run(product.stub, timeout=120).returncode == 0
    assert product.real.engine() is not None
    assert product.leftovers() == []


def test_an_https_address_is_opened_as_it_is(web_product, wine, probe):
    """The address keeps its scheme: the stub speaks TLS to the port (a plain socket here, which
    records what arrives and closes), where "http://https://..." would never reach it."""
    listener = socket.create_server(("127.0.0.1", 0))
    received = []

    def accept():
        # The client may try again with another protocol version: every connection is answered.
        listener.settimeout(60)
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            with connection:
                connection.settimeout(10)
                try:
                    received.append(connection.recv(16))
                except OSError:
                    received.append(b"")

    thread = threading.Thread(target=accept, daemon=True)
    thread.start()
    location = f"https://127.0.0.1:{listener.getsockname()[1]}/dl"
    product = web_product(location)
    running = wine.start(product.stub)
    text = error_box(probe)
    assert running.wait(60) == 2
    listener.close()
    thread.join(timeout=10)
    # A TLS handshake record starts with 0x16.
    assert received and received[0][:1] == b"\x16", received
    assert product.real.engine() is None
    assert location + "/Real.exe" in text, text
