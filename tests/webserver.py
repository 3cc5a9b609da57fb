"""Web servers for the tests, on 127.0.0.1 only and started and stopped by the tests themselves.

Nginx serves real files from a folder, with Content-Length, Last-Modified and its own 404 page.
ScriptedServer, a server of our own, answers what nginx does not do on purpose: a body without
Content-Length, a slow transfer, an HTML error page with status 200 and a connection dropped in the
middle of the body. Both record the requests they received."""

import os
import pwd
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"
# Where nginx runs when the tests run as root: it is never given more rights than a user has.
UNPRIVILEGED_USER = "nobody"

NGINX_CONF = """\
worker_processes 1;
pid {dir}/nginx.pid;
error_log {dir}/error.log info;
events {{
    worker_connections 64;
}}
http {{
    log_format timed '$remote_addr - $remote_user [$time_local] "$request" $status $body_bytes_sent '
                     '"$http_referer" "$http_user_agent" $request_time';
    access_log {dir}/access.log timed;
    client_body_temp_path {dir}/temp/client;
    proxy_temp_path {dir}/temp/proxy;
    fastcgi_temp_path {dir}/temp/fastcgi;
    uwsgi_temp_path {dir}/temp/uwsgi;
    scgi_temp_path {dir}/temp/scgi;
    default_type application/octet-stream;
    types {{
        text/html html;
    }}
    server {{
        listen 127.0.0.1:{port};
        root {dir}/root;{settings}
    }}
}}
"""


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


class Nginx:
    """nginx with its configuration, pid file, logs, temporary files and document root in a
    scratch folder of its own, removed by stop(). Put the files to serve into .root.
    limit_rate ("2m"): the bytes per second of each answer, so that a download takes a while.
    sendfile_chunk ("512k"): answers are sent from the file by the kernel in pieces of this size,
    nginx coming back to its event loop after each: it renews its clock only there, so without
    this an answer sent in one go to a fast client is logged as taking no time at all."""

    def __init__(self, limit_rate=None, sendfile_chunk=None):
        self.settings = f"\n        limit_rate {limit_rate};" if limit_rate else ""
        if sendfile_chunk:
            self.settings += f"\n        sendfile on;\n        sendfile_max_chunk {sendfile_chunk};"
        self.dir = Path(tempfile.mkdtemp(prefix="packstub-nginx-"))
        self.root = self.dir / "root"
        self.root.mkdir()
        (self.dir / "temp").mkdir()
        self.port = None
        self.popen = None
        self._user = pwd.getpwnam(UNPRIVILEGED_USER) if os.geteuid() == 0 else None
        if self._user:
            for path in (self.dir, self.root, self.dir / "temp"):
                os.chown(path, self._user.pw_uid, self._user.pw_gid)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def start(self, attempts=3):
        # The port is free when chosen but may be taken before nginx binds it: then try another.
        for _ in range(attempts):
            self.port = _free_port()
            (self.dir / "nginx.conf").write_text(NGINX_CONF.format(dir=self.dir, port=self.port, settings=self.settings))
            if self._launch():
                return self
        raise AssertionError(f"nginx did not start:\n{self.error_log()}")

    def _launch(self):
        user = {"user": self._user.pw_uid, "group": self._user.pw_gid, "extra_groups": []} if self._user else {}
        self.popen = subprocess.Popen(
            [NGINX, "-p", str(self.dir), "-c", "nginx.conf", "-e", str(self.dir / "error.log"),
             "-g", "daemon off;"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, **user)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if self.popen.poll() is not None:
                return False
            # The pid file is written after the port is bound.
            pid_file = self.dir / "nginx.pid"
            if pid_file.exists() and pid_file.stat().st_size > 0 and _accepts(self.port):
                return True
            time.sleep(0.05)
        self._end()
        return False

    def error_log(self):
        log = self.dir / "error.log"
        return log.read_text(errors="replace") if log.exists() else ""

    def requests(self, user_agent=None):
        """The request lines nginx logged ("GET /Setup.exe HTTP/1.1"), oldest first; with
        user_agent only those of requests that named that agent."""
        log = self.dir / "access.log"
        if not log.exists():
            return []
        fields = [line.split('"') for line in log.read_text(errors="replace").splitlines() if '"' in line]
        return [f[1] for f in fields if user_agent is None or f[5] == user_agent]

    def request_times(self):
        """Seconds from the first byte of each request to the last byte of its answer, as logged."""
        log = self.dir / "access.log"
        if not log.exists():
            return []
        return [float(line.rsplit(" ", 1)[1]) for line in log.read_text(errors="replace").splitlines() if '"' in line]

    def _end(self):
        if self.popen and self.popen.poll() is None:
            # A fast shutdown of the master and its worker; the whole group if they linger.
            self.popen.send_signal(signal.SIGTERM)
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.popen.pid, signal.SIGKILL)
                self.popen.wait(timeout=10)

    def stop(self):
        self._end()
        shutil.rmtree(self.dir, ignore_errors=True)


