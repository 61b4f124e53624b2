// The printed calculation note: after each answer, of the window or of the
// questions panel, what was asked (each known's label and text, as typed)
// and answered, the model and its settings, rodtemp's version and the link
// that repeats the calculation, for the page's print style to put on one
// sheet in place of the window.
"use strict";

// The words of form.js, which the page loads first.
/* global word, filled, displayed, rodtempCore, lastAnswer */
(() => {
  const $ = (id) => document.getElementById(id);

  // The link to the window's rod, in the page's own query: ?locale=…&q=…&R=…&Ts=….
  function linkTo(core) {
    const query = new URLSearchParams();
    if (core.culture.name) query.set("locale", core.culture.name);
    query.set("q", $("textBox1").value);
    query.set("R", $("textBox2").value);
    query.set("Ts", $("textBox3").value);
    return `${location.origin}${location.pathname}?${query}`;
  }

  // rows: [label, text] pairs; settings: the factor and the melting point as shown.
  function write({rows, explanation, decimal, limit, settings, link}) {
    $("noteTitle").textContent = word("caption").trim();
    const table = $("noteRows");
    table.replaceChildren();
    for (const [label, text] of rows) {
      const row = table.insertRow();
      row.insertCell().textContent = label;
      row.insertCell().textContent = text;
    }
    $("noteExplanation").textContent = explanation || "";
    $("noteModel").textContent = `${filled("noteModel", {decimal, limit})} ${filled("noteSettings", settings)}`;
    const version = document.querySelector("meta[name=rodtemp-version]").content;
    $("noteVersion").textContent = filled("noteVersion", {version});
    $("noteLink").textContent = filled("noteLink", {link});
  }

  const noteOfWindow = ({detail: {core}}) => {
    write({
      rows: [["label2", "textBox1"], ["label3", "textBox2"], ["label4", "textBox3"], ["label5", "textBox4"]].map(
        ([label, field]) => [displayed(word(label)).replace(/\s+/g, " "), $(field).value]),
      explanation: $("textBox4").title,
      decimal: core.culture.decimal,
      limit: core.format(core.temperature(0)),
      settings: {factor: "1", meltingPoint: core.format(core.temperature(2))},
      link: linkTo(core),
    });
  };
  // The window's answers from now on, and the one it gave before this script came.
  document.addEventListener("rodtemp-answer", noteOfWindow);
  if (lastAnswer) noteOfWindow({detail: lastAnswer});

  // The panel's answer: its knowns as typed, its answer as rodtemp-cli prints
  // it, with the unit of each from the answer.
  document.addEventListener("rodtemp-question", ({detail: {result, link}}) => {
    const {answer} = result;
    const rows = [];
    // Every known as typed, in the order the answer's units name them.
    for (const name of Object.keys(answer.units)) {
      const field = document.getElementById(`ask-${name}`);
      const typed = field ? field.value.trim() : "";
      if (name !== answer.find && typed) rows.push([`${name}, ${answer.units[name]}`, typed]);
    }
    const [value, ...more] = result.text.trimEnd().split("\n");
    rows.push([`${answer.find}, ${answer.units[answer.find]}`, value]);
    rodtempCore.then((core) => write({
      rows,
      explanation: [...more, result.message].filter(Boolean).join(" "),
      decimal: core.culture.decimal,
      limit: core.format(core.temperature(0)),
      settings: {
        factor: $("ask-factor").value.trim() || "1",
        meltingPoint: $("ask-melting").value.trim() || core.format(core.temperature(2)),
      },
      link,
    }));
  });
})();
