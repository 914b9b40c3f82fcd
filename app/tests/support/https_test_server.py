#!/usr/bin/env python3
"""A local HTTPS server for the self-update tests.

Usage: https_test_server.py FOLDER CERTIFICATE KEY

Listens on 127.0.0.1 on a free port and prints the port on the first line of
standard output. Each request is answered from FOLDER/routes.json, read afresh
every time, which maps a path to an answer:

    {"status": 200, "headers": {"content-type": "application/json"},
     "body": "file in FOLDER", "length": "declared" | "none" | 123,
     "stall_after": 10, "stall_seconds": 2}

"length" declares the body's own size (the default), no content length (the
body then ends when the connection closes), or the given number or text as it is. With
"stall_after" the server sends that many body bytes and then waits. Every
request is appended to FOLDER/requests.jsonl with its path and headers.
"""
import http.server
import json
import os
import socketserver
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        folder = self.server.folder
        with open(os.path.join(folder, "requests.jsonl"), "a", encoding="utf-8") as log:
            headers = {name.lower(): value for name, value in self.headers.items()}
            log.write(json.dumps({"path": self.path, "headers": headers}) + "\n")
        with open(os.path.join(folder, "routes.json"), encoding="utf-8") as routes_file:
            route = json.load(routes_file).get(self.path, {"status": 404})
        body = b""
        if "body" in route:
            with open(os.path.join(folder, route["body"]), "rb") as body_file:
                body = body_file.read()
        self.send_response(route.get("status", 200))
        headers = route.get("headers", [])
        for name, value in headers.items() if isinstance(headers, dict) else headers:
            self.send_header(name, value)
        length = route.get("length", "declared")
        if length == "declared":
            self.send_header("content-length", str(len(body)))
        elif length != "none":
            self.send_header("content-length", str(length))
        self.send_header("connection", "close")
        self.end_headers()
        if "stall_after" in route:
            self.wfile.write(body[: route["stall_after"]])
            self.wfile.flush()
            time.sleep(route.get("stall_seconds", 2))
            return
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # The client under test drops connections it refuses; that is no error here.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            super().handle_error(request, client_address)


def main():
    folder, certificate, key = sys.argv[1:4]
    server = Server(("127.0.0.1", 0), Handler)
    server.folder = folder
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
