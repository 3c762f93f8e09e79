// The terminal's files, fetched at once beside the game's, where plain lines are not asked
// for. A file of its own, not a script in the page, so that a server's policy that allows
// only the page's own files allows it too.
"use strict";

if (!/[?&]plain(=|&|$)/.test(location.search)) {
  for (const [file, kind] of [["xterm.js", "script"], ["xterm.css", "style"]]) {
    const link = document.createElement("link");
    Object.assign(link, { rel: "preload", href: file, as: kind });
    document.head.append(link);
  }
}
