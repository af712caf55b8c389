// The page: a game against the engine, or an analysis, on a chessground board. chess.js
// keeps the game (legal moves, SAN, the end of the game, PGN); the engine runs in a
// Web Worker and is spoken to in UCI, one line per message.
import { Chessground } from 'chessground';
import { Chess, validateFen } from 'chess.js';

const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const ENGINE_NAME = 'Tolvera II 1.05';
const ANALYSIS_LINES = 3;
const HANDSHAKE_MS = 20000;  // a worker that has not answered uci by then is taken as failed
const MAX_THREADS = 4;

// ---- Texts ------------------------------------------------------------------------

const TEXTS = {
  es: {
    side: 'Juegas con', white: 'Blancas', black: 'Negras', level: 'Nivel',
    sec05: '0,5 s por jugada', sec1: '1 s por jugada', sec3: '3 s por jugada', sec10: '10 s por jugada',
    depth2: 'Profundidad 2', depth5: 'Profundidad 5', depth8: 'Profundidad 8', depth12: 'Profundidad 12',
    promotion: 'Coronar a', queen: 'Dama', rook: 'Torre', bishop: 'Alfil', knight: 'Caballo',
    newGame: 'Nueva partida', takeBack: 'Deshacer', flip: 'Girar tablero', analyse: 'Analizar',
    stop: 'Parar análisis', pgn: 'Descargar PGN', setUp: 'Colocar', moves: 'Jugadas',
    fenPlaceholder: 'Posición en FEN', restart: 'Reiniciar el motor', lang: 'English',
    yourMove: 'Tu jugada.', engineThinks: 'Tolvera piensa…', analysing: 'Análisis: mueve las piezas de ambos bandos.',
    loading: 'Cargando el motor…',
    whiteWins: 'Jaque mate: ganan las blancas.', blackWins: 'Jaque mate: ganan las negras.',
    stalemate: 'Tablas por ahogado.', repetition: 'Tablas por triple repetición.',
    fifty: 'Tablas por la regla de las cincuenta jugadas.', material: 'Tablas por material insuficiente.',
    badFen: 'FEN no válido; la partida sigue como estaba.', fenSet: 'Posición colocada.',
    badEngineMove: 'El motor ha dado una jugada ilegal:', engineRefused: 'El motor no acepta esta posición.',
    engineFailed: 'El motor no se ha podido cargar o se ha detenido.', engineSlow: 'El motor no responde.',
    modeThreads: (n) => (n === 1 ? 'Motor WebAssembly, un hilo' : `Motor WebAssembly, ${n} hilos`), modeSingle: 'Motor WebAssembly, un hilo',
    depth: 'prof.', player: 'Jugador', site: 'Tolvera en el navegador',
  },
  en: {
    side: 'You play', white: 'White', black: 'Black', level: 'Level',
    sec05: '0.5 s a move', sec1: '1 s a move', sec3: '3 s a move', sec10: '10 s a move',
    depth2: 'Depth 2', depth5: 'Depth 5', depth8: 'Depth 8', depth12: 'Depth 12',
    promotion: 'Promote to', queen: 'Queen', rook: 'Rook', bishop: 'Bishop', knight: 'Knight',
    newGame: 'New game', takeBack: 'Take back', flip: 'Flip board', analyse: 'Analyse',
    stop: 'Stop analysis', pgn: 'Download PGN', setUp: 'Set up', moves: 'Moves',
    fenPlaceholder: 'Position as FEN', restart: 'Restart the engine', lang: 'Español',
    yourMove: 'Your move.', engineThinks: 'Tolvera is thinking…', analysing: 'Analysis: move the pieces of both sides.',
    loading: 'Loading the engine…',
    whiteWins: 'Checkmate: White wins.', blackWins: 'Checkmate: Black wins.',
    stalemate: 'Draw by stalemate.', repetition: 'Draw by threefold repetition.',
    fifty: 'Draw by the fifty-move rule.', material: 'Draw by insufficient material.',
    badFen: 'Invalid FEN; the game stays as it was.', fenSet: 'Position set up.',
    badEngineMove: 'The engine gave an illegal move:', engineRefused: 'The engine does not accept this position.',
    engineFailed: 'The engine could not be loaded or has stopped.', engineSlow: 'The engine does not answer.',
    modeThreads: (n) => (n === 1 ? 'WebAssembly engine, one thread' : `WebAssembly engine, ${n} threads`), modeSingle: 'WebAssembly engine, one thread',
    depth: 'depth', player: 'Player', site: 'Tolvera in the browser',
  },
};
let lang = localStorage.getItem('tolvera-lang') === 'en' ? 'en' : 'es';
const t = (key) => TEXTS[lang][key];

