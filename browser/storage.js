// The game's files as the browser keeps them for this page: one IndexedDB store holding
// each file's bytes under its path. Every change is one transaction, and the game goes
// on only once it is complete. Locks go through the Web Locks API, which the browser
// lets go when the tab closes. Where the browser refuses storage, `onRefused` is told
// once and the files live on in the page's memory only.
"use strict";

function makeStorage(fileSystem, onRefused) {
  const storeName = "files";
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

  function request(operation) {
    return new Promise((resolve, reject) => {
      operation.onsuccess = () => resolve(operation.result);
      operation.onerror = () => reject(operation.error);
    });
  }

  // The changes of `work` (given the store), once the browser has them for good.
  function transaction(mode, work) {
    const changes = database.transaction(storeName, mode, { durability: "strict" });
    const done = new Promise((resolve, reject) => {
      changes.oncomplete = resolve;
      changes.onerror = () => reject(changes.error);
      changes.onabort = () => reject(changes.error || new Error("transaction aborted"));
    });
    const result = work(changes.objectStore(storeName));
    return done.then(() => result);
  }

  function putInMemory(path, bytes) {
    fileSystem().mkdirTree(path.substring(0, path.lastIndexOf("/")) || "/");
    fileSystem().writeFile(path, bytes);
  }

  return {
    get refused() { return refused; },

    // Opens the store and copies every kept file into the module's file system.
    async open() {
      try {
        database = await new Promise((resolve, reject) => {
          const opening = indexedDB.open("fizzwhistleton", 1);
          opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
          opening.onsuccess = () => resolve(opening.result);
          opening.onerror = () => reject(opening.error);
          opening.onblocked = () => reject(new Error("blocked"));
        });
        const files = await transaction("readonly", (store) =>
          Promise.all([request(store.getAllKeys()), request(store.getAll())]));
        const [paths, contents] = await files;
        paths.forEach((path, i) => putInMemory(path, contents[i]));
      } catch (reason) {
        refuse(reason);
      }
    },

    // 1 when the file is kept (and is now in memory as kept), 0 when it is not.
    async load(path) {
      if (!database) return fileSystem().analyzePath(path).exists ? 1 : 0;
      try {
        const bytes = await transaction("readonly", (store) => request(store.get(path)));
        const kept = await bytes;
        if (kept === undefined) return 0;
        putInMemory(path, kept);
        return 1;
      } catch (reason) {
        refuse(reason);
        return fileSystem().analyzePath(path).exists ? 1 : 0;
      }
    },

    async save(path) {
      if (!database) return;
      try {
        const bytes = fileSystem().readFile(path);
        await transaction("readwrite", (store) => store.put(bytes, path));
      } catch (reason) {
        refuse(reason);
      }
    },

    // The line goes after whatever is kept, on a line of its own even when the last
    // line kept was cut short.
    async appendLine(path, line) {
      const joined = (before) => {
        const gap = before.length > 0 && before[before.length - 1] !== 10 ? 1 : 0;
        const after = new Uint8Array(before.length + gap + line.length);
        after.set(before);
        if (gap) after[before.length] = 10;
        after.set(line, before.length + gap);
        return after;
      };
      const inMemory = () => fileSystem().analyzePath(path).exists ? fileSystem().readFile(path) : new Uint8Array();
      if (database) {
        try {
          let after = null;
          await transaction("readwrite", (store) => {
            const reading = store.get(path);
            reading.onsuccess = () => {
              after = joined(reading.result || new Uint8Array());
              store.put(after, path);
            };
          });
          putInMemory(path, after);
          return;
        } catch (reason) {
          refuse(reason);
        }
      }
      putInMemory(path, joined(inMemory()));
    },

    // The lock's number, or 0 while another tab holds this file.
    async lock(path) {
      const number = ++lastLock;
      if (!navigator.locks) return number;
      const granted = await new Promise((resolve) => {
        navigator.locks.request("fizzwhistleton:" + path, { ifAvailable: true }, (lock) => {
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
