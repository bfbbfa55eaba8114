'use strict';
// Builds the coastline table of the map from Natural Earth (world-atlas countries): the land of
// each country as a grid of map cells, each seed's cells given to the seed's country (with the
// shortest strip of cells that joins them to its land), shores and borders traced along the cell
// edges, thinned to the table's shape without any line crossing or touching another, and checked
// by drawing and filling the base map as the program does.
//   npm ci && node generate.js [--png] [--out DIR]
// writes src/map/coastlinetable.inc and tests/map/coastlinesamples.inc (or both into DIR); with
// --png also pictures of the filled views, /tmp/coastline-VIEW.png. It fails when the table would
// not do, and writes nothing then.
const fs = require('fs');
const path = require('path');
const { FRAME, W, H, SEA, cellIndex, inGrid, countryShares, labelCells, traceLines } = require('./trace');
const { SEEDS, seedColour } = require('./seeds');
const { VIEWS, drawBaseMap } = require('./raster');
const { projectToMap, inverse } = require('./projection');
const { Network, crossings } = require('./topology');
const { measureAll } = require('./measure');

const ENTRIES = 1477;
const POLYLINES = 67;
const CLOSED = 37;
const FIRST_LENGTH = 472; // entries 1-472
const SECOND_LENGTH = 251; // entries 474-724
const MAX_PIECE = 69;
const FIRST_START = [[371, 233], [374, 232], [376, 231]];
const FIRST_END = [263, -86];
const SECOND_START = [178, 233];
const SECOND_END = [-61, 56];
const LAST = [[231, 128], [229, 140]]; // the Haiti - Dominican Republic border
const X_MAX = 381;
const OTHERS = ENTRIES - (POLYLINES - 1) - FIRST_LENGTH - SECOND_LENGTH - LAST.length;
// Points of open sea, latitude N and longitude W, that no fill may reach.
const SEA_POINTS = [[25, 90], [15, 75], [30, 60], [20, 45], [10, 100], [12, 80], [35, 70], [22, 62]];
const SOURCE = 'world-atlas/countries-50m.json';
// The share of a cell that must be land for the cell to be land: above a half, the shore lines
// fall on the land's outermost units rather than half on the sea.
const LAND_SHARE = 0.75;
// How near a thinned line may pass a seed, in map units.
const SEED_GAP = 0.9;
// Country pieces without a seed smaller than this (cells) go to their neighbour.
const FRAGMENT = 40;

// The land area each seed fills, by index range.
const TARGETS = [
  [1, 17, 'United States of America'], [18, 36, 'Mexico'], [37, 39, 'Canada'], [40, 44, 'Colombia'],
  [45, 52, 'Venezuela'], [53, 53, 'Jamaica'], [54, 57, 'Haiti'], [58, 61, 'Dominican Rep.'],
  [62, 62, 'Cayman Is.'], [63, 68, 'Cuba'], [69, 70, 'Puerto Rico'], [71, 71, 'U.S. Virgin Is.'],
  [72, 72, 'St. Vin. and Gren.'], [73, 74, 'France'], [75, 75, 'Antigua and Barb.'], [76, 83, 'Bahamas'],
  [84, 84, 'Trinidad and Tobago'], [85, 85, 'Bermuda'], [86, 90, 'Honduras'], [91, 94, 'Guatemala'],
  [95, 97, 'Belize'], [98, 100, 'El Salvador'], [101, 104, 'Nicaragua'], [105, 109, 'Costa Rica'],
  [110, 113, 'Panama'], [114, 119, 'Brazil'], [120, 123, 'Guyana'], [124, 127, 'Suriname'],
  [128, 131, 'France'],
];
const targetOf = (i) => TARGETS.find(([a, b]) => i >= a && i <= b)[2];
// French Guiana, Martinique and Guadeloupe are all France in the source.

function fail(msg) {
  console.error('coastline: ' + msg);
  process.exit(1);
}
const same = (a, b) => a[0] === b[0] && a[1] === b[1];
const key = (p) => p[0] + ',' + p[1];
const report = [];