const $ = (id) => document.getElementById(id);

// ---- The game ---------------------------------------------------------------------

const params = new URLSearchParams(location.search);
const game = {
  chess: new Chess(),
  startFen: START_FEN,
  userColor: 'w',
  analysis: false,
  message: null,  // { key, error } shown under the FEN field, in the page's language
};

function result() {
  const c = game.chess;
  if (c.isCheckmate()) return c.turn() === 'w' ? { text: 'blackWins', pgn: '0-1' } : { text: 'whiteWins', pgn: '1-0' };
  if (c.isStalemate()) return { text: 'stalemate', pgn: '1/2-1/2' };
  if (c.isInsufficientMaterial()) return { text: 'material', pgn: '1/2-1/2' };
  if (c.isThreefoldRepetition()) return { text: 'repetition', pgn: '1/2-1/2' };
  if (c.isDrawByFiftyMoves()) return { text: 'fifty', pgn: '1/2-1/2' };
  return null;
}

function uciMoves() {
  return game.chess.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
}

// What the engine should be doing now: nothing, finding a move, or analysing.
function wantedSearch() {
  if (result()) return null;
  const moves = uciMoves().join(' ');
  const position = `position fen ${game.startFen}` + (moves ? ` moves ${moves}` : '');
  if (game.analysis) return { kind: 'analysis', position, fen: game.chess.fen(), go: 'go infinite', key: 'a ' + position };
  if (game.chess.turn() === game.userColor) return null;
  const go = 'go ' + $('level').value;
  return { kind: 'move', position, fen: game.chess.fen(), go, key: `m ${position} ${go}` };
}

// ---- The engine -------------------------------------------------------------------

const threaded = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
const threads = threaded ? Math.max(1, Math.min(MAX_THREADS, navigator.hardwareConcurrency || 1)) : 1;

const engine = {
  worker: null,
  ready: false,
  failed: false,
  searches: [],     // the go commands not yet answered by bestmove, oldest first
  refused: null,    // the search whose position the engine refused
  handshake: 0,
  info: [],         // the current search's latest whole set of lines, by MultiPV index
  pending: [],      // the set of lines now arriving, shown once it is whole
  firstMoveMs: null,
  readyMs: null,
};

function workerUrl() {
  return threaded ? 'engine-worker.js?threads=1' : 'engine-worker.js';
}

function send(line) {
  if (engine.worker) engine.worker.postMessage(line);
}

function startEngine() {
  stopEngine();
  engine.failed = false;
  engine.ready = false;
  engine.searches = [];
  let worker;
  try {
    worker = new Worker(workerUrl());
  } catch (e) {
    engineFailed(t('engineFailed'));
    return;
  }
  engine.worker = worker;
  worker.onmessage = (event) => { if (worker === engine.worker) engineLine(String(event.data)); };
  worker.onerror = (event) => {
    event.preventDefault();
    if (worker === engine.worker) engineFailed(t('engineFailed'));
  };
  engine.handshake = setTimeout(() => { if (worker === engine.worker && !engine.ready) engineFailed(t('engineSlow')); }, HANDSHAKE_MS);
  send('uci');
  render();
}

function stopEngine() {
  clearTimeout(engine.handshake);
  if (engine.worker) engine.worker.terminate();
  engine.worker = null;
  engine.ready = false;
  engine.searches = [];
  engine.info = [];
}

function engineFailed(text) {
  stopEngine();
  engine.failed = true;
  $('engine-error-text').textContent = text;
  render();
}

