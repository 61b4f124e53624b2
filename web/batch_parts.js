// A CSV file answered by one worker a processor core: cut after a line end
// into parts that each end with a row, each part answered as the header and
// its rows, and the parts' answers joined in order, their line numbers
// moved past the lines before them: the same bytes, line numbers and
// melting rows as one run over the whole (BatchOptions::linesBefore). A
// file that is small, UTF-16, holds a quote (a quoted field may hold a line
// end) or has blank lines before its header is answered whole.
"use strict";

// eslint-disable-next-line no-unused-vars
const batchParts = (() => {
  // Each part at least this large, so that a worker's start is worth it.
  const kPartBytes = 4 << 20;
  // Each worker holds its module and a slice of the file: a few tens of MB.
  const kMostWorkers = 8;
  // How far past the ideal cut a line end that fits is looked for.
  const kCutWindow = 1 << 16;
  // Bytes of the line before a cut looked at (a longer line is no cut).
  const kLineBefore = 1 << 12;

  // The workers, kept from run to run, and the module compiled once for all.
  let pool = [];
  let compiled = null;
  let current = null;  // the run whose workers are busy: another starts afresh
  let lastRun = 0;
  let stops = 0;  // how often the workers were stopped: a run stopped takes none

  // The page's own folder of answers, kept while the page is open, for a
  // lock of its name is held as long: the same page in another tab leaves
  // it, and removes the folders of pages gone.
  const kLockPrefix = "rodtemp-answers-";
  const folder = `${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;
  navigator.locks?.request(kLockPrefix + folder, () => new Promise(() => {}));

  function stop() {
    for (const worker of pool) worker.terminate();
    pool = [];
    current = null;
    ++stops;
  }

  // Compiles the module and starts `count` workers ahead of a file, so that a
  // file dropped finds them ready.
  function prepare(count = workerCount()) {
    compiled ??= WebAssembly.compileStreaming(fetch("rodtemp-batch.wasm")).catch(() => null);
    while (pool.length < count) pool.push(new Worker("batch-worker.js"));
    return pool.slice(0, count);
  }

  function workerCount() {
    return Math.max(1, Math.min(navigator.hardwareConcurrency || 1, kMostWorkers));
  }

  async function bytesOf(blob) {
    return new Uint8Array(await blob.arrayBuffer());
  }

  // A line that holds a record: a byte besides spaces, tabs, CR and the
  // separators a header may use.
  function holdsARecord(bytes, from, to) {
    for (let i = from; i < to; ++i) {
      const b = bytes[i];
      if (b !== 0x20 && b !== 0x09 && b !== 0x0d && b !== 0x2c && b !== 0x3b) return true;
    }
    return false;
  }

  // The first offset at or after `target` just past a line end whose line
  // and the next both hold a record; none when there is none near.
  async function cutNear(file, target) {
    const start = Math.max(0, target - kLineBefore);
    const bytes = await bytesOf(file.slice(start, target + kCutWindow));
    for (let i = bytes.indexOf(0x0a, target - start); i >= 0; i = bytes.indexOf(0x0a, i + 1)) {
      const before = bytes.lastIndexOf(0x0a, i - 1);
      const next = bytes.indexOf(0x0a, i + 1);
      if (before < 0 || next < 0) return null;
      if (holdsARecord(bytes, before + 1, i) && holdsARecord(bytes, i + 1, next)) return start + i + 1;
    }
    return null;
  }

  // The parts as [start, end) offsets of their rows, and the header's end;
  // none when the file is answered whole.
  async function partsOf(file) {
    const count = Math.min(workerCount(), Math.floor(file.size / kPartBytes));
    if (count < 2) return null;
    // The header and the places to cut are read at once: each is a read of
    // the file, and the header's few bytes hardly move the places.
    const [head, ...near] = await Promise.all([bytesOf(file.slice(0, kCutWindow)),
      ...Array.from({length: count - 1}, (_, k) => cutNear(file, Math.round(((k + 1) * file.size) / count)))]);
    if ((head[0] === 0xff && head[1] === 0xfe) || (head[0] === 0xfe && head[1] === 0xff)) return null;
    const headerEnd = head.indexOf(0x0a) + 1;
    if (headerEnd === 0 || head.subarray(0, headerEnd).includes(0x22)) return null;
    // Blank lines before the header (past a UTF-8 mark): the header is a
    // later line, and each part would take its first row for one.
    const textStart = head[0] === 0xef && head[1] === 0xbb && head[2] === 0xbf ? 3 : 0;
    if (!holdsARecord(head, textStart, headerEnd - 1)) return null;
    const cuts = [headerEnd];
    for (const cut of near) {
      if (cut !== null && cut > cuts[cuts.length - 1] && cut < file.size) cuts.push(cut);
    }
    if (cuts.length < 2) return null;
    cuts.push(file.size);
    return {headerEnd, parts: cuts.slice(0, -1).map((from, k) => [from, cuts[k + 1]])};
  }

  // What a worker answers to one message, given the compiled module.
  async function ask(worker, message, onProgress) {
    const module = await compiled;
    return new Promise((resolve, reject) => {
      worker.onmessage = ({data}) => {
        if (data.type === "progress") onProgress(data.done);
        else if (data.type === "failed") reject(new Error(data.message));
        else resolve(data);
      };
      worker.onerror = (event) => reject(new Error(event.message));
      worker.postMessage({...message, module, folder});
    });
  }

  // Removes the answers of runs before `run` from the page's storage, once
  // `run` has its own: their download links have been replaced. Each run's
  // files start with its number, which grows from run to run, so that a run
  // started since keeps its own. The folders of pages no longer open go too
  // (all other folders where the browser has no locks).
  async function removeAnswersBefore(run) {
    try {
      const root = await navigator.storage.getDirectory();
      const results = await root.getDirectoryHandle("results", {create: true});
      const open = new Set();
      if (navigator.locks) {
        const {held = [], pending = []} = await navigator.locks.query();
        for (const {name} of [...held, ...pending]) {
          if (name?.startsWith(kLockPrefix)) open.add(name.slice(kLockPrefix.length));
        }
      }
      const earlier = [];
      for await (const [name, entry] of results.entries()) {
        if (name === folder) {
          for await (const file of entry.keys()) if (!(parseInt(file, 10) >= run)) earlier.push([entry, file]);
        } else if (!open.has(name)) {
          earlier.push([results, name]);
        }
      }
      for (const [where, name] of earlier) await where.removeEntry(name, {recursive: true}).catch(() => {});
    } catch {
      // No storage of the page's own: the answers were Blobs.
    }
  }

  // Answers the file: {result (a Blob), error, meltingRows, firstMeltingLine,
  // parts (how many it was answered in; none: whole)}, with onProgress(bytes
  // read) as it goes.
  function answer(file, locale, onProgress) {
    if (current) stop();
    lastRun = Math.max(Date.now(), lastRun + 1);
    const stamp = lastRun;
    const run = answerAll(file, locale, onProgress, stamp);
    current = run;
    const done = () => {
      if (current === run) current = null;
      removeAnswersBefore(stamp);
    };
    // A worker that failed is not kept for the next file.
    run.then(done, () => {
      if (current === run) stop();
      done();
    });
    return run;
  }

  async function answerAll(file, locale, onProgress, stamp) {
    const stopsBefore = stops;
    const cut = await partsOf(file);
    // Stopped while its file was looked at (another file dropped at once, or
    // the stop button): the workers it would take are the next run's.
    if (stops !== stopsBefore) throw new Error("stopped");
    const whole = {file, locale, linesBefore: 0, withHeader: true, name: `${stamp}-answer.csv`};
    if (!cut) return ask(prepare(1)[0], whole, onProgress);
    const {headerEnd, parts} = cut;
    const workers = prepare(parts.length);
    const header = file.slice(0, headerEnd);
    const read = parts.map(() => 0);
    // All parts are answered at once, each numbering its lines as if it came
    // first; the lines before a part are known once those before it are
    // counted, and only a line a part reports needs them.
    const partMessage = ([from, to], k, linesBefore, name) => ({
      file: k === 0 ? file.slice(0, to) : new Blob([header, file.slice(from, to)]),
      locale,
      linesBefore,
      withHeader: k === 0,
      name,
    });
    const answers = await Promise.all(parts.map((part, k) =>
      ask(workers[k], partMessage(part, k, 0, `${stamp}-answer-${k}.csv`), (done) => {
        read[k] = done;
        onProgress(read.reduce((sum, n) => sum + n, 0));
      })));
    if (answers.some((part) => part.quoted)) {
      return ask(workers[0], {...whole, name: `${stamp}-answer-whole.csv`}, onProgress);
    }
    const before = [0];
    for (const part of answers) before.push(before[before.length - 1] + part.lines);
    // The run stops at the first part that stopped, asked again with its
    // lines numbered; the parts after it are not the answer.
    const last = answers.findIndex((part) => part.error);
    if (last > 0) {
      answers[last] = await ask(workers[last], partMessage(parts[last], last, before[last],
        `${stamp}-answer-${last}-numbered.csv`), () => {});
    }
    const kept = last < 0 ? answers : answers.slice(0, last + 1);
    const melting = kept.findIndex((part) => part.meltingRows > 0);
    return {
      parts: parts.length,
      result: new Blob(kept.map((part) => part.result), {type: "text/csv"}),
      error: last < 0 ? "" : answers[last].error,
      meltingRows: kept.reduce((sum, part) => sum + part.meltingRows, 0),
      firstMeltingLine: melting < 0 ? 0 : kept[melting].firstMeltingLine + (melting === last ? 0 : before[melting]),
    };
  }

  return {answer, prepare, stop};
})();
