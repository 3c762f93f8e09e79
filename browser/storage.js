// The game's files as the browser keeps them for this page: one IndexedDB store holding
// each file's bytes under its path. Every change is one transaction, and the game goes
// on only once it is complete. Locks go through the Web Locks API, which the browser
// lets go when the tab closes. Where the browser refuses storage from the start,
// `onRefused` is told once and the files live on in the page's memory only.
"use strict";

const fizzStoreName = "files";

// The result of an IndexedDB request, as a promise.
function fizzRequested(operation) {
  return new Promise((resolve, reject) => {
    operation.onsuccess = () => resolve(operation.result);
    operation.onerror = () => reject(operation.error);
  });
}

// Every kept file, { database, paths, contents }, read from the moment the page starts:
// the game's start waits on it, and the database is slow to open in a new profile.
const fizzKeptFiles = (async function () {
  const database = await new Promise((resolve, reject) => {
    const opening = indexedDB.open("fizzwhistleton", 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(fizzStoreName);
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error);
    opening.onblocked = () => reject(new Error("blocked"));
  });
  const store = database.transaction(fizzStoreName, "readonly").objectStore(fizzStoreName);
  const [paths, contents] = await Promise.all([fizzRequested(store.getAllKeys()), fizzRequested(store.getAll())]);
  return { database, paths, contents };
})();
fizzKeptFiles.catch(() => {});

function makeStorage(fileSystem, onRefused) {
  let database = null;
  let refused = false;
  const heldLocks = new Map();
  let lastLock = 0;

  function refuse(reason) {
    database = null;
    if (refused) return;
    refused = true;
    console.warn("storage refused:", reason);
    onRefused();
  }

  // The changes of `work` (given the store), once the browser has them for good.
  function transaction(mode, work) {
    const changes = database.transaction(fizzStoreName, mode, { durability: "strict" });
    const done = new Promise((resolve, reject) => {
      changes.oncomplete = resolve;
      changes.onerror = () => reject(changes.error);
      changes.onabort = () => reject(changes.error || new Error("transaction aborted"));
    });
    const result = work(changes.objectStore(fizzStoreName));
    return done.then(() => result);
  }

  function putInMemory(path, bytes) {
    fileSystem().mkdirTree(path.substring(0, path.lastIndexOf("/")) || "/");
    fileSystem().writeFile(path, bytes);
  }

  return {
    get refused() { return refused; },

    // Copies every kept file into the module's file system, once read.
    async open() {
      try {
        const kept = await fizzKeptFiles;
        database = kept.database;
        kept.paths.forEach((path, i) => putInMemory(path, kept.contents[i]));
      } catch (reason) {
        refuse(reason);
      }
    },

    // 1 when the file is kept (and is now in memory as kept), 0 when it is not.
    async load(path) {
      if (!database) return fileSystem().analyzePath(path).exists ? 1 : 0;
      try {
        const bytes = await transaction("readonly", (store) => fizzRequested(store.get(path)));
        const kept = await bytes;
        if (kept === undefined) return 0;
        putInMemory(path, kept);
        return 1;
      } catch (reason) {
        refuse(reason);
        return fileSystem().analyzePath(path).exists ? 1 : 0;
      }
    },

    // The file as memory has it now, or, once it is gone from memory, gone from storage.
    // Resolves with the browser's reason when it refuses, for the game to say (a game
    // that cannot be kept takes away what was kept of it), or with "".
    async save(path) {
      if (!database) return "";
      try {
        if (!fileSystem().analyzePath(path).exists) {
          await transaction("readwrite", (store) => store.delete(path));
        } else {
          const bytes = fileSystem().readFile(path);
          await transaction("readwrite", (store) => store.put(bytes, path));
        }
        return "";
      } catch (reason) {
        console.warn("storage refused:", reason);
        return String((reason && reason.message) || reason || "refused by the browser");
      }
    },

    // Keeps these bytes as the file at `path` for the page's next load; resolves with the
    // browser's reason when it will not, or with "".
    async keep(path, bytes) {
      if (!database) return "this browser keeps nothing for this page";
      try {
        await transaction("readwrite", (store) => store.put(bytes, path));
        return "";
      } catch (reason) {
        return String((reason && reason.message) || reason);
      }
    },

    // The lock's number; 0 while another tab holds this file and it is not waited for.
    async lock(path, wait) {
      const number = ++lastLock;
      if (!navigator.locks) return number;
      const granted = await new Promise((resolve) => {
        navigator.locks.request("fizzwhistleton:" + path, { ifAvailable: !wait }, (lock) => {
          if (!lock) return resolve(false);
          resolve(true);
          return new Promise((release) => heldLocks.set(number, release));
        }).catch(() => resolve(false));
      });
      return granted ? number : 0;
    },

    unlock(number) {
      const release = heldLocks.get(number);
      heldLocks.delete(number);
      if (release) release();
    },
  };
}
