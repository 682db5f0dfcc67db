#!/usr/bin/env bash
# error_mail.sh GAME SCRIPT SERVER: the game, headless, with error reports configured through the
# environment against a submission server (SERVER, on aiosmtpd, STARTTLS with a certificate made here and
# trusted through mail.caFile) and a probe address on 127.0.0.1. The script's logged line arrives once, over
# TLS, with subject "Car" and the body's pieces in order; the password never reaches log.txt.
set -euo pipefail
game=$1 script=$2 server_py=$3
py=/usr/bin/python3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data" "$work/mail" "$work/www"
password=qazwsxedcrfvtgby
if ! openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
     -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1; then
  echo "error_mail.sh: openssl cannot make a test certificate" >&2
  exit 1
fi
"$py" "$server_py" --dir "$work/mail" --cert "$work/cert.pem" --key "$work/key.pem" \
  --user reports@rushlane.test --password "$password" >"$work/server.out" 2>&1 &
pids+=($!)
probe=$("$py" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$py" -m http.server "$probe" --bind 127.0.0.1 --directory "$work/www" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 150); do [ -f "$work/mail/port" ] && break; sleep 0.1; done
if [ ! -f "$work/mail/port" ]; then
  echo "error_mail.sh: the test mail server did not start:" >&2
  cat "$work/server.out" >&2
  exit 1
fi

export SDL_AUDIODRIVER=dummy
export RUSHLANE_PROBE_PRIMARY="http://127.0.0.1:$probe/" RUSHLANE_MAIL_HOST=127.0.0.1
export RUSHLANE_MAIL_PORT="$(cat "$work/mail/port")" RUSHLANE_MAIL_USER=reports@rushlane.test
export RUSHLANE_MAIL_PASSWORD="$password" RUSHLANE_MAIL_CAFILE="$work/cert.pem"
"$game" --headless --data-dir "$work/data" --script "$script" --seed 5 &
game_pid=$!
arrived=
for _ in $(seq 600); do
  if grep -qs "error report test" "$work"/mail/mail-*.json; then arrived=yes; break; fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$arrived" ] && sleep 2  # time for a second copy to arrive, if one were sent
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" || true
if [ -z "$arrived" ]; then
  echo "error_mail.sh: no mail carried the script's line; the game's log:" >&2
  cat "$work/data/log.txt" >&2
  exit 1
fi
if grep -q "$password" "$work/data/log.txt"; then
  echo "error_mail.sh: the password is in log.txt" >&2
  exit 1
fi
"$py" - "$work/mail" <<'PY'
import glob, json, sys
mails = [json.load(open(f, encoding="utf-8")) for f in sorted(glob.glob(sys.argv[1] + "/mail-*.json"))]
ours = [m for m in mails if "error report test" in m["body"]]
assert len(ours) == 1, f"{len(ours)} mails carry the line"
assert len(mails) <= 20, f"{len(mails)} mails in one run"
m = ours[0]
assert m["tls"] and m["subject"] == "Car" and m["charset"] == "utf-8", m
assert m["from"] == "reports@rushlane.test" and m["to"] == ["reports@rushlane.test"], m
body = m["body"]
assert body.startswith("Version: "), body
pieces = ["\nError: script: error report test: Error Save File\n\n", "\n\nDeviceModel: ", "\nOperatingSystem: ",
          "\nSystemLanguage: "]
at = 0
for p in pieces:
    found = body.find(p, at)
    assert found >= at, f"{p!r} missing or out of order in {body!r}"
    at = found + len(p)
PY