// --- the cells ----------------------------------------------------------------------------------
const shares = countryShares(SOURCE, 4);
const names = shares.names;
const id = (name) => {
  const i = names.indexOf(name);
  if (i < 0) fail('no country named ' + name);
  return i;
};
const label = labelCells(shares, LAND_SHARE);
// Small islands hold no cell by the rule above: their cells are those they reach into most,
// apart from other land.
{
  const LOW = 0.2;
  const base = label.slice();
  const { share, n, samples } = shares;
  for (let Y = FRAME.top; Y < FRAME.bottom; Y++) for (let X = FRAME.left; X < FRAME.right; X++) {
    const c = cellIndex(X, Y);
    if (base[c] !== SEA) continue;
    let near = false;
    for (let v = Y - 1; v <= Y + 1 && !near; v++) for (let u = X - 1; u <= X + 1; u++) if (inGrid(u, v) && base[cellIndex(u, v)] !== SEA) { near = true; break; }
    if (near) continue;
    let land = 0, best = -1, bestN = 0;
    for (let k = 0; k < n; k++) { const v = share[c * n + k]; land += v; if (v > bestN) { bestN = v; best = k; } }
    if (land >= LOW * samples) label[c] = best;
  }
}
// Islands that the FULL view draws larger than about 3 x 3 pixels keep a line of their own:
// where their cells touch other land, the island's cells there become sea.
const separate = [], separateRings = [];
{
  const topojson = require('topojson-client');
  const topo = require('world-atlas/land-50m.json');
  const { linear } = require('./projection');
  const [l, t, r, b] = VIEWS.FULL;
  const land = topojson.feature(topo, topo.objects.land);
  for (const f of land.features || [land]) {
    const polys = f.geometry.type === 'Polygon' ? [f.geometry.coordinates] : f.geometry.coordinates;
    for (const p of polys) {
      const ring = p[0];
      if (!ring.every(([lon, lat]) => -lon > 40 && -lon < 115 && lat > 0 && lat < 45)) continue;
      const pts = ring.map(([lon, lat]) => [linear(-lon, 0, 15) + 0.5, linear(lat, 16, 25) + 0.5]);
      const xs = pts.map((q) => q[0]), ys = pts.map((q) => q[1]);
      const x0 = Math.min(...xs), x1 = Math.max(...xs), y0 = Math.min(...ys), y1 = Math.max(...ys);
      if (((x1 - x0) * 639) / (r - l) < 3 || ((y1 - y0) * 479) / (b - t) < 3) continue;
      const cells = new Set();
      for (let Y = Math.floor(y0) - 1; Y <= y1; Y++) for (let X = Math.floor(x0) - 1; X <= x1; X++) {
        if (!inGrid(X, Y) || label[cellIndex(X, Y)] === SEA) continue;
        let inside = false;
        const x = X + 0.5, y = Y + 0.5;
        for (let i = 0, j = pts.length - 1; i < pts.length; j = i++) {
          const [xi, yi] = pts[i], [xj, yj] = pts[j];
          if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
        }
        if (inside) cells.add(cellIndex(X, Y));
      }
      separate.push(cells);
      separateRings.push(pts);
    }
  }
}
const cutCell = new Uint8Array(W * H);
for (const cells of separate) {
  // Only from larger land: the size of each piece of other land it touches.
  const sizeOf = new Map();
  const pieceSize = (c0) => {
    if (sizeOf.has(c0)) return sizeOf.get(c0);
    const seen = new Set([c0]), stack = [c0];
    while (stack.length && seen.size <= cells.size) {
      const c = stack.pop();
      const X = c % W, Y = Math.floor(c / W);
      for (const [u, v] of [[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]]) {
        if (u < 0 || v < 0 || u >= W || v >= H) continue;
        const q = v * W + u;
        if (seen.has(q) || cells.has(q) || label[q] === SEA) continue;
        seen.add(q);
        stack.push(q);
      }
    }
    for (const c of seen) sizeOf.set(c, seen.size);
    return seen.size;
  };
  const cut = [];
  for (const c of cells) {
    const X = FRAME.left + (c % W), Y = FRAME.top + Math.floor(c / W);
    let touches = false;
    for (let v = Y - 1; v <= Y + 1; v++) for (let u = X - 1; u <= X + 1; u++) {
      if (!inGrid(u, v)) continue;
      const q = cellIndex(u, v);
      if (!cells.has(q) && label[q] !== SEA && pieceSize(q) > cells.size) touches = true;
    }
    if (touches) cut.push(c);
  }
  if (cut.length) report.push(`an island at (${FRAME.left + (cut[0] % W)},${FRAME.top + Math.floor(cut[0] / W)}) parted from larger land by ${cut.length} cells`);
  for (const c of cut) { label[c] = SEA; cutCell[c] = 1; }
}
// A cell's owner is the label it must keep (-2: none): cells set for the table's fixed rows and
// for the seeds.
const FREE = -2;
const owner = new Int16Array(W * H).fill(FREE);
const seedCell = new Int16Array(W * H).fill(-1); // the seed whose own cells these are
const get = (X, Y) => (inGrid(X, Y) ? label[cellIndex(X, Y)] : null);
function put(X, Y, l) {
  const c = cellIndex(X, Y);
  label[c] = l;
  owner[c] = l;
}
for (let c = 0; c < W * H; c++) if (cutCell[c]) owner[c] = SEA;
const BRAZIL = id('Brazil'), HAITI = id('Haiti'), DOMREP = id('Dominican Rep.');

// Past the map's land in the east (the islands of the Amazon's mouth) is sea.
for (let Y = FRAME.top; Y < FRAME.bottom; Y++) for (let X = X_MAX; X < FRAME.right; X++) put(X, Y, SEA);
// The Atlantic shore leaves the bottom edge at (371, 233) and runs by (374, 232) to (376, 231).
for (let X = 362; X < X_MAX; X++) {
  put(X, 232, X < 371 ? BRAZIL : SEA);
  put(X, 231, X < 374 ? BRAZIL : SEA);
  if (X >= 376) put(X, 230, SEA);
  else if (X >= 370) put(X, 230, BRAZIL);
}
// The Pacific shore leaves the bottom edge at (178, 233) and the left edge at (-61, 56); the
// Atlantic one the top edge at (263, -86).
{
  const ECUADOR = id('Ecuador'), MEXICO = id('Mexico'), USA = id('United States of America');
  // The land runs on from the given cell, in steps of dx, to where the grid's land is.
  const reach = (X, Y, dx, l) => { for (let i = 0; i < 8 && (i === 0 || get(X, Y) === SEA); i++, X += dx) put(X, Y, l); };
  put(176, 232, SEA); put(177, 232, SEA); reach(178, 232, 1, ECUADOR);
  put(-61, 56, SEA); reach(-61, 55, 0, MEXICO);
  if (get(-61, 54) === SEA) put(-61, 54, MEXICO);
  put(263, -86, SEA); reach(262, -86, -1, USA);
}
// Hispaniola is parted by the straight line of the table's last entries, which ends on its
// shores.
{
  const [A, B] = LAST;
  const side = (x, y) => (B[0] - A[0]) * (y - A[1]) - (B[1] - A[1]) * (x - A[0]); // > 0: west
  for (let Y = 120; Y < 146; Y++) for (let X = 215; X < 260; X++) {
    const l = get(X, Y);
    if (l === HAITI || l === DOMREP) label[cellIndex(X, Y)] = side(X + 0.5, Y + 0.5) > 0 ? HAITI : DOMREP;
  }
  for (let Y = A[1]; Y < B[1]; Y++) {
    const xl = A[0] + ((B[0] - A[0]) * (Y + 0.5 - A[1])) / (B[1] - A[1]);
    for (let X = Math.floor(xl) - 2; X <= Math.floor(xl) + 2; X++) if (Math.abs(X + 0.5 - xl) <= 1) put(X, Y, side(X + 0.5, Y + 0.5) > 0 ? HAITI : DOMREP);
  }
  for (const X of [A[0] - 1, A[0]]) put(X, A[1] - 1, SEA);
  for (const X of [B[0] - 1, B[0]]) put(X, B[1], SEA);
}

