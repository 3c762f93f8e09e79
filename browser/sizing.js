// The terminal's size in the window: its font as large as lets the whole screen (80×25,
// or a table's wider one) fill the room the page leaves it, up to a comfortable largest
// size, on load and on every resize. Below the smallest readable size (a phone held
// upright) the drawn game does not fit, and the page plays in plain lines instead.
"use strict";

const fizzSizing = (function () {
  const fontFamily = "'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace";
  const smallest = 9;
  const largest = 32;
  // A terminal's row is about this much taller than its font.
  const lineHeight = 1.2;

  // The width of one column for each pixel of font, measured on this browser's font.
  function columnWidthPerPixel() {
    const context = document.createElement("canvas").getContext("2d");
    context.font = `100px ${fontFamily}`;
    return context.measureText("M").width / 100;
  }

  // The room the page leaves the terminal: the stage's, less the terminal's own frame.
  function room(stage, frame) {
    const style = getComputedStyle(frame);
    const across = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
    const down = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
    return { width: stage.clientWidth - across, height: stage.clientHeight - down };
  }

  // The font that lets a screen of `columns` and `rows` fill the stage, as the font's
  // own measures estimate it: close to the size fitting settles on, so that the terminal
  // is made at that size, not drawn once more at another.
  function estimatedFont(stage, frame, columns, rows) {
    const { width, height } = room(stage, frame);
    return Math.min(width / (columns * columnWidthPerPixel()), height / (rows * lineHeight));
  }

  // Whether a screen of `columns` and `rows` can be read at all in the stage.
  function drawnGameFits(stage, frame, columns, rows) {
    return estimatedFont(stage, frame, columns, rows) >= smallest;
  }

  // The font a terminal is made with, before it is fitted.
  function firstFont(stage, frame, columns, rows) {
    return Math.max(smallest, Math.min(largest, Math.floor(estimatedFont(stage, frame, columns, rows))));
  }

  // Keeps the terminal's font fitted to the stage from now on.
  function fitTerminal(term, stage, frame) {
    const screen = () => term.element.querySelector(".xterm-screen").getBoundingClientRect();
    function fit() {
      const { width, height } = room(stage, frame);
      const now = screen();
      const size = term.options.fontSize;
      let wanted = Math.floor(Math.min(width * size / now.width, height * size / now.height, largest));
      wanted = Math.max(wanted, smallest);
      if (wanted !== size) term.options.fontSize = wanted;
      // Cells are whole pixels: where they came out larger than the font's share, a size less.
      while (term.options.fontSize > smallest && (screen().width > width || screen().height > height)) {
        term.options.fontSize -= 1;
      }
    }
    fit();
    let pending = false;
    window.addEventListener("resize", () => {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        fit();
      });
    });
    return fit;
  }

  return { fontFamily, drawnGameFits, firstFont, fitTerminal };
})();
