// The printed calculation note: after each answer, what was asked (each
// field's label and text, as typed) and answered, the model and its
// settings, rodtemp's version and the link that repeats the calculation,
// for the page's print style to put on one sheet in place of the window.
"use strict";

// The words of form.js, which the page loads first.
/* global word, filled, displayed */
(() => {
  const $ = (id) => document.getElementById(id);

  // The link to this rod, in the page's own query: ?locale=…&q=…&R=…&Ts=….
  function linkTo(core) {
    const query = new URLSearchParams();
    if (core.culture.name) query.set("locale", core.culture.name);
    query.set("q", $("textBox1").value);
    query.set("R", $("textBox2").value);
    query.set("Ts", $("textBox3").value);
    return `${location.origin}${location.pathname}?${query}`;
  }

  document.addEventListener("rodtemp-answer", ({detail: {core}}) => {
    $("noteTitle").textContent = word("caption").trim();
    const rows = $("noteRows");
    rows.replaceChildren();
    for (const [label, field] of [["label2", "textBox1"], ["label3", "textBox2"], ["label4", "textBox3"],
      ["label5", "textBox4"]]) {
      const row = rows.insertRow();
      row.insertCell().textContent = displayed(word(label)).replace(/\s+/g, " ");
      row.insertCell().textContent = $(field).value;
    }
    $("noteExplanation").textContent = $("textBox4").title || "";
    $("noteModel").textContent = filled("noteModel", {
      decimal: core.culture.decimal,
      limit: core.format(core.temperature(0)),
      meltingPoint: core.format(core.temperature(2)),
    });
    const version = document.querySelector("meta[name=rodtemp-version]").content;
    $("noteVersion").textContent = filled("noteVersion", {version});
    $("noteLink").textContent = filled("noteLink", {link: linkTo(core)});
  });
})();
