// The radial profile of the rod the window answered, drawn under it as
// rodtemp-cli --plot draws it: the curve, the centre and the surface, and
// the melting point of UO₂ when the curve comes within 10 % of it.
"use strict";

// The words, from the table every front end reads (words.js).
/* global WORDS, profileSvg */
const kProfileTitle = WORDS.profileTitle.ru;
const kProfilePoints = 200;
let profileChart = null;
let answers = 0;
// What the chart shows, for its picture as SVG (profile_svg.js).
let lastDrawing = null;

// Chart.js (Debian's, copied next to the page) is loaded when the first
// profile is drawn, not before the first answer; it defines Chart.
/* global Chart */
let chartLibrary = null;
function loadChartLibrary() {
  chartLibrary ??= new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = "chart.min.js";
    script.onload = resolve;
    script.onerror = reject;
    document.head.append(script);
  });
  return chartLibrary;
}

// `value` with `decimals` digits after the culture's separator; a value
// that shows as zero shows no sign.
function fixedInCulture(value, decimals, culture) {
  const text = Math.abs(value).toFixed(decimals);
  const zero = /^[0.]*$/.test(text);
  const local = text.replace(".", culture.decimal);
  return value < 0 && !zero ? culture.minus + local : local;
}

function celsius(T, culture, decimals = 1) {
  return `${fixedInCulture(T, decimals, culture)} °C`;
}

// Round ticks: the multiples in [low, high] of a step of 1, 2 or 5 times a
// power of ten, about `count` of them, with as many decimals as tell them
// apart.
function roundTicks(low, high, count) {
  const rough = (high - low) / count;
  const power = Math.pow(10, Math.floor(Math.log10(rough)));
  let step = power;
  for (const factor of [2, 5, 10]) {
    if (step >= rough) break;
    step = factor * power;
  }
  const values = [];
  for (let i = 0; ; ++i) {
    const value = Math.ceil(low / step) * step + i * step;
    if (value > high + step * 1e-9) break;
    values.push(value);
  }
  return {values, decimals: Math.max(0, -Math.floor(Math.log10(step) + 1e-9))};
}

function drawProfile(core, profile) {
  const culture = core.culture;
  if (profile.length === 0) return false;
  const R = profile[profile.length - 1].r;
  // r in millimetres, or as a fraction of R for a radius no axis in
  // millimetres could span.
  const inMillimetres = R >= 1e-6 && R <= 1e3;
  const scale = inMillimetres ? 1000 : 1 / R;
  const curve = profile.map((p) => ({x: p.r * scale, y: p.T}));
  const centre = curve[0];
  const surface = curve[curve.length - 1];
  let lowest = Math.min(...curve.map((p) => p.y));
  let highest = Math.max(...curve.map((p) => p.y));
  const melting = core.temperature(2);

  // The marks are drawn over the lines (lower order on top), whole even at
  // the chart's edges.
  const mark = (label, point, colour) => ({label, data: [point], backgroundColor: colour, borderColor: colour,
    pointRadius: 5.5, pointStyle: "circle", showLine: false, clip: false, order: 1});
  const datasets = [
    {label: "T(r)", data: curve, borderColor: "#c0392b", borderWidth: 2.5, pointRadius: 0, pointStyle: "line",
      order: 3},
    mark(`${WORDS.profileCentre.ru}, ${celsius(centre.y, culture)}`, centre, "#8e1b10"),
    mark(`${WORDS.profileSurface.ru}, ${celsius(surface.y, culture)}`, surface, "#1f4e9a"),
  ];
  if (highest >= 0.9 * melting) {
    datasets.push({label: `Плавление UO₂, ${celsius(melting, culture, 0)}`,
      data: [{x: 0, y: melting}, {x: surface.x, y: melting}], borderColor: "#000", borderWidth: 1.5,
      borderDash: [6, 4], pointRadius: 0, pointStyle: "line", order: 2});
    highest = Math.max(highest, melting);
  }
  // A flat profile still gets a span.
  const magnitude = Math.max(Math.abs(lowest), Math.abs(highest), 1);
  const span = Math.max(highest - lowest, magnitude * 1e-9);
  const middle = lowest / 2 + highest / 2;
  lowest = Math.min(lowest, middle - span / 2) - 0.08 * span;
  highest = Math.max(highest, middle + span / 2) + 0.12 * span;
  const rTicks = roundTicks(0, surface.x, 5);
  const tTicks = roundTicks(lowest, highest, 6);

  const axis = (title, ticks, min, max) => ({
    type: "linear", min, max,
    title: {display: true, text: title},
    afterBuildTicks: (scale) => {
      scale.ticks = ticks.values.map((value) => ({value}));
    },
    ticks: {callback: (value) => fixedInCulture(value, ticks.decimals, culture)},
  });
  const config = {
    type: "line",
    data: {datasets},
    options: {
      animation: false,
      maintainAspectRatio: false,
      parsing: false,
      plugins: {
        title: {display: true, text: kProfileTitle, font: {size: 14}},
        legend: {position: "bottom", labels: {usePointStyle: true, sort: (a, b) => a.datasetIndex - b.datasetIndex}},
        tooltip: {callbacks: {label: (item) => celsius(item.parsed.y, culture, 2)}},
      },
      scales: {
        x: axis(inMillimetres ? WORDS.axisMillimetres.ru : "r/R", rTicks, 0, surface.x),
        y: axis(WORDS.axisTemperature.ru, tTicks, lowest, highest),
      },
    },
  };
  lastDrawing = {
    title: kProfileTitle, curve, centre, surface, lowest, highest, rTicks, tTicks, culture,
    melting: datasets.length > 3 ? melting : null,
    xTitle: config.options.scales.x.title.text, yTitle: config.options.scales.y.title.text,
    labels: datasets.map((d) => [d.label, d.borderColor]),
  };
  if (profileChart) profileChart.destroy();
  profileChart = new Chart(document.getElementById("profileChart"), config);
  document.getElementById("profileChart").setAttribute("aria-label",
    `${kProfileTitle}: ${celsius(centre.y, culture)} в центре, ${celsius(surface.y, culture)} на поверхности`);
  return true;
}