// --- each seed inside its own land ---------------------------------------------------------------
// The four cells around a seed are its country's; a strip of cells, as short as can be, joins
// them to the nearest cell of that country (or of its land too small to hold a cell of its own).
SEEDS.forEach(([sx, sy], k) => {
  const t = id(targetOf(k + 1));
  for (let Y = sy - 1; Y <= sy; Y++) for (let X = sx - 1; X <= sx; X++) {
    if (!inGrid(X, Y)) continue;
    const c = cellIndex(X, Y);
    if (owner[c] !== FREE && owner[c] !== t && !cutCell[c]) {
      report.push(`seed ${k + 1} (${sx},${sy}): cell (${X},${Y}) is held for another country`);
      continue;
    }
    if (label[c] !== t) report.push(`seed ${k + 1} (${sx},${sy}) ${names[t]}: cell (${X},${Y}) taken from ${label[c] === SEA ? 'the sea' : names[label[c]]}`);
    put(X, Y, t);
    seedCell[c] = k;
  }
});
SEEDS.forEach(([sx, sy], k) => {
  const t = id(targetOf(k + 1));
  const start = [];
  for (let c = 0; c < W * H; c++) if (seedCell[c] === k) start.push(c);
  if (!start.length) return; // a later seed at the same point holds the cells
  // Its country's cells first; else any cell its land reaches into.
  const search = (isTarget, limit) => {
    const from = new Int32Array(W * H).fill(-1);
    for (const c of start) from[c] = c;
    let queue = start.slice();
    for (let dist = 0; dist < limit && queue.length; dist++) {
      const nextQ = [];
      for (const c of queue) {
        const X = FRAME.left + (c % W), Y = FRAME.top + Math.floor(c / W);
        for (const [u, v] of [[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]]) {
          if (!inGrid(u, v)) continue;
          const q = cellIndex(u, v);
          if (from[q] >= 0) continue;
          if (owner[q] !== FREE && owner[q] !== t) continue;
          from[q] = c;
          if (isTarget(q)) return { found: q, from };
          nextQ.push(q);
        }
      }
      queue = nextQ;
    }
    return { found: -1, from };
  };
  // A seed beside one of the larger islands joins that island.
  let isle = -1, bestD = 3;
  separateRings.forEach((pts, i) => {
    for (let a = 0; a + 1 < pts.length; a++) {
      const [ax, ay] = pts[a], [bx, by] = pts[a + 1];
      const dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      const u = len2 ? Math.max(0, Math.min(1, ((sx - ax) * dx + (sy - ay) * dy) / len2)) : 0;
      const d = Math.hypot(sx - ax - u * dx, sy - ay - u * dy);
      if (d < bestD && [...separate[i]].some((c) => label[c] === t && seedCell[c] !== k)) { bestD = d; isle = i; }
    }
  });
  let { found, from } = search((q) => label[q] === t && seedCell[q] !== k && (isle < 0 || separate[isle].has(q)), 8);
  if (found < 0) ({ found, from } = search((q) => label[q] === t && seedCell[q] !== k, 8));
  if (found < 0) ({ found, from } = search((q) => shares.share[q * shares.n + t] > 0, 8));
  if (found < 0) { report.push(`seed ${k + 1} (${sx},${sy}): no land of ${names[t]} near`); return; }
  let n = 0;
  for (let c = found; seedCell[c] !== k; c = from[c]) {
    if (label[c] !== t) n++;
    put(FRAME.left + (c % W), FRAME.top + Math.floor(c / W), t);
  }
  if (n) report.push(`seed ${k + 1} (${sx},${sy}) ${names[t]}: joined to its land by ${n} cells`);
});

