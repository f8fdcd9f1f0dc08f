# A private PostgreSQL cluster on loopback for the tests and the demo.
# pg_start DIR: initialises DIR when empty, starts the server on a free port with its socket in DIR,
#   and exports VELLIX_PG_HOST, VELLIX_PG_PORT, VELLIX_PG_USER, VELLIX_PG_PASSWORD, VELLIX_PG_DATABASE
#   and VELLIX_PG_LOG (the server's log file).
# pg_stop DIR: stops that server (quietly when it is not running).

pg_bin() {
  local v
  v=$(ls /usr/lib/postgresql 2>/dev/null | sort -n | tail -n 1)
  echo "/usr/lib/postgresql/$v/bin"
}

pg_as_owner() {
  # initdb and postgres refuse to run as root. The owner may not enter root's working folder,
  # so it runs from / (every path handed to it is absolute).
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

pg_free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

# The server log never holds a statement's text or its bound values: a failed login statement
# would otherwise write the password there, and a constraint's detail the row it refused.
pg_quiet_log="-c log_error_verbosity=terse -c log_statement=none -c log_min_error_statement=panic -c log_min_duration_statement=-1 -c log_parameter_max_length=0 -c log_parameter_max_length_on_error=0"

# Memory as a real server has it: the search copy of a full archive (a few hundred MB) stays in
# the server's buffers instead of being read from the system's cache on every search. Pages are
# taken only as they are used.
pg_memory="-c shared_buffers=1GB -c effective_cache_size=4GB -c work_mem=32MB"

pg_start() {
  local dir bin port
  dir=$(realpath -m "$1")
  bin=$(pg_bin)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  chmod 700 "$dir"
  export VELLIX_PG_USER=sa
  export VELLIX_PG_PASSWORD=${VELLIX_PG_PASSWORD:-vellix-host}
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    local pwfile="$dir/pw"
    printf '%s\n' "$VELLIX_PG_PASSWORD" >"$pwfile"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$pwfile"
    pg_as_owner "$bin/initdb" -D "$dir/data" -U "$VELLIX_PG_USER" --pwfile="$pwfile" \
      --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
      cat "$dir/initdb.log" >&2
      return 1
    }
    rm -f "$pwfile"
  fi
  port=$(pg_free_port)
  pg_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off $pg_memory $pg_quiet_log" \
    start >/dev/null || {
    cat "$dir/server.log" >&2
    return 1
  }
  export VELLIX_PG_HOST=127.0.0.1
  export VELLIX_PG_PORT=$port
  export VELLIX_PG_DATABASE=vellixhost
  export VELLIX_PG_LOG=$dir/server.log
  echo "$port" >"$dir/port"
}

pg_stop() {
  local dir
  dir=$(realpath -m "$1")
  [ -f "$dir/data/postmaster.pid" ] || return 0
  pg_as_owner "$(pg_bin)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
}
