// The logger's page: the tiles of the current values, kept up to date from the server's event
// stream, and the recording's graph of the chosen span, drawn by the logger itself.
"use strict";

const texts = document.body.dataset;
let span = 3600;
let recordingEnd = 0;

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function showState(current) {
  const state = document.getElementById("state");
  state.classList.toggle("problem", !current.connected);
  if (!current.connected) state.textContent = texts.noDevice;
}

function showTiles(current) {
  const tiles = document.getElementById("tiles");
  const known = new Map([...tiles.children].map((t) => [t.dataset.channel, t]));
  const order = [];
  for (const ch of current.channels) {
    let tile = known.get(String(ch.index));
    if (!tile) {
      tile = element("div", "tile");
      tile.dataset.channel = ch.index;
      const symbol = element("img", "symbol");
      symbol.alt = "";
      symbol.src = "/symbol.png?channel=" + ch.index;
      tile.append(symbol, element("div", "name"), element("div", "value"));
      if (ch.hasRelay) tile.append(element("span", "lamp"));
    }
    tile.querySelector(".name").textContent = ch.name;
    const value = tile.querySelector(".value");
    value.textContent = ch.text;
    value.className = "value " + ch.state;
    const lamp = tile.querySelector(".lamp");
    if (lamp) lamp.classList.toggle("on", ch.relay);
    order.push(tile);
  }
  tiles.replaceChildren(...order);
  const time = document.getElementById("time");
  time.textContent = current.time ? new Date(current.time).toLocaleString() : "";
  time.dateTime = current.time || "";
  showState(current);
}

function showRecording(recording) {
  const state = document.getElementById("state");
  if (state.classList.contains("problem")) return;
  state.textContent = recording.running
    ? texts.recording + " \u2013 " + texts.interval.replace("%1", recording.interval)
    : texts.notRecording;
  recordingEnd = recording.end ? Date.parse(recording.end) / 1000 : 0;
}

function loadPlot() {
  const plot = document.getElementById("plot");
  const to = recordingEnd || Math.floor(Date.now() / 1000);
  const width = Math.max(200, Math.min(2000, Math.round(plot.clientWidth || 900)));
  const height = Math.max(150, Math.min(1500, Math.round(width * 0.45)));
  plot.src = "/plot.png?from=" + (to - span) + "&to=" + to + "&size=" + width + "x" + height;
}

async function refreshRecording() {
  try {
    const answer = await fetch("/api/recording", { cache: "no-store" });
    if (answer.ok) showRecording(await answer.json());
  } catch (e) {
    // The event stream says when the logger is away.
  }
}

function listen() {
  const events = new EventSource("/events");
  events.onmessage = (message) => showTiles(JSON.parse(message.data));
  events.onerror = () => {
    const state = document.getElementById("state");
    state.classList.add("problem");
    state.textContent = texts.lost;
  };
  events.onopen = () => {
    document.getElementById("state").classList.remove("problem");
    refreshRecording();
  };
}

document.querySelectorAll("#graph button").forEach((button) =>
  button.addEventListener("click", () => {
    document.querySelectorAll("#graph button").forEach((b) => b.classList.remove("chosen"));
    button.classList.add("chosen");
    span = Number(button.dataset.span);
    loadPlot();
  }));

const plot = document.getElementById("plot");
plot.addEventListener("error", () => {
  const problem = document.getElementById("plotproblem");
  problem.textContent = texts.noGraph;
  problem.hidden = false;
});
plot.addEventListener("load", () => { document.getElementById("plotproblem").hidden = true; });

listen();
refreshRecording().then(loadPlot);
// The graph follows the recording once a minute.
setInterval(() => refreshRecording().then(loadPlot), 60000);
