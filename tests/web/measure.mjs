// Figures of the browser build (a measurement, not a test):
//   node tests/web/measure.mjs [NATIVE_BINARY]
// prints the sizes of what the page downloads (raw and gzipped), the time from asking for the
// page to its first frame in headless Chromium, and an autoplay climb's frames per second in
// the page (paced to the display) with the time the game's frame takes there, against the same
// climb in the native headless binary (unpaced, drawing nothing).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = path.resolve(root, process.env.HANDHOLD_WEB_DIR || 'build-web');
const native = process.argv[2] ? path.resolve(process.argv[2]) : path.join(root, 'build-webn/handhold');
const frames = 600;

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
for (const name of ['handhold.wasm', 'handhold.js', 'handhold.data', 'index.html', 'handhold_page.js']) {
  const bytes = fs.readFileSync(path.join(webDir, name));
  console.log(`${name.padEnd(18)} ${kib(bytes.length).padStart(9)}  gzip -9: ${kib(zlib.gzipSync(bytes, { level: 9 }).length).padStart(9)}`);
}

const server = await serve(webDir, 0);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960 });
  const asked = performance.now();
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=3&autoplay=1&frames=${frames}`);
  const frameOf = () => page.evaluate(() => JSON.parse(window.handholdState())?.frame ?? 0);
  while ((await frameOf()) < 1) await new Promise((r) => setTimeout(r, 5));
  console.log(`first frame        ${(performance.now() - asked).toFixed(0)} ms after the page was asked for`);
  // The time each main-loop call takes. A call that the pacer lets through runs a whole frame;
  // one it holds back returns within microseconds, so calls under 0.1 ms are not frames.
  await page.evaluate(() => {
    window.frameCosts = [];
    let startedAt = 0;
    window.Module.preMainLoop = () => { startedAt = performance.now(); };
    window.Module.postMainLoop = () => {
      const cost = performance.now() - startedAt;
      if (cost >= 0.1) window.frameCosts.push(cost);
    };
  });
  const f0 = await frameOf();
  const t0 = performance.now();
  while ((await frameOf()) < frames) await new Promise((r) => setTimeout(r, 20));
  const seconds = (performance.now() - t0) / 1000;
  const costs = await page.evaluate(() => window.frameCosts.sort((a, b) => a - b));
  const median = costs[Math.floor(costs.length / 2)];
  const p95 = costs[Math.floor(costs.length * 0.95)];
  console.log(`page autoplay      ${((frames - f0) / seconds).toFixed(1)} frames/s (paced to the display); a frame takes ` +
    `${median.toFixed(2)} ms median, ${p95.toFixed(2)} ms at the 95th percentile (${(1000 / median).toFixed(0)} frames/s unpaced)`);
  await context.close();
} finally {
  await browser.close();
  server.close();
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'handhold-measure-'));
try {
  const t = performance.now();
  execFileSync(native, ['--headless', '--autoplay', '--seed', '3', '--frames', String(frames), '--data-dir', path.join(dir, 'd')],
    { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' }, stdio: 'pipe' });
  const s = (performance.now() - t) / 1000;
  console.log(`native headless    ${(frames / s).toFixed(0)} frames/s (${path.relative(root, native)}, whole run of ${frames} frames incl. start-up)`);
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