// --- clean cells: no pinches, no lakes, the islands the table can hold ----------------------------
function components(same4) {
  const comp = new Int32Array(W * H).fill(-1);
  const list = [];
  for (let c0 = 0; c0 < W * H; c0++) {
    if (comp[c0] >= 0 || !same4(c0, c0)) continue;
    const cells = [c0];
    comp[c0] = list.length;
    for (let i = 0; i < cells.length; i++) {
      const c = cells[i];
      const X = c % W, Y = Math.floor(c / W);
      for (const [u, v] of [[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]]) {
        if (u < 0 || v < 0 || u >= W || v >= H) continue;
        const q = v * W + u;
        if (comp[q] >= 0 || !same4(c0, q)) continue;
        comp[q] = list.length;
        cells.push(q);
      }
    }
    list.push(cells);
  }
  return { comp, list };
}
const onEdge = (c) => { const X = c % W, Y = Math.floor(c / W); return X === 0 || Y === 0 || X === W - 1 || Y === H - 1; };
function neighbourLabels(cells, comp, k) {
  const count = new Map();
  for (const c of cells) {
    const X = c % W, Y = Math.floor(c / W);
    for (const [u, v] of [[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]]) {
      if (u < 0 || v < 0 || u >= W || v >= H) continue;
      const q = v * W + u;
      if (comp[q] === k) continue;
      count.set(label[q], (count.get(label[q]) || 0) + 1);
    }
  }
  return count;
}
const relabel = (c, l) => { if (owner[c] === FREE && label[c] !== l) { label[c] = l; return true; } return false; };
function pinches() {
  let changed = 0;
  for (let Y = FRAME.top + 1; Y < FRAME.bottom; Y++) for (let X = FRAME.left + 1; X < FRAME.right; X++) {
    const a = cellIndex(X - 1, Y - 1), b = cellIndex(X, Y - 1), c = cellIndex(X - 1, Y), d = cellIndex(X, Y);
    const la = label[a], lb = label[b], lc = label[c], ld = label[d];
    const options = [];
    if (la === ld && lb !== la && lc !== la) options.push([b, la], [c, la], [a, lb], [a, lc], [d, lb], [d, lc]);
    if (lb === lc && la !== lb && ld !== lb) options.push([a, lb], [d, lb], [b, la], [b, ld], [c, la], [c, ld]);
    if (!options.length) continue;
    // Sea gives way to land first.
    options.sort((p, q) => (label[q[0]] === SEA && q[1] !== SEA) - (label[p[0]] === SEA && p[1] !== SEA));
    for (const [cell, l] of options) if (relabel(cell, l)) { changed++; break; }
  }
  return changed;
}
function lakes() {
  let changed = 0;
  const { comp, list } = components((a, b) => label[a] === SEA && label[b] === SEA);
  list.forEach((cells, k) => {
    if (cells.some(onEdge)) return;
    const count = neighbourLabels(cells, comp, k);
    const best = [...count].sort((p, q) => q[1] - p[1])[0][0];
    for (const c of cells) if (relabel(c, best)) changed++;
  });
  return changed;
}
const HISPANIOLA = cellIndex(230, 131);
function islands() {
  let changed = 0;
  const { comp, list } = components((a, b) => label[a] !== SEA && label[b] !== SEA);
  const isles = list.map((cells, k) => ({ cells, k, seeded: cells.some((c) => seedCell[c] >= 0) || comp[HISPANIOLA] === k }))
    .filter((i) => !i.cells.some(onEdge))
    .sort((p, q) => q.seeded - p.seeded || q.cells.length - p.cells.length);
  isles.forEach((isle, rank) => {
    if (rank >= CLOSED) {
      if (isle.seeded) fail('more islands hold seeds than the table can hold');
      for (const c of isle.cells) if (relabel(c, SEA)) changed++;
      return;
    }
    if (comp[HISPANIOLA] === isle.k) return;
    // One country to an island: the one of its seeds, or of most of it.
    const count = new Map();
    for (const c of isle.cells) if (owner[c] !== FREE || !isle.seeded) count.set(label[c], (count.get(label[c]) || 0) + 1);
    const best = [...count].sort((p, q) => q[1] - p[1])[0][0];
    for (const c of isle.cells) if (relabel(c, best)) changed++;
  });
  return changed;
}
function fragments() {
  let changed = 0;
  const { comp, list } = components((a, b) => label[a] !== SEA && label[a] === label[b]);
  list.forEach((cells, k) => {
    if (cells.length >= FRAGMENT || cells.some((c) => owner[c] !== FREE)) return;
    const count = neighbourLabels(cells, comp, k);
    count.delete(SEA);
    if (!count.size) return; // an island
    const best = [...count].sort((p, q) => q[1] - p[1])[0][0];
    for (const c of cells) if (relabel(c, best)) changed++;
  });
  return changed;
}
function settle() {
  for (let round = 0; ; round++) {
    if (round > 30) fail('the cells do not settle');
    const n = pinches() + lakes() + fragments() + islands();
    if (!n) break;
  }
}
settle();

