// The students' folder's list for its service worker (web/sw.js): every
// file of the folder, by its address relative to index.html, and the name of
// the cache that holds them, taken from their contents, so that each build
// that changes a file has a cache of its own and the old one goes.
//
//   node scripts/web-offline.mjs build/web/ardemix-web
// writes build/web/ardemix-web/sw-fichiers.js.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const LIST = 'sw-fichiers.js';
// The worker itself is the browser's to fetch; the list is its own.
const LEFT_OUT = new Set(['sw.js', LIST]);

const site = path.resolve(process.argv[2] ?? 'build/web/ardemix-web');

function files(folder, prefix = '') {
  return readdirSync(path.join(folder, prefix)).sort().flatMap(name => {
    const rel = prefix ? `${prefix}/${name}` : name;
    return statSync(path.join(folder, rel)).isDirectory() ? files(folder, rel) : [rel];
  });
}

const kept = files(site).filter(rel => !LEFT_OUT.has(rel));
const hash = createHash('sha256');
for (const rel of kept) {
  hash.update(`${rel}\0`);
  hash.update(readFileSync(path.join(site, rel)));
  hash.update('\0');
}
const cache = `ardemix-${hash.digest('hex').slice(0, 16)}`;
// Addresses as the page asks for them: each name's characters escaped.
const addresses = kept.map(rel => rel.split('/').map(encodeURIComponent).join('/'));
writeFileSync(path.join(site, LIST),
  `// Written by scripts/web-offline.mjs: what the service worker keeps, and its cache's name.\n` +
  `self.ARDEMIX_HORS_LIGNE = ${JSON.stringify({ cache, fichiers: addresses }, null, 1)};\n`);
console.log(`${cache} (${kept.length} files)`);
