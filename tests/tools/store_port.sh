# Sourced by the scripts that start `ardent_store --port 0`: the service picks a free port and says it.
# listening_port <output file>: waits (up to twenty seconds) until the service's output names the port it
# listens on, and prints it (nothing when it never came).
listening_port() {
  local _
  for _ in $(seq 1 400); do grep -q "Listening on" "$1" && break; sleep 0.05; done
  sed -n 's/.*Listening on 127.0.0.1:\([0-9]*\)\./\1/p' "$1"
}
