// The colours the game draws with, made readable on the page's black: each console
// colour keeps its hue, and is made lighter until it stands out at 4.5:1 at least.
"use strict";

const fizzColors = (function () {
  const background = "#000000";
  // The colours of a text console.
  const consoleColors = {
    black: "#000000", blue: "#000080", green: "#008000", cyan: "#008080",
    red: "#800000", magenta: "#800080", yellow: "#808000", white: "#c0c0c0",
    brightBlack: "#808080", brightBlue: "#0000ff", brightGreen: "#00ff00", brightCyan: "#00ffff",
    brightRed: "#ff0000", brightMagenta: "#ff00ff", brightYellow: "#ffff00", brightWhite: "#ffffff",
  };
  const least = 4.5;

  const channels = (hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16) / 255);
  const toHex = (rgb) => "#" + rgb.map((value) => Math.round(value * 255).toString(16).padStart(2, "0")).join("");

  function luminance(hex) {
    const linear = channels(hex).map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  }
  function contrast(one, other) {
    const [light, dark] = [luminance(one), luminance(other)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
  }

  // Mixed with white by `share`: the hue stays, the colour grows lighter.
  const lighter = (hex, share) => toHex(channels(hex).map((c) => c + (1 - c) * share));

  // The least mix with white, in hundredths, that reads at `least`: found by halving, as
  // each hundredth more reads better than the one before.
  function readable(hex) {
    const reads = (hundredths) => contrast(lighter(hex, hundredths / 100), background) >= least;
    let low = 0;
    let high = 100;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (reads(middle)) high = middle;
      else low = middle + 1;
    }
    return lighter(hex, low / 100);
  }

  const theme = { background, foreground: readable(consoleColors.white), cursor: readable(consoleColors.white) };
  for (const [name, hex] of Object.entries(consoleColors)) {
    // Black is drawn as a background only, where it is the page's own.
    theme[name] = name === "black" ? hex : readable(hex);
  }
  return { theme };
})();
