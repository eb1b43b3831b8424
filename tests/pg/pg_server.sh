# shellcheck shell=bash
# A PostgreSQL server of a test's own, on 127.0.0.1 at a free port, with password
# logins only over TCP, and roles with passwords on it. Sourced by the tests that let
# a real client log in with the password file the program writes.
#   source pg_server.sh
#   pg_server_start [INITDB_OPTIONS...] sets port; -E WIN1252 --locale=C, say, for a
#                                      server in another encoding than UTF8
#   pg_server_stop_only                stops the server and removes its data, so that
#                                      another can start
#   pg_role NAME PASSWORD              a login role
#   pg_sql [DATABASE] -c SQL...        as the superuser, over the server's socket
# Sets pg_bin and work (a fresh folder, removed with the server when the test ends).

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "PostgreSQL server programs not found"; exit 1; }

work=$(mktemp -d /tmp/quorvel-pg.XXXXXX)
as_server() {
  # The server refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -ne 0 ] || chown postgres: "$work"

pg_server_stop_only() {
  as_server timeout 60 "$pg_bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work/data"
}
pg_server_stop() {
  pg_server_stop_only
  rm -rf "$work"
}
trap pg_server_stop EXIT

pg_server_start() {
  as_server timeout 120 "$pg_bin/initdb" -D "$work/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    "$@" >/dev/null
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  as_server "$pg_bin/pg_ctl" -D "$work/data" -l "$work/data/server.log" -w -t 60 \
    -o "-p $port -k $work -c listen_addresses=127.0.0.1" start >/dev/null
}

pg_sql() {  # pg_sql [DATABASE] -c SQL...
  local database=postgres
  if [ "${1:-}" != -c ]; then database=$1; shift; fi
  as_server timeout 60 "$pg_bin/psql" -h "$work" -p "$port" -U postgres -d "$database" -q -v ON_ERROR_STOP=1 "$@"
}

pg_role() {  # pg_role NAME PASSWORD
  pg_sql -c "CREATE ROLE \"$1\" LOGIN PASSWORD '${2//\'/\'\'}'"
}
