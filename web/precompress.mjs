// Makes the compressed copies that web/serve.mjs hands to browsers that accept them: FILE.br
// (Brotli) and FILE.gz (gzip) beside every page, script, WebAssembly and data file of DIR.
//   node web/precompress.mjs DIR
// A copy newer than its file is kept as it is, so a rebuild compresses only what changed. Each
// copy is written to a temporary name and renamed, so a server never reads half of one.
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const compressible = new Set(['.html', '.js', '.wasm', '.data', '.svg', '.json', '.webmanifest']);

const makers = [
  {
    suffix: '.br',
    make: (bytes) =>
      zlib.brotliCompressSync(bytes, {
        params: {
          [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
          [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
          [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        },
      }),
  },
  { suffix: '.gz', make: (bytes) => zlib.gzipSync(bytes, { level: 9 }) },
];

export async function precompress(dir) {
  const made = [];
  for (const name of (await fs.readdir(dir)).sort()) {
    if (!compressible.has(path.extname(name))) continue;
    const file = path.join(dir, name);
    const stat = await fs.stat(file);
    if (!stat.isFile()) continue;
    let bytes = null;
    for (const { suffix, make } of makers) {
      const copy = file + suffix;
      const old = await fs.stat(copy).catch(() => null);
      if (old !== null && old.mtimeMs >= stat.mtimeMs) continue;
      bytes ??= await fs.readFile(file);
      const temp = copy + '.tmp';
      await fs.writeFile(temp, make(bytes));
      await fs.rename(temp, copy);
      made.push({ name: name + suffix, from: stat.size, to: (await fs.stat(copy)).size });
    }
  }
  return made;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node web/precompress.mjs DIR');
    process.exit(2);
  }
  for (const { name, from, to } of await precompress(dir))
    console.log(`web: ${name}: ${from} -> ${to} bytes (${Math.round((100 * to) / from)} %)`);
}
