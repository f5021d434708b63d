#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks, on loopback.
#
#   scripts/pg-test-server.sh start <folder>   creates and starts a cluster in <folder>
#   scripts/pg-test-server.sh stop <folder>    stops it and removes the folder
#
# "start" prints the lines to source into the environment of the tests:
#   FRTRADE_TEST_SERVER=postgres://frtest@127.0.0.1:<port>/frtest
#   PGPASSFILE=<folder>/pgpass
# The login's password is made up at start and kept only in <folder>/pgpass
# (mode 600). The cluster trades durability for speed (fsync off): it holds
# nothing that must survive a crash.
set -euo pipefail

action=${1:-}
folder=${2:-}
[ -n "$action" ] && [ -n "$folder" ] || {
  echo "usage: $0 start|stop <folder>" >&2
  exit 2
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bindir/pg_ctl" ] || {
  echo "PostgreSQL server programs not found (install the postgresql package)" >&2
  exit 1
}

# The server refuses to run as root: run its programs as the postgres user then.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# A port nothing listens on yet.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || {
      echo "$port"
      return
    }
  done
}

case "$action" in
start)
  mkdir -p "$folder"
  folder=$(cd "$folder" && pwd)
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  port=$(free_port)
  [ "$(id -u)" -eq 0 ] && chown postgres "$folder"
  printf '%s\n' "$password" >"$folder/pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres "$folder/pwfile"
  as_owner "$bindir/initdb" -D "$folder/cluster" -U frtest --pwfile="$folder/pwfile" \
    --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 || {
    cat "$folder/initdb.log" >&2
    exit 1
  }
  rm -f "$folder/pwfile"
  cat >>"$folder/cluster/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$folder'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 128MB
log_min_messages = warning
EOF
  as_owner "$bindir/pg_ctl" -D "$folder/cluster" -l "$folder/server.log" -w -t 60 start >/dev/null
  printf '127.0.0.1:%s:*:frtest:%s\n' "$port" "$password" >"$folder/pgpass"
  chmod 600 "$folder/pgpass"
  PGPASSFILE="$folder/pgpass" "$bindir/psql" -h 127.0.0.1 -p "$port" -U frtest -d postgres -qAt \
    -c "CREATE DATABASE frtest" >/dev/null
  echo "FRTRADE_TEST_SERVER=postgres://frtest@127.0.0.1:$port/frtest"
  echo "PGPASSFILE=$folder/pgpass"
  ;;
stop)
  if [ -d "$folder/cluster" ]; then
    as_owner "$bindir/pg_ctl" -D "$folder/cluster" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  ;;
*)
  echo "usage: $0 start|stop <folder>" >&2
  exit 2
  ;;
esac
