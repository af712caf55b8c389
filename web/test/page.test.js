// The page in a real browser, as a person uses it: squares clicked, buttons pressed, the
// engine answering from its worker. Each group runs on the cross-origin isolated page
// (the threaded engine) and on the page without the headers (the single-threaded one).
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { Chess } from 'chess.js';
import { serve, launch, workerDialogue, NativeEngine } from './support.js';

const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// Positions of the bench, searched to depth 8 by the worker and by the native engine.
const COUNT_POSITIONS = [
  START_FEN,
  '1k6/RP3ppp/4r1r1/8/3Pq3/1Q4PP/5P2/1R4K1 b - - 0 1',
  '6k1/6p1/7p/P1N5/1r3p2/7P/1b3PP1/3bR1K1 w - - 0 1',
];

async function openPage(browser, site, query = '') {
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 }, acceptDownloads: true });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(site.url + query);  // the address the README's command prints
  await page.waitForFunction(() => window.tolvera?.engineReady, null, { timeout: 30000 });
  return page;
}

const fenOf = (page) => page.evaluate(() => window.tolvera.fen);
const text = (page, id) => page.locator('#' + id).innerText();
const idle = (page) => page.waitForFunction(() => !window.tolvera.searching, null, { timeout: 30000 });

async function squareXY(page, square) {
  const box = await page.locator('#board cg-board').boundingBox();
  const white = (await page.evaluate(() => window.tolvera.orientation)) === 'white';
  const file = square.charCodeAt(0) - 97, rank = Number(square[1]) - 1;
  const size = box.width / 8;
  const col = white ? file : 7 - file, row = white ? 7 - rank : rank;
  return { x: box.x + (col + 0.5) * size, y: box.y + (row + 0.5) * size };
}

async function clickSquare(page, square) {
  const { x, y } = await squareXY(page, square);
  await page.mouse.click(x, y);
}

// The board hands a move to the page a moment after the click that made it.
async function clickMove(page, from, to) {
  const before = await page.evaluate(() => window.tolvera.moves.length);
  await clickSquare(page, from);
  await clickSquare(page, to);
  await page.waitForFunction((n) => window.tolvera.moves.length !== n, before);
}

async function dragMove(page, from, to) {
  const a = await squareXY(page, from), b = await squareXY(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, { steps: 4 });
  await page.mouse.move(b.x, b.y, { steps: 4 });
  await page.mouse.up();
}

async function setFen(page, fen) {
  await page.fill('#fen', fen);
  await page.click('#fen-form button');
}

// The position after each legal move from `fen`, up to the move counters.
function successors(fen) {
  const c = new Chess(fen);
  return c.moves({ verbose: true }).map((m) => m.after.split(' ').slice(0, 4).join(' '));
}
const placement = (fen) => fen.split(' ').slice(0, 4).join(' ');

