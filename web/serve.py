#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 with Python's static file server.

    serve.py FOLDER [PORT]

Port 0 takes any free port. The browser tests import serve() to run the same
server on a port of their own.
"""
import functools
import http.server
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile a module while it downloads only when it comes as
    # application/wasm, whatever the system's MIME table says.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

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


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    server = serve(folder, port, quiet=False)
    print(f"Kestrune is at http://127.0.0.1:{server.server_address[1]}/  (Ctrl-C stops it)",
          flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