function engineLine(line) {
  if (line === 'uciok') {
    if (threads > 1) send(`setoption name Threads value ${threads}`);
    send('isready');
  } else if (line === 'readyok') {
    if (!engine.ready) {
      clearTimeout(engine.handshake);
      engine.ready = true;
      engine.readyMs ??= performance.now();
      sync();
      render();
    }
  } else if (line.startsWith('bestmove')) {
    // The line of a move the engine played stays on show until the next search.
    const search = engine.searches.shift();
    if (!search || search.cancelled) engine.info = [];
    if (search && !search.cancelled && search.kind === 'move') {
      const wanted = wantedSearch();
      if (wanted && wanted.key === search.key) playEngineMove(line.split(/\s+/)[1]);
    }
    sync();
    render();
  } else if (line.startsWith('info string illegal')) {
    // The engine would search another position than the page's: not that one again.
    const search = engine.searches[0];
    if (search && !search.cancelled) {
      search.cancelled = true;
      send('stop');
      engine.refused = search.key;
      game.message = { key: 'engineRefused', error: true };
      render();
    }
  } else if (line.startsWith('info ') && / pv /.test(line)) {
    const search = engine.searches[0];
    if (search && !search.cancelled) {
      // A set of lines is shown whole: its lines arrive one by one, and a set shown half
      // renewed could name one move on two lines.
      const info = { ...parseInfo(line), fen: search.fen };
      if (info.multipv === 1) engine.pending = [];
      engine.pending[info.multipv - 1] = info;
      if (engine.pending.filter(Boolean).length >= search.lines) {
        engine.info = engine.pending;
        engine.pending = [];
        scheduleThinking();
      }
    }
  }
}

// One search at a time: a search that no longer fits the game is stopped, and the next
// starts only once the engine has answered the last go with its bestmove. However fast
// moves, take-backs and new games come, the engine gets at most one stop for each
// search it runs.
function sync() {
  if (!engine.ready) return;
  const wanted = wantedSearch();
  const running = engine.searches[0];
  if (running) {
    if (!running.cancelled && !(wanted && wanted.key === running.key)) {
      running.cancelled = true;
      engine.info = [];
      send('stop');
    }
    return;
  }
  if (!wanted || wanted.key === engine.refused) return;
  send(`setoption name MultiPV value ${wanted.kind === 'analysis' ? ANALYSIS_LINES : 1}`);
  send(wanted.position);
  send(wanted.go);
  engine.info = [];
  engine.pending = [];
  // As many lines to a set as the engine sends: no more than the position's moves.
  const lines = wanted.kind === 'analysis' ? Math.min(ANALYSIS_LINES, new Chess(wanted.fen).moves().length) : 1;
  engine.searches.push({ ...wanted, lines, cancelled: false });
}

function playEngineMove(word) {
  if (!word || word === '(none)') return;
  const move = { from: word.slice(0, 2), to: word.slice(2, 4), promotion: word[4] };
  try {
    game.chess.move(move);
  } catch (e) {
    game.message = { key: 'badEngineMove', error: true, arg: word };
    return;
  }
  engine.firstMoveMs ??= performance.now();
  game.message = null;
}

function parseInfo(line) {
  const w = line.split(/\s+/);
  const info = { multipv: 1, depth: 0, score: null, pv: [] };
  for (let i = 1; i < w.length; ++i) {
    if (w[i] === 'depth') info.depth = Number(w[++i]);
    else if (w[i] === 'multipv') info.multipv = Number(w[++i]);
    else if (w[i] === 'score') {
      info.score = { kind: w[i + 1], value: Number(w[i + 2]) };
      i += 2;
    } else if (w[i] === 'pv') {
      info.pv = w.slice(i + 1);
      break;
    }
  }
  return info;
}

// The engine's line in SAN from the position it searched, as far as it is legal there.
function sanLine(fen, pv) {
  const c = new Chess(fen);
  const parts = [];
  for (const word of pv) {
    const number = c.moveNumber();
    const white = c.turn() === 'w';
    let m;
    try {
      m = c.move({ from: word.slice(0, 2), to: word.slice(2, 4), promotion: word[4] });
    } catch (e) {
      break;
    }
    if (white) parts.push(`${number}. ${m.san}`);
    else parts.push(parts.length === 0 ? `${number}… ${m.san}` : m.san);
  }
  return parts.join(' ');
}

// Scores are the side to move's; the page shows them from White's side.
function scoreText(score, fen) {
  if (!score) return '';
  const sign = fen.split(' ')[1] === 'b' ? -1 : 1;
  if (score.kind === 'mate') return `#${sign * score.value}`;
  const cp = (sign * score.value) / 100;
  return (cp > 0 ? '+' : '') + cp.toFixed(2);
}

function infoText(info) {
  return `${t('depth')} ${info.depth}  ${scoreText(info.score, info.fen)}  ${sanLine(info.fen, info.pv)}`;
}

let thinkingScheduled = false;
function scheduleThinking() {
  if (thinkingScheduled) return;
  thinkingScheduled = true;
  requestAnimationFrame(() => {
    thinkingScheduled = false;
    renderThinking();
  });
}

