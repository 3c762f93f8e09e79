# Drives the real game in a real pseudo-terminal: a tmux server of its own, a plain
# shell in an 80x25 window, keys sent with send-keys, the screen read with capture-pane.
# Every wait polls the screen against a time limit; nothing sleeps and hopes.
set -euo pipefail

GAME=$(realpath "$1")
SOCKET_BASE="fizz-test-$$"
SHELLS=0
SOCKET="$SOCKET_BASE-0"
WORK=$(mktemp -d)
PROMPT='READY>'
# A pipe nothing writes to: a read from it with a time limit is a pause that starts no
# process (see poll_until).
mkfifo "$WORK/never"
# Games that reach their verdict keep their scores here, not in the player's home.
export XDG_STATE_HOME="$WORK/state"
FAILURES=0

cleanup() {
    for ((n = 0; n <= SHELLS; n++)); do tmux -L "$SOCKET_BASE-$n" kill-server 2>/dev/null || true; done
    rm -rf "$WORK" 2>/dev/null || true
}
trap cleanup EXIT

tm() { tmux -L "$SOCKET" "$@"; }

# A fresh shell in a window of the given size (default 80x25), without a status line,
# on a tmux server of its own: bash, or with `sh` as the third argument, the system's sh
# (dash on Debian), which puts nothing right after a game and prints where the cursor is.
start_shell() {
    local columns=${1:-80} rows=${2:-25} shell="bash --norc --noprofile"
    [ "${3:-bash}" = sh ] && shell=sh
    tm kill-server 2>/dev/null || true
    SHELLS=$((SHELLS + 1))
    SOCKET="$SOCKET_BASE-$SHELLS"
    tm -f /dev/null new-session -d -x "$columns" -y "$rows" \
        "env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$WORK XDG_STATE_HOME=$XDG_STATE_HOME PS1='$PROMPT ' $shell"
    tm set-option -g status off
    wait_for "$PROMPT"
}

keys() { tm send-keys "$@"; }
type_line() { tm send-keys -l "$1"; tm send-keys Enter; }
screen() { tm capture-pane -p; }
colored_screen() { tm capture-pane -p -e; }
row() { screen | sed -n "$(($1 + 1))p"; }
cursor() { tm display -p '#{cursor_x},#{cursor_y}'; }
cursor_visible() { tm display -p '#{cursor_flag}'; }
# The game started in this test's own window: other tests may be running games too.
game_pid() { pgrep -s "$(tm display -p '#{pane_pid}')" -f "^$GAME( |\$)"; }
resize() { tm resize-window -x "$1" -y "$2"; }
# The whole screen with its colours, and the cursor: what a repaint must give back.
screen_state() { colored_screen; cursor; }
# The text and the cursor: what is erased is blanked in the answer's colour, so a screen
# after an erase matches one before the typing in these, not in its colours.
text_state() { screen; cursor; }

# The game waits for keys at a question: it is blocked, and the terminal is in the game's
# own mode (keys as they come, no echo: the game shows and edits the answer) or in the
# terminal's line editing with echo (when the game does not draw on it). What is typed
# from then on answers, even when nothing on the screen says so.
game_reads_a_number() {
    local pid wchan= modes
    pid=$(game_pid) || return 1
    IFS= read -r wchan 2>/dev/null <"/proc/$pid/wchan" || true
    [[ $wchan == poll_schedule_timeout* ]] || return 1
    modes=$(stty -a -F "$(tm display -p '#{pane_tty}')")
    [[ $modes == *" -icanon"* && $modes == *" -echo "* ]] && return 0
    [[ $modes == *" icanon"* && $modes == *" echo "* ]]
}
wait_until_game_reads() { poll_until "the game never waited for a number" "${1:-10}" game_reads_a_number; }

# The read calls the game has made so far: a key it takes is one more.
read_calls() { awk '/^syscr:/ { print $2 }' "/proc/$(game_pid)/io"; }
read_since() { (($(read_calls) > $1)) && game_reads_a_number; }
# Sends keys and waits until the game has read them and waits for more: whatever the keys
# were to do, they have done by then.
keys_taken() {
    local before
    before=$(read_calls)
    keys "$@"
    poll_until "the game never read $*" 10 read_since "$before"
}

# Every game in this test's window is stopped (state T), after Ctrl-Z. The shell's word
# "Stopped" is not enough: under `sh -c` it is the sh that the shell saw stop, at once,
# while the game may still be giving the terminal back before it stops itself.
game_stopped() {
    local pids pid
    pids=$(game_pid) || return 1
    for pid in $pids; do
        [[ "$(ps -o stat= -p "$pid")" == T* ]] || return 1
    done
}
wait_until_game_stopped() { poll_until "the game never stopped" "${1:-10}" game_stopped; }

