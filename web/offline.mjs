// Makes what installing and offline play need, beside the built page in DIR:
// - files.json, the sizes and content hashes of the game's three files, for the page's loading
//   bar and their versioned URLs;
// - the icon's PNG sizes (icon-192.png, icon-512.png, and icon-maskable-512.png with the
//   picture inside the safe circle of a full tile), from icon.svg with rsvg-convert;
// - sw.js from web/sw.js, naming its files and a version that is a hash of their bytes, so that
//   a build that changes any of them is a new version for the browsers that have the old one.
//   node web/offline.mjs DIR
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// What the service worker keeps: everything the page needs to start and play.
export const offlineFiles = [
  'index.html', 'handhold_page.js', 'handhold.js', 'handhold.wasm', 'handhold.data', 'files.json',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
];

// The files fetched after the first frame, and where the game reads them.
const lateFiles = [['party_loop.wav', '/assets/sound/party_loop.wav']];

// The hash a versioned URL carries ("handhold.wasm?v=HASH"); web/serve.mjs computes the same.
export const contentHash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

async function writeAtomic(file, bytes) {
  await fs.writeFile(file + '.tmp', bytes);
  await fs.rename(file + '.tmp', file);
}

// A maskable icon keeps its picture inside the middle 80 % circle: the tile is drawn at 70 %
// on a square of the wall's colour.
function maskableSvg(svg) {
  const inner = svg.replace(/^[\s\S]*?<svg[^>]*>/, '').replace(/<\/svg>\s*$/, '');
  return (
    '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">' +
    '<rect width="512" height="512" fill="#eec38a"/>' +
    '<svg x="77" y="77" width="358" height="358" viewBox="0 0 256 256">' + inner + '</svg></svg>'
  );
}

export async function makeOffline(dir) {
  const svg = await fs.readFile(path.join(dir, 'icon.svg'), 'utf8');
  const png = (input, size, out) =>
    execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', path.join(dir, out)], { input });
  png(svg, 192, 'icon-192.png');
  png(svg, 512, 'icon-512.png');
  png(maskableSvg(svg), 512, 'icon-maskable-512.png');
  // The files the first frame waits for: their sizes, for the page's loading bar, and their
  // content hashes, which the page puts in their URLs so that a browser may keep them for good.
  const gameFiles = {};
  for (const f of ['handhold.js', 'handhold.wasm', 'handhold.data']) {
    const bytes = await fs.readFile(path.join(dir, f));
    gameFiles[f] = { size: bytes.length, hash: contentHash(bytes) };
  }
  // Files the game needs only later, fetched by the page once the game runs and written where
  // the game looks for them (the asset root of cmake/web.cmake). The build leaves one beside
  // the page only when it could pack it apart.
  gameFiles.late = {};
  const kept = [...offlineFiles];
  for (const [f, target] of lateFiles) {
    const bytes = await fs.readFile(path.join(dir, f)).catch(() => null);
    if (bytes === null) continue;
    gameFiles.late[f] = { size: bytes.length, hash: contentHash(bytes), path: target };
    kept.push(f);
  }
  await writeAtomic(path.join(dir, 'files.json'), JSON.stringify(gameFiles) + '\n');
  const hash = createHash('sha256');
  for (const f of kept) {
    hash.update(f + '\0');
    hash.update(await fs.readFile(path.join(dir, f)));
  }
  const version = hash.digest('hex').slice(0, 16);
  const template = await fs.readFile(path.join(here, 'sw.js'), 'utf8');
  // The worker asks for the files by the URLs the page uses: the versioned ones are then
  // already in the browser's cache after the first visit's own downloads, and are not fetched
  // a second time.
  const versioned = (f) => {
    const entry = gameFiles[f] || gameFiles.late[f];
    return entry && entry.hash ? `${f}?v=${entry.hash}` : f;
  };
  const files = JSON.stringify(['./', ...kept.map(versioned)]);
  await writeAtomic(path.join(dir, 'sw.js'), template.replace("'@VERSION@'", `'${version}'`).replace('@FILES@', files));
  return version;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node web/offline.mjs DIR');
    process.exit(2);
  }
  console.log(`web: the service worker keeps version ${await makeOffline(dir)}`);
}
