// The page's batch worker: answers one CSV file, or one part of it, with the
// core's batch (one module, kept for the next file), reading a large slice
// at a time and writing the answer to a file of the page's own storage (or,
// where the browser has none, to Blobs), so that neither needs to fit in
// memory; reports how far it has read as it goes. As a part is read, its lines are counted, for the parts after it to
// number theirs, and whether it holds a quote is noted, for a quoted field
// could run across the parts' border.
"use strict";

// The module's factory, defined by rodtemp-batch.js.
/* global createRodtempBatch, WebAssembly */
importScripts("rodtemp-batch.js");

const kSliceBytes = 8 << 20;
const kProgressEveryMs = 100;
const kResults = "results";

// Where the answer goes: a file in the origin's private file system, in the
// page's folder, named by the page after its run (the page removes the
// files of earlier runs), written synchronously as the batch hands its
// pieces over; or Blobs, which the browser may keep on disk. The page's
// folder is found once a worker.
let results = null;
async function openOutput(folder, name) {
  try {
    results ??= navigator.storage.getDirectory()
      .then((root) => root.getDirectoryHandle(kResults, {create: true}))
      .then((all) => all.getDirectoryHandle(folder, {create: true}));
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

// The run under way: where its output goes, and how far its file is read.
let run = null;

// The module, started once a worker and kept from file to file: a new one
// for each would map and fill fresh memory every time. Its file system
// reads the run's file a slice at a time: the batch reads 256 KiB at a
// time, and each read of the file costs a round trip to the browser.
let started = null;
function moduleFrom(compiled) {
  started ??= createRodtempBatch({
    // The module the page compiled once for every worker, if it could.
    ...(compiled && {
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    }),
    takeOutput(bytes) {
      if (run.header) {
        const end = bytes.indexOf(0x0a);
        if (end < 0) return;
        bytes = bytes.subarray(end + 1);
        run.header = false;
      }
      run.output.write(bytes);
    },
  }).then((module) => {
    const {FS} = module;
    const reader = new FileReaderSync();
    FS.filesystems.WORKERFS.stream_ops.read = (stream, buffer, offset, length, position) => {
      if (position >= stream.node.size) return 0;
      let {slice} = run;
      if (position < slice.start || position >= slice.start + slice.bytes.length) {
        const blob = stream.node.contents.slice(position, position + kSliceBytes);
        slice = run.slice = {start: position, bytes: new Uint8Array(reader.readAsArrayBuffer(blob))};
        run.quoted = run.quoted || slice.bytes.indexOf(0x22) >= 0;
      }
      const from = position - slice.start;
      const n = Math.min(length, slice.bytes.length - from);
      buffer.set(slice.bytes.subarray(from, from + n), offset);
      // Each byte is counted once, by the module, in its memory: the batch
      // reads forward.
      if (position + n > run.countedTo) {
        const skip = Math.max(0, run.countedTo - position);
        run.lines += module._rodtemp_line_ends(offset + skip, n - skip);
        run.countedTo = position + n;
      }
      const now = performance.now();
      if (now - run.reported >= kProgressEveryMs) {
        run.reported = now;
        postMessage({type: "progress", done: position + n});
      }
      return n;
    };
    FS.mkdir("/batch");
    return module;
  });
  return started;
}

// Answers `file` (the whole, or a part: the header and a run of rows after
// `linesBefore` lines), its output past the header line unless `withHeader`,
// into `name` of the page's `folder`, on `module` when the page compiled it.
async function answer({file, locale, linesBefore, withHeader, folder, name, module: compiled}) {
  // The output opens while the module starts (the first time): both wait on
  // the browser.
  const opening = openOutput(folder, name);
  const module = await moduleFrom(compiled);
  const {FS} = module;
  run = {
    output: await opening,
    header: !withHeader,
    slice: {start: 0, bytes: new Uint8Array(0)},
    reported: 0,
    lines: 0,
    countedTo: 0,
    quoted: false,
  };
  FS.mount(FS.filesystems.WORKERFS, {blobs: [{name: "input.csv", data: file}]}, "/batch");
  let complete;
  try {
    if (locale !== null) module.ccall("rodtemp_use_culture", "string", ["string"], [locale]);
    complete = module.ccall("rodtemp_batch", "number", ["string", "number", "number"],
      ["/batch/input.csv", locale !== null ? 1 : 0, linesBefore]);
  } catch (error) {
    // A module that failed is not trusted with the next file.
    started = null;
    throw error;
  }
  FS.unmount("/batch");
  const {lines, quoted} = run;
  run.slice = null;
  return {
    type: "done",
    result: await run.output.finish(),
    error: complete ? "" : module.ccall("rodtemp_batch_error", "string", [], []),
    meltingRows: module._rodtemp_batch_melting(0),
    firstMeltingLine: module._rodtemp_batch_melting(1),
    // Past the header, of the whole input when it was read to its end.
    lines: lines - 1,
    quoted,
  };
}

// What failed is told: thrown here it would reach no handler of the page's,
// which would wait for ever.
onmessage = async ({data}) => {
  try {
    postMessage(await answer(data));
  } catch (error) {
    postMessage({type: "failed", message: String(error?.message ?? error)});
  }
};
