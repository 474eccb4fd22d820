// One climb, bit for bit, natively and in the browser: each run of a table (a seed, a replay
// file, the built-in player or not, a number of frames) is played by the native binary and by
// the page in headless Chromium, both headless, and the --state dumps are compared as text: the
// climb section, the log and the sound section (its `played` list) byte for byte. When they
// differ, the first frame whose dumps differ is found by halving.
//
//   node tests/web/same_climb.mjs [NAME...]   prints the table (or the runs named); exit status 1
//                                            if a run differs or does not end as it should
// web_test.mjs runs the same table as part of the browser test.
//
//   HANDHOLD_WEB_DIR, HANDHOLD_NATIVE_BINARY, CHROMIUM as for web_test.mjs.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
export const replayDir = path.join(here, 'climbs');

// The table. `replay` names a file in tests/web/climbs; `result` is what the run must come to
// (checked on the native side, so that the table keeps covering what it claims).
export const climbs = [
  { name: 'win', seed: 3, replay: 'win_10m.txt', frames: 420, result: 'won' },
  { name: 'fall', seed: 3, replay: 'fall.txt', frames: 600, result: 'dead' },
  { name: 'menus', seed: 5, replay: 'menus_carousel.txt', frames: 1500, result: 'won' },
  { name: 'autoplay', seed: 11, autoplay: true, replay: 'next_level.txt', frames: 6000, result: 'climbing' },
  // Level after level with the built-in player: 100,000 frames (28 minutes of play), up to the
  // 2000 m level (the 1000 m one won on the way). About 6 s in the page, 3 s natively with the
  // sanitizers: cheap enough for every run of the browser test.
  { name: 'long', seed: 1, autoplay: true, replay: 'next_level.txt', frames: 100000, result: 'climbing' },
];

const nativeBinary = path.resolve(root, process.env.HANDHOLD_NATIVE_BINARY || 'build-test/handhold');
const webDir = path.resolve(root, process.env.HANDHOLD_WEB_DIR || 'build-web');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// The text of a top-level section of a --state dump (dump(2): top-level keys at two spaces),
// "" when it is absent; `sound` is looked up inside its own section.
export function section(text, key) {
  const start = text.indexOf(`\n  "${key}": `);
  if (start < 0) return '';
  const rest = text.slice(start + 1);
  const end = rest.search(/\n {2}"|\n\}/);
  return end < 0 ? rest : rest.slice(0, end);
}
const compared = ['climb', 'log', 'sound'];

// What the run came to, from its state.
export function outcome(state) {
  const c = state.climb;
  if (!c) return 'menus';
  if (c.levelWon) return 'won';
  if (!c.isAlive) return 'dead';
  return state.ui && state.ui.shown && (state.ui.shown.panelMenu || state.ui.shown.panelSelect || state.ui.shown.panelLevelSelect)
    ? 'menus'
    : 'climbing';
}

function args(run, frames) {
  const a = ['--seed', String(run.seed), '--frames', String(frames)];
  if (run.autoplay) a.push('--autoplay');
  return a;
}

// The native run's --state text after `frames` frames.
export function nativeRun(run, frames = run.frames) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-same-'));
  try {
    const env = { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' };
    const extra = run.replay ? ['--replay', path.join(replayDir, run.replay)] : [];
    execFileSync(nativeBinary, ['--headless', '--data-dir', path.join(dir, 'data'), '--state', path.join(dir, 's.json'),
      ...args(run, frames), ...extra], { env, stdio: 'pipe', maxBuffer: 1 << 28 });
    return fs.readFileSync(path.join(dir, 's.json'), 'utf8');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page: a server on the built page and a headless Chromium, each run in a fresh profile.
export async function openBrowser() {
  const server = await serve(webDir, 0);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    async run(run, frames = run.frames) {
      const q = new URLSearchParams({ seed: String(run.seed), frames: String(frames), headless: '1', sw: '0', fullscreen: '0' });
      if (run.autoplay) q.set('autoplay', '1');
      if (run.replay) q.set('replay', 'climbs/' + run.replay);
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        // The replay files are served from the tree, beside the page.
        await page.setRequestInterception(true);
        page.on('request', (r) => {
          const name = new URL(r.url()).pathname.match(/^\/climbs\/([\w.]+)$/);
          if (name) r.respond({ status: 200, contentType: 'text/plain', body: fs.readFileSync(path.join(replayDir, name[1])) });
          else r.continue();
        });
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto(base + '?' + q.toString());
        const started = performance.now();
        await page.waitForFunction((n) => {
          const s = window.handholdState && window.handholdState();
          return s && s !== 'null' && JSON.parse(s).frame >= n;
        }, { polling: 250, timeout: 0 }, frames);
        const ms = performance.now() - started;
        if (errors.length) throw new Error(`the page failed: ${errors.join('; ')}`);
        return { text: await page.evaluate(() => window.handholdState()), ms };
      } finally {
        await context.close();
      }
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// The sections of two dumps that differ.
export function differences(nativeText, webText) {
  return compared.filter((k) => section(nativeText, k) !== section(webText, k));
}

// Plays `run` both ways and compares; on a difference, halves down to the first frame whose
// dumps differ.
export async function compare(page, run) {
  const t0 = performance.now();
  const nativeText = nativeRun(run);
  const nativeMs = performance.now() - t0;
  const web = await page.run(run);
  const differ = differences(nativeText, web.text);
  const state = JSON.parse(nativeText);
  const row = { name: run.name, seed: run.seed, frames: state.frame, result: outcome(state), height: state.climb ? state.climb.heightRecord : null,
    level: state.climb ? state.climb.currentLevel : null, logLines: state.log.length, plays: state.sound ? state.sound.played.length : 0,
    differ, firstDiffering: null, nativeMs: Math.round(nativeMs), webMs: Math.round(web.ms) };
  if (differ.length) {
    let good = 0, bad = run.frames;
    while (bad - good > 1) {
      const mid = Math.floor((good + bad) / 2);
      if (differences(nativeRun(run, mid), (await page.run(run, mid)).text).length) bad = mid;
      else good = mid;
    }
    row.firstDiffering = bad;
  }
  return row;
}

async function main() {
  const names = process.argv.slice(2);
  const table = climbs.filter((c) => !names.length || names.includes(c.name));
  const page = await openBrowser();
  let failed = false;
  try {
    console.log('run       seed  frames  result    level   height  log  plays  native ms  page ms  compared (climb, log, sound)');
    for (const run of table) {
      const r = await compare(page, run);
      failed ||= r.differ.length > 0 || r.result !== run.result;
      const same = r.differ.length ? `differ (${r.differ.join(', ')}) from frame ${r.firstDiffering}` : 'identical';
      console.log(`${r.name.padEnd(9)} ${String(r.seed).padStart(4)}  ${String(r.frames).padStart(6)}  ${r.result.padEnd(8)}  ` +
        `${String(r.level).padStart(5)}  ${(r.height === null ? "-" : r.height.toFixed(2)).padStart(7)}  ${String(r.logLines).padStart(4)}  ${String(r.plays).padStart(5)}  ` +
        `${String(r.nativeMs).padStart(9)}  ${String(r.webMs).padStart(7)}  ${same}` + (r.result !== run.result ? ` (expected ${run.result})` : ''));
    }
  } finally {
    await page.close();
  }
  process.exit(failed ? 1 : 0);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) await main();
