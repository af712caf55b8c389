// The engine's Web Worker: UCI one line per message, both ways.
//   engine-worker.js             the single-threaded engine (any page)
//   engine-worker.js?threads=1   the threaded engine (a cross-origin isolated page only)
//   ...&args=bench               runs the program with those arguments instead of "uci"
//   ...&yield=MS                 the single-threaded search's yield interval (for measuring)
const params = new URL(self.location.href).searchParams;
const base = params.get('threads') === '1' ? 'tolvera-mt' : 'tolvera';
const args = (params.get('args') || 'uci').split(' ').filter((w) => w);

importScripts(base + '.js');

let ready = false;
const early = [];  // lines that came before the engine could take them

const engine = {
  arguments: args,
  inputYieldMs: params.has('yield') ? Number(params.get('yield')) : undefined,
  print: (line) => postMessage(line),
  printErr: (line) => postMessage('info string ' + line),
  // The threaded build's pthread workers load the same script by this address.
  mainScriptUrlOrBlob: new URL(base + '.js', self.location.href).href,
  // A crash inside the engine becomes the worker's error event at the page.
  onAbort: (what) => setTimeout(() => { throw new Error('engine aborted: ' + what); }),
};

self.onmessage = (event) => {
  const line = String(event.data);
  if (ready) engine.sendLine(line);
  else early.push(line);
};

TolveraEngine(engine).then(
  () => {
    ready = true;
    for (const line of early.splice(0)) engine.sendLine(line);
  },
  (error) => setTimeout(() => { throw error instanceof Error ? error : new Error(String(error)); }),
);
