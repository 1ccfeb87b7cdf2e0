#!/bin/sh
# The store service tool: its self test joins a host and a guest and carries bytes both ways; a service
# started on a port listens on the loopback address only, refuses a malformed users file, and stops on a
# signal; two copies host and join a session through it and chat.
set -eu
store=$1
tool=$2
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

# Two copies through a running service: the host hosts, the player joins the server the host names.
"$store" --port 0 --tap "$work/tap2.txt" > "$work/service.txt" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null; rm -rf "$work"' EXIT
for i in $(seq 1 100); do grep -q "Listening on" "$work/service.txt" && break; sleep 0.05; done
port=$(sed -n 's/.*Listening on 127.0.0.1:\([0-9]*\)\./\1/p' "$work/service.txt")
[ -n "$port" ] || { echo "no port: $(cat "$work/service.txt")"; exit 1; }
(cd "$work" && "$tool" session host --store "$port" --players 2 > host.out 2>&1) &
host=$!
server=""
for i in $(seq 1 200); do
  server=$(sed -n 's/^server \([0-9a-f]*\)$/\1/p' "$work/host.out")
  [ -n "$server" ] && break
  sleep 0.05
done
[ -n "$server" ] || { echo "the host named no server: $(cat "$work/host.out")"; exit 1; }
# The hosted game is on the LAN and internet lists the service answers; nobody who never logged on has a
# friend's game.
for i in $(seq 1 100); do
  "$store" --port "$port" --servers Brin > "$work/listed.txt"
  grep -q "^lan server=" "$work/listed.txt" && break
  sleep 0.05
done
grep -q "^lan server=[0-9]* name=.* players=1/8 tags=SteamNewGame|[0-9]* password=0$" "$work/listed.txt" ||
  { echo "lists: $(cat "$work/listed.txt")"; exit 1; }
grep -q "^friends " "$work/listed.txt" && { echo "a stranger has friends: $(cat "$work/listed.txt")"; exit 1; }
grep -q "^internet server=" "$work/listed.txt" || { echo "no internet list: $(cat "$work/listed.txt")"; exit 1; }
(cd "$work" && "$tool" session join --store "$port" --name Brin --server "$server" > brin.out 2>&1) ||
  { echo "Brin: $(cat "$work/brin.out")"; exit 1; }
wait "$host" || { echo "the host: $(cat "$work/host.out")"; exit 1; }
grep -qx "chat 2 At dawn, says Brin." "$work/host.out" || { echo "no answer: $(cat "$work/host.out")"; exit 1; }
grep -qx "chat 1 The gates open at dawn." "$work/brin.out" || { echo "no chat: $(cat "$work/brin.out")"; exit 1; }
# Every datagram went through the tap; the tickets did not.
grep -q "^[0-9a-f]* [0-9a-f]* f7010000" "$work/tap2.txt"
grep -q "^[0-9a-f]* [0-9a-f]* f6010000........\*\*\*\*" "$work/tap2.txt"

# The service's questions: the lists it would answer, a join request and a user's stats.
"$store" --port "$port" --servers > "$work/servers.txt" || { echo "servers: $(cat "$work/servers.txt")"; exit 1; }
grep -qx "no servers" "$work/servers.txt" || { echo "servers after the game: $(cat "$work/servers.txt")"; exit 1; }
"$store" --port "$port" --stats Brin | grep -qx "no stats" || { echo "Brin has stats"; exit 1; }
"$store" --port "$port" --invite Aldra Brin | grep -q "no user Aldra is logged on" ||
  { echo "an invitation from nobody"; exit 1; }
if "$store" --port 1 --servers > /dev/null 2>&1; then echo "a service on port 1 answered"; exit 1; fi
