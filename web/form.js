// The calculator's window in the page: the desktop window's texts and layout,
// its button's answer from the core in WebAssembly, its message box, and the
// explanations it gives as the result field's tooltip.
"use strict";

// The words people read, from the table every front end reads (words.js,
// which the page loads first), in the window's language.
/* global WORDS */
const word = (key) => WORDS[key].ru;
// A word with each of its {names} filled in.
function filled(key, values) {
  return Object.entries(values).reduce((text, [name, value]) => text.replaceAll(`{${name}}`, value), word(key));
}

// The design texts, as the desktop window has them. "\r\n" is a line break;
// a label shows it as one.
const kCaption = word("caption");
const kLabel1 = word("label1");
const kLabel2 = word("label2");
const kLabel3 = word("label3");
const kLabel4 = word("label4");
const kButton1 = word("button1");
const kLabel5 = word("label5");
const kNoSolution = word("noSolution");

// The geometry is designed for a font whose average character is 6 × 13 px.
const kDesignCell = {width: 6, height: 13};

// The culture of numbers: ?locale= names one, else the browser's language.
const pageLocale = new URLSearchParams(location.search).get("locale") || navigator.language || "";

// The module's factory, defined by rodtemp.js, which the page loads first.
/* global createRodtemp */
// The core, loaded once: each function a thin call into the module.
const rodtempCore = createRodtemp().then((module) => {
  const api = {
    module,
    read: module.cwrap("rodtemp_read", "string", ["number", "string"]),
    solve: module.cwrap("rodtemp_solve", "string", []),
    answer: module.cwrap("rodtemp_answer", "string", []),
    format: module.cwrap("rodtemp_format", "string", ["number"]),
    temperature: module.cwrap("rodtemp_temperature", "number", ["number"]),
    // The profile of the rod last read as CSV, as rodtemp-cli --profile n --locale writes it.
    profileCsv: module.cwrap("rodtemp_profile_csv", "string", ["number"]),
    // The profile of the rod last read: n + 1 points {r, T}.
    profile(n) {
      const count = module._rodtemp_profile(n);
      const at = module._rodtemp_profile_points() / 8;
      const points = [];
      for (let i = 0; i < count; ++i) points.push({r: module.HEAPF64[at + 2 * i], T: module.HEAPF64[at + 2 * i + 1]});
      return points;
    },
  };
  const symbols = module.ccall("rodtemp_use_culture", "string", ["string"], [pageLocale]).split("\x1f");
  const [decimal, group, plus, minus, nan, infinity] = symbols;
  api.culture = {name: pageLocale, decimal, group, plus, minus, nan, infinity};
  return api;
});

// What a label shows: line breaks become "\n", and a final line break,
// which has no line after it, is dropped.
function displayed(designText) {
  const text = designText.replaceAll("\r\n", "\n");
  return text.endsWith("\n") ? text.slice(0, -1) : text;
}

// A field's name, for screen readers and in messages: the text of its
// label on one line.
function fieldName(field) {
  return field.labels[0].textContent.replace(/\s+/g, " ").trim();
}

function reason(error, culture) {
  switch (error) {
    case "empty":
      return word("numberEmpty");
    case "tooLarge":
      return word("numberTooLarge");
    case "misplacedGroupSeparator":
      return filled("numberMisplacedGroup", {group: culture.group, decimal: culture.decimal});
    default:
      return filled("numberMalformed", {decimal: culture.decimal});
  }
}

// Why the result field says «Нет решения», in the words of the window: the
// reason's name (notFinite, …) names its word.
function noSolutionExplained(why, core) {
  const key = why && `noSolution${why[0].toUpperCase()}${why.slice(1)}`;
  if (!key || !(key in WORDS)) return "";
  return filled(key, {limit: core.format(core.temperature(0)), zero: core.format(core.temperature(1))});
}

function meltingExplained(core) {
  return filled("melting", {meltingPoint: core.format(core.temperature(2))});
}

const $ = (id) => document.getElementById(id);

// The design coordinates scaled to the page's font, as the desktop scales
// them to its own: by the average width of the Latin letters and the height
// of a line.
function layOut() {
  const probe = document.createElement("span");
  probe.textContent = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  probe.style.cssText = "position:absolute;visibility:hidden;white-space:pre;line-height:normal";
  $("client").append(probe);
  const box = probe.getBoundingClientRect();
  probe.remove();
  const root = document.documentElement.style;
  root.setProperty("--sx", String(box.width / 52 / kDesignCell.width));
  root.setProperty("--sy", String(box.height / kDesignCell.height));
}

function showResult(text, explanation) {
  const box = $("textBox4");
  box.value = text;
  box.title = explanation;
  if (explanation) {
    box.setAttribute("aria-description", explanation);
  } else {
    box.removeAttribute("aria-description");
  }
}