fail() {
    echo "FAIL: $*" >&2
    echo "---- screen ----" >&2
    screen >&2
    echo "----------------" >&2
    FAILURES=$((FAILURES + 1))
}

# Runs a check until it passes, at most `limit` seconds; fails with `what` if it never does.
poll_until() {
    local what=$1 limit=$2
    shift 2
    local deadline=$((SECONDS + limit))
    until "$@"; do
        if ((SECONDS >= deadline)); then
            fail "$what"
            return 1
        fi
        read -rt 0.05 <>"$WORK/never" || true
    done
}

# Polled checks match text with the shell's own patterns, not grep: on a virtual machine
# each process started costs milliseconds, and four tests poll at once.
screen_shows() { local text; text=$(screen); [[ $text == *"$1"* ]]; }
cursor_is() { [ "$(cursor)" = "$1" ]; }

# The line the shell prints once a command that ends with `echo "EXIT=$?"` is over; the
# command line itself, as typed, does not start with it.
exit_line_shown() { local text; text=$'\n'$(screen); [[ $text == *$'\n'EXIT=[0-9]* ]]; }
wait_for_exit_line() { poll_until "the command never ended" "${1:-10}" exit_line_shown; }
# Types a command whose end is waited for by its EXIT line, in an emptied window: an
# earlier command's EXIT line still on the screen is not taken for its end.
type_command() { tm send-keys -R; tm clear-history; type_line "$1"; }

wait_for() { poll_until "timed out waiting for: $1" "${2:-10}" screen_shows "$1"; }
wait_for_cursor() { poll_until "cursor at $(cursor), expected $1" "${2:-10}" cursor_is "$1"; }

expect_eq() {
    local actual=$1 expected=$2 what=$3
    [ "$actual" = "$expected" ] || fail "$what: got [$actual], expected [$expected]"
}

expect_screen_has() { screen | grep -qF -- "$1" || fail "screen lacks: $1"; }
expect_colored_screen_has() { colored_screen | grep -qF -- "$1" || fail "colours lack: $(printf '%q' "$1")"; }

# Starts the game from a cleared shell, noting the terminal settings first. The game runs
# under a plain sh that reports its exit status and the settings it left: an interactive
# shell would put the terminal right itself and hide a game that did not.
# Each game keeps its file in a state folder of its own, so that no game left unfinished
# by another is offered; a test of continuing games names the folder they share in
# SHARED_STATE. GAME_PREFIX, when set, is a command the game runs under (strace ...), and
# GAME_FILE_LIMIT the limit on the size of the files it writes, in the blocks of sh's
# `ulimit -f`; the shell around the game keeps no limit, so it can note the settings.
GAMES=0
launch_game() {
    GAMES=$((GAMES + 1))
    # The window is emptied first, so that text waited for after this is the new game's,
    # never what an earlier game left there: keys sent on such a stale sight reach the
    # terminal before the game has taken it over, and a Ctrl-D typed then is no key the
    # game ever reads.
    tm send-keys -R
    tm clear-history
    local state=${SHARED_STATE:-$WORK/state-$GAMES} run="${GAME_PREFIX:-} $GAME $*"
    [ -n "${GAME_FILE_LIMIT:-}" ] && run="(ulimit -f $GAME_FILE_LIMIT; exec $run)"
    type_line "stty -g > $WORK/before; clear; XDG_STATE_HOME=$state sh -c 'trap true INT TERM HUP QUIT; $run; echo EXIT=\$?; stty -g > $WORK/after; echo GAME-OVER'"
}
start_game() {
    launch_game "$@"
    wait_for "Welcome to the Fizzwhistleton"
}

# The colour in force where this text was written (the last colour change before it)
# is the terminal's own.
expect_default_colors_at() {
    local text=$1 what=$2 last_color
    last_color=$(colored_screen | sed -n "1,/$text/p" | sed "\$s/$text.*//" | { grep -o $'\e\\[[0-9;]*m' || true; } | tail -1 | cat -v)
    case "$last_color" in
        "" | "^[[0m" | "^[[m" | "^[[39m" | "^[[49m" | "^[[39;49m") ;;
        *) fail "$what: the shell is left in colour $last_color" ;;
    esac
}

# Once the game has ended: its exit status, and the terminal as it was before the game
# (settings, default colours, a visible cursor, the next text on a fresh line).
expect_game_ended() {
    local status=$1 what=$2
    wait_for "GAME-OVER" || return 0
    screen | grep -q "^EXIT=$status\$" || fail "$what: no line EXIT=$status at the start of a line"
    cmp -s "$WORK/before" "$WORK/after" || fail "$what: terminal settings differ: $(cat "$WORK/before") / $(cat "$WORK/after")"
    expect_default_colors_at "GAME-OVER" "$what"
    expect_eq "$(cursor_visible)" 1 "$what: cursor visible"
}

finish() {
    if ((FAILURES > 0)); then
        echo "$FAILURES check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}
