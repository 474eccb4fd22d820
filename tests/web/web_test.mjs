// The browser build in headless Chromium (puppeteer-core drives the system's Chromium): the page
// boots into the game, a real click and a real touch leap, it draws what the native game draws,
// the same seed and taps play the same climb as the native binary, bit for bit, progress
// survives a reload, and the page says so when it cannot keep progress or run at all.
//
//   HANDHOLD_WEB_DIR        the built page (default: build-web)
//   HANDHOLD_NATIVE_BINARY  the native game, to compare with (default: build-test/handhold)
//   CHROMIUM                the browser (default: /usr/bin/chromium)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import { makeOffline, offlineFiles } from '../../web/offline.mjs';
import { serve } from '../../web/serve.mjs';
import { blockMeans, decodePng } from './png.mjs';
import { climbs, compare, openBrowser } from './same_climb.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = path.resolve(root, process.env.HANDHOLD_WEB_DIR || 'build-web');
const nativeBinary = path.resolve(root, process.env.HANDHOLD_NATIVE_BINARY || 'build-test/handhold');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

let server;
let browser;
let base;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `no page in ${webDir}: run bash scripts/web.sh build`);
  server = await serve(webDir, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page in a fresh profile of its own (its own IndexedDB), portrait 540x960 unless told.
async function openPage(query, { viewport = { width: 540, height: 960 }, beforeLoad, onPage } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  if (onPage) await onPage(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (process.env.HANDHOLD_WEB_VERBOSE) page.on('console', (m) => console.log(`# page: ${m.text()}`));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const started = performance.now();
  await page.goto(base + query);
  return { page, context, errors, started };
}

const state = async (page) => JSON.parse(await page.evaluate(() => window.handholdState()));

// Polls `predicate(arg)` in the page every 50 ms until it holds. A predicate that throws (the
// page still loading) counts as not yet; the last error is named if time runs out.
async function waitFor(page, predicate, arg, timeout = 60000) {
  const deadline = performance.now() + timeout;
  let last = '';
  for (;;) {
    try {
      if (await page.evaluate(predicate, arg)) return;
      last = '';
    } catch (e) {
      last = e.message;
    }
    if (performance.now() > deadline) throw new Error(`timed out after ${timeout} ms waiting for ${predicate} ${last}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

const inScene = (name) => {
  const s = JSON.parse(window.handholdState());
  return s !== null && s.scene === name;
};

// The --state JSON of the native game after `frames` frames.
function nativeState(args) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-web-'));
  try {
    const env = { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' };
    execFileSync(nativeBinary, ['--headless', '--data-dir', path.join(dir, 'data'), '--state', path.join(dir, 's.json'),
      ...args.map((a) => a.replace('@shot', path.join(dir, 'shot.png')))], { env, stdio: 'pipe' });
    const result = JSON.parse(fs.readFileSync(path.join(dir, 's.json'), 'utf8'));
    const shot = path.join(dir, 'shot.png');
    if (fs.existsSync(shot)) result.shot = fs.readFileSync(shot);
    return result;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('boots into Main, draws the wall and the climber as the native game does, and a click leaps', async () => {
  const { page, context, errors, started } = await openPage('?seed=3');
  try {
    await waitFor(page, () => JSON.parse(window.handholdState())?.frame >= 1);
    console.log(`# first frame ${Math.round(performance.now() - started)} ms after the page was asked for`);
    await waitFor(page, inScene, 'Main');
    // Hanging, waiting for the first tap: the picture no longer moves but for the sparkles.
    await waitFor(page, () => JSON.parse(window.handholdState()).frame >= 150);
    const before = await state(page);
    assert.equal(before.climb.isStarted, false);

    const shotBytes = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(webDir, 'screenshot.png'), shotBytes);
    const shot = decodePng(Buffer.from(shotBytes));
    assert.deepEqual([shot.width, shot.height], [540, 960]);
    // The same frame of the same seed, drawn natively: block by block (20 px squares) the two
    // pictures agree. A page that drew nothing, the wrong scene or a misplaced canvas would not.
    const native = nativeState(['--seed', '3', '--frames', String(before.frame), '--screenshot', `${before.frame}:@shot`]);
    assert.deepEqual(before.climb, native.climb, 'the climber where the native game has it, to the bit');
    const a = blockMeans(shot, 20);
    const b = blockMeans(decodePng(native.shot), 20);
    let total = 0, far = 0;
    for (let i = 0; i < a.length; i++) {
      const d = Math.max(...[0, 1, 2].map((k) => Math.abs(a[i][k] - b[i][k])));
      total += d;
      if (d > 40) far++;
    }
    console.log(`# page against native picture: mean block difference ${(total / a.length).toFixed(2)}, ${far} far blocks`);
    assert.ok(total / a.length < 8, `mean block difference ${(total / a.length).toFixed(1)} of 255`);
    assert.ok(far < a.length * 0.02, `${far} of ${a.length} blocks differ a lot`);

    // A real click (mouse down and up on the canvas) in the leap zone: the lower part, centre.
    await page.mouse.click(270, 960 * 0.75);
    await waitFor(page, () => JSON.parse(window.handholdState()).climb.isStarted === true, undefined, 5000);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// Plays the phone browsers' rule on every Web Audio context the page makes (kept in
// window.audioContexts): it stays suspended until resume() is called while the page handles an
// event that counts as a gesture (touchend, pointerup, mousedown, keydown, click), not touchstart.
function holdAudioUntilGesture() {
  const Base = window.AudioContext;
  const gestures = ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'];
  window.audioContexts = [];
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      this.unlocked = false;
      window.audioContexts.push(this);
    }
    get state() {
      return this.unlocked ? super.state : 'suspended';
    }
    resume() {
      if (window.event && gestures.includes(window.event.type)) this.unlocked = true;
      return super.resume();
    }
  };
}

test('a phone: the canvas fills the portrait screen at the pixel ratio, a tap leaps and starts the sound', async () => {
  const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const { page, context } = await openPage('?seed=5', { viewport, beforeLoad: holdAudioUntilGesture });
  const audio = () => page.evaluate(() => window.audioContexts.map((c) => c.state));
  try {
    await waitFor(page, inScene, 'Main');
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.clientWidth, c.clientHeight, c.width, c.height];
    });
    assert.deepEqual(size, [390, 844, 1170, 2532]);
    const s = await state(page);
    assert.equal(s.climb.isStarted, false);
    await waitFor(page, () => JSON.parse(window.handholdState()).frame >= 150);
    assert.deepEqual(await audio(), ['suspended'], 'the browser holds the sound until a gesture');
    await page.touchscreen.tap(195, 844 * 0.75);
    await waitFor(page, () => JSON.parse(window.handholdState()).climb.isStarted === true, undefined, 5000);
    await waitFor(page, () => window.audioContexts.every((c) => c.state === 'running'), undefined, 5000);
  } finally {
    await context.close();
  }
});

