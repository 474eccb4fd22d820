// What a phone's visits cost (a measurement, not a test):
//   node tests/web/measure_visits.mjs [RUNS]
// in headless Chromium against web/serve.mjs on the built page (HANDHOLD_WEB_DIR, default
// build-web), each visit in a fresh profile of its own, the bytes counted as the server sends
// them (bodies only):
// - a first visit over 1.6 Mbit/s with 150 ms round trips (Chromium's network emulation), without
//   the service worker (whose own requests the emulation does not slow): the time from asking
//   for the page to its first frame and the bytes sent until then, median of RUNS (default 10);
// - a first visit with the worker, until it has cached the game, then a second visit: the bytes
//   of each;
// - a cold first frame on localhost, unthrottled: median of RUNS.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = path.resolve(root, process.env.HANDHOLD_WEB_DIR || 'build-web');
const runs = Number(process.argv[2] || 10);

const server = await serve(webDir, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
let sent = 0;  // body bytes sent since the last reset
server.on('request', (req, res) => {
  let n = 0;
  const write = res.write.bind(res);
  const end = res.end.bind(res);
  res.write = (chunk, ...rest) => {
    if (chunk && typeof chunk !== 'function') n += chunk.length;
    return write(chunk, ...rest);
  };
  res.end = (chunk, ...rest) => {
    if (chunk && typeof chunk !== 'function') n += chunk.length;
    return end(chunk, ...rest);
  };
  res.on('finish', () => (sent += n));
});
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function firstFrame(page) {
  for (;;) {
    const frame = await page
      .evaluate(() => JSON.parse(window.handholdState())?.frame ?? -1)
      .catch(() => -1);
    if (frame >= 1) return;
    await sleep(10);
  }
}

// One visit of `query` in `page`: milliseconds to the first frame and the bytes sent meanwhile.
async function visit(page, query) {
  sent = 0;
  const start = performance.now();
  await page.goto(base + query);
  await firstFrame(page);
  return { ms: Math.round(performance.now() - start), bytes: sent };
}

async function freshPage({ slow = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844 });
  if (slow) {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8,
    });
  }
  return { page, context };
}

const slow = [];
for (let i = 0; i < runs; i++) {
  const { page, context } = await freshPage({ slow: true });
  slow.push(await visit(page, '?seed=3&sw=0'));
  await context.close();
}
console.log(`first visit at 1.6 Mbit/s, 150 ms, no worker: first frame ${median(slow.map((v) => v.ms))} ms (median of ${runs}: ` +
  `${slow.map((v) => v.ms).join(' ')}), ${median(slow.map((v) => v.bytes))} bytes before it`);

{
  const { page, context } = await freshPage();
  const first = await visit(page, '?seed=3');
  await page.evaluate(async () => {
    while (!(navigator.serviceWorker.controller && (await caches.keys()).length === 1)) await new Promise((r) => setTimeout(r, 100));
  });
  console.log(`first visit with the worker: ${first.bytes} bytes before the first frame, ${sent} bytes in all once the worker has cached the game`);
  const second = await visit(page, '?seed=3');
  console.log(`second visit: first frame ${second.ms} ms, ${second.bytes} bytes`);
  await context.close();
}

const cold = [];
for (let i = 0; i < runs; i++) {
  const { page, context } = await freshPage();
  cold.push((await visit(page, '?seed=3')).ms);
  await context.close();
}
console.log(`cold first frame on localhost: ${median(cold)} ms (median of ${runs}: ${cold.join(' ')})`);

await browser.close();
server.close();
