// Shared by the browser tests and the benchmark: the page served on a free loopback port
// by the same server as the README's command, and Debian's chromium driven by
// playwright-core.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const ROOT = path.resolve(WEB, '..');
export const NATIVE = process.env.TOLVERA_NATIVE ?? path.join(ROOT, 'build', 'tolvera');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// isolated: with the COOP/COEP headers (the threaded engine), or without (one thread).
// dist: the folder served, web/dist unless another is given.
export async function serve({ isolated, dist = path.join(WEB, 'dist') }) {
  if (!existsSync(path.join(dist, 'tolvera.wasm'))) throw new Error('web/dist is not built: bash scripts/web.sh build');
  const port = await freePort();
  const config = path.join(WEB, isolated ? 'serve.json' : 'serve-plain.json');
  const child = spawn(path.join(WEB, 'node_modules', '.bin', 'serve'),
    ['--no-clipboard', '--config', config, '--listen', `tcp://127.0.0.1:${port}`, dist],
    { env: { ...process.env, NO_UPDATE_CHECK: '1' }, stdio: ['ignore', 'pipe', 'pipe'] });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('serve did not start')), 15000);
    const look = (data) => { if (/Accepting connections/.test(String(data))) { clearTimeout(timer); resolve(); } };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.once('exit', (code) => reject(new Error(`serve exited with ${code}`)));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => child.kill() };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/bin/chromium';
  }
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // The machine has no network but loopback: no background connections to fail.
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic'],
  });
}

// The engine's worker straight from a page of the site, driven as a front end drives
// it: each step's lines are posted once the line that ended the step before has come.
// steps: [[lines, until], ...], until a RegExp for the line that ends the step.
// Resolves with every line the worker answered. yieldMs: the single-threaded engine's
// yield interval, when not its own.
export async function workerDialogue(page, { threaded, args, steps, yieldMs }) {
  return page.evaluate(async ({ threaded, args, steps, yieldMs }) => {
    const query = new URLSearchParams();
    if (threaded) query.set('threads', '1');
    if (args) query.set('args', args);
    if (yieldMs !== undefined) query.set('yield', String(yieldMs));
    const worker = new Worker('engine-worker.js?' + query);
    const lines = [];
    try {
      await new Promise((resolve, reject) => {
        let step = -1;
        let end = null;
        const next = () => {
          if (++step === steps.length) return resolve();
          end = new RegExp(steps[step][1]);
          for (const line of steps[step][0]) worker.postMessage(line);
        };
        worker.onmessage = (event) => {
          lines.push(event.data);
          if (end.test(event.data)) next();
        };
        worker.onerror = (event) => reject(new Error(event.message));
        next();
      });
    } finally {
      worker.terminate();
    }
    return lines;
  }, { threaded, args, yieldMs, steps: steps.map(([lines, until]) => [lines, until.source]) });
}

// The native engine over pipes, driven as a front end drives it: each command is
// written once the reply to the one before it has come.
export class NativeEngine {
  constructor() {
    this.child = spawn(NATIVE, ['uci'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = [];
    this.buffer = '';
    this.waiter = null;
    this.ended = false;
    this.child.on('exit', () => {
      this.ended = true;
      if (this.waiter) this.waiter();
    });
    this.child.stdout.on('data', (data) => {
      this.buffer += data;
      let i;
      while ((i = this.buffer.indexOf('\n')) >= 0) {
        this.lines.push(this.buffer.slice(0, i));
        this.buffer = this.buffer.slice(i + 1);
      }
      if (this.waiter) this.waiter();
    });
  }

  send(line) {
    this.child.stdin.write(line + '\n');
  }

  // Writes `line`, then resolves with the lines that follow it up to the first that
  // `until` accepts.
  ask(line, until) {
    const start = this.lines.length;
    this.child.stdin.write(line + '\n');
    return new Promise((resolve, reject) => {
      const look = () => {
        const found = this.lines.findIndex((l, i) => i >= start && until.test(l));
        if (found < 0) {
          if (this.ended) reject(new Error('the native engine ended'));
          return;
        }
        this.waiter = null;
        resolve(this.lines.slice(start, found + 1));
      };
      this.waiter = look;
      look();
    });
  }

  close() {
    this.child.stdin.end('quit\n');
  }
}
