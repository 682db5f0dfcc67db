#!/bin/sh
# check_analytics_upload.sh GAME SCRIPT: runs the game headless on SCRIPT with analytics.url at a server of
# this test's own on 127.0.0.1, then checks that the server received the same lines as analytics.jsonl, in
# order, once (the run ends before a batch is due, so they go out as the game quits).
set -eu
data=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$data"' EXIT
/usr/bin/python3 - "$data" <<'PY' &
import http.server, os, sys
data = sys.argv[1]
class Events(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(os.path.join(data, "received.jsonl"), "ab") as f:
            f.write(body)
        self.send_response(204)
        self.end_headers()
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Events)
with open(os.path.join(data, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(data, "port.tmp"), os.path.join(data, "port"))
server.serve_forever()
PY
server=$!
for _ in $(seq 100); do [ -f "$data/port" ] && break; sleep 0.1; done
RUSHLANE_ANALYTICS_URL="http://127.0.0.1:$(cat "$data/port")/events" SDL_AUDIODRIVER=dummy \
  "$1" --headless --data-dir "$data" --script "$2" --seed 3 >/dev/null 2>&1
/usr/bin/python3 - "$data" <<'PY'
import json, os, sys
data = sys.argv[1]
written = open(os.path.join(data, "analytics.jsonl"), encoding="utf-8").read().splitlines()
received = open(os.path.join(data, "received.jsonl"), encoding="utf-8").read().splitlines()
assert received == written, (received, written)
assert [json.loads(l)["name"] for l in received][-2:] == ["ChoseControl_1", "ChoseControl_2"], received
log = open(os.path.join(data, "log.txt"), encoding="utf-8").read()
assert "Analytics upload: on, to 127.0.0.1 (plain http)" in log, log
PY