@dataclass
class Reply:
    """What ScriptedServer answers for a path: body with status, with or without Content-Length,
    sent in pieces of `piece` bytes with `delay` seconds between them. With `drop_after` set, the
    connection ends after that many bytes of the body: with a reset, or with an orderly close
    (`reset=False`) that the client sees as a body shorter than announced."""
    body: bytes
    status: int = 200
    content_type: str = "application/octet-stream"
    length: bool = True
    piece: int = 65536
    delay: float = 0.0
    drop_after: int = None
    reset: bool = True


def error_page_reply(title="Not Found"):
    """An HTML page that reports a missing file, served with status 200 as some servers do."""
    page = (f"<html><head><title>{title}</title></head><body><h1>{title}</h1>"
            "<p>The requested file is not on this server.</p></body></html>")
    return Reply(page.encode(), content_type="text/html")


class ScriptedServer:
    """An HTTP server on 127.0.0.1 that answers each path with the Reply set for it (404 for
    other paths); .requests holds (method, path, headers) of every request."""

    def __init__(self):
        self.replies = {}
        self.requests = []
        self.stopping = threading.Event()
        self._server = ThreadingHTTPServer(("127.0.0.1", 0), self._handler_class())
        self._server.daemon_threads = True
        self.port = self._server.server_address[1]
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def add(self, path, reply):
        self.replies["/" + path.lstrip("/")] = reply
        return self.url(path)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self.stopping.set()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=10)

    def _handler_class(self):
        server = self

        class Handler(BaseHTTPRequestHandler):
            # HTTP/1.0: the end of a body without Content-Length is the end of the connection.
            protocol_version = "HTTP/1.0"

            def log_message(self, *args):
                pass

            def do_GET(self):
                server.requests.append(("GET", self.path, dict(self.headers)))
                reply = server.replies.get(self.path)
                if reply is None:
                    self.send_error(404)
                    return
                self.send_response(reply.status)
                self.send_header("Content-Type", reply.content_type)
                if reply.length:
                    self.send_header("Content-Length", str(len(reply.body)))
                self.end_headers()
                self._send_body(reply)

            def _send_body(self, reply):
                end = len(reply.body) if reply.drop_after is None else min(reply.drop_after, len(reply.body))
                try:
                    for at in range(0, end, reply.piece):
                        if at and reply.delay and server.stopping.wait(reply.delay):
                            break
                        self.wfile.write(reply.body[at:min(at + reply.piece, end)])
                        self.wfile.flush()
                except (BrokenPipeError, ConnectionResetError):
                    return
                if reply.drop_after is not None and reply.reset:
                    self._reset()

            def _reset(self):
                # Closed at once without lingering, the socket sends a reset instead of an orderly end.
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.wfile.close()
                self.rfile.close()
                self.connection.close()

        return Handler
