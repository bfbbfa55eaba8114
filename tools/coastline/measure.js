'use strict';
// How well the filled base map shows the land: the share of pixels, per view at 640 x 480, on
// which the map (land = any colour but 0) agrees with Natural Earth 1:10m land rasterised with
// the program's projection (a map unit is land when its centre is). Only pixels that show a
// unit inside the frame count.
//   node measure.js [--png DIR] [--write-reference FILE]
// reads src/map/coastlinetable.inc; --png writes map, reference and difference pictures,
// --write-reference the FULL reference raster for the C++ test.
const fs = require('fs');
const path = require('path');
const topojson = require('topojson-client');
const { VIEWS, drawBaseMap, roundHalfEven } = require('./raster');
const { SEEDS, seedColour } = require('./seeds');
const { inverse } = require('./projection');

const FRAME = { left: -61, top: -86, right: 455, bottom: 233 };
const WIDTH = 640, HEIGHT = 480;

// Land of every map unit of the frame, by scan lines through the unit centres: a unit
// (x, y) takes in the degrees whose linear plane value lies in (x - 1, x] x (y - 1, y], so its
// centre is (x - 0.5, y - 0.5).
let landCache = null;
function landUnits() {
  if (landCache) return landCache;
  const topo = require('world-atlas/land-10m.json');
  const land = topojson.feature(topo, topo.objects.land);
  const rings = [];
  for (const f of land.features || [land]) {
    const g = f.geometry;
    const polys = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (const p of polys) for (const r of p) {
      // Only rings that reach the frame, with a margin (degrees west 40-115, north 0-45).
      if (r.some(([lon, lat]) => -lon >= 38 && -lon <= 117 && lat >= -2 && lat <= 47)) rings.push(r);
    }
  }
  const w = FRAME.right - FRAME.left + 1, h = FRAME.bottom - FRAME.top + 1;
  const units = new Uint8Array(w * h);
  const lons = [];
  for (let x = FRAME.left; x <= FRAME.right; x++) lons.push(-inverse(x - 0.5, 0, 15));
  for (let y = FRAME.top; y <= FRAME.bottom; y++) {
    const lat = inverse(y - 0.5, 16, 25);
    if (Number.isNaN(lat)) continue;
    const cuts = [];
    for (const r of rings) {
      for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
        const [xi, yi] = r[i], [xj, yj] = r[j];
        if ((yi > lat) !== (yj > lat)) cuts.push(((xj - xi) * (lat - yi)) / (yj - yi) + xi);
      }
    }
    cuts.sort((a, b) => a - b);
    for (let k = 0; k < lons.length; k++) {
      const lon = lons[k];
      if (Number.isNaN(lon)) continue;
      let n = 0;
      while (n < cuts.length && cuts[n] < lon) n++;
      if (n % 2) units[(y - FRAME.top) * w + k] = 1;
    }
  }
  landCache = { units, w, h, at: (x, y) => units[(y - FRAME.top) * w + (x - FRAME.left)] };
  return landCache;
}

// The unit a pixel shows: the nearest map point to the pixel's place in the view.
function unitOf(view, px, py) {
  const [l, t, r, b] = view;
  return [roundHalfEven(l + (px * (r - l)) / (WIDTH - 1)), roundHalfEven(t + (py * (b - t)) / (HEIGHT - 1))];
}
const inFrame = ([x, y]) => x > FRAME.left && x < FRAME.right && y > FRAME.top && y < FRAME.bottom;

// The reference raster of a view: 1 land, 0 sea, 255 outside the frame.
function reference(viewName) {
  const L = landUnits();
  const view = VIEWS[viewName];
  const ref = new Uint8Array(WIDTH * HEIGHT);
  for (let py = 0; py < HEIGHT; py++) for (let px = 0; px < WIDTH; px++) {
    const u = unitOf(view, px, py);
    ref[py * WIDTH + px] = inFrame(u) ? L.at(u[0], u[1]) : 255;
  }
  return ref;
}

