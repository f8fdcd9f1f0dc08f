# A loopback SMTP recorder for the tests (tests/support/smtp_recorder.py) with a test CA.
# smtp_start DIR: makes a test CA, a server certificate it signs and another CA in DIR, starts
#   the recorder (a plain listener with AUTH LOGIN, a STARTTLS one) saving messages into
#   DIR/mail, and exports VELLIX_TEST_SMTP_HOST, _PORT, _TLS_PORT, _FOLDER, _USER, _PASSWORD, _CA
#   and _OTHER_CA.
# smtp_stop DIR: stops that recorder by its PID and waits for it to end.

# The system's Python: the aiosmtpd package is installed for it.
smtp_python=/usr/bin/python3

smtp_make_certificates() {
  local dir=$1 ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${ec[@]}" -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 2 \
    -subj "/CN=Vellix Test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null &&
  openssl req "${ec[@]}" -keyout "$dir/server.key" -out "$dir/server.csr" \
    -subj "/CN=127.0.0.1" 2>/dev/null &&
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$dir/server.ext" &&
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" \
    -CAcreateserial -out "$dir/server.pem" -days 2 -extfile "$dir/server.ext" 2>/dev/null &&
  openssl req -x509 "${ec[@]}" -keyout "$dir/other.key" -out "$dir/other.pem" -days 2 \
    -subj "/CN=Vellix Other CA" -addext "basicConstraints=critical,CA:TRUE" 2>/dev/null
}

smtp_start() {
  local dir=$1 i
  mkdir -p "$dir"
  smtp_make_certificates "$dir" || {
    echo "smtp: cannot make the test certificates" >&2
    return 1
  }
  export VELLIX_TEST_SMTP_USER=sender@vellix.test
  export VELLIX_TEST_SMTP_PASSWORD=recorder-pw
  "$smtp_python" "$root/tests/support/smtp_recorder.py" --folder "$dir/mail" \
    --ports-file "$dir/ports.json" --user "$VELLIX_TEST_SMTP_USER" \
    --password "$VELLIX_TEST_SMTP_PASSWORD" --cert "$dir/server.pem" --key "$dir/server.key" \
    >"$dir/recorder.log" 2>&1 &
  echo $! >"$dir/pid"
  for i in $(seq 100); do
    [ -f "$dir/ports.json" ] && break
    if ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
      cat "$dir/recorder.log" >&2
      return 1
    fi
    sleep 0.1
  done
  [ -f "$dir/ports.json" ] || {
    echo "smtp: the recorder did not start" >&2
    return 1
  }
  export VELLIX_TEST_SMTP_HOST=127.0.0.1
  VELLIX_TEST_SMTP_PORT=$("$smtp_python" -c 'import json,sys; print(json.load(open(sys.argv[1]))["plain"])' "$dir/ports.json")
  VELLIX_TEST_SMTP_TLS_PORT=$("$smtp_python" -c 'import json,sys; print(json.load(open(sys.argv[1]))["starttls"])' "$dir/ports.json")
  export VELLIX_TEST_SMTP_PORT VELLIX_TEST_SMTP_TLS_PORT
  export VELLIX_TEST_SMTP_FOLDER=$dir/mail
  export VELLIX_TEST_SMTP_CA=$dir/ca.pem
  export VELLIX_TEST_SMTP_OTHER_CA=$dir/other.pem
}

smtp_stop() {
  local dir=$1 pid i
  [ -f "$dir/pid" ] || return 0
  pid=$(cat "$dir/pid")
  kill -TERM "$pid" 2>/dev/null || return 0
  # A few seconds for it to close its listeners, then no more waiting.
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
