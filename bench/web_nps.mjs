// The WebAssembly engine's speed, measured in Debian's chromium beside the native build:
//   node bench/web_nps.mjs [RUNS]      (after bash scripts/web.sh build and a native build/)
// Prints, each the best of RUNS (default 3):
//   - bench nodes/s of the native engine and of the single-threaded worker, and their ratio;
//   - the same bench with Asyncify left out (build-wasm-noasync, built here when missing),
//     run in the browser as well: what the instrumentation for reading input costs;
//   - nodes/s of the single-threaded worker's UCI searches (go depth 11 on three
//     positions) as it yields to the event loop every 15 ms and as it never does: what
//     the yields for the page's messages cost;
//   - nodes/s of the threaded worker on an isolated page with 1 and with 4 threads,
//     5 s searches on three positions;
//   - the milliseconds from the start of the page's loading to the engine's readyok and
//     to its first move (the page plays White, the player Black, at its default level).
import { execFileSync } from 'node:child_process';
import { existsSync, copyFileSync, mkdtempSync, cpSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, workerDialogue, ROOT, NATIVE, WEB } from '../web/test/support.js';

const runs = Number(process.argv[2] ?? 3);
const THREAD_FENS = [
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
  'r1b1r1k1/1ppn1p1p/3pnqp1/4b3/p1P1P3/5P2/PPNQNBPP/1R2RBK1 b - - 0 1',
  'r1bqk1nr/pp1pppbp/2n3p1/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 1',
];
const SEARCH_MS = 5000;

const nps = (lines) => Number(lines.find((l) => l.startsWith('Nodes/second')).split(':')[1]);
const best = (values) => Math.max(...values);

function nativeBench() {
  const out = execFileSync(NATIVE, ['bench'], { encoding: 'utf8' });
  return nps(out.split('\n'));
}

async function workerBench(page) {
  return nps(await workerDialogue(page, { args: 'bench', steps: [[[], /^Nodes\/second/]] }));
}

// Nodes over milliseconds of each search's last line, summed over the searches.
async function searchRate(page, options, go) {
  const steps = [[['uci', 'isready'], /^readyok/]];
  for (const fen of THREAD_FENS) steps.push([['ucinewgame', `position fen ${fen}`, go], /^bestmove/]);
  const lines = await workerDialogue(page, { ...options, steps });
  let nodes = 0, ms = 0, last = null;
  for (const line of lines) {
    if (/ nodes \d+ .* time \d+/.test(line)) last = line;
    if (line.startsWith('bestmove') && last) {
      nodes += Number(last.match(/ nodes (\d+)/)[1]);
      ms += Number(last.match(/ time (\d+)/)[1]);
      last = null;
    }
  }
  return (nodes * 1000) / ms;
}

// The last nodes/s the search reported, summed over its threads.
async function threadedNps(page, threads) {
  const steps = [[['uci', `setoption name Threads value ${threads}`, 'isready'], /^readyok/]];
  for (const fen of THREAD_FENS) steps.push([['ucinewgame', `position fen ${fen}`, `go movetime ${SEARCH_MS}`], /^bestmove/]);
  const lines = await workerDialogue(page, { threaded: true, steps });
  const rates = [];
  let last = 0;
  for (const line of lines) {
    const m = line.match(/ nps (\d+)/);
    if (m) last = Number(m[1]);
    if (line.startsWith('bestmove')) rates.push(last);
  }
  return rates.reduce((a, b) => a + b, 0) / rates.length;
}

async function firstMove(browser, site) {
  const page = await browser.newPage();
  await page.goto(site.url + 'index.html?side=b');
  await page.waitForFunction(() => window.tolvera?.firstMoveMs != null, null, { timeout: 30000 });
  const r = await page.evaluate(() => [window.tolvera.readyMs, window.tolvera.firstMoveMs]);
  await page.close();
  return r.map(Math.round);
}

// The single-threaded engine without Asyncify, served in a copy of the site.
function noAsyncifySite() {
  const build = path.join(ROOT, 'build-wasm-noasync');
  if (!existsSync(path.join(build, 'tolvera.js'))) {
    execFileSync('emcmake', ['cmake', '-S', ROOT, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release',
      '-DTOLVERA_TESTS=OFF', '-DTOLVERA_WASM_ASYNCIFY=OFF'], { stdio: 'ignore' });
  }
  execFileSync('cmake', ['--build', build], { stdio: 'ignore' });
  const dir = mkdtempSync(path.join(tmpdir(), 'tolvera-noasync-'));
  cpSync(path.join(WEB, 'dist'), dir, { recursive: true });
  copyFileSync(path.join(build, 'tolvera.js'), path.join(dir, 'tolvera.js'));
  copyFileSync(path.join(build, 'tolvera.wasm'), path.join(dir, 'tolvera.wasm'));
  return dir;
}

const browser = await launch();
const isolated = await serve({ isolated: true });
const plain = await serve({ isolated: false });
const bare = await serve({ isolated: false, dist: noAsyncifySite() });
try {
  const page = await browser.newPage();
  await page.goto(plain.url + 'index.html');
  const barePage = await browser.newPage();
  await barePage.goto(bare.url + 'index.html');
  const native = [], wasm = [], noAsync = [];
  for (let i = 0; i < runs; ++i) {
    native.push(nativeBench());
    wasm.push(await workerBench(page));
    noAsync.push(await workerBench(barePage));
  }
  console.log(`bench, native:                 ${best(native)} nodes/s`);
  console.log(`bench, WebAssembly, 1 thread:  ${best(wasm)} nodes/s (${(100 * best(wasm) / best(native)).toFixed(1)} % of native)`);
  console.log(`bench, the same without Asyncify: ${best(noAsync)} nodes/s (Asyncify costs ${(100 * (1 - best(wasm) / best(noAsync))).toFixed(1)} %)`);
  const yielding = [], steady = [];
  for (let i = 0; i < runs; ++i) {
    yielding.push(await searchRate(page, {}, 'go depth 11'));
    steady.push(await searchRate(page, { yieldMs: 1e9 }, 'go depth 11'));
  }
  console.log(`UCI searches, 1 thread, yielding every 15 ms: ${Math.round(best(yielding))} nodes/s; never yielding: ${Math.round(best(steady))} nodes/s (the yields cost ${(100 * (1 - best(yielding) / best(steady))).toFixed(1)} %)`);
  await page.close();
  await barePage.close();

  const threadedPage = await browser.newPage();
  await threadedPage.goto(isolated.url + 'index.html');
  const one = await threadedNps(threadedPage, 1);
  const four = await threadedNps(threadedPage, 4);
  console.log(`threaded worker, ${SEARCH_MS / 1000} s searches: 1 thread ${Math.round(one)} nodes/s, 4 threads ${Math.round(four)} nodes/s (${(four / one).toFixed(2)} x)`);
  await threadedPage.close();

  for (const [name, site] of [['isolated, 4 threads', isolated], ['not isolated, 1 thread', plain]]) {
    const times = [];
    for (let i = 0; i < runs; ++i) times.push(await firstMove(browser, site));
    const first = Math.min(...times.map((t) => t[1]));
    const ready = Math.min(...times.map((t) => t[0]));
    console.log(`page ${name}: engine ready ${ready} ms, first engine move ${first} ms after the page began loading (best of ${runs})`);
  }
} finally {
  await browser.close();
  isolated.close();
  plain.close();
  bare.close();
}