// The message box of a field that does not read as a number: «Продолжить»
// (also Escape) goes back to the field, «Выход» closes the window. Resolves
// to false when the user quits.
function reportConversionError(field, error, culture) {
  const dialog = $("message");
  $("messageCaption").textContent = kCaption;
  $("messageText").textContent = filled("fieldMessage", {field: fieldName(field), reason: reason(error, culture)});
  return new Promise((resolve) => {
    $("proceed").onclick = () => dialog.close("proceed");
    $("quit").onclick = () => dialog.close("quit");
    dialog.oncancel = (event) => {
      event.preventDefault();
      dialog.close("proceed");
    };
    dialog.onclose = () => {
      const proceed = dialog.returnValue !== "quit";
      if (proceed) {
        field.focus();
        field.select();
      }
      resolve(proceed);
    };
    dialog.returnValue = "";
    dialog.showModal();
    // Over the window, as a message box over its parent.
    const frame = $("MyForm").getBoundingClientRect();
    const box = dialog.getBoundingClientRect();
    dialog.style.margin = "0";
    dialog.style.left = `${Math.max(0, frame.left + (frame.width - box.width) / 2)}px`;
    dialog.style.top = `${Math.max(0, frame.top + (frame.height - box.height) / 2)}px`;
    $("proceed").focus();
  });
}

// «Выход»: a page cannot always close its tab, so the window closes within it.
function closeWindow() {
  window.close();
  $("MyForm").hidden = true;
  $("profile").hidden = true;
  $("closed").hidden = false;
  $("reopen").focus();
}

// Reads q, R and T_s in that order (the first unreadable field ends the
// click), and shows the answer with what a person should know about it.
async function button1Click() {
  const core = await rodtempCore;
  const inputs = [$("textBox1"), $("textBox2"), $("textBox3")];
  for (const [i, field] of inputs.entries()) {
    const error = core.read(i, field.value);
    if (error) {
      if (!(await reportConversionError(field, error, core.culture))) closeWindow();
      return;
    }
  }
  const answer = core.solve();
  const solved = answer === "answer" || answer === "melting";
  if (solved) {
    showResult(core.answer(), answer === "melting" ? meltingExplained(core) : "");
  } else {
    showResult(kNoSolution, noSolutionExplained(answer, core));
  }
  if (!document.documentElement.dataset.firstAnswerMs) {
    document.documentElement.dataset.firstAnswerMs = performance.now().toFixed(1);
  }
  lastAnswer = {core, solved};
  document.dispatchEvent(new CustomEvent("rodtemp-answer", {detail: lastAnswer}));
}

// The window's last answer, for the scripts that load after it to see too.
let lastAnswer = null;

// The page's other scripts, loaded in this order once the window can answer
// (or at once for a link to the questions panel), so that what comes before
// the window's first answer is the window alone. The page is ready when they
// have run.
const kLaterScripts = ["profile_svg.js", "profile.js", "batch_parts.js", "batch.js", "questions.js", "note.js"];
let laterScripts = null;
function loadLaterScripts() {
  laterScripts ??= Promise.all(kLaterScripts.map((src) => new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = src;
    script.async = false;
    script.onload = resolve;
    script.onerror = reject;
    document.head.append(script);
  }))).then(() => {
    document.documentElement.dataset.pageReady = "true";
  });
  return laterScripts;
}

function setUpWindow() {
  document.title = kCaption.trim();
  $("caption").textContent = kCaption;
  $("proceed").textContent = word("proceed");
  $("quit").textContent = word("quit");
  for (const [id, text] of [["label1", kLabel1], ["label2", kLabel2], ["label3", kLabel3], ["label4", kLabel4],
    ["label5", kLabel5]]) {
    $(id).textContent = displayed(text);
  }
  $("button1").textContent = kButton1;
  layOut();
  $("button1").addEventListener("click", button1Click);
  $("reopen").addEventListener("click", () => {
    $("MyForm").hidden = false;
    $("closed").hidden = true;
    $("textBox1").focus();
  });
  $("textBox1").focus();

  const query = new URLSearchParams(location.search);
  const names = [...query.keys()].filter((key) => key !== "locale");
  const windowsLink = names.length === 3 && query.has("q") && query.has("R") && query.has("Ts");
  rodtempCore.then((core) => {
    const c = core.culture;
    $("culture").textContent = `Числа — как принято в «${c.name || "C"}»: 12${c.decimal}5, 1${c.group}234${c.decimal}5 ` +
      `или 1${c.decimal}5E+08. Другой язык: ?locale=de, ?locale=en…`;
    // ?q=…&R=…&Ts=… fills the fields and answers at once: a link to a rod.
    if (windowsLink) {
      $("textBox1").value = query.get("q");
      $("textBox2").value = query.get("R");
      $("textBox3").value = query.get("Ts");
      button1Click().then(loadLaterScripts);
    } else {
      loadLaterScripts();
    }
  });
  // Any other link asks the questions panel, which loads at once.
  if (!windowsLink && names.length > 0) loadLaterScripts();
}

setUpWindow();

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
