// The page's batch worker: answers one CSV file with the core's batch, reading
// the file a large slice at a time and writing the answer to a file of the
// page's own storage (or, where the browser has none, to Blobs), so that
// neither needs to fit in memory; reports how far it has read as it goes.
"use strict";

// The module's factory, defined by rodtemp-batch.js.
/* global createRodtempBatch */
importScripts("rodtemp-batch.js");

const kSliceBytes = 16 << 20;
const kProgressEveryMs = 100;
const kResults = "results";

// Where the answer goes: a file in the origin's private file system, written
// synchronously as the batch hands its pieces over; or Blobs, which the
// browser may keep on disk.
async function openOutput() {
  try {
    const root = await navigator.storage.getDirectory();
    // The previous answer's file goes: its download link has been replaced.
    await root.removeEntry(kResults, {recursive: true}).catch(() => {});
    const folder = await root.getDirectoryHandle(kResults, {create: true});
    const file = await folder.getFileHandle(`answer-${Date.now()}.csv`, {create: true});
    const access = await file.createSyncAccessHandle();
    let at = 0;
    return {
      write(bytes) {
        at += access.write(bytes, {at});
      },
      async finish() {
        access.flush();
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

onmessage = async ({data: {file, locale}}) => {
  const output = await openOutput();
  const module = await createRodtempBatch({takeOutput: (bytes) => output.write(bytes)});
  const {FS} = module;
  const workerFs = FS.filesystems.WORKERFS;
  // The batch reads 256 KiB at a time; each read of the file costs a round
  // trip to the browser, so reads come from a slice of 16 MiB read ahead.
  const reader = new FileReaderSync();
  let slice = {start: 0, bytes: new Uint8Array(0)};
  let reported = 0;
  workerFs.stream_ops.read = (stream, buffer, offset, length, position) => {
    if (position >= stream.node.size) return 0;
    if (position < slice.start || position >= slice.start + slice.bytes.length) {
      const blob = stream.node.contents.slice(position, position + kSliceBytes);
      slice = {start: position, bytes: new Uint8Array(reader.readAsArrayBuffer(blob))};
    }
    const from = position - slice.start;
    const n = Math.min(length, slice.bytes.length - from);
    buffer.set(slice.bytes.subarray(from, from + n), offset);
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
  const complete = module.ccall("rodtemp_batch", "number", ["string", "number"],
    ["/batch/input.csv", locale !== null ? 1 : 0]);
  postMessage({
    type: "done",
    result: await output.finish(),
    error: complete ? "" : module.ccall("rodtemp_batch_error", "string", [], []),
    meltingRows: module._rodtemp_batch_melting(0),
    firstMeltingLine: module._rodtemp_batch_melting(1),
  });
};
