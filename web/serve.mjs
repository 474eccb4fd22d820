// A small static file server for the browser build, on the loopback address only.
//   node web/serve.mjs DIR [PORT]     serves DIR on 127.0.0.1:PORT (default 8765)
// The tests import serve() and take an ephemeral port (0).
//
// What a phone on a slow link needs from it:
// - the compressed copies that the build makes beside each file (FILE.br, FILE.gz; see
//   web/precompress.mjs), chosen by the request's Accept-Encoding (Brotli first), with
//   "Vary: Accept-Encoding" so that no cache hands one to a browser that did not ask for it;
// - validators (ETag, Last-Modified) with "Cache-Control: no-cache": a browser keeps what it
//   has and asks again, and an unchanged file costs a 304 with no body;
// - a versioned URL ("handhold.wasm?v=HASH", HASH the file's content hash as web/offline.mjs
//   writes it in files.json) whose hash is the file's own is immutable: the browser keeps it
//   for a year without asking. Any other hash is served like a plain URL.
import { createReadStream, promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { contentHash } from './offline.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.wav': 'audio/wav',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// Encodings the build makes, in the order they are preferred, with their files' suffixes.
const encodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

// The encodings the request accepts ("gzip, deflate, br", q-values honoured, q=0 refuses).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) out.add(token);
  }
  return out;
}

// The stat of `file` when it is a regular file, else null.
async function regularFile(file) {
  try {
    const stat = await fs.stat(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

// The file's content hash (the one files.json names), kept while its size and time stand.
const hashes = new Map();
async function fileHash(file, stat) {
  const key = `${stat.size}-${stat.mtimeMs}`;
  const known = hashes.get(file);
  if (known && known.key === key) return known.hash;
  const hash = contentHash(await fs.readFile(file));
  hashes.set(file, { key, hash });
  return hash;
}

// Whether the request's validators match the file: If-None-Match first, as HTTP says.
function notModified(req, etag, mtime) {
  const match = req.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((t) => t.trim() === etag || t.trim() === '*');
  const since = Date.parse(req.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(mtime.getTime() / 1000) <= Math.floor(since / 1000);
}

// Resolves with the listening server; `server.address().port` is the port.
export function serve(root, port = 8765, host = '127.0.0.1') {
  const base = path.resolve(root);
  const server = http.createServer(async (req, res) => {
    let name;
    let version;
    try {
      const url = new URL(req.url, 'http://x');
      name = decodeURIComponent(url.pathname);
      version = url.searchParams.get('v');
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    const stat = await regularFile(file);
    if (stat === null) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    // A compressed copy is used only when it is at least as new as the file itself: a copy
    // left from an older build is never served for a newer file.
    const wanted = accepted(req.headers['accept-encoding']);
    let body = file;
    let size = stat.size;
    let encoding = null;
    for (const e of encodings) {
      if (!wanted.has(e.name)) continue;
      const copy = await regularFile(file + e.suffix);
      if (copy !== null && copy.mtimeMs >= stat.mtimeMs) {
        body = file + e.suffix;
        size = copy.size;
        encoding = e.name;
        break;
      }
    }
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
    const immutable = version !== null && version === (await fileHash(file, stat));
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': immutable ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      'Last-Modified': stat.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
    };
    if (notModified(req, etag, stat.mtime)) {
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const stream = createReadStream(body);
    stream.on('error', () => res.destroy());
    stream.pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8765);
  serve(dir, port).then(
    (server) => console.log(`Handhold is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
    (err) => {
      console.error(`web: cannot serve on 127.0.0.1:${port}: ${err.message}`);
      process.exit(1);
    },
  );
}