test('the same seed plays the same climb as the native game, frame for frame', async () => {
  const { page, context } = await openPage('?seed=3&autoplay=1&frames=600');
  try {
    await waitFor(page, () => JSON.parse(window.handholdState())?.frame === 600, undefined, 90000);
    const web = await state(page);
    const native = nativeState(['--seed', '3', '--autoplay', '--frames', '600']);
    assert.equal(web.climb.levelWon, true);
    // Paced to the display, drawn, with the page's own storage: still the same climb to the
    // bit (the simulation's maths is the game's own on both), and the same records.
    assert.deepEqual(web.climb, native.climb);
    assert.deepEqual(web.sound, native.sound);
    assert.deepEqual(web.data, native.data);
  } finally {
    await context.close();
  }
});

test('a table of seeds and replays plays byte for byte the same climb, log and sounds natively and in the page', async () => {
  // A won level, a fall, the menus and the carousel, the built-in player level after level up
  // to 100,000 frames (tests/web/same_climb.mjs, which also prints the table).
  const page = await openBrowser();
  try {
    for (const run of climbs) {
      const r = await compare(page, run);
      console.log(`# ${run.name}: ${r.frames} frames, ${r.result}, level ${r.level}, native ${r.nativeMs} ms, page ${r.webMs} ms`);
      assert.deepEqual(r.differ, [], `${run.name}: the ${r.differ.join(', ')} differ from frame ${r.firstDiffering}`);
      assert.equal(r.result, run.result, run.name);
    }
  } finally {
    await page.close();
  }
});

