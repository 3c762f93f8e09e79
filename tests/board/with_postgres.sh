#!/usr/bin/env bash
# Runs a command against a PostgreSQL of its own: a cluster made with initdb in a
# temporary folder, answering only on a socket in that folder, stopped and removed at the
# end whatever happens. As root, the cluster runs as nobody (initdb refuses root).
#   with_postgres.sh COMMAND [ARG]...
# The command finds the database's address in FIZZ_BOARD_TEST_POSTGRES, and can stop and
# start the server with "$FIZZ_BOARD_TEST_PG_CTL" stop|start.
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
work=$(mktemp -d)
chmod 755 "$work"
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$work"
    as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
user=$(id -un)
[ "$(id -u)" -eq 0 ] && user=nobody

stop() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap stop EXIT

(cd "$work" && "${as_owner[@]}" "$bin/initdb" -D "$work/data" -U "$user" --auth=trust -E UTF8 --no-locale >"$work/initdb.log" 2>&1) ||
    { cat "$work/initdb.log"; exit 1; }

# A script the command may call to stop and start the server again.
cat >"$work/pg_ctl" <<SCRIPT
#!/usr/bin/env bash
cd "$work" && exec ${as_owner[*]} "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w \\
    -o "-c listen_addresses='' -c unix_socket_directories='$work' -c fsync=on" "\$1" >/dev/null
SCRIPT
chmod 755 "$work/pg_ctl"
"$work/pg_ctl" start || { cat "$work/server.log"; exit 1; }

export FIZZ_BOARD_TEST_POSTGRES="postgresql:///postgres?host=$work&user=$user"
export FIZZ_BOARD_TEST_PG_CTL="$work/pg_ctl"
"$@"
