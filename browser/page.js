// The page around the game: the terminal it is drawn in (or, for screen readers and
// narrow windows, a log of plain lines and a field for answers), the keys the game reads,
// the clock it waits on, and its command line, taken from the page's address:
//   ?seed=N   that game        ?plain    plain lines        ?scores   the scores table
//   ?replay   the last game finished, watched again (=NAME: a file opened, &from=games/ID
//             fetched from the board that serves the page)
//   ?ledger   the books of the last game played       ?daily    the day's market
//   ?drawn    the drawn game even where the window is too narrow for it
"use strict";

(function () {
  const address = new URLSearchParams(location.search);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const element = (id) => document.getElementById(id);

  const showsTable = address.has("ledger") || address.has("scores");
  // A ledger's table and a daily game's line of scores are wider than a game's screen.
  const columns = showsTable ? 100 : 80;
  const rows = 25;
  const plainAsked = address.has("plain");
  const plain = plainAsked ||
    (!address.has("drawn") && !fizzSizing.drawnGameFits(element("stage"), element("terminal"), columns, rows));

  // An address of the page for these options: ?plain&seed=4, not ?plain=&seed=4.
  const addressFor = (options) => {
    const text = options.toString().replace(/=(?=&|$)/g, "");
    return text ? "?" + text : "./";
  };
  // Links keep plain lines where they were asked for.
  const addressOf = (query) => {
    const wanted = new URLSearchParams(query);
    if (plainAsked) wanted.set("plain", "");
    return addressFor(wanted);
  };
  for (const link of document.querySelectorAll("a[data-query]")) link.href = addressOf(link.dataset.query);

  function say(text, link) {
    const notice = element("notice");
    notice.textContent = text;
    if (link) {
      const anchor = document.createElement("a");
      anchor.href = addressOf(link.query);
      anchor.textContent = link.text;
      notice.append(" ", anchor);
    }
    notice.hidden = false;
  }

  // A window whose storage ends with it (a private window) is told so once.
  function sayWhereKept() {
    if (!navigator.storage || !navigator.storage.persisted) return;
    navigator.storage.estimate().then(({ quota }) => {
      // A browser keeps a private window's storage in memory, with a small quota.
      if (quota !== undefined && quota < 200 * 1024 * 1024 && !page.storage.refused) {
        say("This window keeps the game only until it is closed.");
      }
    }).catch(() => {});
  }

  const daily = address.has("daily") ? new Date().toISOString().slice(0, 10) : null;
  const titleEnd = (daily ? `Daily market of ${daily} · ` : "") + "Fizzwhistleton";
  document.title = titleEnd;
  if (daily) {
    element("subtitle").textContent = `The daily market of ${daily}: the same game for everyone today.`;
    element("subtitle").hidden = false;
  }

  function commandLine() {
    if (address.has("scores")) return ["--scores"];
    // A game file the player opened, by its name, or else the game the page finds.
    for (const action of ["replay", "ledger"]) {
      if (!address.has(action)) continue;
      const opened = address.get(action);
      const line = opened ? [`--${action}`, fizzFiles.openedPath(opened)] : [`--${action}`];
      return plain ? [...line, "--plain"] : line;
    }
    const line = [];
    if (daily) line.push("--daily");
    // The game's own complaint would point to --help, which a page does not have.
    const seed = address.get("seed");
    if (seed !== null && daily) {
      say("The daily market has the day's own seed.");
    } else if (seed !== null && /^\d{1,10}$/.test(seed) && Number(seed) <= 4294967295) {
      line.push("--seed", seed);
    } else if (seed !== null) {
      say("A seed is a whole number from 0 to 4294967295; this game has a seed of its own.");
    }
    if (plain) line.push("--plain");
    return line;
  }
  const line = commandLine();
  const playsAGame = !line.some((option) => ["--scores", "--replay", "--ledger"].includes(option));
  const newGameAddress = addressOf(daily ? "daily" : "");

  // Keys typed and not yet read, and whoever waits for them.
  let keys = [];
  let keyWaiter = null;
  function keysArrived(text) {
    // Once the game is over, a key starts the next.
    if (page.finished && (playsAGame || address.has("replay"))) {
      location.assign(newGameAddress);
      return;
    }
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
  let lines = null;
  // What the game wrote before the terminal was open, drawn once it is.
  let unwritten = [];
  let terminalReady = Promise.resolve();
  if (plain) {
    element("plain").hidden = false;
    lines = makePlainLines(element("log"), element("answer"), element("answer-field"), keysArrived);
    lines.focus();
    if (!plainAsked) {
      element("drawn-offer").hidden = false;
      element("drawn-offer").querySelector("a").href = addressFor(new URLSearchParams([...address, ["drawn", ""]]));
    }
  } else {
    // The terminal's files are loaded only where a terminal is drawn.
    terminalReady = new Promise((resolve, reject) => {
      const style = document.createElement("link");
      style.rel = "stylesheet";
      style.href = "xterm.css";
      document.head.append(style);
      const script = document.createElement("script");
      script.src = "xterm.js";
      script.onload = resolve;
      script.onerror = reject;
      document.head.append(script);
    }).then(openTerminal).catch(() => say("The page could not load its terminal; reload it to play."));
  }

  function openTerminal() {
    const box = element("terminal");
    box.hidden = false;
    term = new Terminal({ cols: columns, rows, convertEol: true, theme: fizzColors.theme,
                          fontFamily: fizzSizing.fontFamily,
                          fontSize: fizzSizing.firstFont(element("stage"), box, columns, rows),
                          // A game's screens fit the terminal; a ledger or a table may not.
                          scrollback: showsTable ? 1000 : 0 });
    term.open(box);
    // Tab and Shift-Tab move between the terminal and the page's links: the game has no use for them.
    term.attachCustomKeyEventHandler((event) => event.key !== "Tab");
    term.onData(keysArrived);
    fizzSizing.fitTerminal(term, element("stage"), box);
    term.focus();
    window.term = term;
    for (const bytes of unwritten) drawn(bytes);
    unwritten = null;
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
    if (day && cash) document.title = `Day ${day[1]} of ${day[2]}, $${cash[1]} · ${titleEnd}`;
  }

  function write(bytes) {
    if (lines) {
      lines.write(decoder.decode(bytes));
      return;
    }
    ++writesPending;
    if (term) drawn(bytes);
    else unwritten.push(bytes);
  }

  function drawn(bytes) {
    term.write(bytes, () => {
      --writesPending;
      titleFromScreen();
      noteIdle();
    });
  }

  // Links shown once the game is over, each { text, href }: the page's own, and any a
  // later script adds (a board to put the game on, say).
  function showEndLinks(links) {
    const list = element("end-links");
    for (const link of links) {
      const anchor = document.createElement("a");
      anchor.href = link.href;
      anchor.textContent = link.text;
      if (link.download) anchor.download = link.download;
      list.append(anchor);
    }
    list.hidden = false;
  }

  let announceEnd = null;
  let announceSettled = null;
  let ending = false;
  const page = {
    // For tests: whether the game waits for a key with nothing left to read or draw, and how
    // many times it began to wait for one.
    idle: false,
    keyWaits: 0,
    finished: false,
    // Resolves once the game is over and what it wrote is drawn.
    over: new Promise((resolve) => (announceEnd = resolve)),
    // Resolves once the game first waits for the player, or is over: what can wait until
    // the first screen is shown starts then.
    settled: new Promise((resolve) => (announceSettled = resolve)),
    // The kept file of the game just played to its verdict, { name, bytes }, once over.
    finishedGame: null,
    showEndLinks,
    storage: makeStorage(() => Module.FS, () =>
      say("This browser keeps nothing for this page: the game is played, but not kept.")),

    write,
    columns: () => columns,
    mode(singleKey) {
      if (lines) lines.mode(singleKey);
    },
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
          announceSettled();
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
      if (ending) return;
      ending = true;
      const written = terminalReady.then(() => new Promise((resolve) => (term ? term.write("", resolve) : resolve())));
      written.then(() => {
        page.finished = true;
        const kept = fizzFiles.keptGames(Module.FS);
        if (playsAGame) {
          // A game played to its end: its books and the scores are one link away, and its file one click.
          const links = [{ text: "See this game's ledger", href: addressOf("ledger") },
                         { text: "Scores", href: addressOf("scores") }];
          if (kept.length > 0) {
            links.push(fizzFiles.saveLink(kept[0], "Save this game's file"));
            page.finishedGame = kept[0];
          }
          showEndLinks(links);
        } else if (address.has("scores") && kept.length > 0) {
          showEndLinks(kept.map((file) => fizzFiles.saveLink(file, `Save ${file.name}`)));
        }
        if (playsAGame || address.has("replay")) {
          element("next-game").hidden = false;
          // In plain lines too, any key, not only Enter.
          if (lines) lines.mode(true);
        }
        announceEnd();
        announceSettled();
      });
    },
  };
  window.fizzPage = page;
  fizzFiles.listen(page.storage, addressOf);

  // What the game says as a program: a complaint reads as a sentence of the page, and
  // where there is no game to show yet, the page offers one to play.
  const noGame = {
    "no game to show": "No game has been played here yet, so there is no ledger to show.",
    "no finished game to watch": "No game has been finished here yet, so there is none to watch.",
  };
  function complaint(text) {
    const words = text.replace(/^fizzwhistleton: /, "");
    if (words.startsWith(fizzFiles.openedFolder + "/")) {
      // About a file the player opened: the game's own line, with the name they know.
      say(words.slice(fizzFiles.openedFolder.length + 1));
    } else if (noGame[words]) {
      say(noGame[words], { text: "Play a new game", query: "" });
    } else if (words !== text) {
      say(words.charAt(0).toUpperCase() + words.slice(1) + ".");
    } else {
      write(encoder.encode(text + "\n"));
    }
  }

  // A game file of the server the page came from (a board's), fetched into the opened
  // files before the game reads it (for this load only; the address fetches it again):
  // ?replay=NAME&from=games/ID, or ?ledger=...
  async function fetchOpened() {
    const from = address.get("from");
    const name = address.get("replay") || address.get("ledger");
    if (!from || !name || !/^games\/\d+$/.test(from)) return;
    try {
      const answer = await fetch(from);
      if (!answer.ok) return;
      const bytes = new Uint8Array(await answer.arrayBuffer());
      Module.FS.mkdirTree(fizzFiles.openedFolder);
      Module.FS.writeFile(fizzFiles.openedPath(name), bytes);
    } catch (error) {
      // The game says the file is not there.
    }
  }

  window.Module = {
    arguments: line,
    page,
    print: (text) => write(encoder.encode(text + "\n")),
    printErr: complaint,
    preRun: [() => {
      // The game starts once the kept files are in memory; it does not wait for the
      // terminal, which draws what the game wrote as soon as it is open.
      Module.addRunDependency("storage");
      page.storage.open().then(fetchOpened).then(() => Module.removeRunDependency("storage"));
    }],
    // The game as preload.js compiled it, early.
    instantiateWasm(imports, receiveInstance) {
      fizzCompiledGame.then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => receiveInstance(instance),
              () => say("The game could not be loaded; reload the page to play."));
      return {};
    },
    onAbort: () => say("The game has stopped on an error; reload the page to continue it."),
    // A table or a complaint ends the program without a terminal that tells the end.
    onExit: () => {
      if (!page.finished) page.ended();
    },
  };
  page.settled.then(sayWhereKept);
  const game = document.createElement("script");
  game.src = "fizzwhistleton.js";
  document.body.append(game);
})();
