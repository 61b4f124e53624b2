// The page's batch worker: answers one CSV file, or one part of it, with the
// core's batch, reading a large slice at a time and writing the answer to a
// file of the page's own storage (or, where the browser has none, to Blobs),
// so that neither needs to fit in memory; reports how far it has read as it
// goes. As a part is read, its lines are counted, for the parts after it to
// number theirs, and whether it holds a quote is noted, for a quoted field
// could run across the parts' border.
"use strict";

// The module's factory, defined by rodtemp-batch.js.
/* global createRodtempBatch, WebAssembly */
importScripts("rodtemp-batch.js");

const kSliceBytes = 8 << 20;
const kProgressEveryMs = 100;
const kResults = "results";

// Where the answer goes: a file in the origin's private file system, named
// by the page after its run (the page removes the files of earlier runs),
// written synchronously as the batch hands its pieces over; or Blobs, which
// the browser may keep on disk. The folder is found once a worker.
let results = null;
async function openOutput(name) {
  try {
    results ??= navigator.storage.getDirectory().then((root) => root.getDirectoryHandle(kResults, {create: true}));
    const file = await (await results).getFileHandle(name, {create: true});
    const access = await file.createSyncAccessHandle();
    let at = 0;
    return {
      write(bytes) {
        at += access.write(bytes, {at});
      },
      async finish() {
        // Closed without flush(): the bytes are in the file for getFile()
        // to read, and an answer to download need not be made durable
        // against a crash first (flush took about 20 ms a part).
        access.close();
        return file.getFile();
      },
    };
  } catch {
    const pieces = [];
    return {
      write: (bytes) => pieces.push(new Blob([bytes])),
      finish: async () => new Blob(pieces, {type: "text/csv"}),
    };
  }
}

// Answers `file` (the whole, or a part: the header and a run of rows after
// `linesBefore` lines), its output past the header line unless `withHeader`,
// into `name`, on `module` when the page compiled it.
async function answer({file, locale, linesBefore, withHeader, name, module: compiled}) {
  // The output opens while the module starts: both wait on the browser.
  const opening = openOutput(name);
  let output = null;
  let header = !withHeader;
  const starting = createRodtempBatch({
    // The module the page compiled once for every worker, if it could.
    ...(compiled && {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    }),
    takeOutput(bytes) {
      if (header) {
        const end = bytes.indexOf(0x0a);
        if (end < 0) return;
        bytes = bytes.subarray(end + 1);
        header = false;
      }
      output.write(bytes);
    },
  });
  const module = await starting;
  output = await opening;
  const {FS} = module;
  const workerFs = FS.filesystems.WORKERFS;
  // The batch reads 256 KiB at a time; each read of the file costs a round
  // trip to the browser, so reads come from a slice read ahead.
  const reader = new FileReaderSync();
  let slice = {start: 0, bytes: new Uint8Array(0)};
  let reported = 0;
  let lines = 0;
  let countedTo = 0;
  let quoted = false;
  workerFs.stream_ops.read = (stream, buffer, offset, length, position) => {
    if (position >= stream.node.size) return 0;
    if (position < slice.start || position >= slice.start + slice.bytes.length) {
      const blob = stream.node.contents.slice(position, position + kSliceBytes);
      slice = {start: position, bytes: new Uint8Array(reader.readAsArrayBuffer(blob))};
      quoted = quoted || slice.bytes.indexOf(0x22) >= 0;
    }
    const from = position - slice.start;
    const n = Math.min(length, slice.bytes.length - from);
    buffer.set(slice.bytes.subarray(from, from + n), offset);
    // Each byte is counted once, by the module, in its memory: the batch
    // reads forward.
    if (position + n > countedTo) {
      const skip = Math.max(0, countedTo - position);
      lines += module._rodtemp_line_ends(offset + skip, n - skip);
      countedTo = position + n;
    }
    const now = performance.now();
    if (now - reported >= kProgressEveryMs) {
      reported = now;
      postMessage({type: "progress", done: position + n});
    }
    return n;
  };
  FS.mkdir("/batch");
  FS.mount(workerFs, {blobs: [{name: "input.csv", data: file}]}, "/batch");
  if (locale !== null) module.ccall("rodtemp_use_culture", "string", ["string"], [locale]);
  const complete = module.ccall("rodtemp_batch", "number", ["string", "number", "number"],
    ["/batch/input.csv", locale !== null ? 1 : 0, linesBefore]);
  return {
    type: "done",
    result: await output.finish(),
    error: complete ? "" : module.ccall("rodtemp_batch_error", "string", [], []),
    meltingRows: module._rodtemp_batch_melting(0),
    firstMeltingLine: module._rodtemp_batch_melting(1),
    // Past the header, of the whole input when it was read to its end.
    lines: lines - 1,
    quoted,
  };
}

onmessage = async ({data}) => {
  postMessage(await answer(data));
};
