// What the page fetches and prepares at once, before the rest of it has loaded: the game's
// WebAssembly, compiled while the page's scripts load and run, and, where plain lines are
// not asked for, the terminal's files. A file of its own, not a script in the page, so
// that a server's policy that allows only the page's own files allows it too; ahead of
// the page's stylesheet, which would hold it back until the stylesheet is loaded.
"use strict";

// The compiled game, for page.js to instantiate. Compiled as it streams in where the
// server names its type; from its whole bytes where it does not.
const fizzCompiledGame = (function () {
  const fetchGame = () => fetch("fizzwhistleton.wasm", { credentials: "same-origin" });
  const streamed = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(fetchGame()) : Promise.reject();
  const compiled = streamed.catch(() => fetchGame()
    .then((answer) => (answer.ok ? answer.arrayBuffer() : Promise.reject(new Error(`${answer.status}`))))
    .then((bytes) => WebAssembly.compile(bytes)));
  compiled.catch(() => {});
  return compiled;
})();

if (!/[?&]plain(=|&|$)/.test(location.search)) {
  for (const [file, kind] of [["xterm.js", "script"], ["xterm.css", "style"]]) {
    const link = document.createElement("link");
    Object.assign(link, { rel: "preload", href: file, as: kind });
    document.head.append(link);
  }
}
