// Where the page is served by a board: once a game is played to its verdict, it can be
// put on the board under a name (remembered for the next game), and the board is a link
// away. The board plays the file again itself; the page only sends it.
"use strict";

(async function () {
  const page = window.fizzPage;
  await page.over;
  const game = page.finishedGame;
  if (!game) return;
  try {
    const health = await fetch("health", { cache: "no-store" });
    if (!health.ok || (await health.json()).status !== "ok") return;
  } catch (error) {
    return;  // served by no board
  }

  const form = document.createElement("form");
  form.id = "board-post";
  form.innerHTML = '<label for="board-name">Your name</label> <input id="board-name" maxlength="32" required> ' +
    '<button type="submit">Put this game on the board</button> <span role="status"></span>';
  const field = form.querySelector("input");
  const status = form.querySelector("span");
  field.value = localStorage.getItem("fizzwhistleton-board-name") || "";
  document.getElementById("end-links").after(form);
  page.showEndLinks([{ text: "The board", href: "board" }]);

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const name = field.value;
    try {
      localStorage.setItem("fizzwhistleton-board-name", name);
    } catch (error) {
      // A browser that keeps nothing posts all the same.
    }
    status.textContent = "Sending…";
    try {
      const answer = await fetch(`games?name=${encodeURIComponent(name)}`, {
        method: "POST", body: game.bytes, headers: { "Content-Type": "text/plain" } });
      const said = await answer.json();
      if (!answer.ok) {
        status.textContent = `Not put on the board: ${said.error}`;
        return;
      }
      const table = said.daily ? `daily=${said.daily}` : `seed=${said.seed}`;
      status.textContent = `On the board at rank ${said.rank}. `;
      const link = document.createElement("a");
      link.href = `board?${table}#game-${said.id}`;
      link.textContent = "See it there";
      status.append(link);
    } catch (error) {
      status.textContent = "Not put on the board: the board did not answer.";
    }
  });
})();