test('a level won with autoplay is still won after the page is reloaded', async () => {
  // Seed 3 wins the first level at frame 240: the run ends on the frame that saves the win, so
  // the page must still store it after the game's last frame.
  const { page, context } = await openPage('?seed=3&autoplay=1&frames=240');
  try {
    await waitFor(page, inScene, 'Main');
    assert.equal((await state(page)).data.listLevelData.items[0].levelWon, false);
    await waitFor(page, () => JSON.parse(window.handholdState()).data.listLevelData.items[0].levelWon, undefined, 90000);
    await waitFor(page, () => !window.handholdSavesPending(), undefined, 10000);
    assert.equal((await state(page)).data.saveFailures, 0);
    await page.goto(base + '?seed=4');
    await waitFor(page, inScene, 'Main');
    const s = await state(page);
    assert.equal(s.data.listLevelData.items[0].levelWon, true);
    assert.equal(s.data.listLevelData.items[1].unlocked, true);
  } finally {
    await context.close();
  }
});

test('a best climb sent as a link plays in a friend\'s browser as recorded, a dropped file plays too, and so does one won on the desktop', async () => {
  // The player's page: the built-in player wins the first level, which keeps its climb.
  const player = await openPage('?seed=3&autoplay=1&frames=400&sw=0');
  let link, book;
  try {
    await waitFor(player.page, () => JSON.parse(window.handholdBestClimbs() || 'null')?.records?.length === 1, undefined, 90000);
    link = await player.page.evaluate(() => window.handholdClimbLink(0));
    book = await player.page.evaluate(() => window.handholdBestClimbs());
    assert.equal(await player.page.evaluate(() => window.handholdClimbLink(5)), null);
  } finally {
    await player.context.close();
  }
  assert.match(link, /#climb=[A-Za-z0-9_-]+$/);
  const played = (line) => JSON.parse(window.handholdState())?.log?.some((l) => l.startsWith(line));

  // The friend's page, in a profile of its own, on another seed: the climb plays to its
  // record's end, and the address loses the climb.
  const friend = await openPage('?seed=11&sw=0' + link.slice(link.indexOf('#')));
  try {
    await waitFor(friend.page, played, 'watch: the climb played as recorded', 90000);
    assert.equal(await friend.page.evaluate(() => window.location.hash), '');
    const s = await state(friend.page);
    assert.equal(s.data.listLevelData.items[0].levelWon, false, 'a watched climb keeps nothing');
    assert.equal(JSON.parse(await friend.page.evaluate(() => window.handholdBestClimbs())).records.length, 0);
  } finally {
    await friend.context.close();
  }

  // A file dropped on a running game; a file that is no best climb is said in the note.
  const other = await openPage('?seed=12&sw=0');
  try {
    await waitFor(other.page, inScene, 'Main');
    const drop = (text) =>
      other.page.evaluate((t) => {
        const data = new DataTransfer();
        data.items.add(new File([t], 'ghosts.json', { type: 'application/json' }));
        document.getElementById('canvas').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      }, text);
    await drop('7 touch 0.5 0.5\n');
    await waitFor(other.page, () => !document.getElementById('note').hidden, undefined, 10000);
    assert.match(await other.page.evaluate(() => document.getElementById('note').textContent), /cannot be played here: not a best climb/);
    await drop(book);
    await waitFor(other.page, played, 'watch: the climb played as recorded', 90000);
  } finally {
    await other.context.close();
  }

  // A climb won on the desktop plays as recorded in the browser: the simulation is the same
  // bit for bit on both.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-web-'));
  let nativeBook;
  try {
    execFileSync(nativeBinary, ['--headless', '--mute', '--seed', '3', '--autoplay', '--frames', '400', '--data-dir', dir],
      { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' }, stdio: 'pipe' });
    nativeBook = fs.readFileSync(path.join(dir, 'ghosts.json'), 'utf8');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const desktop = await openPage('?seed=13&sw=0');
  try {
    await waitFor(desktop.page, inScene, 'Main');
    assert.equal(await desktop.page.evaluate((t) => window.handholdWatch(t), nativeBook), '');
    await waitFor(desktop.page, played, 'watch: the climb played as recorded', 90000);
  } finally {
    await desktop.context.close();
  }
});

test('a 5000 m climb won on the desktop plays to its exact end in the page', async () => {
  // The built-in player on seed 7 wins the 5000 m level (all unlocked through the developers'
  // panel) in about 270,000 frames; the page, drawing nothing and not paced, plays the record
  // and must end it on the same frame at the same height.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-web-'));
  let book;
  try {
    const script = path.join(dir, 'to5000.txt');
    fs.writeFileSync(script, '20 button buttonUnlockAll\n40 button buttonMenu\n60 button buttonLevelSelect\n80 button level10\n');
    execFileSync(nativeBinary, ['--headless', '--mute', '--dev', '--seed', '7', '--autoplay', '--replay', script,
      '--frames', '300000', '--data-dir', path.join(dir, 'data')],
      { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' }, stdio: 'pipe', maxBuffer: 1 << 26 });
    book = fs.readFileSync(path.join(dir, 'data', 'ghosts.json'), 'utf8');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const record = JSON.parse(book).records.find((r) => r.level === 10);
  assert.ok(record && record.won, 'the 5000 m level won natively');
  const frames = record.endFrame - record.firstLeapFrame;
  assert.ok(frames >= 100000, `${frames} frames`);
  const { page, context } = await openPage('?headless=1&sw=0&seed=2');
  try {
    await waitFor(page, inScene, 'Main');
    assert.equal(await page.evaluate((t) => window.handholdWatch(t), book), '');
    const ended = () => JSON.parse(window.handholdState())?.log?.find((l) => l.startsWith('watch: the climb '));
    await waitFor(page, ended, undefined, 600000);
    const verdict = await page.evaluate(ended);
    console.log(`# 5000 m: ${frames} frames natively, in the page: ${verdict}`);
    assert.match(verdict, /^watch: the climb played as recorded/);
  } finally {
    await context.close();
  }
});

test('a reload while the win is being stored loads whole saves, from before the win or after it', async () => {
  const { page, context } = await openPage('?seed=3&autoplay=1');
  try {
    await waitFor(page, () => JSON.parse(window.handholdState())?.data.listLevelData.items[0].levelWon, undefined, 90000);
    await page.reload();  // the store of the win is most likely still running
    await waitFor(page, inScene, 'Main');
    const s = await state(page);
    assert.ok(s.log.includes('boot: DataManager: DATA COMPLETE'), s.log.join('\n'));
    assert.equal(s.data.validSetup, true);
    const [first, second] = s.data.listLevelData.items;
    assert.equal(second.unlocked, first.levelWon, 'the next level is unlocked exactly when the first is won');
  } finally {
    await context.close();
  }
});

test('without browser storage the game plays and says that progress will not be kept', async () => {
  const { page, context } = await openPage('?seed=3', {
    beforeLoad: () => Object.defineProperty(window, 'indexedDB', { get: () => undefined }),
  });
  try {
    await waitFor(page, inScene, 'Main');
    const note = await page.$eval('#note', (n) => (n.hidden ? '' : n.textContent));
    assert.match(note, /will not be kept/);
    assert.equal(await page.evaluate(() => window.handholdSavesPending()), false);
  } finally {
    await context.close();
  }
});

test('the page says why when the game cannot start', async () => {
  const cases = [
    { query: '?seed=3', beforeLoad: () => delete window.WebAssembly, says: /needs WebAssembly/ },
    { query: '?seed=abc', says: /^handhold: .*seed/ },
  ];
  for (const c of cases) {
    const { page, context } = await openPage(c.query, { beforeLoad: c.beforeLoad });
    try {
      await waitFor(page, () => /WebAssembly|handhold:/.test(document.getElementById('status').textContent), undefined, 30000);
      const text = await page.$eval('#status', (s) => s.textContent);
      assert.match(text, c.says);
      assert.equal(await page.$eval('#overlay', (o) => o.hidden), false);
    } finally {
      await context.close();
    }
  }
});

// One request to `server`: status, headers and the body's bytes as they came (not decoded).
function get(server, name, headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.get({ host: '127.0.0.1', port: server.address().port, path: name, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
  });
}

test('the server sends the compressed copy the browser accepts, with validators, and 304 for what it has', async () => {
  const wasm = fs.readFileSync(path.join(webDir, 'handhold.wasm'));
  const cases = [
    { accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync },
    { accept: 'gzip', encoding: 'gzip', decode: zlib.gunzipSync },
    { accept: 'br;q=0, gzip;q=0.5', encoding: 'gzip', decode: zlib.gunzipSync },
    { accept: '', encoding: undefined, decode: (b) => b },
  ];
  for (const c of cases) {
    const r = await get(server, '/handhold.wasm', { 'Accept-Encoding': c.accept });
    assert.equal(r.status, 200, c.accept);
    assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
    assert.equal(r.headers.vary, 'Accept-Encoding');
    assert.equal(r.headers['content-type'], 'application/wasm');
    assert.equal(Number(r.headers['content-length']), r.body.length);
    assert.ok(c.encoding === undefined || r.body.length < wasm.length * 0.6, `${c.encoding}: ${r.body.length} of ${wasm.length}`);
    assert.ok(c.decode(r.body).equals(wasm), c.accept);
    assert.equal(r.headers['cache-control'], 'no-cache');
    // What the browser has is not sent again.
    const again = await get(server, '/handhold.wasm', { 'Accept-Encoding': c.accept, 'If-None-Match': r.headers.etag });
    assert.equal(again.status, 304, c.accept);
    assert.equal(again.body.length, 0);
  }
  // The versioned URL that the page asks for is kept for good; a hash that is not the file's is not.
  const { hash } = JSON.parse(fs.readFileSync(path.join(webDir, 'files.json'), 'utf8'))['handhold.wasm'];
  for (const [v, cache] of [[hash, 'public, max-age=31536000, immutable'], ['0123456789abcdef', 'no-cache']]) {
    const r = await get(server, '/handhold.wasm?v=' + v, { 'Accept-Encoding': 'br' });
    assert.equal(r.headers['cache-control'], cache, v);
    assert.ok(zlib.brotliDecompressSync(r.body).equals(wasm));
  }
  // A copy older than its file (left by an earlier build) is never served for it.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-serve-'));
  const own = await serve(dir, 0);
  try {
    fs.writeFileSync(path.join(dir, 'a.js'), 'new();');
    fs.writeFileSync(path.join(dir, 'a.js.gz'), zlib.gzipSync('old();'));
    const past = new Date(Date.now() - 60000);
    fs.utimesSync(path.join(dir, 'a.js.gz'), past, past);
    const r = await get(own, '/a.js', { 'Accept-Encoding': 'gzip' });
    assert.equal(r.headers['content-encoding'], undefined);
    assert.equal(r.body.toString(), 'new();');
  } finally {
    own.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a file that does not arrive, or WebAssembly that does not compile, is said on the page, and Try again loads the game', async () => {
  const cases = [
    { name: 'handhold.data', fail: (r) => r.abort('failed') },
    { name: 'handhold.wasm', fail: (r) => r.abort('failed') },
    { name: 'handhold.js', fail: (r) => r.abort('failed') },
    { name: 'handhold.wasm', fail: (r) => r.respond({ status: 200, contentType: 'application/wasm', body: 'not WebAssembly' }) },
  ];
  for (const { name, fail } of cases) {
    let blocked = true;
    const { page, context } = await openPage('?seed=3', {
      onPage: async (p) => {
        await p.setRequestInterception(true);
        p.on('request', (r) => (blocked && new URL(r.url()).pathname === '/' + name ? fail(r) : r.continue()));
      },
    });
    try {
      await waitFor(page, () => !document.getElementById('retry').hidden, undefined, 30000);
      const text = await page.$eval('#status', (s) => s.textContent);
      assert.match(text, /could not be loaded.*try again/i, name);
      blocked = false;
      await page.click('#retry');
      await waitFor(page, inScene, 'Main');
      assert.equal(await page.$eval('#overlay', (o) => o.hidden), true, name);
    } finally {
      await context.close();
    }
  }
});

test('installable: the manifest and its icons load and Chromium names no installability error', async () => {
  // The browser's own profile: a private context is never installable ("in-incognito").
  const page = await browser.newPage();
  try {
    await page.setViewport({ width: 540, height: 960 });
    await page.goto(base + '?seed=3');
    await waitFor(page, inScene, 'Main');
    await waitFor(page, () => navigator.serviceWorker.controller !== null);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    for (const icon of ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png']) {
      const png = decodePng(fs.readFileSync(path.join(webDir, icon)));
      assert.equal(png.width, icon.includes('192') ? 192 : 512, icon);
    }
  } finally {
    await page.close();
  }
});

test('after one visit the game starts offline, and a new version replaces the cache once it is whole', async () => {
  // A server of its own on a copy of the page, so that it can be stopped and the page changed.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-offline-'));
  const late = Object.keys(JSON.parse(fs.readFileSync(path.join(webDir, 'files.json'), 'utf8')).late);
  for (const name of fs.readdirSync(webDir))
    if ([...offlineFiles, ...late, 'sw.js'].some((f) => name.startsWith(f))) fs.copyFileSync(path.join(webDir, name), path.join(dir, name));
  let own = await serve(dir, 0);
  const port = own.address().port;
  const stop = () => new Promise((resolve) => { own.closeAllConnections(); own.close(resolve); });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960 });
    await page.goto(`http://127.0.0.1:${port}/?seed=3`);
    await waitFor(page, inScene, 'Main');
    const cached = async () => page.evaluate(async () => {
      const keys = await caches.keys();
      return navigator.serviceWorker.controller !== null && keys.length === 1 ? keys[0] : null;
    });
    await waitFor(page, () => navigator.serviceWorker.controller !== null);
    const first = await cached();
    assert.match(first, /^handhold-[0-9a-f]{16}$/);

    await stop();
    await page.reload();
    await waitFor(page, inScene, 'Main');
    await waitFor(page, () => JSON.parse(window.handholdState()).frame >= 30);

    // A new build: one file changed, so a new version of the worker.
    fs.appendFileSync(path.join(dir, 'handhold_page.js'), '\n// the next version\n');
    const version = await makeOffline(dir);
    assert.notEqual('handhold-' + version, first);
    own = await serve(dir, port);
    await page.reload();
    await waitFor(page, inScene, 'Main');
    await waitFor(page, async (v) => (await caches.keys()).join() === 'handhold-' + v, version);
  } finally {
    await context.close();
    await stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a hidden tab is silent: the sound is suspended while hidden and resumes when the tab shows', async () => {
  const { page, context } = await openPage('?seed=5', { beforeLoad: holdAudioUntilGesture });
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  const all = (state) => waitFor(page, (s) => window.audioContexts.length > 0 && window.audioContexts.every((c) => c.state === s), state, 5000);
  try {
    await waitFor(page, inScene, 'Main');
    await page.mouse.click(270, 720);  // a gesture: the sound starts
    await all('running');
    await setHidden(true);
    await all('suspended');
    await setHidden(false);
    await all('running');
  } finally {
    await context.close();
  }
});

test('the back button is the game\'s Escape while a panel is open and leaves from the climb\'s own screen', async () => {
  const { page, context } = await openPage('icon.svg');  // the entry that leaving returns to
  const url = () => new URL(page.url()).pathname + new URL(page.url()).search;
  try {
    await page.goto(base + '?seed=3');
    await waitFor(page, inScene, 'Main');
    await waitFor(page, () => JSON.parse(window.handholdState()).frame >= 30);
    await page.focus('#canvas');
    await page.keyboard.press('Escape');  // on the climb's screen the game's Escape opens the menu
    await waitFor(page, () => JSON.parse(window.handholdState()).ui.shown.panelMenu === true, undefined, 5000);
    await page.evaluate(() => window.history.back());
    await waitFor(page, () => JSON.parse(window.handholdState()).ui.shown.panelMenu === false, undefined, 5000);
    assert.equal(url(), '/?seed=3', 'the page stays');
    await page.evaluate(() => window.history.back());
    const deadline = performance.now() + 10000;
    while (url() !== '/icon.svg' && performance.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
    assert.equal(url(), '/icon.svg', 'from the climb\'s screen the back button leaves');
  } finally {
    await context.close();
  }
});

// Records what the page asks of a phone: the screen's wake lock and vibrations (window.phoneLog).
function recordPhone() {
  window.phoneLog = [];
  const lock = () => {
    const listeners = [];
    return {
      addEventListener: (name, f) => listeners.push(f),
      release: async () => {
        window.phoneLog.push('release');
        listeners.forEach((f) => f());
      },
    };
  };
  Object.defineProperty(navigator, 'wakeLock', {
    configurable: true,
    value: { request: async () => (window.phoneLog.push('lock'), lock()) },
  });
  navigator.vibrate = (pattern) => (window.phoneLog.push('vibrate ' + JSON.stringify(pattern)), true);
}

test('a climb keeps the screen awake until it ends, and each catch buzzes', async () => {
  const { page, context } = await openPage('?seed=3&autoplay=1', { beforeLoad: recordPhone });
  const log = () => page.evaluate(() => window.phoneLog);
  try {
    await waitFor(page, inScene, 'Main');
    await waitFor(page, () => window.phoneLog.includes('lock'), undefined, 30000);
    await waitFor(page, () => JSON.parse(window.handholdState()).climb.levelWon, undefined, 90000);
    await waitFor(page, () => window.phoneLog.at(-1) === 'release', undefined, 5000);
    const seen = await log();
    assert.equal(seen.filter((e) => e === 'lock').length, 1, seen.join());
    assert.ok(seen.filter((e) => e === 'vibrate 12').length >= 2, seen.join());
    assert.ok(seen.indexOf('lock') < seen.indexOf('vibrate 12'), 'the lock comes with the first leap, before any catch');
  } finally {
    await context.close();
  }
});

test('a lost drawing context pauses the climb, and once restored the game draws again', async () => {
  const { page, context } = await openPage('?seed=3');
  const gl = (what) =>
    page.evaluate((w) => {
      // The extension is kept from before the loss: a lost context hands out none.
      if (!window.loseContext) {
        const c = document.getElementById('canvas');
        window.loseContext = (c.getContext('webgl2') || c.getContext('webgl')).getExtension('WEBGL_lose_context');
      }
      window.loseContext[w]();
    }, what);
  const frame = async () => (await state(page)).frame;
  try {
    await waitFor(page, inScene, 'Main');
    await waitFor(page, () => JSON.parse(window.handholdState()).frame >= 120);
    const before = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    await gl('loseContext');
    await waitFor(page, () => JSON.parse(window.handholdState()).log.includes('web: the drawing context was lost; the game waits for it'));
    const stoppedAt = await frame();
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await frame(), stoppedAt, 'the climb waits while nothing can be drawn');
    await gl('restoreContext');
    await waitFor(page, () => JSON.parse(window.handholdState()).log.includes('web: the drawing context is back; drawing again'));
    await waitFor(page, (f) => JSON.parse(window.handholdState()).frame >= f + 30, stoppedAt);
    // The wall, the posts and the climber are drawn again: the picture matches the one before
    // the loss block by block (the sparkles move; everything else stands still while hanging).
    const after = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    const a = blockMeans(before, 20);
    const b = blockMeans(after, 20);
    let near = 0;
    for (let i = 0; i < a.length; i++) near += a[i].every((v, k) => Math.abs(v - b[i][k]) < 24) ? 1 : 0;
    assert.ok(near / a.length > 0.9, `${near} of ${a.length} blocks as before`);
  } finally {
    await context.close();
  }
});

test('the loading bar counts the WebAssembly too, not only the data', async () => {
  const held = [];
  let dataDone = false;
  const { page, context } = await openPage('?seed=3', {
    onPage: async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (r) => (new URL(r.url()).pathname === '/handhold.wasm' ? held.push(r) : r.continue()));
      p.on('requestfinished', (r) => {
        if (new URL(r.url()).pathname === '/handhold.data') dataDone = true;
      });
    },
  });
  try {
    const deadline = performance.now() + 30000;
    while (!(dataDone && held.length > 0) && performance.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
    assert.ok(dataDone && held.length > 0, 'the data came while the WebAssembly was held');
    await new Promise((resolve) => setTimeout(resolve, 200));  // the last chunks reach the bar
    const files = JSON.parse(fs.readFileSync(path.join(webDir, 'files.json'), 'utf8'));
    const size = (f) => files[f].size;
    const without = (100 * (size('handhold.js') + size('handhold.data'))) / (size('handhold.js') + size('handhold.wasm') + size('handhold.data'));
    const shown = Number(await page.$eval('#bar', (b) => b.getAttribute('aria-valuenow')));
    assert.ok(Math.abs(shown - without) <= 2, `the bar at ${shown} %, the files without the WebAssembly ${without.toFixed(1)} %`);
    held.forEach((r) => r.continue());
    await waitFor(page, inScene, 'Main');
    assert.equal(await page.$eval('#bar', (b) => b.getAttribute('aria-valuenow')), '100');
  } finally {
    await context.close();
  }
});

test('the party\'s music is not in the first download: it comes once the game runs, where the game reads it', async () => {
  const order = [];
  const { page, context } = await openPage('?seed=3', {
    onPage: async (p) => p.on('requestfinished', (r) => order.push(new URL(r.url()).pathname)),
  });
  try {
    await waitFor(page, inScene, 'Main');
    const size = fs.statSync(path.join(webDir, 'party_loop.wav')).size;
    await waitFor(page, (n) => {
      const f = window.Module.FS.analyzePath('/assets/sound/party_loop.wav');
      return f.exists && f.object.usedBytes === n;
    }, size, 30000);
    assert.ok(order.indexOf('/party_loop.wav') > order.indexOf('/handhold.data'), order.join(' '));
  } finally {
    await context.close();
  }
});
