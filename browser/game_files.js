// Game files in and out of the page. A kept game is saved as a download under the name
// it has in the page's games folder, which is its name on any disk. A game file opened
// (picked, or dropped on the page) is kept among the page's opened files, and the page
// goes to watch it, show its ledger, or continue it; the game itself reads it, as it
// reads any stranger's file, and says in its own words what is wrong with one.
"use strict";

const fizzFiles = (function () {
  const gamesFolder = "/fizzwhistleton/games";
  const openedFolder = "/fizzwhistleton/opened";
  // A game file is never larger: one past it is enough for the game to refuse it.
  const largest = 8 * 1024 * 1024 + 1;

  // A name that stays one name in one folder, whatever the file was called.
  const safeName = (name) => (name.replace(/[\x00-\x1f\x7f/\\:]/g, "_").slice(-120) || "game") ;

  const openedPath = (name) => `${openedFolder}/${safeName(name)}`;

  // The kept games' files, newest first: each { name, bytes }.
  function keptGames(fileSystem) {
    let names = [];
    try {
      names = fileSystem.readdir(gamesFolder).filter((name) => name.endsWith(".game"));
    } catch (error) {
      return [];
    }
    const games = names.map((name) => {
      const path = `${gamesFolder}/${name}`;
      return { name, path, written: fileSystem.stat(path).mtime.getTime() };
    });
    games.sort((a, b) => b.written - a.written || (a.name < b.name ? 1 : -1));
    return games.map(({ name, path }) => ({ name, bytes: fileSystem.readFile(path) }));
  }

  // A link that saves the file as a download under its own name.
  function saveLink(file, text) {
    return { text, download: file.name,
             href: URL.createObjectURL(new Blob([file.bytes], { type: "text/plain" })) };
  }

  // Offers what can be done with a file the player opened: { name, bytes }.
  function offerOpened(file, storage, addressOf) {
    const offer = document.getElementById("opened");
    offer.querySelector("span").textContent = file.name;
    offer.hidden = false;
    for (const button of offer.querySelectorAll("button")) {
      button.onclick = async () => {
        const action = button.dataset.action;
        // Continued as a game copied into the games folder is: offered at the next game.
        const path = action === "continue"
          ? `${gamesFolder}/${safeName(file.name).replace(/(\.game)?$/, ".game")}` : openedPath(file.name);
        const refused = await storage.keep(path, file.bytes);
        if (refused) {
          offer.querySelector("span").textContent = `${file.name}: ${refused}`;
          return;
        }
        location.assign(action === "continue" ? addressOf("") :
          addressOf(`${action}=${encodeURIComponent(safeName(file.name))}`));
      };
    }
    offer.querySelector("button").focus();
  }

  async function read(picked) {
    const bytes = new Uint8Array(await picked.slice(0, largest).arrayBuffer());
    return { name: picked.name, bytes };
  }

  // The picker, and a file dropped anywhere on the page.
  function listen(storage, addressOf) {
    const picker = document.getElementById("open-file");
    picker.addEventListener("change", async () => {
      if (picker.files.length > 0) offerOpened(await read(picker.files[0]), storage, addressOf);
    });
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", async (event) => {
      event.preventDefault();
      const dropped = event.dataTransfer && event.dataTransfer.files[0];
      if (dropped) offerOpened(await read(dropped), storage, addressOf);
    });
  }

  return { openedFolder, openedPath, keptGames, saveLink, listen };
})();