function renderThinking() {
  const lines = engine.info.filter(Boolean);
  if (game.analysis) {
    $('thinking').textContent = '';
    const list = $('analysis');
    list.replaceChildren(...lines.map((info) => {
      const li = document.createElement('li');
      li.textContent = infoText(info);
      return li;
    }));
  } else {
    $('thinking').textContent = lines[0] ? infoText(lines[0]) : '';
  }
}

// ---- The board --------------------------------------------------------------------

const colorName = (c) => (c === 'w' ? 'white' : 'black');

function destinations() {
  const dests = new Map();
  for (const m of game.chess.moves({ verbose: true })) {
    if (!dests.has(m.from)) dests.set(m.from, []);
    dests.get(m.from).push(m.to);
  }
  return dests;
}

function userMayMove() {
  if (!engine.ready && !game.analysis) return false;
  if (result()) return false;
  return game.analysis || game.chess.turn() === game.userColor;
}

const board = Chessground($('board'), {
  fen: START_FEN,
  orientation: 'white',
  movable: { free: false, showDests: true, events: { after: userMove } },
  premovable: { enabled: false },
  draggable: { showGhost: true },
  animation: { duration: 120 },
});

function userMove(from, to) {
  const legal = game.chess.moves({ verbose: true }).find((m) => m.from === from && m.to === to);
  if (!legal || !userMayMove()) {
    render();  // not a move here: the piece goes back
    return;
  }
  game.chess.move({ from, to, promotion: legal.promotion ? $('promotion').value : undefined });
  game.message = null;
  sync();
  render();
}

// ---- Rendering --------------------------------------------------------------------

// A new game or a set-up position appears at once; moves and take-backs slide.
let jump = false;

function render() {
  const c = game.chess;
  const history = c.history({ verbose: true });
  const last = history[history.length - 1];
  board.set({
    animation: { enabled: !jump, duration: 120 },
    fen: c.fen(),
    turnColor: colorName(c.turn()),
    check: c.inCheck() ? colorName(c.turn()) : false,
    lastMove: last ? [last.from, last.to] : undefined,
    movable: { color: userMayMove() ? (game.analysis ? 'both' : colorName(c.turn())) : undefined, dests: destinations() },
  });
  jump = false;

  const over = result();
  const status = $('status');
  status.classList.toggle('over', Boolean(over));
  status.dataset.result = over ? over.pgn : '';
  if (over) status.textContent = t(over.text);
  else if (game.analysis) status.textContent = t('analysing');
  else if (!engine.ready && !engine.failed) status.textContent = t('loading');
  else status.textContent = c.turn() === game.userColor ? t('yourMove') : t('engineThinks');

  const moves = $('moves');
  const items = [];
  for (let i = 0; i < history.length; ++i) {
    const m = history[i];
    const number = Number(m.before.split(' ')[5]);
    if (m.color === 'w' || i === 0) {
      const li = document.createElement('li');
      li.value = number;
      li.textContent = m.color === 'w' ? m.san : `… ${m.san}`;
      items.push(li);
    } else {
      items[items.length - 1].textContent += ` ${m.san}`;
    }
  }
  moves.replaceChildren(...items);

  const message = $('message');
  message.textContent = game.message ? t(game.message.key) + (game.message.arg ? ' ' + game.message.arg : '') : '';
  message.classList.toggle('info', Boolean(game.message && !game.message.error));
  $('engine-error').hidden = !engine.failed;
  $('analysis').hidden = !game.analysis;
  $('thinking').hidden = game.analysis;
  const analyse = $('analyse');
  analyse.textContent = game.analysis ? t('stop') : t('analyse');
  analyse.classList.toggle('active', game.analysis);
  $('engine-mode').textContent = threaded ? t('modeThreads')(threads) : t('modeSingle');
  if (!engine.searches[0] || engine.searches[0].cancelled) renderThinking();
}

function applyTexts() {
  document.documentElement.lang = lang;
  for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = t(el.dataset.i18n);
  for (const el of document.querySelectorAll('[data-i18n-placeholder]')) el.placeholder = t(el.dataset.i18nPlaceholder);
  $('lang').textContent = t('lang');
  render();
}

// ---- Controls ---------------------------------------------------------------------

function newGame(fen) {
  board.selectSquare(null);
  jump = true;
  game.chess = new Chess(fen);
  game.startFen = fen;
  game.message = null;
  sync();
  render();
}

function takeBack() {
  const c = game.chess;
  if (c.history().length === 0) return;
  board.selectSquare(null);
  c.undo();
  // Against the engine, back to a position where it is the player's move.
  if (!game.analysis) while (c.turn() !== game.userColor && c.history().length > 0) c.undo();
  game.message = null;
  sync();
  render();
}

