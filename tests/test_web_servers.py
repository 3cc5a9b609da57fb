"""The web servers of the tests, checked natively with urllib before the stub is run against them:
what each one sends, that both stay on 127.0.0.1, and that nginx runs unprivileged with all its
files in its own folder."""

import email.utils
import http.client
import os
import time
import urllib.error
import urllib.request

import pytest

from webserver import Reply, error_page_reply


def fetch(url, timeout=10):
    with urllib.request.urlopen(url, timeout=timeout) as response:
        return response.status, response.headers, response.read()


def test_nginx_serves_files_with_length_and_date(nginx):
    body = bytes(range(256)) * 400
    setup = nginx.root / "Setup.exe"
    setup.write_bytes(body)
    os.utime(setup, (1362492308, 1362492308))
    status, headers, received = fetch(nginx.url("Setup.exe"))
    assert (status, received) == (200, body)
    assert headers["Content-Length"] == str(len(body))
    assert email.utils.parsedate_to_datetime(headers["Last-Modified"]).timestamp() == 1362492308
    assert nginx.requests() == ["GET /Setup.exe HTTP/1.1"]


def test_nginx_answers_a_missing_file_with_its_404_page(nginx):
    with pytest.raises(urllib.error.HTTPError) as error:
        fetch(nginx.url("Missing.exe"))
    assert error.value.code == 404
    page = error.value.read()
    assert b"<title>404 Not Found</title>" in page
    assert error.value.headers["Content-Length"] == str(len(page))


def test_nginx_runs_unprivileged_in_its_own_folder(nginx):
    pid = int((nginx.dir / "nginx.pid").read_text())
    assert pid == nginx.popen.pid
    with open(f"/proc/{pid}/status") as status:
        uids = next(line for line in status if line.startswith("Uid:")).split()[1:]
    assert "0" not in uids
    assert (nginx.dir / "error.log").exists() and (nginx.dir / "access.log").exists()
    assert "[emerg]" not in nginx.error_log()
    # Bound to the loopback address only.
    # Bound to the loopback address only: the listening socket (state 0A) on its port.
    with open("/proc/net/tcp") as table:
        sockets = [line.split() for line in table.read().splitlines()[1:]]
    port_hex = f"{nginx.port:04X}"
    assert [s[1] for s in sockets if s[1].endswith(":" + port_hex) and s[3] == "0A"] == ["0100007F:" + port_hex]


def test_nginx_stops_and_leaves_nothing(nginx):
    folder, port, popen = nginx.dir, nginx.port, nginx.popen
    nginx.stop()
    assert popen.poll() is not None
    assert not folder.exists()
    with pytest.raises(OSError):
        fetch(f"http://127.0.0.1:{port}/", timeout=2)


BODY = bytes((i * 31) & 0xFF for i in range(100000))


@pytest.mark.parametrize("reply, length", [
    (Reply(BODY), "100000"),
    (Reply(BODY, length=False), None),
    (Reply(BODY, piece=20000, delay=0.2), "100000"),
], ids=["plain", "no Content-Length", "slow"])
def test_scripted_server_sends_the_whole_body(scripted_server, reply, length):
    url = scripted_server.add("Setup.exe", reply)
    start = time.monotonic()
    status, headers, received = fetch(url)
    assert (status, received, headers["Content-Length"]) == (200, BODY, length)
    # Five pieces, with a pause between two.
    assert time.monotonic() - start >= 4 * reply.delay
    assert [r[:2] for r in scripted_server.requests] == [("GET", "/Setup.exe")]


def test_scripted_server_serves_an_error_page_with_status_200(scripted_server):
    url = scripted_server.add("Setup.exe", error_page_reply())
    status, headers, page = fetch(url)
    assert status == 200
    assert headers["Content-Type"] == "text/html"
    assert page.startswith(b"<html><head><title>Not Found</title></head>")


@pytest.mark.parametrize("reset, failure", [
    (True, ConnectionResetError),
    (False, http.client.IncompleteRead),
], ids=["reset", "closed"])
def test_scripted_server_drops_the_connection_in_the_middle(scripted_server, reset, failure):
    url = scripted_server.add("Setup.exe", Reply(BODY, piece=8192, drop_after=50000, reset=reset))
    with urllib.request.urlopen(url, timeout=10) as response:
        assert response.headers["Content-Length"] == "100000"
        with pytest.raises(failure):
            response.read()


def test_scripted_server_answers_other_paths_with_404(scripted_server):
    with pytest.raises(urllib.error.HTTPError) as error:
        fetch(scripted_server.url("Other.exe"))
    assert error.value.code == 404
