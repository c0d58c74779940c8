#!/usr/bin/env python3
"""A small file server for the tests and the benchmark: serves a folder over HTTPS (and plain HTTP) on
127.0.0.1, on ports the system picks, and prints "PORTS <https> <http>" once it listens.

A file NAME is served stalled (headers and a first part, then nothing) while NAME.stall exists."""
import argparse
import functools
import http.server
import os
import shutil
import ssl
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def copyfile(self, source, outputfile):
        shutil.copyfileobj(source, outputfile, 1 << 20)

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.exists(path + ".stall"):
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.wfile.flush()
            while True:
                time.sleep(60)
        super().do_GET()


def serve(root, cert, key):
    handler = functools.partial(Handler, directory=root)
    secure = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    secure.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    plain.daemon_threads = True
    for server in (secure, plain):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORTS %d %d" % (secure.server_address[1], plain.server_address[1]), flush=True)
    # Ends when the parent closes standard input or stops the process.
    sys.stdin.read()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    arguments = parser.parse_args()
    serve(arguments.root, arguments.cert, arguments.key)