for (const isolated of [true, false]) {
  describe(isolated ? 'isolated page, threaded engine' : 'page without isolation, one thread', () => {
    let site, browser;
    before(async () => {
      site = await serve({ isolated });
      browser = await launch();
    });
    after(async () => {
      await browser?.close();
      site?.close();
    });

    test('the page picks the engine that the headers allow', async () => {
      const page = await openPage(browser, site);
      assert.equal(await page.evaluate(() => window.tolvera.threaded), isolated);
      const mode = await text(page, 'engine-mode');
      assert.match(mode, isolated ? /hilos/ : /un hilo/);
      // The single-threaded engine offers no helper threads; the threaded one offers the browser's.
      const lines = await workerDialogue(page, { threaded: isolated, steps: [[['uci'], /^uciok/]] });
      const threads = lines.find((l) => l.startsWith('option name Threads'));
      const max = Number(threads.match(/ max (\d+)/)[1]);
      const cores = await page.evaluate(() => navigator.hardwareConcurrency);
      assert.equal(max, isolated ? Math.min(cores, 64) : 1);
      await page.close();
    });

    test('a whole game by clicks: every engine move legal, the game ends in mate on the page', async () => {
      // The player has Black's lone king; the engine's rooks mate it within a few moves.
      const page = await openPage(browser, site, '?side=b&level=depth%205');
      const start = '4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1';
      await setFen(page, start);
      const replay = new Chess(start);
      for (let ply = 0; ply < 80; ++ply) {
        await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'b' || document.getElementById('status').dataset.result,
          null, { timeout: 30000 });
        // The game so far is the one replayed here, and the engine's new move is legal in it.
        const moves = await page.evaluate(() => window.tolvera.moves);
        assert.deepEqual(moves.slice(0, -1), replay.history({ verbose: true }).map((m) => m.lan));
        const last = moves.at(-1);
        replay.move({ from: last.slice(0, 2), to: last.slice(2, 4), promotion: last[4] });  // throws if illegal
        assert.equal(await fenOf(page), replay.fen());
        if (await page.locator('#status').getAttribute('data-result')) break;
        const reply = replay.moves({ verbose: true })[0];
        await clickMove(page, reply.from, reply.to);
        replay.move(reply);
      }
      assert.ok(replay.isCheckmate());
      assert.equal(await page.locator('#status').getAttribute('data-result'), '1-0');
      assert.match(await text(page, 'status'), /Jaque mate: ganan las blancas/);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('analysis: three lines appear in SAN, stop ends the search, play goes on', async () => {
      const page = await openPage(browser, site);
      await page.click('#analyse');
      await page.waitForFunction(() => document.querySelectorAll('#analysis li').length === 3, null, { timeout: 30000 });
      const lines = await page.locator('#analysis li').allTextContents();
      const line = /^prof\. \d+\s+[+-]?\d+\.\d\d\s+1\. ([NBRQK]?[a-h]\S*)/;
      for (const text of lines) assert.match(text, line);
      assert.equal(new Set(lines.map((text) => text.match(line)[1])).size, 3, 'three different first moves');
      assert.equal(await page.evaluate(() => window.tolvera.searching), true);
      await page.click('#analyse');
      await idle(page);
      assert.equal(await page.locator('#analysis').isHidden(), true);
      // Back in a game: the engine answers the player's move.
      await page.selectOption('#level', 'depth 2');
      await clickMove(page, 'e2', 'e4');
      await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'w', null, { timeout: 30000 });
      assert.equal(await page.locator('#moves li').count(), 1);
      await page.close();
    });

    test('hundreds of clicks, take-backs and new games during searches leave page and engine answering', async () => {
      const page = await openPage(browser, site, '?level=movetime%203000');
      // Mouse clicks at the controls' places, as fast as the browser takes them.
      const at = async (selector) => {
        const box = await page.locator(selector).boundingBox();
        return { x: box.x + box.width / 2, y: box.y + 8 };
      };
      // The places are taken afresh each round: the move list, the messages and the
      // thinking lines move the controls, and a blind click that opened a menu instead
      // would swallow the clicks after it.
      for (let i = 0; i < 60; ++i) {
        const [e2, e4, d2, d4, g1] = await Promise.all(['e2', 'e4', 'd2', 'd4', 'g1'].map((sq) => squareXY(page, sq)));
        const [undo, fresh, analyse] = await Promise.all(['#undo', '#new', '#analyse'].map(at));
        for (const { x, y } of [e2, e4, undo, d2, d4, fresh, g1, analyse, analyse]) await page.mouse.click(x, y);
      }
      const started = Date.now();
      await page.click('#new');
      assert.equal(await page.evaluate(() => window.tolvera.fen), START_FEN);
      assert.ok(Date.now() - started < 1000, 'the page answers at once');
      // And the engine still plays.
      await page.selectOption('#level', 'depth 2');
      await clickMove(page, 'g1', 'f3');
      await page.waitForFunction(() => window.tolvera.moves.length === 2, null, { timeout: 30000 });
      assert.equal((await page.evaluate(() => window.tolvera.moves))[0], 'g1f3');
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('bench in the worker counts the native signature', async () => {
      const page = await browser.newPage();
      await page.goto(site.url + 'index.html');
      const lines = await workerDialogue(page, { threaded: isolated, args: 'bench', steps: [[[], /^Nodes\/second/]] });
      assert.ok(lines.includes('Nodes searched  : 9185152'), lines.join('\n'));
      await page.close();
    });

    test('in the worker, depth 8 counts the native engine\'s nodes', async () => {
      const page = await openPage(browser, site);
      const steps = [[['uci'], /^uciok/]];
      for (const fen of COUNT_POSITIONS) steps.push([['ucinewgame', `position fen ${fen}`, 'go depth 8'], /^bestmove/]);
      const lastCount = (lines) => lines.filter((l) => / nodes /.test(l)).map((l) => Number(l.match(/ nodes (\d+)/)[1])).at(-1);
      const lines = await workerDialogue(page, { threaded: isolated, steps });
      // One search a position: its last count is the one before its bestmove.
      const counts = [];
      let from = 0;
      lines.forEach((line, i) => {
        if (!line.startsWith('bestmove')) return;
        counts.push(lastCount(lines.slice(from, i)));
        from = i + 1;
      });
      const native = new NativeEngine();
      const expected = [];
      await native.ask('uci', /^uciok/);
      for (const fen of COUNT_POSITIONS) {
        native.send('ucinewgame');
        native.send(`position fen ${fen}`);
        expected.push(lastCount(await native.ask('go depth 8', /^bestmove/)));
      }
      native.close();
      assert.equal(expected.length, COUNT_POSITIONS.length);
      assert.ok(expected.every((n) => n > 1000));
      assert.deepEqual(counts, expected);
      await page.close();
    });
  });
}

describe('the page\'s controls (one thread)', () => {
  let site, browser, page;
  before(async () => {
    site = await serve({ isolated: false });
    browser = await launch();
  });
  after(async () => {
    await browser?.close();
    site?.close();
  });

  test('take back and flip', async () => {
    page = await openPage(browser, site, '?level=depth%202');
    await clickMove(page, 'e2', 'e4');
    await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'w');
    await page.click('#undo');  // the engine's reply and the player's move
    assert.equal(await fenOf(page), START_FEN);
    assert.equal(await page.locator('#moves li').count(), 0);
    await page.click('#flip');
    assert.equal(await page.evaluate(() => window.tolvera.orientation), 'black');
    // The flipped board takes clicks on the squares where they are drawn now.
    await clickMove(page, 'd2', 'd4');
    await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'w');
    assert.match((await page.locator('#moves li').allInnerTexts())[0], /^d4 /);
    await page.click('#flip');
    assert.equal(await page.evaluate(() => window.tolvera.orientation), 'white');
    await page.close();
  });

  test('an illegal drag snaps back and changes nothing; a legal drag moves', async () => {
    page = await openPage(browser, site, '?level=depth%202');
    await dragMove(page, 'e2', 'e5');
    await dragMove(page, 'g1', 'g3');
    await dragMove(page, 'e7', 'e5');  // not the player's piece
    assert.equal(await fenOf(page), START_FEN);
    assert.equal(await page.locator('#moves li').count(), 0);
    await dragMove(page, 'g1', 'f3');
    // The refused drags left nothing behind: the game is this move and the reply.
    await page.waitForFunction(() => window.tolvera.moves.length === 2, null, { timeout: 30000 });
    assert.equal((await page.evaluate(() => window.tolvera.moves))[0], 'g1f3');
    assert.match((await page.locator('#moves li').allInnerTexts())[0], /^Nf3 /);
    await page.close();
  });

  test('FEN set-up; a refused FEN leaves the game as it was', async () => {
    page = await openPage(browser, site, '?level=depth%202');
    await clickMove(page, 'e2', 'e4');
    await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'w');
    const game = await fenOf(page);
    for (const bad of [
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1',  // a rank one square short
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1',   // no white king
      '4k3/8/8/8/8/8/8/4K2R w - - 0 1 extra',
      '4k2R/8/8/8/8/8/8/4K3 w - - 0 1',  // the side not to move is in check
      'QQQQkQQQ/QQQQQQQQ/8/8/8/8/PPPPPPPP/4K3 w - - 0 1',  // 24 white men
      'nonsense',
    ]) {
      await setFen(page, bad);
      assert.match(await text(page, 'message'), /FEN no válido/, bad);
      assert.equal(await fenOf(page), game, bad);
    }
    const fen = 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 20';  // the player's move: no search
    await setFen(page, fen);
    await idle(page);
    assert.equal(await fenOf(page), fen);
    // A castling right without its rook at home is dropped, as the engine drops it.
    await setFen(page, '4k3/8/8/8/8/8/8/4K1R1 w K - 0 1');
    assert.equal(await fenOf(page), '4k3/8/8/8/8/8/8/4K1R1 w - - 0 1');
    await setFen(page, fen);
    assert.equal(await page.locator('#moves li').count(), 0);
    assert.match(await text(page, 'message'), /Posición colocada/);
    await page.close();
  });

  test('the end of a game: mate, stalemate, insufficient material, fifty moves, repetition', async () => {
    page = await openPage(browser, site, '?level=depth%202');
    const cases = [
      ['7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', '1-0', /Jaque mate: ganan las blancas/],
      ['k7/8/1Q6/8/8/8/8/7K b - - 0 1', '1/2-1/2', /ahogado/],
      ['8/8/4k3/8/8/3NK3/8/8 w - - 0 1', '1/2-1/2', /material insuficiente/],
      ['8/8/4k3/8/8/3RK3/8/8 w - - 100 80', '1/2-1/2', /cincuenta jugadas/],
    ];
    for (const [fen, score, message] of cases) {
      await setFen(page, fen);
      assert.equal(await page.locator('#status').getAttribute('data-result'), score, fen);
      assert.match(await text(page, 'status'), message);
      assert.equal(await page.evaluate(() => window.tolvera.searching), false, 'no search after the end');
    }
    // Repetition, played in analysis mode where the player moves both sides.
    await page.click('#new');
    await page.click('#analyse');
    for (let i = 0; i < 2; ++i) {
      await clickMove(page, 'g1', 'f3');
      await clickMove(page, 'g8', 'f6');
      await clickMove(page, 'f3', 'g1');
      await clickMove(page, 'f6', 'g8');
    }
    assert.equal(await page.locator('#status').getAttribute('data-result'), '1/2-1/2');
    assert.match(await text(page, 'status'), /triple repetición/);
    await idle(page);
    await page.close();
  });

  test('a pawn promotes to the piece chosen', async () => {
    page = await openPage(browser, site, '?level=depth%202');
    await setFen(page, 'k7/4P3/8/8/8/8/8/4K3 w - - 0 1');
    await page.selectOption('#promotion', 'n');
    await clickMove(page, 'e7', 'e8');
    assert.equal((await page.evaluate(() => window.tolvera.moves))[0], 'e7e8n');
    assert.match((await page.locator('#moves li').allTextContents())[0], /^e8=N/);
    await page.close();
  });

  test('the PGN download holds the game', async () => {
    page = await openPage(browser, site, '?level=depth%202');
    await setFen(page, '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1');
    await clickMove(page, 'e2', 'e4');
    await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'w');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#pgn')]);
    assert.equal(download.suggestedFilename(), 'tolvera.pgn');
    const pgn = await readFile(await download.path(), 'utf8');
    assert.match(pgn, /\[White "Jugador"\]/);
    assert.match(pgn, /\[Black "Tolvera II 1\.05"\]/);
    assert.match(pgn, /\[SetUp "1"\]/);
    assert.match(pgn, /\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 w - - 0 1"\]/);
    assert.match(pgn, /\[Result "\*"\]/);
    const replay = new Chess();
    replay.loadPgn(pgn);
    assert.equal(replay.fen(), await fenOf(page));
    assert.equal(replay.history()[0], 'e4');
    await page.close();
  });

  test('a worker that fails to load or dies: a message and a restart, with the game kept', async () => {
    // The engine's code cannot be fetched.
    page = await (async () => {
      const p = await browser.newPage();
      await p.route('**/tolvera.wasm', (route) => route.abort());
      await p.goto(site.url + 'index.html?level=depth%202');
      return p;
    })();
    await page.locator('#engine-error').waitFor({ state: 'visible', timeout: 30000 });
    assert.match(await text(page, 'engine-error'), /no se ha podido cargar/);
    await page.unroute('**/tolvera.wasm');
    await page.click('#restart');
    await page.waitForFunction(() => window.tolvera.engineReady, null, { timeout: 30000 });
    assert.equal(await page.locator('#engine-error').isHidden(), true);

    // The engine dies in the middle of a search: the game stays, a restart plays on.
    await page.selectOption('#level', 'movetime 10000');
    await clickMove(page, 'e2', 'e4');
    await page.waitForFunction(() => window.tolvera.searching);
    const fen = await fenOf(page);
    const worker = page.workers().find((w) => w.url().includes('engine-worker.js'));
    await worker.evaluate(() => setTimeout(() => { throw new Error('the engine fell over'); }));
    await page.locator('#engine-error').waitFor({ state: 'visible', timeout: 30000 });
    assert.equal(await fenOf(page), fen);
    await page.selectOption('#level', 'depth 2');
    await page.click('#restart');
    await page.waitForFunction(() => window.tolvera.fen.split(' ')[1] === 'w', null, { timeout: 30000 });
    assert.match((await page.locator('#moves li').allInnerTexts())[0], /^e4 \S+$/);
    await page.close();
  });

  test('everything comes from the page\'s own site, and play goes on offline', async () => {
    const context = await browser.newContext();
    page = await context.newPage();
    const hosts = new Set();
    context.on('request', (request) => hosts.add(new URL(request.url()).origin));
    await page.goto(site.url + 'index.html?level=depth%202');
    await page.waitForFunction(() => window.tolvera?.engineReady, null, { timeout: 30000 });
    await context.setOffline(true);
    await clickMove(page, 'e2', 'e4');
    await page.waitForFunction(() => window.tolvera.moves.length === 2, null, { timeout: 30000 });
    await page.click('#new');
    await clickMove(page, 'd2', 'd4');
    await page.waitForFunction(() => window.tolvera.moves.length === 2, null, { timeout: 30000 });
    assert.deepEqual([...hosts], [new URL(site.url).origin]);
    await context.close();
  });

  test('the English switch', async () => {
    page = await openPage(browser, site);
    await page.click('#lang');
    assert.equal(await page.locator('#new').innerText(), 'New game');
    assert.match(await text(page, 'status'), /Your move/);
    await page.click('#lang');
    assert.equal(await page.locator('#new').innerText(), 'Nueva partida');
    await page.close();
  });
});
