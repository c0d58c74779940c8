#!/usr/bin/env python3
"""A small file server for the tests and the benchmark: serves a folder over HTTPS (and plain HTTP) on
127.0.0.1, on ports the system picks, and prints "PORTS <https> <http>" once it listens.

A file NAME is served with a fault while NAME.fault exists; the marker's text names the fault:
  stall         headers (Content-Length 1000000) and a first part, then nothing
  trickle       headers (Content-Length 1000000), then one byte every half second
  gzip          the file gzip-compressed, with Content-Encoding: gzip
  gzip-label    the file as it is, labelled Content-Encoding: gzip (as servers do for a .tar.gz)
  cut           no Content-Length, half the file, then the connection closes
  cut-chunked   chunked, half the file in one chunk, then the connection closes without the last chunk
  redirect URL  302 to URL"""
import argparse
import functools
import gzip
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
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.exists(path + ".fault"):
            return super().do_GET()
        with open(path + ".fault") as marker:
            fault = marker.read().split()
        body = b""
        if os.path.isfile(path):
            with open(path, "rb") as served:
                body = served.read()
        self.close_connection = True
        if fault[0] in ("stall", "trickle"):
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"x" * (1000 if fault[0] == "stall" else 1))
            self.wfile.flush()
            while True:
                time.sleep(60 if fault[0] == "stall" else 0.5)
                if fault[0] == "trickle":
                    self.wfile.write(b"x")
                    self.wfile.flush()
        elif fault[0] == "gzip":
            packed = gzip.compress(body)
            self.send_response(200)
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(packed)))
            self.end_headers()
            self.wfile.write(packed)
        elif fault[0] == "gzip-label":
            self.send_response(200)
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif fault[0] == "cut":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
        elif fault[0] == "cut-chunked":
            self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            half = body[: len(body) // 2]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(half), half))
        elif fault[0] == "redirect":
            self.send_response(302)
            self.send_header("Location", fault[1])
            self.send_header("Content-Length", "0")
            self.end_headers()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that gives up (a refused certificate, a cancel) is part of the tests


def serve(root, cert, key):
    handler = functools.partial(Handler, directory=root)
    secure = Server(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
    plain = Server(("127.0.0.1", 0), handler)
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
