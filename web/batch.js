// CSV files dropped on the page or chosen, answered in workers as
// rodtemp-cli --batch answers them (with --locale's rules when asked), with
// a progress bar, and offered for download.
"use strict";

// The core and the words of form.js, and the workers of batch_parts.js,
// which the page loads first.
/* global rodtempCore, filled, batchParts */
(() => {
  const $ = (id) => document.getElementById(id);
  let running = 0;  // the run shown; an earlier one's answer is dropped
  let resultUrl = null;
  let core = null;

  // "cases.csv" → "cases-Tc.csv".
  function resultName(name) {
    const dot = name.lastIndexOf(".");
    return dot > 0 ? `${name.slice(0, dot)}-Tc${name.slice(dot)}` : `${name}-Tc.csv`;
  }

  // A size as people read it: 850 байт, 12 КБ, 3,4 МБ, 58 МБ.
  function size(bytes) {
    if (bytes < 1024) return `${bytes} байт`;
    if (bytes < 1048576) return `${Math.round(bytes / 1024)} КБ`;
    return `${(bytes / 1048576).toFixed(bytes < 10485760 ? 1 : 0).replace(".", ",")} МБ`;
  }

  function rowsWord(n) {
    const lastTwo = n % 100;
    const last = n % 10;
    if (lastTwo >= 11 && lastTwo <= 14) return "строках";
    return last === 1 ? "строке" : "строках";
  }

  function finish() {
    ++running;
    $("progress").hidden = true;
  }

  function report(text, warning) {
    const box = $("report");
    box.textContent = text;
    box.classList.toggle("warning", warning);
    box.hidden = !text;
  }

  function answer(file) {
    finish();
    if (resultUrl) URL.revokeObjectURL(resultUrl);
    resultUrl = null;
    $("downloadLine").hidden = true;
    report("", false);
    $("status").textContent = `Файл «${file.name}» (${size(file.size)}): расчёт…`;
    $("progress").hidden = false;
    $("progressBar").value = 0;
    $("progressText").textContent = "0 %";
    const started = performance.now();
    const run = running;
    const progress = (done) => {
      if (run !== running) return;
      const share = file.size > 0 ? Math.min(1, done / file.size) : 1;
      $("progressBar").value = share;
      $("progressText").textContent = `${Math.floor(share * 100)} %`;
    };
    batchParts.answer(file, $("inCulture").checked ? core.culture.name : null, progress).then((data) => {
      if (run !== running) return;
      finish();
      const seconds = (performance.now() - started) / 1000;
      document.documentElement.dataset.lastBatchSeconds = seconds.toFixed(3);
      document.documentElement.dataset.lastBatchParts = String(data.parts || 1);
      const lines = [];
      if (data.meltingRows > 0) {
        lines.push(filled("meltingRows", {count: data.meltingRows, rows: rowsWord(data.meltingRows),
          line: data.firstMeltingLine, meltingPoint: core.format(core.temperature(2))}));
      }
      if (data.error) lines.push(`Расчёт остановлен: ${data.error}`);
      report(lines.join("\n"), !data.error);
      resultUrl = URL.createObjectURL(data.result);
      const link = $("download");
      link.href = resultUrl;
      link.download = resultName(file.name);
      link.textContent = `Скачать ${link.download} (${size(data.result.size)})`;
      $("downloadLine").hidden = false;
      $("status").textContent = data.error ?
        `Файл «${file.name}»: строки до ошибки посчитаны.` :
        `Файл «${file.name}» посчитан за ${seconds.toFixed(1).replace(".", ",")} с.`;
    }, (error) => {
      if (run !== running) return;
      finish();
      $("status").textContent = `Файл «${file.name}» не посчитан: ${error.message}`;
    });
  }

  const drop = $("drop");
  for (const type of ["dragenter", "dragover"]) {
    document.addEventListener(type, (event) => {
      event.preventDefault();
      drop.classList.add("over");
    });
  }
  // A file on its way: the workers start while it comes.
  document.addEventListener("dragenter", () => batchParts.prepare(), {once: true});
  $("file").addEventListener("click", () => batchParts.prepare(), {once: true});
  document.addEventListener("dragleave", (event) => {
    if (event.target === document.documentElement || !event.relatedTarget) drop.classList.remove("over");
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    const file = event.dataTransfer.files[0];
    if (file) rodtempCore.then(() => answer(file));
  });
  $("file").addEventListener("change", () => {
    const file = $("file").files[0];
    if (file) rodtempCore.then(() => answer(file));
    $("file").value = "";
  });
  $("stop").addEventListener("click", () => {
    batchParts.stop();
    finish();
    $("status").textContent = "Расчёт остановлен.";
  });
  rodtempCore.then((loaded) => {
    core = loaded;
    $("inCultureText").textContent = `Числа в формате «${core.culture.name || "C"}», как в окне ` +
      `(rodtemp-cli --batch --locale); иначе — как в rodtemp-cli --batch: 0.005, 1e8`;
  });
})();
