// The page's module against the native build, byte for byte: the core's
// answers on random rods and a table of edge cases, the readers on a table
// of texts, the cultures' symbols, and the batch on CSV files. Also prints
// the time per rod of each build, measured in the same run.
// Prints the compressed size of the page's modules too.
//   node --no-experimental-fetch core_test.mjs NATIVE_BUILD CORE_ANSWERS_JS SITE
import {execFileSync, spawnSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {gzipSync} from "node:zlib";

const [nativeBuild, wasmAnswers, site] = process.argv.slice(2);
const nativeAnswers = join(nativeBuild, "tests", "core_answers");
const nativeCli = join(nativeBuild, "cli", "rodtemp-cli");
const work = mkdtempSync(join(tmpdir(), "rodtemp-web-"));
const kRandomRods = Number(process.env.RODTEMP_RANDOM_RODS || 100000);
let failures = 0;
let checks = 0;

function check(ok, what) {
  checks += 1;
  if (!ok) {
    failures += 1;
    console.log(`FAILED: ${what}`);
  }
}

function native(...args) {
  return spawnSync(nativeAnswers, args, {encoding: "utf8", maxBuffer: 1 << 30});
}
function wasm(...args) {
  return spawnSync(process.execPath, ["--no-experimental-fetch", wasmAnswers, ...args],
    {encoding: "utf8", maxBuffer: 1 << 30});
}

// ---- Rods ------------------------------------------------------------------
// splitmix64: the same rods on every run.
let state = 0x9e3779b97f4a7c15n;
function next64() {
  state = (state + 0x9e3779b97f4a7c15n) & 0xffffffffffffffffn;
  let z = state;
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & 0xffffffffffffffffn;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & 0xffffffffffffffffn;
  return z ^ (z >> 31n);
}
const view = new DataView(new ArrayBuffer(8));
const uniform = () => Number(next64() >> 11n) / 2 ** 53;
const logUniform = (low, high) => low * Math.pow(high / low, uniform());
const anyDouble = () => {
  view.setBigUint64(0, next64());
  return view.getFloat64(0);
};
const nextUp = (x) => {
  view.setFloat64(0, x);
  const bits = view.getBigInt64(0);
  view.setBigInt64(0, x >= 0 ? bits + 1n : bits - 1n);
  return Object.is(x, -0) ? Number.MIN_VALUE : view.getFloat64(0);
};
const nextDown = (x) => -nextUp(-x);
const F = (T) => 34.824 * T - 0.01822 * T ** 2 + 5.3e-6 * T ** 3 - 5e-10 * T ** 4;

function randomRod() {
  const kind = uniform();
  if (kind < 0.05) return [anyDouble(), anyDouble(), anyDouble()];
  const q = (uniform() < 0.1 ? -1 : 1) * logUniform(1e-3, 2e12);
  const R = logUniform(1e-6, 1);
  const Ts = kind < 0.1 ? anyDouble() : -273.15 + uniform() * 5277.66;
  return [q, R, Ts];
}

const kLimit = 5004.508497;  // about T*
const edges = [
  [0, 0.005, 300], [-0, 0.005, 300], [0, 0, -273.15], [0, 1, 5004], [1e8, 0, 300], [1e8, -0, 300],
  [1e8, -0.005, 300], [1e8, 0.005, -273.15], [1e8, 0.005, nextDown(-273.15)], [1e8, 0.005, nextUp(-273.15)],
  [-1e8, 0.005, -273.15], [-1e3, 1, nextUp(-273.15)],
  [-(F(-100) - F(-273.15) - 1e-9) / 1e-4, 0.01, -100], [-(F(-100) - F(-273.15)) / 1e-4, 0.01, -100],
  [-(F(-100) - F(-273.15) + 1e-9) / 1e-4, 0.01, -100],
  [0, 1, kLimit], [1, 1, kLimit], [1e-300, 1, 5004.5084], [1, 1, 5004.508], [0, 1, 5004.509],
  [(F(kLimit) - F(300)) / 1e-4 * (1 - 1e-12), 0.01, 300], [(F(kLimit) - F(300)) / 1e-4, 0.01, 300],
  [(F(kLimit) - F(300)) / 1e-4 * (1 + 1e-12), 0.01, 300],
  [1e-310, 1, 0], [-1e-310, 1, 0], [5e-324, 1, 0], [-5e-324, 1, 0], [1e-300, 1e-10, 0], [1, 1e-160, 0],
  [1e8, 0.005, 1e-310], [1e8, 0.005, -1e-310], [-1e-200, 1e-100, 5e-324], [1e-320, 1, -0],
  [NaN, 0.005, 300], [1e8, NaN, 300], [1e8, 0.005, NaN], [Infinity, 0.005, 300], [-Infinity, 0.005, 300],
  [1e8, Infinity, 300], [1e8, 0.005, Infinity], [1e8, 0.005, -Infinity],
  [1e308, 0.005, 300], [-1e308, 0.005, 300], [1e8, 1e200, 300], [1e-300, 1e200, 300], [1e300, 1e-150, 300],
  [Number.MAX_VALUE, Number.MAX_VALUE, 300], [Number.MIN_VALUE, Number.MAX_VALUE, 300],
  [1e8, 0.005, 2840], [4e9, 0.005, 400], [2.26e9, 0.005, 300], [1e8, 0.005, 5004.5],
];
for (let k = 0; k < 200; ++k) {
  // Centres a hair either side of the melting point and the conductor limit.
  const target = k % 2 === 0 ? 2840 : kLimit;
  const Ts = -273.15 + uniform() * 3000;
  edges.push([(F(target) - F(Ts)) / 1e-4 * (1 + (uniform() - 0.5) * 1e-13), 0.01, Ts]);
}

function testRods() {
  const rods = [...edges];
  for (let i = 0; i < kRandomRods; ++i) rods.push(randomRod());
  const file = join(work, "rods.bin");
  writeFileSync(file, new Float64Array(rods.flat()));
  const n = native("rods", file, join(work, "rods-native.txt"), "ru_RU");
  const w = wasm("rods", file, join(work, "rods-wasm.txt"), "ru_RU");
  check(n.status === 0 && w.status === 0, `core_answers rods ran (native: ${n.stderr}, wasm: ${w.stderr})`);
  const expected = readFileSync(join(work, "rods-native.txt"), "utf8").split("\n");
  const got = readFileSync(join(work, "rods-wasm.txt"), "utf8").split("\n");
  check(expected.length === rods.length + 1 && got.length === expected.length, "one line per rod");
  let differing = 0;
  let answered = 0;
  for (let i = 0; i < rods.length; ++i) {
    const [direct, ferrari] = got[i].split(" ");
    if (direct !== "none") answered += 1;
    if (got[i] !== expected[i] || direct !== ferrari) {
      if (++differing <= 10) console.log(`rod ${rods[i].join(", ")}:\n  native ${expected[i]}\n  wasm   ${got[i]}`);
    }
  }
  check(differing === 0, `${rods.length} rods (${answered} with an answer): ${differing} differ`);
  console.log(`rods: ${rods.length} (${edges.length} edge cases), ${answered} answered, ${differing} differ`);
}

// The time per rod of each build, on the rods the window is used for.
function measureRods() {
  const rods = [];
  for (let i = 0; i < 100000; ++i) rods.push([logUniform(1e7, 1e9), logUniform(2e-3, 1e-2), 20 + uniform() * 1500]);
  const file = join(work, "typical.bin");
  writeFileSync(file, new Float64Array(rods.flat()));
  const times = (run) => {
    const [, one, many, target] = /([0-9.]+) ns per rod, ([0-9.]+) ns per rod in vectors \(([^;]+);/.exec(run.stderr) ?? [];
    return {one: Number(one), many: Number(many), target};
  };
  const n = times(native("time", file));
  const w = times(wasm("time", file));
  console.log(`measured: centre temperature per rod, typical rods: native ${n.one} ns, ` +
    `wasm under node ${process.version} ${w.one} ns (${(w.one / n.one).toFixed(2)}×); in vectors native ` +
    `${n.many} ns (${n.target}), wasm ${w.many} ns (${w.target}, ${(w.many / n.many).toFixed(2)}×)`);
}

// ---- The fused multiply-add --------------------------------------------------------
// Split products in WebAssembly against the processor's fma: triples where
// the core meets them (a product near −c, so that the sum cancels and
// rounds), across the exponents, and any bits at all.
function testFusedMultiplyAdd() {
  const triples = [];
  const around = (low, high) => (uniform() < 0.5 ? -1 : 1) * (1 + uniform()) * 2 ** Math.floor(low + uniform() * (high - low));
  for (let i = 0; i < 1000000; ++i) {
    const kind = i % 4;
    if (kind === 0) {
      const [a, b] = [around(-60, 60), around(-60, 60)];
      triples.push(a, b, -a * b * (1 + (Math.floor(uniform() * 1024) - 512) * 2 ** -60));
    } else if (kind === 1) {
      triples.push(around(-600, 600), around(-600, 600), around(-1100, 1100));
    } else if (kind === 2) {
      triples.push(around(-1074, -1000), around(100, 200), around(-920, -860));
    } else {
      triples.push(anyDouble(), anyDouble(), anyDouble());
    }
  }
  const file = join(work, "triples.bin");
  writeFileSync(file, new Float64Array(triples));
  native("fma", file, join(work, "fma-native.txt"));
  wasm("fma", file, join(work, "fma-wasm.txt"));
  const expected = readFileSync(join(work, "fma-native.txt"), "utf8");
  const got = readFileSync(join(work, "fma-wasm.txt"), "utf8");
  check(expected === got && expected.length > 0, `${triples.length / 3} fused multiply-adds and product errors`);
}

// ---- Texts, and cultures --------------------------------------------------------
const kTexts = [
  "1e400", "-1e400", "1e-400", "-1e-400", "2e-324", "2.5e-324", "2.4703282292062328e-324",
  "2.4703282292062327e-324", "0e99999", "1.7976931348623157e308", "1.7976931348623159e308", "inf", "-infinity",
  "nan", "nan(123)", "-nan", "+1", "  1", ".5", "5.", "e5", "1e", "1e+", "0x10", "1.5E3x", "00.1e-0003", "NaN",
  "INFx", "+-1", "", "   ", "404,6734", "1 234,5", "1\u00a0234,5", "1\u202f234,5", "0,005", "1.234,5", "−5",
  "-5", "1,5E+08", "1,5E−08", "∞", "-∞", "−∞", "не число", "1,234", "12,34,567", "0,5", "1.5", "1e5", "١٢",
  "123456789012345678901234567890", "0.1000000000000000055511151231257827021181583404541015625",
  "4.9406564584124654e-324", "2.2250738585072014e-308", "2.2250738585072011e-308",
];

function testTexts() {
  const file = join(work, "texts.txt");
  writeFileSync(file, kTexts.join("\n") + "\n");
  for (const locale of ["ru_RU", "de_DE", "en_US", "ar"]) {
    native("read", file, join(work, "read-native.txt"), locale);
    wasm("read", file, join(work, "read-wasm.txt"), locale);
    const expected = readFileSync(join(work, "read-native.txt"), "utf8").split("\n");
    const got = readFileSync(join(work, "read-wasm.txt"), "utf8").split("\n");
    let differing = 0;
    for (let i = 0; i < kTexts.length; ++i) {
      if (expected[i] !== got[i]) {
        differing += 1;
        console.log(`"${kTexts[i]}" in ${locale}:\n  native ${expected[i]}\n  wasm   ${got[i]}`);
      }
    }
    check(differing === 0 && expected.length === kTexts.length + 1, `${kTexts.length} texts read in ${locale}`);
  }
}

function testCultures() {
  for (const locale of ["ru_RU", "de_DE", "en_US", "ar", "ar_EG", "fa_IR", "fr_FR", "fr_CH", "sv_SE", "C"]) {
    const expected = native("culture", locale).stdout;
    const got = wasm("culture", locale).stdout;
    check(expected === got && expected.length > 0, `the symbols of ${locale}: ICU ${expected.trim()}, the stored table ${got.trim()}`);
  }
}

// ---- The batch -------------------------------------------------------------------
function shortest(x) {
  return String(x);
}
function csvFiles() {
  const files = {};
  const rows = [];
  for (let i = 0; i < 20000; ++i) rows.push(randomRod());
  rows.push(...edges);
  // A culture has its own words for NaN and infinity; finite rows only there.
  const finite = rows.filter((rod) => rod.every(Number.isFinite));
  files["random.csv"] = {text: "q,R,Ts\n" + rows.map((r) => r.map(shortest).join(",")).join("\n") + "\n"};
  const local = (x) => shortest(x).replace(".", ",");
  files["random-ru.csv"] = {
    text: "q;R;Ts\r\n" + finite.map((r) => r.map(local).join(";")).join("\r\n") + "\r\n", locale: "ru_RU"};
  files["quoted.csv"] = {text: 'name,"q",R,Ts,note\n"a, b",1e8,0.005,300,"say ""hi"""\n\n\nc,4e9,0.005,400,melts\n' +
    'd,"1e8",0.005,300,x\n\n'};
  files["stops.csv"] = {text: "q\tR\tTs\n1e8\t0.005\t300\n4e9\t0.005\t400\n1e8\t0,005\t300\n1e8\t0.005\t300\n"};
  files["stops-ru.csv"] = {text: "q;R;Ts\n1e8;0,005;300\n1e8;0.005;300\n", locale: "ru_RU"};
  files["header.csv"] = {text: "q,R,T\n1,2,3\n"};
  files["comma-ru.csv"] = {text: "q,R,Ts\n1,2,3\n", locale: "ru_RU"};
  const utf16 = "\ufeffq\tR\tTs\tкомментарий\r\n1e8\t0.005\t300\tстержень\r\n4e8\t0.0041\t400\tещё\r\n";
  files["utf16.csv"] = {bytes: Buffer.from(utf16, "utf16le")};
  files["empty.csv"] = {text: ""};
  return files;
}

function testBatch() {
  for (const [name, file] of Object.entries(csvFiles())) {
    const path = join(work, name);
    writeFileSync(path, file.bytes ?? file.text);
    const locale = file.locale ? ["--locale", file.locale] : [];
    const cli = spawnSync(nativeCli, ["--batch", path, ...locale], {maxBuffer: 1 << 30});
    const out = join(work, `${name}.wasm`);
    const w = wasm("batch", path, out, ...(file.locale ? [file.locale] : []));
    const same = Buffer.compare(cli.stdout, readFileSync(out)) === 0;
    // The CLI says the same in its own words: its error after its name,
    // the melting rows in a warning.
    const cliError = /rodtemp-cli: ((?!warning).*)/.exec(cli.stderr.toString())?.[1] ?? "";
    const wasmError = /error: (.*)/.exec(w.stderr)?.[1] ?? "";
    const melting = /in (\d+) rows?, (?:the first )?on line (\d+)/.exec(cli.stderr.toString());
    const [rows, line] = melting ? [melting[1], melting[2]] : ["0", "0"];
    const reported = /melting (\d+) first (\d+)/.exec(w.stderr);
    check(same, `${name}: the same ${cli.stdout.length} bytes as rodtemp-cli --batch ${locale.join(" ")}`);
    check(cliError === wasmError && (cli.status === 0) === (w.status === 0),
      `${name}: the same outcome (rodtemp-cli: '${cliError}', page: '${wasmError}')`);
    check(reported && reported[1] === rows && (rows === "0" || reported[2] === line), `${name}: ${rows} melting rows`);
  }
}

try {
  execFileSync(nativeAnswers, ["culture", "C"]);
} catch {
  console.log(`No native build at ${nativeBuild}: build the ci preset first (cmake --workflow --preset ci)`);
  process.exit(1);
}
function measureSizes() {
  const gzipped = (name) => gzipSync(readFileSync(join(site, name)), {level: 9}).length / 1000;
  for (const module of ["rodtemp", "rodtemp-questions", "rodtemp-batch"]) {
    const [wasmKb, scriptKb] = [gzipped(`${module}.wasm`), gzipped(`${module}.js`)];
    console.log(`measured: ${module}.wasm + ${module}.js gzipped: ${wasmKb.toFixed(1)} + ${scriptKb.toFixed(1)} = ` +
      `${(wasmKb + scriptKb).toFixed(1)} KB`);
  }
}

testRods();
measureRods();
measureSizes();
testFusedMultiplyAdd();
testTexts();
testCultures();
testBatch();
rmSync(work, {recursive: true, force: true});
console.log(`${checks - failures} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
