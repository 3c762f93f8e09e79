// Plain lines in the page, for screen readers: the game's lines in a log that keeps the
// last few hundred, and a field that always has the focus. An answer is typed in the field
// and sent with Enter; at a pause, or at a question of one key, the key itself is sent.
"use strict";

function makePlainLines(log, form, field, sendKeys) {
  const linesKept = 400;
  let lines = 0;
  let singleKey = false;

  // Numbers are answered on a phone's numeric keys; a question of one key may want letters.
  function keyboardFor(mode) {
    field.inputMode = mode ? "text" : "decimal";
  }
  keyboardFor(false);

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    // The game shows the answer as it takes it.
    sendKeys(field.value + "\n");
    field.value = "";
  });
  field.addEventListener("keydown", (event) => {
    if (!singleKey || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === "Enter" || event.key.length === 1) {
      event.preventDefault();
      sendKeys(event.key === "Enter" ? "\r" : event.key);
    }
  });

  function write(text) {
    const node = document.createTextNode(text);
    log.append(node);
    lines += (text.match(/\n/g) || []).length;
    // The oldest lines go, a piece at a time, so that the log never grows without end.
    while (lines > linesKept && log.firstChild !== node) {
      const oldest = log.firstChild;
      lines -= (oldest.textContent.match(/\n/g) || []).length;
      oldest.remove();
    }
    log.scrollTop = log.scrollHeight;
  }

  return {
    write,
    focus() { field.focus(); },
    mode(single) {
      singleKey = single;
      keyboardFor(single);
    },
  };
}
