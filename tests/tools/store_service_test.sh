#!/bin/sh
# The store service tool: its self test joins a host and a guest and carries bytes both ways; a service
# started on a port listens on the loopback address only, refuses a malformed users file, and stops on a
# signal.
set -eu
store=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
line=$("$store" --selftest | tail -n 1)
[ "$line" = "host=0 guest=1 a->b=ok b->a=ok" ] || { echo "selftest said: $line"; exit 1; }
printf 'Aldra\nBrin plain-password\n' > "$work/bad_users"
if "$store" --port 0 --users "$work/bad_users" > "$work/bad.txt" 2>&1; then echo "a malformed users file was taken"; exit 1; fi
grep -q "Users file line 2 is not" "$work/bad.txt"
if grep -q "plain-password" "$work/bad.txt"; then echo "the password was logged"; exit 1; fi
printf 'Aldra\n' > "$work/users"
"$store" --port 0 --users "$work/users" --home "$work" --tap "$work/tap.txt" > "$work/out.txt" 2>&1 &
pid=$!
for i in $(seq 1 100); do grep -q "Listening on" "$work/out.txt" && break; sleep 0.05; done
grep -q "Listening on 127.0.0.1:" "$work/out.txt"
kill "$pid"
wait "$pid"
grep -q "Listening on 127.0.0.1:" "$work/vorlix_log.txt"
