#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 with Python's static file server.

    serve.py FOLDER [PORT]
    serve.py --check PORT

Port 0 takes any free port. Where the port cannot be had, either form prints
one line that says so and names a free port to try, and exits with 1;
--check only tries the port (scripts/web, before it builds). The browser
tests import serve() to run the same server on a port of their own.
"""
import errno
import functools
import http.server
import socket
import sys
import threading

DEFAULT_PORT = 8000
# Ports suggested in place of a busy one, the first free one of them.
SUGGESTED_PORTS = range(8080, 8100)


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile a module while it downloads only when it comes as
    # application/wasm, whatever the system's MIME table says.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
    }

    def end_headers(self):
        # A rebuilt page shows at the next reload, never a cached older one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class QuietPageHandler(PageHandler):
    def log_message(self, format, *args):
        pass


def serve(folder, port=0, quiet=True):
    """Starts serving folder in a thread; returns the server (its
    server_address holds the port; shutdown() stops it)."""
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def bind_error(port):
    """Why the server could not bind the port, or None where it could."""
    with socket.socket() as probe:
        # As the server binds it: a port left in TIME_WAIT counts as free.
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("127.0.0.1", port))
        except OSError as error:
            return error
    return None


def free_port(busy):
    """A free port to suggest in place of busy: 8080 or one just above."""
    for port in SUGGESTED_PORTS:
        if port != busy and bind_error(port) is None:
            return port
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def refuse(port, error):
    """Says in one line why the port cannot be had, and exits with 1."""
    why = "is in use" if error.errno == errno.EADDRINUSE else f"cannot be opened ({error.strerror})"
    print(f"port {port} {why}; try scripts/web {free_port(port)}", file=sys.stderr, flush=True)
    sys.exit(1)


def read_port(text):
    try:
        port = int(text)
    except ValueError:
        port = -1
    if not 0 <= port <= 65535:
        print(
            f"not a port: {text!r}; give a number up to 65535, as in scripts/web 8080 "
            "(0 takes any free port)",
            file=sys.stderr,
        )
        sys.exit(2)
    return port


def main():
    if sys.argv[1] == "--check":
        port = read_port(sys.argv[2])
        error = bind_error(port)
        if error:
            refuse(port, error)
        return
    folder = sys.argv[1]
    port = read_port(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_PORT
    try:
        server = serve(folder, port, quiet=False)
    except OSError as error:
        refuse(port, error)
    print(
        f"Kestrune is at http://127.0.0.1:{server.server_address[1]}/  (Ctrl-C stops it)",
        flush=True,
    )
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
