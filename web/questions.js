// The questions panel: any unknown of q, ql, R, Ts and Tc, or of the chain
// outside the pellet, units typed in the fields, the model's settings,
// asked of the questions module, which
// reads and answers them with rodtemp-cli's own code; and links that are the
// calculation, in rodtemp-cli's names (?find=ql&Tc=2840&Ts=400&locale=de).
"use strict";

// The words and the page's culture of form.js, which the page loads first.
/* global word, filled, pageLocale, createRodtempQuestions */
(() => {
  const $ = (id) => document.getElementById(id);
  // rodtemp-cli's names, the pellet's and then the chain's outside it.
  const kNames = ["q", "ql", "R", "Ts", "Tc", "Tcool", "hfilm", "Rco", "Rci", "kclad", "Tco", "Tci", "hgap"];
  // rodtemp-cli's options a link may carry besides the names.
  const kSettings = {"conductivity-factor": "ask-factor", "melting-point": "ask-melting"};

  // The module, loaded the first time a question is asked.
  let questions = null;
  function questionsModule() {
    if (!questions) {
      questions = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = "rodtemp-questions.js";
        script.onload = resolve;
        script.onerror = reject;
        document.head.append(script);
      }).then(() => createRodtempQuestions()).then((module) => ({
        call: (words, find, melting, factor, margin, locale) => JSON.parse(module.ccall("rodtemp_ask", "string",
          ["string", "string", "string", "string", "number", "string"], [words, find, melting, factor, margin, locale])),
      }));
    }
    return questions;
  }

  // The panel's question as rodtemp-cli's arguments, in a link's query.
  function queryOf(locale) {
    const query = new URLSearchParams();
    if ($("find").value) query.set("find", $("find").value);
    for (const name of kNames) {
      const typed = $(`ask-${name}`).value.trim();
      if (typed) query.set(name, typed);
    }
    for (const [option, id] of Object.entries(kSettings)) {
      const typed = $(id).value.trim();
      if (typed) query.set(option, typed);
    }
    if ($("ask-margin").checked) query.set("margin", "");
    if (locale) query.set("locale", locale);
    return query;
  }

  // The culture the panel reads and shows numbers in: a link's, else none
  // for a link without one (as rodtemp-cli without --locale), else the page's.
  let panelLocale = pageLocale;

  function show(result, query) {
    const answer = $("askAnswer");
    answer.replaceChildren();
    if (result.text) {
      const [value, ...more] = result.text.trimEnd().split("\n");
      const found = result.answer.find;
      const line = document.createElement("span");
      line.className = "ask-value-line";
      const name = document.createElement("span");
      name.textContent = `${found} = `;
      const shown = document.createElement("span");
      shown.id = "askValue";
      shown.textContent = value;
      const unit = document.createElement("span");
      unit.textContent = ` ${result.unit}`;
      line.append(name, shown, unit);
      answer.append(line);
      for (const text of more) {
        const extra = document.createElement("span");
        extra.className = "ask-more";
        extra.textContent = text;
        answer.append(extra);
      }
    }
    const message = result.error ? filled("questionsRefused", {reason: result.error}) : result.message;
    $("askMessage").textContent = message || "";
    $("askMessage").classList.toggle("refused", Boolean(result.error || (!result.text && result.message)));
    const link = `${location.origin}${location.pathname}?${query}`;
    $("askLink").href = link;
    $("askLink").textContent = word("questionsLink");
    $("askLinkLine").hidden = false;
    document.documentElement.dataset.questionAnswered = result.error ? "refused" : result.text ? "answer" : "none";
    if (result.text) document.dispatchEvent(new CustomEvent("rodtemp-question", {detail: {result, link}}));
  }

  async function ask(event) {
    if (event) event.preventDefault();
    const module = await questionsModule();
    const query = queryOf(panelLocale);
    const words = kNames.filter((name) => query.has(name)).map((name) => `${name}=${query.get(name)}`).join("\n");
    const result = module.call(words, $("find").value, $("ask-melting").value.trim(), $("ask-factor").value.trim(),
      $("ask-margin").checked ? 1 : 0, panelLocale);
    show(result, query);
  }

  // A link that asks the panel: any name but the window's three alone.
  function askedByLink(query) {
    const keys = [...query.keys()].filter((key) => key !== "locale");
    const windowsOwn = keys.length === 3 && ["q", "R", "Ts"].every((name) => query.has(name));
    return keys.length > 0 && !windowsOwn;
  }

  // Fills the panel from a link; a name rodtemp-cli does not know is asked
  // all the same, so that the module says why it is refused.
  function fillFrom(query) {
    const unknown = [];
    for (const [key, value] of query) {
      if (key === "locale") continue;
      if (key === "find") {
        $("find").value = [...$("find").options].some((o) => o.value === value) ? value : "";
      } else if (kNames.includes(key)) {
        $(`ask-${key}`).value = value;
      } else if (key in kSettings) {
        $(kSettings[key]).value = value;
      } else if (key === "margin") {
        $("ask-margin").checked = true;
      } else {
        unknown.push(`${key}=${value}`);
      }
    }
    return unknown;
  }

  async function askLink(query, unknown) {
    const module = await questionsModule();
    const find = query.get("find") || "";
    const words = [...query].filter(([key]) => kNames.includes(key)).map(([key, value]) => `${key}=${value}`);
    // Names the panel has no field for go to the module as words, in the
    // order given, so that its reason is rodtemp-cli's.
    const asked = [...unknown, ...words].join("\n");
    const result = module.call(asked, find, query.get("melting-point") || "", query.get("conductivity-factor") || "",
      query.has("margin") ? 1 : 0, panelLocale);
    show(result, query);
    if (!document.documentElement.dataset.firstAnswerMs) {
      document.documentElement.dataset.firstAnswerMs = performance.now().toFixed(1);
    }
  }

  function setUp() {
    for (const [id, key] of [["questionsTitle", "questionsTitle"], ["questionsIntro", "questionsIntro"],
      ["findLabel", "questionsFind"], ["findImplied", "questionsFindImplied"], ["findTc", "questionsFindTc"],
      ["findTs", "questionsFindTs"], ["findQ", "questionsFindQ"], ["findQl", "questionsFindQl"],
      ["findR", "questionsFindR"], ["askLabelQ", "questionsQ"], ["askLabelQl", "questionsQl"],
      ["askLabelR", "questionsR"], ["askLabelTs", "questionsTs"], ["askLabelTc", "questionsTc"],
      ["askChainLegend", "questionsChain"], ["askLabelTcool", "questionsTcool"], ["askLabelhfilm", "questionsHfilm"],
      ["askLabelRco", "questionsRco"], ["askLabelRci", "questionsRci"], ["askLabelkclad", "questionsKclad"],
      ["askLabelTco", "questionsTco"], ["askLabelTci", "questionsTci"], ["askLabelhgap", "questionsHgap"],
      ["findHgap", "questionsFindHgap"], ["findTcool", "questionsFindTcool"],
      ["askLabelFactor", "questionsFactor"], ["askLabelMelting", "questionsMeltingPoint"],
      ["askLabelMargin", "questionsMargin"], ["ask", "questionsAsk"], ["askCopy", "questionsCopy"]]) {
      $(id).textContent = word(key);
    }
    $("askForm").addEventListener("submit", ask);
    $("askCopy").addEventListener("click", async () => {
      try {
        await navigator.clipboard.writeText($("askLink").href);
        $("askMessage").textContent = word("questionsCopied");
      } catch {
        // Without the clipboard the link stays to copy by hand.
        getSelection().selectAllChildren($("askLink"));
      }
    });
    const query = new URLSearchParams(location.search);
    if (askedByLink(query)) {
      panelLocale = query.get("locale") || "";
      const unknown = fillFrom(query);
      askLink(query, unknown);
      $("questions").scrollIntoView();
    }
  }

  setUp();
})();