function filledMap(entries, viewName) {
  const colours = SEEDS.map((_, k) => seedColour(k + 1));
  return drawBaseMap(entries, SEEDS, colours, WIDTH, HEIGHT, VIEWS[viewName]).raster;
}

// The share of agreeing pixels, and the counts of land drawn as sea and sea drawn as land.
function agreement(entries, viewName) {
  const ref = reference(viewName);
  const map = filledMap(entries, viewName);
  let total = 0, same = 0, landAsSea = 0, seaAsLand = 0;
  for (let i = 0; i < ref.length; i++) {
    if (ref[i] === 255) continue;
    total++;
    const land = map.px[i] !== 0;
    if (land === (ref[i] === 1)) same++;
    else if (land) seaAsLand++;
    else landAsSea++;
  }
  return { view: viewName, share: same / total, total, landAsSea, seaAsLand, ref, map };
}

function readTable(file) {
  const text = fs.readFileSync(file, 'utf8');
  const nums = [];
  for (const m of text.matchAll(/^"([^"]*)",?$/gm)) for (const v of m[1].split(',')) if (v !== '') nums.push(+v);
  const entries = [];
  for (let i = 0; i + 1 < nums.length; i += 2) entries.push([nums[i], nums[i + 1]]);
  return entries;
}

function measureAll(entries) {
  return ['FULL', 'GULF', 'EAST'].map((v) => agreement(entries, v));
}

module.exports = { measureAll, agreement, reference, readTable, landUnits, WIDTH, HEIGHT };

if (require.main === module) {
  const root = path.resolve(__dirname, '../..');
  const args = process.argv.slice(2);
  const tableArg = args.indexOf('--table');
  const table = tableArg >= 0 ? args[tableArg + 1] : path.join(root, 'src/map/coastlinetable.inc');
  const entries = readTable(table);
  const results = measureAll(entries);
  for (const r of results) {
    console.log(`${r.view}: ${(100 * r.share).toFixed(2)} % of ${r.total} pixels agree (land drawn as sea ${r.landAsSea}, sea drawn as land ${r.seaAsLand})`);
  }
  const refArg = args.indexOf('--write-reference');
  if (refArg >= 0) {
    // One text line per map row, y = -86 to 233: run lengths over x = -61 to 455, sea first.
    const L = landUnits();
    const lines = [];
    for (let y = FRAME.top; y <= FRAME.bottom; y++) {
      const runs = [];
      let cur = 0, n = 0;
      for (let x = FRAME.left; x <= FRAME.right; x++) {
        const v = L.at(x, y);
        if (v === cur) n++;
        else { runs.push(n); cur = v; n = 1; }
      }
      runs.push(n);
      lines.push(`"${runs.join(',')}",`);
    }
    fs.writeFileSync(args[refArg + 1],
      '// Generated by tools/coastline/measure.js: Natural Earth 1:10m land (public domain) by map\n' +
      '// unit centre, one row per y from -86 to 233, run lengths over x from -61 to 455, sea first.\n' +
      lines.join('\n') + '\n');
  }
  const pngArg = args.indexOf('--png');
  if (pngArg >= 0) {
    const dir = args[pngArg + 1];
    const { png } = require('./png');
    for (const r of results) {
      const buf = Buffer.alloc(WIDTH * HEIGHT * 3);
      for (let i = 0; i < WIDTH * HEIGHT; i++) {
        const land = r.map.px[i] !== 0, ref = r.ref[i];
        // Agreeing land grey, agreeing sea dark blue, land drawn as sea red, sea drawn as land yellow.
        const c = ref === 255 ? [0, 0, 0] : land && ref ? [150, 150, 150] : !land && !ref ? [0, 0, 110] : ref ? [255, 40, 40] : [255, 230, 0];
        if (r.map.px[i] === 3) c.splice(0, 3, ...(ref === 1 ? [60, 200, 60] : ref === 0 ? [0, 255, 255] : [0, 0, 0]));
        buf.set(c, i * 3);
      }
      fs.writeFileSync(path.join(dir, `measure-${r.view}.png`), png(WIDTH, HEIGHT, buf));
    }
  }
}