// --- shores placed for the pictures -----------------------------------------------------------------
// A shore drawn one pixel wide on the units at a cell's edge, and the land filled inside it, show
// the land best with the line on one side of a unit or the other, depending on how the view's
// pixels fall on the units. Cells beside a shore change between land and sea while that makes
// the three views agree better with the land (each view counted by its pixels).
function placeShores(passes) {
  const { reference } = require('./measure');
  const { roundHalfEven } = require('./raster');
  const views = ['FULL', 'GULF', 'EAST'].map((name) => {
    const [l, t, r, b] = VIEWS[name];
    const px = (x) => roundHalfEven(((x - l) * 639) / (r - l)), py = (y) => roundHalfEven(((y - t) * 479) / (b - t));
    // For each pixel column: the grid column drawn on it (or null) and the cell column it lies in.
    const colX = new Array(640).fill(null), cellX = new Array(640).fill(null);
    const rowY = new Array(480).fill(null), cellY = new Array(480).fill(null);
    for (let X = FRAME.left; X <= FRAME.right; X++) { const p = px(X); if (p >= 0 && p < 640) colX[p] = X; }
    for (let Y = FRAME.top; Y <= FRAME.bottom; Y++) { const p = py(Y); if (p >= 0 && p < 480) rowY[p] = Y; }
    for (let p = 0; p < 640; p++) if (colX[p] === null) { const X = Math.floor(l + (p * (r - l)) / 639); if (X >= FRAME.left && X < FRAME.right) cellX[p] = X; }
    for (let p = 0; p < 480; p++) if (rowY[p] === null) { const Y = Math.floor(t + (p * (b - t)) / 479); if (Y >= FRAME.top && Y < FRAME.bottom) cellY[p] = Y; }
    return { name, px, py, colX, cellX, rowY, cellY, ref: reference(name), weight: name === 'GULF' ? 2 : 1 };
  });
  const { comp, list } = components((a, b) => label[a] !== SEA && label[b] !== SEA);
  const filledComp = new Set();
  list.forEach((cells, k) => { if (cells.some((c) => seedCell[c] >= 0) || cells.some(onEdge)) filledComp.add(k); });
  const filled = new Uint8Array(W * H);
  for (let c = 0; c < W * H; c++) if (label[c] !== SEA && filledComp.has(comp[c])) filled[c] = 1;
  const lab = (X, Y) => (inGrid(X, Y) ? label[cellIndex(X, Y)] : null);
  const landAt = (X, Y) => inGrid(X, Y) && label[cellIndex(X, Y)] !== SEA && filled[cellIndex(X, Y)] === 1;
  // Whether the map shows land on the pixel.
  const shows = (v, p, q) => {
    const X = v.colX[p], Y = v.rowY[q];
    if (X !== null && Y !== null) {
      const ls = [lab(X - 1, Y - 1), lab(X, Y - 1), lab(X - 1, Y), lab(X, Y)].filter((x) => x !== null);
      if (ls.some((x) => x !== ls[0])) return true;
      return landAt(X, Y) || landAt(X - 1, Y - 1);
    }
    if (X !== null) {
      const cy = v.cellY[q];
      if (cy === null) return false;
      const a = lab(X - 1, cy), b = lab(X, cy);
      if (a !== null && b !== null && a !== b) return true;
      return landAt(X, cy) || landAt(X - 1, cy);
    }
    if (Y !== null) {
      const cx = v.cellX[p];
      if (cx === null) return false;
      const a = lab(cx, Y - 1), b = lab(cx, Y);
      if (a !== null && b !== null && a !== b) return true;
      return landAt(cx, Y) || landAt(cx, Y - 1);
    }
    const cx = v.cellX[p], cy = v.cellY[q];
    return cx !== null && cy !== null && landAt(cx, cy);
  };
  const score = (X, Y) => {
    let s = 0;
    for (const v of views) {
      const p0 = Math.max(0, v.px(X)), p1 = Math.min(639, v.px(X + 1)), q0 = Math.max(0, v.py(Y)), q1 = Math.min(479, v.py(Y + 1));
      for (let q = q0; q <= q1; q++) for (let p = p0; p <= p1; p++) {
        const ref = v.ref[q * 640 + p];
        if (ref === 255) continue;
        if (shows(v, p, q) === (ref === 1)) s += v.weight;
      }
    }
    return s;
  };
  const pinchAt = (X, Y) => {
    if (!inGrid(X - 1, Y - 1) || !inGrid(X, Y)) return false;
    const la = lab(X - 1, Y - 1), lb = lab(X, Y - 1), lc = lab(X - 1, Y), ld = lab(X, Y);
    return (la === ld && lb !== la && lc !== la) || (lb === lc && la !== lb && ld !== lb);
  };
  // Whether the land and the sea round the cell each stay one piece near it: a change that
  // neither splits nor joins islands, nor closes a lake.
  const simple = (X, Y) => {
    for (const isLand of [true, false]) {
      const inSet = (u, v) => (u !== X || v !== Y) && inGrid(u, v) && (label[cellIndex(u, v)] !== SEA) === isLand;
      const seen = new Set();
      let groups = 0;
      for (const [u0, v0] of [[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]]) {
        if (!inSet(u0, v0) || seen.has(u0 + ',' + v0)) continue;
        groups++;
        const stack = [[u0, v0]];
        seen.add(u0 + ',' + v0);
        while (stack.length) {
          const [u, v] = stack.pop();
          for (const [a, b] of [[u + 1, v], [u - 1, v], [u, v + 1], [u, v - 1]]) {
            if (Math.abs(a - X) > 1 || Math.abs(b - Y) > 1 || !inSet(a, b) || seen.has(a + ',' + b)) continue;
            seen.add(a + ',' + b);
            stack.push([a, b]);
          }
        }
      }
      if (groups > 1) return false;
    }
    return true;
  };
  // Only the cells on either side of the shore as it was, each once: the shore moves by one
  // cell at most.
  const nearShore = new Uint8Array(W * H);
  for (let Y = FRAME.top + 1; Y < FRAME.bottom - 1; Y++) for (let X = FRAME.left + 1; X < FRAME.right - 1; X++) {
    const c = cellIndex(X, Y), sea = label[c] === SEA;
    if ([[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]].some(([u, v]) => (label[cellIndex(u, v)] === SEA) !== sea)) nearShore[c] = 1;
  }
  let flips = 0;
  for (let pass = 0; pass < passes; pass++) {
    let n = 0;
    for (let Y = FRAME.top + 1; Y < FRAME.bottom - 1; Y++) for (let X = FRAME.left + 1; X < FRAME.right - 1; X++) {
      const c = cellIndex(X, Y);
      if (owner[c] !== FREE || nearShore[c] !== 1) continue;
      const nb = [[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]].map(([u, v]) => label[cellIndex(u, v)]);
      const me = label[c];
      let to;
      if (me === SEA) {
        const lands = nb.filter((x) => x !== SEA);
        if (!lands.length) continue;
        to = lands.sort((a, b) => lands.filter((x) => x === b).length - lands.filter((x) => x === a).length)[0];
        // Only where it joins a filled land.
        if (!nb.some((x, i) => x === to && filled[cellIndex(...[[X + 1, Y], [X - 1, Y], [X, Y + 1], [X, Y - 1]][i])])) continue;
      } else {
        if (!nb.includes(SEA) || !filled[c]) continue;
        to = SEA;
      }
      const before = score(X, Y);
      const oldF = filled[c];
      label[c] = to;
      filled[c] = to === SEA ? 0 : 1;
      const ok = simple(X, Y) && ![[X, Y], [X + 1, Y], [X, Y + 1], [X + 1, Y + 1]].some(([u, v]) => pinchAt(u, v));
      if (ok && score(X, Y) > before) {
        nearShore[c] = 2;
        n++; continue;
      }
      label[c] = me;
      filled[c] = oldF;
    }
    flips += n;
    if (!n) break;
  }
  report.push(`${flips} cells beside the shores changed for the pictures`);
}
placeShores(6);
settle();