// The profile drawn, offered as the CLI's CSV and as the picture on screen.
let downloadUrls = [];
function offerDownloads(core) {
  for (const url of downloadUrls) URL.revokeObjectURL(url);
  downloadUrls = [];
  const offer = (id, blob, text) => {
    const url = URL.createObjectURL(blob);
    downloadUrls.push(url);
    const link = document.getElementById(id);
    link.href = url;
    link.textContent = text;
  };
  offer("profileCsv", new Blob([core.profileCsv(kProfilePoints)], {type: "text/csv"}), WORDS.profileCsvLink.ru);
  offer("profileSvg", new Blob([profileSvg(lastDrawing)], {type: "image/svg+xml"}), WORDS.profileSvgLink.ru);
  // A canvas not laid out yet has no picture: it is asked again a frame later.
  const offerPicture = (frames) => document.getElementById("profileChart").toBlob((png) => {
    if (png) {
      offer("profilePng", png, WORDS.profilePngLink.ru);
    } else if (frames > 0) {
      requestAnimationFrame(() => {
        profileChart.resize();
        offerPicture(frames - 1);
      });
    }
  });
  offerPicture(60);
}

async function drawAnswer(event) {
  const section = document.getElementById("profile");
  const answer = ++answers;
  section.hidden = true;
  if (!event.detail.solved) return;
  // The profile of the rod as answered now, whatever the fields hold once
  // the library has come.
  const core = event.detail.core;
  const profile = core.profile(kProfilePoints);
  await loadChartLibrary();
  if (answer !== answers) return;  // a later answer has come meanwhile
  // A rod of no radius has no profile to draw.
  section.hidden = !drawProfile(core, profile);
  if (!section.hidden) {
    // Drawn while the section was hidden, the chart takes its size now, so
    // that the picture offered is the one on screen.
    profileChart.resize();
    offerDownloads(core);
  }
  // The stamp is this drawing's time, not a value read before the await.
  // eslint-disable-next-line require-atomic-updates
  document.documentElement.dataset.profileDrawn = String(Date.now());
}

// The window's answers from now on, and the one it gave before this script came.
/* global lastAnswer */
document.addEventListener("rodtemp-answer", drawAnswer);
if (lastAnswer) drawAnswer({detail: lastAnswer});

