// The page around the game: the terminal it is drawn in (or, for screen readers, a log of
// plain lines and a field for answers), the keys the game reads, the clock it waits on,
// and its command line, taken from the page's address:
//   ?seed=N   that game        ?plain    plain lines        ?scores   the scores table
//   ?replay   the last game finished, watched again
//   ?ledger   the books of the last game played       ?daily    the day's market
"use strict";

(function () {
  const address = new URLSearchParams(location.search);
  const plain = address.has("plain");
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  const notice = document.getElementById("notice");
  function say(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  function commandLine() {
    if (address.has("scores")) return ["--scores"];
    if (address.has("replay")) return ["--replay"];
    if (address.has("ledger")) return plain ? ["--ledger", "--plain"] : ["--ledger"];
    const line = [];
    if (address.has("daily")) line.push("--daily");
    // The game's own complaint would point to --help, which a page does not have.
    const seed = address.get("seed");
    if (seed !== null && address.has("daily")) {
      say("The daily market has the day's own seed.");
    } else if (seed !== null && /^\d{1,10}$/.test(seed) && Number(seed) <= 4294967295) {
      line.push("--seed", seed);
    } else if (seed !== null) {
      say("A seed is a whole number from 0 to 4294967295; this game has a seed of its own.");
    }
    if (plain) line.push("--plain");
    return line;
  }

  // The colours of a text console, black under everything.
  const consoleColors = {
    background: "#000000", foreground: "#c0c0c0", cursor: "#c0c0c0",
    black: "#000000", blue: "#000080", green: "#008000", cyan: "#008080",
    red: "#800000", magenta: "#800080", yellow: "#808000", white: "#c0c0c0",
    brightBlack: "#808080", brightBlue: "#0000ff", brightGreen: "#00ff00", brightCyan: "#00ffff",
    brightRed: "#ff0000", brightMagenta: "#ff00ff", brightYellow: "#ffff00", brightWhite: "#ffffff",
  };

  // Keys typed and not yet read, and whoever waits for them.
  let keys = [];
  let keyWaiter = null;
  function keysArrived(text) {
    // A page's input has no end: Ctrl-D is no key here.
    const bytes = encoder.encode(text.replace(/\x04/g, ""));
    if (bytes.length === 0) return;
    keys.push(...bytes);
    page.idle = false;
    if (keyWaiter) keyWaiter(1);
  }

  // What the game has written and the terminal has not yet drawn.
  let writesPending = 0;
  let waitingForKeys = false;
  function noteIdle() {
    page.idle = waitingForKeys && keys.length === 0 && writesPending === 0;
  }

  let term = null;
  let log = null;
  if (plain) {
    document.getElementById("terminal").hidden = true;
    document.getElementById("plain").hidden = false;
    log = document.getElementById("log");
    const field = document.getElementById("answer-field");
    document.getElementById("answer").addEventListener("submit", (event) => {
      event.preventDefault();
      log.append(field.value + "\n");
      keysArrived(field.value + "\n");
      field.value = "";
    });
  } else {
    term = new Terminal({ cols: 80, rows: 25, convertEol: true, theme: consoleColors,
                          fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace", fontSize: 15,
                          // A game's screens fit the terminal; a ledger or a table may not.
                          scrollback: address.has("ledger") || address.has("scores") ? 1000 : 0 });
    term.open(document.getElementById("terminal"));
    term.onData(keysArrived);
    term.focus();
    window.term = term;
  }

  // The tab's title follows the day and the cash of the day's screen.
  function titleFromScreen() {
    const buffer = term.buffer.active;
    let day = null;
    let cash = null;
    for (let row = 0; row < term.rows; ++row) {
      const text = buffer.getLine(row).translateToString(true);
      day = day || /DAY (\d+) \/ (\d+)/.exec(text);
      cash = cash || /Total Cash\s+\$(-?[\d.]+)/.exec(text);
    }
    if (day && cash) document.title = `Day ${day[1]} of ${day[2]}, $${cash[1]} · Fizzwhistleton`;
  }

  function write(bytes) {
    if (log) {
      log.append(decoder.decode(bytes));
      log.scrollTop = log.scrollHeight;
      return;
    }
    ++writesPending;
    term.write(bytes, () => {
      --writesPending;
      titleFromScreen();
      noteIdle();
    });
  }

  const page = {
    // For tests: whether the game waits for a key with nothing left to read or draw, and how
    // many times it began to wait for one.
    idle: false,
    keyWaits: 0,
    finished: false,
    storage: makeStorage(() => Module.FS, () =>
      say("This browser keeps nothing for this page: the game is played, but not kept.")),

    write,
    keysWithin(milliseconds) {
      if (keys.length > 0) return Promise.resolve(1);
      return new Promise((resolve) => {
        let timer = null;
        const untimed = milliseconds < 0;
        keyWaiter = (got) => {
          keyWaiter = null;
          clearTimeout(timer);
          if (untimed) waitingForKeys = false;
          resolve(got);
        };
        if (untimed) {
          ++page.keyWaits;
          waitingForKeys = true;
          noteIdle();
        } else {
          timer = setTimeout(() => keyWaiter(0), milliseconds);
        }
      });
    },
    // Just past the clock's next whole second, so that the game finds it moved on.
    nextSecond(orKeys) {
      if (orKeys && keys.length > 0) return Promise.resolve(1);
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          keyWaiter = null;
          resolve(0);
        }, 1001 - (Date.now() % 1000));
        if (orKeys) {
          keyWaiter = () => {
            keyWaiter = null;
            clearTimeout(timer);
            resolve(1);
          };
        }
      });
    },
    takeKeys(most) {
      const taken = keys.slice(0, most);
      keys = keys.slice(taken.length);
      return Uint8Array.from(taken);
    },
    dropKeys() { keys = []; },
    // The game is over; what it wrote last is drawn once `finished` holds.
    ended() {
      const written = new Promise((resolve) => (term ? term.write("", resolve) : resolve()));
      written.then(() => {
        page.finished = true;
        // A game played to its end: its books are one link away.
        if (playsAGame) document.getElementById("ledger-now").hidden = false;
      });
    },
  };
  window.fizzPage = page;

  // Text the game writes as a program (the scores table, a complaint): lines.
  const printLine = (line) => write(encoder.encode(line + "\n"));

  const line = commandLine();
  const playsAGame = !line.some((option) => ["--scores", "--replay", "--ledger"].includes(option));

  window.Module = {
    arguments: line,
    page,
    print: printLine,
    printErr: printLine,
    preRun: [() => {
      Module.addRunDependency("storage");
      page.storage.open().then(() => Module.removeRunDependency("storage"));
    }],
    onAbort: () => say("The game has stopped on an error; reload the page to continue it."),
  };
})();