// --- the lines -------------------------------------------------------------------------------------
const { lines: traced, junctions } = traceLines(label);
LAST.forEach((p) => junctions.add(key(p)));
const degreesOf = (p) => {
  const lon = inverse(p[0] - 0.5, 0, 15), lat = inverse(p[1] - 0.5, 16, 25);
  if (Number.isNaN(lon) || Number.isNaN(lat)) return null;
  return same(projectToMap(lat, lon), p) ? [lon, lat] : null;
};
const reverse = (l) => ({ ...l, pts: l.pts.slice().reverse() });
const endsAt = (l, p) => same(l.pts[0], p) || same(l.pts[l.pts.length - 1], p);
const startAt = (l, p) => (same(l.pts[0], p) ? l : reverse(l));
const coastOpen = traced.filter((l) => l.kind === 'coast' && !l.closed);
const firstRaw = coastOpen.find((l) => endsAt(l, FIRST_START[0]));
const secondRaw = coastOpen.find((l) => endsAt(l, SECOND_START));
let first = firstRaw, second = secondRaw;
const baja = coastOpen.find((l) => endsAt(l, SECOND_END));
if (!first || !second || !baja) fail('the mainland shores do not start and end where they must');
first = startAt(first, FIRST_START[0]);
if (!same(first.pts[first.pts.length - 1], FIRST_END)) fail(`the Atlantic shore ends at ${first.pts[first.pts.length - 1]}`);
{
  const k = first.pts.findIndex((p) => same(p, FIRST_START[2]));
  if (k < 0 || k > 8) fail('the Atlantic shore does not pass ' + FIRST_START[2]);
  first = { ...first, pts: FIRST_START.map((p) => p.slice()).concat(first.pts.slice(k + 1)) };
}
second = startAt(second, SECOND_START);
if (baja !== secondRaw) {
  const b = reverse(startAt(baja, SECOND_END));
  const end = second.pts[second.pts.length - 1];
  if (end[0] !== FRAME.left || b.pts[0][0] !== FRAME.left) fail(`${end} ${b.pts[0]} ` + 'the Pacific shore and Baja California do not meet on the left edge');
  // Along the frame's edge past the Vizcaino peninsula.
  second = { ...second, pts: second.pts.concat(b.pts) };
}
const hdr = traced.filter((l) => l.kind === 'border' && l.labels.includes(HAITI) && l.labels.includes(DOMREP));
if (hdr.length !== 1 || !(endsAt(hdr[0], LAST[0]) && endsAt(hdr[0], LAST[1]))) fail('the Haiti - Dominican Republic border is not the straight line');
const isles = traced.filter((l) => l.kind === 'coast' && l.closed);
if (isles.length !== CLOSED) fail(`${isles.length} islands, not ${CLOSED}`);
let open = traced.filter((l) => !l.closed && l !== hdr[0] && l !== firstRaw && l !== secondRaw && l !== baja);
if (traced.some((l) => l.kind === 'border' && l.closed)) fail('a country inside another');
const OPEN_WANTED = POLYLINES - CLOSED - 3;
if (open.length > OPEN_WANTED) fail(`${open.length} open pieces (borders and shore pieces), more than ${OPEN_WANTED}: ` + open.map((l) => `${l.kind} ${l.labels.map((x) => (x < 0 ? 'sea' : names[x])).join('/')} ${l.pts[0]}..${l.pts[l.pts.length - 1]}`).join('; '));
// The split points of long pieces are junctions like the ends of borders.
while (open.length < OPEN_WANTED) {
  const longest = open.reduce((a, b) => (b.pts.length > a.pts.length ? b : a));
  const m = Math.floor(longest.pts.length / 2);
  junctions.add(key(longest.pts[m]));
  open = open.filter((l) => l !== longest);
  open.push({ ...longest, pts: longest.pts.slice(0, m + 1) }, { ...longest, pts: longest.pts.slice(m) });
}