// chess.js accepts a few positions that no game can reach and the engine refuses: more
// than sixteen men a side, or the side that has just moved left in check.
function fenProblem(fen) {
  if (!validateFen(fen).ok) return true;
  const fields = fen.split(/\s+/);
  const men = (pattern) => (fields[0].match(pattern) || []).length;
  if (men(/[PNBRQK]/g) > 16 || men(/[pnbrqk]/g) > 16) return true;
  fields[1] = fields[1] === 'w' ? 'b' : 'w';
  fields[3] = '-';
  try {
    return new Chess(fields.join(' ')).inCheck();
  } catch (e) {
    return true;
  }
}

// A castling right counts only with its king and rook at home, as the engine reads it;
// chess.js would otherwise castle with a rook that is not there.
function fitCastling(fen) {
  const fields = fen.split(' ');
  const c = new Chess(fen);
  const at = (square, type, color) => {
    const p = c.get(square);
    return p && p.type === type && p.color === color;
  };
  const fits = {
    K: at('e1', 'k', 'w') && at('h1', 'r', 'w'), Q: at('e1', 'k', 'w') && at('a1', 'r', 'w'),
    k: at('e8', 'k', 'b') && at('h8', 'r', 'b'), q: at('e8', 'k', 'b') && at('a8', 'r', 'b'),
  };
  fields[2] = [...fields[2]].filter((letter) => fits[letter]).join('') || '-';
  return fields.join(' ');
}

function setUpFen(text) {
  const fen = text.trim().split(/\s+/).join(' ');
  if (fenProblem(fen)) {
    game.message = { key: 'badFen', error: true };
    render();
    return;
  }
  newGame(new Chess(fitCastling(fen)).fen());
  game.message = { key: 'fenSet', error: false };
  render();
}

// chess.js writes the moves, the result and, after a set-up, the SetUp and FEN tags.
function pgnText() {
  const c = new Chess();
  c.loadPgn(game.chess.pgn());
  const over = result();
  const player = t('player');
  c.setHeader('Event', game.analysis ? 'Analysis' : 'Casual game');
  c.setHeader('Site', t('site'));
  c.setHeader('Date', new Date().toISOString().slice(0, 10).replaceAll('-', '.'));
  c.setHeader('White', game.userColor === 'w' ? player : ENGINE_NAME);
  c.setHeader('Black', game.userColor === 'b' ? player : ENGINE_NAME);
  c.setHeader('Result', over ? over.pgn : '*');
  return c.pgn() + '\n';
}

function downloadPgn() {
  const url = URL.createObjectURL(new Blob([pgnText()], { type: 'application/x-chess-pgn' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = 'tolvera.pgn';
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

$('new').onclick = () => newGame(START_FEN);
$('undo').onclick = takeBack;
$('flip').onclick = () => board.toggleOrientation();
$('analyse').onclick = () => {
  game.analysis = !game.analysis;
  sync();
  render();
};
$('pgn').onclick = downloadPgn;
$('side').onchange = () => {
  game.userColor = $('side').value;
  board.set({ orientation: colorName(game.userColor) });
  sync();
  render();
};
$('level').onchange = () => { sync(); render(); };
$('fen-form').onsubmit = (event) => {
  event.preventDefault();
  setUpFen($('fen').value);
};
$('restart').onclick = startEngine;
$('lang').onclick = () => {
  lang = lang === 'es' ? 'en' : 'es';
  localStorage.setItem('tolvera-lang', lang);
  applyTexts();
};

if (params.get('side') === 'b') {
  $('side').value = 'b';
  game.userColor = 'b';
  board.set({ orientation: 'black' });
}
if ([...$('level').options].some((o) => o.value === params.get('level'))) $('level').value = params.get('level');

// For the browser tests and the benchmark: what the page knows, read only.
window.tolvera = {
  get fen() { return game.chess.fen(); },
  get moves() { return uciMoves(); },
  get startFen() { return game.startFen; },
  get pgn() { return pgnText(); },
  get threaded() { return threaded; },
  get threads() { return threads; },
  get engineReady() { return engine.ready; },
  get searching() { return engine.searches.length > 0; },
  get readyMs() { return engine.readyMs; },
  get firstMoveMs() { return engine.firstMoveMs; },
  get orientation() { return board.state.orientation; },
  get selected() { return board.state.selected; },
};

applyTexts();
startEngine();
