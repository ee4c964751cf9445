#!/usr/bin/env python3
# lookup_server.py DIR OWNER - the music database's web service as the lookup tests
# need it, on 127.0.0.1 only. Each request's path (without its query) is
# answered from DIR/routes.json, read afresh each time:
#   {"/ws/2/discid/ID": {"status": 200, "body": "...", "delay": 0.0}}
# an unknown path with 404. A route may give "file" (its bytes are the body,
# a picture's), and "location" (sent as the Location header, for a redirect). Every request is logged to DIR/requests.log as
# "MONOTONIC-SECONDS PATH-AND-QUERY\tUSER-AGENT". The port goes to DIR/port.
# It ends itself once the process OWNER is gone, so a test that crashes
# leaves no server behind.
import http.server
import json
import os
import sys
import threading
import time

folder = sys.argv[1]
owner = int(sys.argv[2])


def watch_owner():
    while True:
        time.sleep(0.5)
        try:
            os.kill(owner, 0)
        except ProcessLookupError:
            os._exit(0)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, "requests.log"), "a", encoding="utf-8") as log:
            log.write("%.6f %s\t%s\n" % (time.monotonic(), self.path, self.headers.get("User-Agent", "")))
        with open(os.path.join(folder, "routes.json"), encoding="utf-8") as f:
            routes = json.load(f)
        route = routes.get(self.path.split("?")[0], {"status": 404, "body": '{"error": "Not Found"}'})
        time.sleep(route.get("delay", 0))
        body = route["body"].encode("utf-8")
        if route.get("file"):
            with open(route["file"], "rb") as f:
                body = f.read()
        try:
            self.send_response(route["status"])
            if route.get("location"):
                self.send_header("Location", route["location"])
            self.send_header("Content-Type", "image/jpeg" if route.get("file") else "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up waiting

    def log_message(self, *args):
        pass


threading.Thread(target=watch_owner, daemon=True).start()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