// --- the table from the lines ------------------------------------------------------------------------
// Every map point along the cell edges, so that a thinned line may keep any of them.
function densify(pts) {
  const out = [pts[0]];
  for (let i = 1; i < pts.length; i++) {
    const [ax, ay] = pts[i - 1], [bx, by] = pts[i];
    if (ax === bx || ay === by) {
      const n = Math.abs(bx - ax) + Math.abs(by - ay);
      for (let k = 1; k < n; k++) out.push([ax + (Math.sign(bx - ax) * k), ay + (Math.sign(by - ay) * k)]);
    }
    out.push(pts[i]);
  }
  return out;
}
// The shores and borders of the source as map points (the plane value plus a half, as the cells'
// corners are), kept by squares of two units for finding the nearest.
const trueLines = (() => {
  const topojson = require('topojson-client');
  const { linear } = require('./projection');
  const topo = require(SOURCE);
  const grid = new Map();
  const feats = topojson.feature(topo, topo.objects.countries).features;
  for (const c of feats) {
    const g = c.geometry;
    if (!g) continue;
    const polys = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (const poly of polys) for (const r of poly) {
      if (!r.some(([lon, lat]) => -lon >= 38 && -lon <= 117 && lat >= -2 && lat <= 47)) continue;
      const pts = r.map(([lon, lat]) => [linear(-lon, 0, 15) + 0.5, linear(lat, 16, 25) + 0.5]);
      for (let i = 1; i < pts.length; i++) {
        const a = pts[i - 1], b = pts[i];
        if ([a[0], a[1], b[0], b[1]].some(Number.isNaN)) continue;
        for (let gx = Math.floor(Math.min(a[0], b[0]) / 2); gx <= Math.floor(Math.max(a[0], b[0]) / 2); gx++)
          for (let gy = Math.floor(Math.min(a[1], b[1]) / 2); gy <= Math.floor(Math.max(a[1], b[1]) / 2); gy++) {
            const k = gx + ',' + gy;
            if (!grid.has(k)) grid.set(k, []);
            grid.get(k).push([a, b]);
          }
      }
    }
  }
  // The nearest point of the source's lines to p, within `reach` units, or null.
  return (p, reach) => {
    let best = null, bestD = reach;
    for (let gx = Math.floor((p[0] - reach) / 2); gx <= Math.floor((p[0] + reach) / 2); gx++)
      for (let gy = Math.floor((p[1] - reach) / 2); gy <= Math.floor((p[1] + reach) / 2); gy++) {
        for (const [a, b] of grid.get(gx + ',' + gy) || []) {
          const dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
          const t = len2 ? Math.max(0, Math.min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2)) : 0;
          const q = [a[0] + t * dx, a[1] + t * dy];
          const d = Math.hypot(q[0] - p[0], q[1] - p[1]);
          if (d < bestD) { bestD = d; best = q; }
        }
      }
    return best;
  };
})();
// How far from a unit edge of a line its source line may lie to stand for it (farther, the cells
// were moved: for a seed, a fixed row, an island parted), and how far inside the land a shore is
// best drawn (the line is one pixel wide and shows as land).
const REACH = 1.2;
const INSIDE = 0.3;
// What each unit edge of a line stands for: the nearest point of the source's shore or border,
// for a shore a little inside the land; the edge's middle where no source line is near.
function reference(pts) {
  const ref = [];
  for (let i = 0; i + 1 < pts.length; i++) {
    const [a, b] = [pts[i], pts[i + 1]];
    const m = [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
    let r = trueLines(m, REACH) || m;
    if (a[0] === b[0] || a[1] === b[1]) {
      // The cells either side of the edge, and the normal from the first to the second.
      const X = Math.min(a[0], b[0]), Y = Math.min(a[1], b[1]);
      const [c1, c2, nx, ny] = a[1] === b[1] ? [[X, Y - 1], [X, Y], 0, 1] : [[X - 1, Y], [X, Y], 1, 0];
      const l1 = get(...c1), l2 = get(...c2);
      if (l1 !== null && l2 !== null && (l1 === SEA) !== (l2 === SEA)) {
        const towards = l2 === SEA ? -1 : 1;
        r = [r[0] + towards * nx * INSIDE, r[1] + towards * ny * INSIDE];
      }
    }
    ref.push(r);
  }
  return ref;
}

function buildTable() {
  const source = [first, second, ...isles, ...open].map((l) => ({ ...l, pts: densify(l.pts) }));
  const all = source.map((l, k) => ({
    ref: reference(l.pts),
    pts: l.pts.map((p) => p.slice()), degrees: l.pts.map(degreesOf), closed: !!l.closed,
    forced: new Set(k === 0 ? [1, 2] : []), group: k === 0 ? 1 : k === 1 ? 2 : 3, min: l.closed ? 4 : 2, max: k < 2 ? Infinity : MAX_PIECE,
  }));
  all.push({ pts: LAST.map((p) => p.slice()), degrees: [null, null], closed: false, forced: new Set(), group: 0, min: 2, max: 2 });
  const net = new Network(all, junctions, SEEDS, SEED_GAP);
  const tangles = net.untangle();
  if (tangles.length) fail('lines that cannot be untangled: ' + tangles.slice(0, 5).join('; '));
  if (net.dropped.length) fail('an island was dropped');
  net.simplify(new Map([[1, FIRST_LENGTH], [2, SECOND_LENGTH], [3, OTHERS]]));
  const out = net.output();
  const entries = [], degrees = [];
  out.forEach((l, k) => {
    if (k) { entries.push([0, 0]); degrees.push(null); }
    l.pts.forEach((p, i) => { entries.push(p); degrees.push(l.degrees[i]); });
  });
  return { out, entries, degrees };
}

function check(out, entries) {
  const errs = [];
  if (entries.length !== ENTRIES) errs.push(`${entries.length} entries`);
  if (out.length !== POLYLINES) errs.push(`${out.length} polylines`);
  const closed = out.filter((l) => l.pts.length > 2 && same(l.pts[0], l.pts[l.pts.length - 1])).length;
  if (closed !== CLOSED) errs.push(`${closed} closed polylines`);
  if (out[0].pts.length !== FIRST_LENGTH || out[1].pts.length !== SECOND_LENGTH) errs.push('first polylines of the wrong length');
  out.slice(2).forEach((l, k) => { if (l.pts.length < 2 || l.pts.length > MAX_PIECE) errs.push(`polyline ${k + 3} has ${l.pts.length} points`); });
  const want = [[0, 0, FIRST_START[0]], [0, 1, FIRST_START[1]], [0, 2, FIRST_START[2]], [0, -1, FIRST_END], [1, 0, SECOND_START], [1, -1, SECOND_END]];
  for (const [li, i, p] of want) {
    const pts = out[li].pts;
    if (!same(pts[i < 0 ? pts.length + i : i], p)) errs.push(`polyline ${li + 1} point ${i}: ${pts[i < 0 ? pts.length + i : i]}, not ${p}`);
  }
  if (!same(entries[1475], LAST[0]) || !same(entries[1476], LAST[1])) errs.push('the last line is not the border');
  for (const [x, y] of entries) {
    if (x === 0 && y === 0) continue;
    if (x < FRAME.left || x > X_MAX || y < FRAME.top || y > FRAME.bottom) errs.push(`point ${x},${y} off bounds`);
  }
  out.forEach((l, k) => l.pts.forEach((p) => { if (p[0] === 0 && p[1] === 0) errs.push(`polyline ${k + 1} holds (0, 0)`); }));
  for (const [a, b, p, q] of crossings(out, junctions)) errs.push(`polyline ${a + 1} at (${p}) touches polyline ${b + 1} at (${q})`);
  return errs;
}

const { out, entries, degrees } = buildTable();
const shapeErrors = check(out, entries);
if (shapeErrors.length) fail('table shape: ' + shapeErrors.join('; '));

// --- the fills, as the tests check them --------------------------------------------------------
const colours = SEEDS.map((_, k) => seedColour(k + 1));
const ON_A_LINE = { FULL: [], GULF: [], EAST: [] };
function fillCheck(name) {
  const problems = [];
  const seaPixels = [];
  let leaked = false;
  const { raster, filled } = drawBaseMap(entries, SEEDS, colours, 640, 480, VIEWS[name], (r, k) => {
    if (!seaPixels.length) for (const [lat, lon] of SEA_POINTS) { const [x, y] = projectToMap(lat, lon); seaPixels.push([r.pixelX(x), r.pixelY(y)]); }
    if (!leaked && seaPixels.some(([px, py]) => r.at(px, py) > 0)) { leaked = true; problems.push(`seed ${k + 1} (${SEEDS[k]}) fills the sea`); }
  });
  SEEDS.forEach(([x, y], k) => {
    const c = raster.at(raster.pixelX(x), raster.pixelY(y));
    if (c === 3 && colours[k] !== 3 && !filled[k]) ON_A_LINE[name].push(k + 1);
    else if (c !== -1 && c !== colours[k]) problems.push(`seed ${k + 1} (${x},${y}) is colour ${c}, not ${colours[k]}`);
  });
  return { raster, problems };
}
const views = {};
const problems = [];
for (const v of ['FULL', 'GULF', 'EAST']) {
  views[v] = fillCheck(v);
  problems.push(...views[v].problems.map((p) => v + ': ' + p));
}

// --- output --------------------------------------------------------------------------------
for (const line of report) console.log(line);
console.log(`${entries.length} entries, ${out.length} polylines, first ${out[0].pts[0]} .. ${out[0].pts[out[0].pts.length - 1]}, second ${out[1].pts[0]} .. ${out[1].pts[out[1].pts.length - 1]}`);
console.log('seeds on a line pixel: ' + Object.entries(ON_A_LINE).map(([v, l]) => `${v} [${l.join(', ')}]`).join(', '));
for (const r of measureAll(entries)) console.log(`${r.view}: ${(100 * r.share).toFixed(2)} % of the pixels agree with Natural Earth 1:10m land`);
if (problems.length) fail('fills:\n  ' + problems.join('\n  '));
const outArg = process.argv.indexOf('--out');
const root = path.resolve(__dirname, '../..');
const tableFile = outArg >= 0 ? path.join(process.argv[outArg + 1], 'coastlinetable.inc') : path.join(root, 'src/map/coastlinetable.inc');
const samplesFile = outArg >= 0 ? path.join(process.argv[outArg + 1], 'coastlinesamples.inc') : path.join(root, 'tests/map/coastlinesamples.inc');
if (outArg >= 0) fs.mkdirSync(process.argv[outArg + 1], { recursive: true });
const flat = entries.map(([x, y]) => `${x},${y}`);
const rows = [];
for (let i = 0; i < 163; i++) rows.push(flat.slice(i * 9, i * 9 + 9).join(','));
rows.push(flat.slice(163 * 9).join(','));
fs.writeFileSync(tableFile,
  '// Generated by tools/coastline/generate.js from Natural Earth countries (public domain).\n' +
  '// Map points x, y; 0, 0 separates polylines.\n' + rows.map((r) => `"${r}",`).join('\n') + '\n');
// A sample of entries with the degrees they stand for (the centre of their map unit).
const samples = [];
for (let i = 0; i < entries.length; i += 7) {
  let j = i;
  while (j < entries.length && !degrees[j]) j++;
  if (j < entries.length && (!samples.length || samples[samples.length - 1][0] !== j)) samples.push([j, degrees[j]]);
}
fs.writeFileSync(samplesFile,
  '// Generated by tools/coastline/generate.js: entry, latitude N, longitude W.\n' +
  samples.map(([j, d]) => `{${j + 1}, ${d[1].toPrecision(9)}f, ${d[0].toPrecision(9)}f},`).join('\n') + '\n');
if (process.argv.includes('--png')) {
  const pal = [[0, 0, 170], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255]];
  for (const v of Object.keys(views)) {
    const r = views[v].raster;
    const buf = Buffer.alloc(r.w * r.h * 3);
    for (let i = 0; i < r.w * r.h; i++) pal[r.px[i]].forEach((c, j) => { buf[i * 3 + j] = c; });
    fs.writeFileSync(`/tmp/coastline-${v}.png`, require('./png').png(r.w, r.h, buf));
  }
}
console.log('every seed fills its own land or lies on a line; the sea stays clear; no line crosses another');
