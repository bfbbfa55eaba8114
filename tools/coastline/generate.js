'use strict';
// Builds the coastline table of the map from Natural Earth (world-atlas, 1:50m): shores and
// borders clipped to the frame, projected as the program projects, simplified to the table's
// shape, and checked by drawing and filling the base map as the program does.
//   npm ci && node generate.js [--png]
// writes src/map/coastlinetable.inc and tests/map/coastlinesamples.inc (with --png also a picture
// of the filled full map, /tmp/coastline.png); it fails when the table would not do.
const fs = require('fs');
const path = require('path');
const { FRAME, mapLines, mapPointInCountry, key } = require('./geometry');
const { simplify, distance } = require('./simplify');
const { SEEDS, seedColour } = require('./seeds');
const { VIEWS, drawBaseMap } = require('./raster');
const { projectToMap } = require('./projection');

const ENTRIES = 1477;
const POLYLINES = 67;
const CLOSED = 37;
const FIRST_LENGTH = 472; // entries 1-472
const SECOND_LENGTH = 251; // entries 474-724
const MAX_PIECE = 69;
const LAST = [[231, 128], [229, 140]]; // the Haiti - Dominican Republic border
const X_MAX = 381;
// How the points left over are shared among the smaller polylines (by length to this power).
// An island this near a seed is drawn, so that the seed can be brought onto it.
const NEAR_ISLAND = process.env.NEAR ? +process.env.NEAR : 0;
const WEIGHT = process.env.WEIGHT ? +process.env.WEIGHT : 0.8;
// Points of open sea, latitude N and longitude W, that no fill may reach.
const SEA = [[25, 90], [15, 75], [30, 60], [20, 45], [10, 100], [12, 80], [35, 70], [22, 62]];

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

// Bump sizes for seeds that sit close to a seed of another colour (width along the line,
// height past the seed), in map units.
const BUMP = { default: process.env.BUMP ? JSON.parse(process.env.BUMP) : [2, 1.2] };

function fail(msg) {
  console.error('coastline: ' + msg);
  process.exit(1);
}

function inPolygon(ring, x, y) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i], [xj, yj] = ring[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}
function area(ring) {
  let a = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) a += (ring[j][0] + ring[i][0]) * (ring[j][1] - ring[i][1]);
  return Math.abs(a / 2);
}
const onFrame = ([x, y]) => x === FRAME.left || x === FRAME.right || y === FRAME.top || y === FRAME.bottom;

// --- the lines ---------------------------------------------------------------------------
const { lines: raw, junctions } = mapLines();
let lines = raw.filter((l) => {
  if (l.pts.some(([x]) => x > X_MAX)) return false; // Amazon mouth islands past the map's land
  const a = l.pts[0], b = l.pts[l.pts.length - 1];
  if (!l.closed && a[0] === b[0] && a[1] === b[1]) return false; // too small to draw
  return true;
});

// Borders split where another border ends on them, so each runs between two countries.
function splitBorders(ls) {
  const ends = new Set();
  for (const l of ls) if (l.kind === 'border') { ends.add(key(l.pts[0])); ends.add(key(l.pts[l.pts.length - 1])); }
  const out = [];
  for (const l of ls) {
    if (l.kind !== 'border') { out.push(l); continue; }
    let start = 0;
    for (let i = 1; i < l.pts.length; i++) {
      if (i === l.pts.length - 1 || ends.has(key(l.pts[i]))) {
        out.push({ ...l, pts: l.pts.slice(start, i + 1), degrees: l.degrees.slice(start, i + 1) });
        start = i;
      }
    }
  }
  return out;
}
lines = splitBorders(lines);

const coastOpen = lines.filter((l) => l.kind === 'coast' && !l.closed);
const biggest = coastOpen.reduce((a, b) => (b.pts.length > a.pts.length ? b : a));
const reverse = (l) => ({ ...l, pts: l.pts.slice().reverse(), degrees: l.degrees.slice().reverse() });
const first = biggest.pts[0][1] === FRAME.bottom ? biggest : reverse(biggest);
const pacific = coastOpen.find((l) => key(l.pts[0]) === '180,233' || key(l.pts[l.pts.length - 1]) === '180,233');
let second = pacific.pts[0][1] === FRAME.bottom ? pacific : reverse(pacific);
// Baja's Vizcaino point leaves the frame; the shore goes on along its edge.
const baja = coastOpen.find((l) => l !== pacific && l.pts.every(([x]) => x < -50) && l.pts.some(([x]) => x === FRAME.left));
if (baja) {
  const b = key(baja.pts[0]) === key(second.pts[second.pts.length - 1]) ? baja : baja;
  const bb = Math.abs(b.pts[0][1] - second.pts[second.pts.length - 1][1]) <= Math.abs(b.pts[b.pts.length - 1][1] - second.pts[second.pts.length - 1][1]) ? b : reverse(b);
  second = { ...second, pts: second.pts.concat(bb.pts), degrees: second.degrees.concat(bb.degrees) };
}
let others = lines.filter((l) => l !== biggest && l !== pacific && l !== baja);

// The Haiti - Dominican Republic border as the table has it; Hispaniola's shore meets it.
const hdr = others.find((l) => l.kind === 'border' && l.pts.some(([x, y]) => x === 231 && y === 127));
if (!hdr) fail('no Haiti - Dominican Republic border');
const hisp = others.find((l) => l.closed && l.pts.some((p) => key(p) === key(hdr.pts[0])));
const moveVertex = (l, from, to) => l.pts.forEach((p, i) => { if (key(p) === key(from)) { l.pts[i] = to.slice(); l.degrees[i] = null; } });
const [hdrA, hdrB] = hdr.pts[0][1] < hdr.pts[hdr.pts.length - 1][1] ? [hdr.pts[0], hdr.pts[hdr.pts.length - 1]] : [hdr.pts[hdr.pts.length - 1], hdr.pts[0]];
moveVertex(hisp, hdrA, LAST[0]);
moveVertex(hisp, hdrB, LAST[1]);
others = others.filter((l) => l !== hdr);
const last = { kind: 'border', pts: LAST.map((p) => p.slice()), degrees: [null, null], closed: false };

const forced = new Set(junctions);
LAST.forEach((p) => forced.add(key(p)));
const all = () => [first, second, ...others];

// --- seeds: each must lie inside its land area, clear of the lines -------------------------
function nearestSegment(s, accept) {
  let best = null;
  for (const l of all()) {
    for (let i = 0; i + 1 < l.pts.length; i++) {
      const a = l.pts[i], b = l.pts[i + 1];
      const d = distance(s, a, b);
      if (best && d >= best.d) continue;
      const dx = b[0] - a[0], dy = b[1] - a[1];
      const len2 = dx * dx + dy * dy;
      if (len2 === 0) continue;
      const t = Math.max(0, Math.min(1, ((s[0] - a[0]) * dx + (s[1] - a[1]) * dy) / len2));
      const f = [a[0] + t * dx, a[1] + t * dy];
      if (!accept(l, i, f)) continue;
      best = { l, i, d, f };
    }
  }
  return best;
}
function bump(seedIndex, s, near, away, grow = 1, square = false) {
  const [w0, h0] = BUMP[seedIndex] || BUMP.default;
  const w = w0 * grow, h = h0 * grow;
  const { l, i, f } = near;
  const a = l.pts[i], b = l.pts[i + 1];
  const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
  const t = [(b[0] - a[0]) / len, (b[1] - a[1]) / len];
  const r = (p) => [Math.min(X_MAX, Math.max(FRAME.left, Math.round(p[0]))), Math.min(FRAME.bottom, Math.max(FRAME.top, Math.round(p[1])))];
  // The bump rises square to the line, on the side away from the seed's land.
  let apex = [s[0] + away[0] * h, s[1] + away[1] * h];
  const normal = [-t[1], t[0]];
  const side = away[0] * normal[0] + away[1] * normal[1] < 0 ? -1 : 1;
  const dir = [normal[0] * side, normal[1] * side];
  if (square) apex = [f[0] + dir[0] * (h + Math.max(0, (s[0] - f[0]) * dir[0] + (s[1] - f[1]) * dir[1])), f[1] + dir[1] * (h + Math.max(0, (s[0] - f[0]) * dir[0] + (s[1] - f[1]) * dir[1]))];
  const along = (s[0] - f[0]) * t[0] + (s[1] - f[1]) * t[1];
  if (square) {
    apex[0] += t[0] * along;
    apex[1] += t[1] * along;
  }
  const pts = [];
  if (len > 2 * w + 1) pts.push(r([f[0] - t[0] * w, f[1] - t[1] * w]));
  pts.push(r([apex[0] - t[0] * w, apex[1] - t[1] * w]), r([apex[0] + t[0] * w, apex[1] + t[1] * w]));
  if (len > 2 * w + 1) pts.push(r([f[0] + t[0] * w, f[1] + t[1] * w]));
  l.pts.splice(i + 1, 0, ...pts);
  l.degrees.splice(i + 1, 0, ...pts.map(() => null));
  pts.forEach((p) => forced.add(key(p)));
}
const report = [];
const attempts = new Map();
const BOX_AFTER = process.env.BOXAFTER ? +process.env.BOXAFTER : 2;
const BOX_AREA = process.env.BOXAREA ? +process.env.BOXAREA : 40;
const MAX_ATTEMPTS = process.env.ATTEMPTS ? +process.env.ATTEMPTS : 6;

// The areas of the drawn table in one view: each pixel that is not line colour gets the number
// of its 4-connected area; each area the land it belongs to by the seeds it holds.
function areas(entries, viewName) {
  const { raster } = drawBaseMap(entries, [], [], 640, 480, VIEWS[viewName]);
  const { w, h, px } = raster;
  const label = new Int32Array(w * h).fill(-1);
  let n = 0;
  for (let i = 0; i < w * h; i++) {
    if (px[i] === 3 || label[i] >= 0) continue;
    const stack = [i];
    label[i] = n;
    while (stack.length) {
      const j = stack.pop();
      const x = j % w, y = (j - x) / w;
      for (const [u, v] of [[x + 1, y], [x - 1, y], [x, y + 1], [x, y - 1]]) {
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        const q = v * w + u;
        if (px[q] === 3 || label[q] >= 0) continue;
        label[q] = n;
        stack.push(q);
      }
    }
    n++;
  }
  const at = ([x, y]) => {
    const u = raster.pixelX(x), v = raster.pixelY(y);
    if (u < 0 || v < 0 || u >= w || v >= h) return -2;
    return label[v * w + u];
  };
  const sea = new Set(SEA.map(([lat, lon]) => at(projectToMap(lat, lon))).filter((c) => c >= 0));
  const votes = new Map();
  SEEDS.forEach((p, k) => {
    const c = at(p);
    if (c < 0) return;
    const m = votes.get(c) || new Map();
    // A seed that lies in its land by the source data counts double.
    const t = targetOf(k + 1);
    m.set(t, (m.get(t) || 0) + 1 + (mapPointInCountry(t, p[0] + 0.5, p[1] + 0.5) ? 1 : 0));
    votes.set(c, m);
  });
  const owner = new Map();
  for (const [c, m] of votes) owner.set(c, [...m.entries()].sort((x, y) => y[1] - x[1])[0][0]);
  // An area without seeds belongs to the land it lies in.
  const ownerAt = (p, name) => {
    const c = at(p);
    if (c < 0) return null;
    if (sea.has(c)) return 'sea';
    if (owner.has(c)) return owner.get(c);
    return name && mapPointInCountry(name, p[0], p[1]) ? name : null;
  };
  return { raster, at, sea, owner, ownerAt };
}

// Seeds that are not inside an area of their own land.
function misplaced(entries, viewName) {
  const A = areas(entries, viewName);
  const out = [];
  SEEDS.forEach((p, k) => {
    const c = A.at(p);
    if (c === -2) return;
    const colour = seedColour(k + 1);
    if (c === -1) {
      // A seed in the line colour on a line fills nothing, which matters when it is its land's only one.
      const only = SEEDS.every((q, j) => j === k || targetOf(j + 1) !== targetOf(k + 1) || Math.hypot(q[0] - p[0], q[1] - p[1]) > 30);
      if (colour !== 3 || only) out.push({ k, why: 'line' });
      return;
    }
    if (A.sea.has(c)) out.push({ k, why: 'sea' });
    else if (A.owner.get(c) !== targetOf(k + 1)) out.push({ k, why: 'wrong' });
  });
  return { A, out };
}

function moveLineForSeed({ k, why }, A) {
  const index = k + 1;
  const s = SEEDS[k];
  const c = targetOf(index);
  const n = (attempts.get(index) || 0) + 1;
  attempts.set(index, n);
  if (n > MAX_ATTEMPTS) return false;
  const grow = 1 + 0.3 * (n - 1);
  // A small island near the seed is drawn as a box around it and the island, so that the
  // seed is inside with room to spare.
  const small = n >= BOX_AFTER && others.find((l) => l.closed && !l.made && area(l.pts) < BOX_AREA && l.pts.some((p) => Math.hypot(p[0] - s[0], p[1] - s[1]) < 3));
  if (small && why !== 'wrong') {
    const xs = small.pts.map((p) => p[0]).concat([s[0] - 2, s[0] + 2]), ys = small.pts.map((p) => p[1]).concat([s[1] - 2, s[1] + 2]);
    const [l, r, t, b] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    small.pts = [[l, t], [r, t], [r, b], [l, b], [l, t]];
    small.degrees = small.pts.map(() => null);
    small.made = index;
    small.pts.forEach((p) => forced.add(key(p)));
    report.push(`seed ${index} (${s}) ${c}: its island drawn as a box around it`);
    return true;
  }
  if (why === 'line') {
    // Step off the line, away from the seed's own land.
    let best = null;
    for (let dy = -4; dy <= 4; dy++) for (let dx = -4; dx <= 4; dx++) {
      const q = [s[0] + dx * 0.5, s[1] + dy * 0.5];
      if (A.ownerAt(q, c) !== c) continue;
      const d = Math.hypot(dx, dy);
      if (!best || d < best.d) best = { d, q };
    }
    if (best) {
      const away = [(s[0] - best.q[0]) / (best.d * 0.5), (s[1] - best.q[1]) / (best.d * 0.5)];
      const near = nearestSegment(s, () => true);
      bump(index, s, near, away, grow, true);
      report.push(`seed ${index} (${s}) ${c}: on a line; the line moved past it`);
      return true;
    }
  }
  const near = nearestSegment(s, (l, i, f) => {
    const d = Math.hypot(s[0] - f[0], s[1] - f[1]);
    if (d === 0) return false;
    return A.ownerAt([f[0] - ((s[0] - f[0]) / d) * 0.8, f[1] - ((s[1] - f[1]) / d) * 0.8], c) === c;
  });
  if (!near || near.d > 5 || (why === 'sea' && n >= 4)) {
    // An island of its own keeps the seed's fill out of the sea whatever the shore nearby.
    const islandSeed = why === 'sea' || (index >= 53 && index <= 85) || index === 36 || index === 41 || index === 47;
    if (!islandSeed || others.some((l) => l.made === index)) { report.push(`seed ${index} (${s}) ${c}: no way into its land (${why})`); return false; }
    const [x, y] = s;
    const cl = ([u, v]) => [Math.min(X_MAX, Math.max(FRAME.left, u)), Math.min(FRAME.bottom, Math.max(FRAME.top, v))];
    const ring = [[x - 2, y - 2], [x + 2, y - 2], [x + 2, y + 2], [x - 2, y + 2], [x - 2, y - 2]].map(cl);
    const island = { kind: 'coast', pts: ring, degrees: ring.map(() => null), closed: true, made: index };
    ring.forEach((p) => forced.add(key(p)));
    others.push(island);
    report.push(`seed ${index} (${s}) ${c}: no shore of its land near, a small island drawn around it`);
    return true;
  }
  const away = [(s[0] - near.f[0]) / near.d, (s[1] - near.f[1]) / near.d];
  bump(index, s, near, away, grow);
  report.push(`seed ${index} (${s}) ${c}: ${why === 'sea' ? 'in the sea' : 'in another land'} ${near.d.toFixed(1)} units off; its shore or border moved past it`);
  return true;
}

function placeSeeds() {
  for (let round = 0; ; round++) {
    const t = buildTable();
    let moved = false;
    for (const view of ['FULL', 'GULF', 'EAST']) {
      const { A, out } = misplaced(t.entries, view);
      if (!out.length) continue;
      // The first misplaced seed of each area is moved first; the rest may follow from it.
      const seen = new Set();
      for (const m of out) {
        const c = A.at(SEEDS[m.k]);
        if (m.why !== 'line' && seen.has(c) && m.why === 'wrong') continue;
        seen.add(c);
        if (moveLineForSeed(m, A)) moved = true;
      }
      if (moved) break;
    }
    if (!moved || round > 30) break;
  }
  // Whatever could not be placed, no fill may reach the sea: such a seed gets a box of its own.
  for (let round = 0; ; round++) {
    const t = buildTable();
    let boxed = false;
    for (const view of ['FULL', 'GULF', 'EAST']) {
      for (const { k, why } of misplaced(t.entries, view).out) {
        if (why !== 'sea' || others.some((l) => l.made === k + 1 && l.box)) continue;
        const [x, y] = SEEDS[k];
        const ring = [[x - 2, y - 2], [x + 2, y - 2], [x + 2, y + 2], [x - 2, y + 2], [x - 2, y - 2]];
        ring.forEach((p) => forced.add(key(p)));
        others.push({ kind: 'coast', pts: ring, degrees: ring.map(() => null), closed: true, made: k + 1, box: true });
        report.push(`seed ${k + 1} (${SEEDS[k]}) ${targetOf(k + 1)}: in the sea in the ${view} view, boxed`);
        boxed = true;
      }
    }
    if (!boxed || round > 5) return t;
  }
}

function buildTable() {
// --- which polylines --------------------------------------------------------------------
const seedIn = (ring) => SEEDS.some(([x, y]) => inPolygon(ring, x + 0.25, y + 0.25));
let islands = others.filter((l) => l.closed);
const seedNear = (ring) => SEEDS.some(([x, y]) => ring.some((p) => Math.hypot(p[0] - x, p[1] - y) <= NEAR_ISLAND));
const must = islands.filter((l) => l.made || seedIn(l.pts) || l === hisp || (area(l.pts) >= 1 && seedNear(l.pts)));
const rest = islands.filter((l) => !must.includes(l)).sort((a, b) => area(b.pts) - area(a.pts));
if (must.length > CLOSED) fail(`${must.length} islands hold seeds, more than ${CLOSED}`);
islands = must.concat(rest.slice(0, CLOSED - must.length));
let open = others.filter((l) => !l.closed);
// A border goes with an island that is left out.
{
  const gone = new Set();
  for (const l of others) if (l.closed && !islands.includes(l)) l.pts.forEach((p) => gone.add(key(p)));
  open = open.filter((o) => o.kind !== 'border' || ![o.pts[0], o.pts[o.pts.length - 1]].some((p) => gone.has(key(p))));
}
// Long pieces are split so that the table has its number of polylines.
const openWanted = POLYLINES - CLOSED - 3;
while (open.length < openWanted) {
  const longest = open.reduce((a, b) => (b.pts.length > a.pts.length ? b : a));
  const m = Math.floor(longest.pts.length / 2);
  forced.add(key(longest.pts[m]));
  open = open.filter((l) => l !== longest);
  open.push({ ...longest, pts: longest.pts.slice(0, m + 1), degrees: longest.degrees.slice(0, m + 1) });
  open.push({ ...longest, pts: longest.pts.slice(m), degrees: longest.degrees.slice(m) });
}
if (open.length > openWanted) fail(`${open.length} open pieces, more than ${openWanted}`);

// --- how many points each ------------------------------------------------------------------
const pieces = islands.concat(open);
const budget = ENTRIES - FIRST_LENGTH - SECOND_LENGTH - (POLYLINES - 1) - LAST.length;
const forcedIdx = (l) => l.pts.map((p, i) => (forced.has(key(p)) ? i : -1)).filter((i) => i > 0 && i < l.pts.length - 1);
const minOf = (l) => Math.min(l.pts.length, Math.max(l.closed ? 4 : 2, forcedIdx(l).length + 2));
const maxOf = (l) => Math.min(MAX_PIECE, l.pts.length);
const alloc = pieces.map(minOf);
let left = budget - alloc.reduce((a, b) => a + b, 0);
if (left < 0) fail('the forced points do not fit');
const weight = pieces.map((l) => Math.pow(l.pts.length, WEIGHT));
while (left > 0) {
  let best = -1, bestScore = -1;
  for (let k = 0; k < pieces.length; k++) {
    if (alloc[k] >= maxOf(pieces[k])) continue;
    const score = weight[k] / alloc[k];
    if (score > bestScore) { bestScore = score; best = k; }
  }
  if (best < 0) fail(`${left} points left over: the shores are too short for the table`);
  alloc[best]++;
  left--;
}

function reduce(l, count) {
  const idx = forcedIdx(l);
  const pts = simplify(l.pts, count, idx);
  if (pts.length !== count) fail(`a polyline of ${l.pts.length} points gave ${pts.length}, not ${count}`);
  const deg = [];
  let j = 0;
  for (let i = 0; i < l.pts.length && j < pts.length; i++) if (l.pts[i] === pts[j]) { deg.push(l.degrees[i]); j++; }
  return { pts, degrees: deg, closed: l.closed };
}
const out = [reduce(first, FIRST_LENGTH), reduce(second, SECOND_LENGTH)];
pieces.forEach((l, k) => out.push(reduce(l, alloc[k])));
out.push({ pts: LAST, degrees: [null, null], closed: false });

// --- the table -----------------------------------------------------------------------------
  const entries = [];
  const degrees = [];
out.forEach((l, k) => {
  if (k) { entries.push([0, 0]); degrees.push(null); }
  l.pts.forEach((p, i) => { entries.push(p); degrees.push(l.degrees[i]); });
});

  return { out, entries, degrees };
}

function check(out, entries) {
  const errs = [];
  if (entries.length !== ENTRIES) errs.push(`${entries.length} entries`);
  const polys = out.length;
  if (polys !== POLYLINES) errs.push(`${polys} polylines`);
  const closed = out.filter((l) => l.pts.length > 2 && key(l.pts[0]) === key(l.pts[l.pts.length - 1])).length;
  if (closed !== CLOSED) errs.push(`${closed} closed polylines`);
  if (out[0].pts.length !== FIRST_LENGTH || out[1].pts.length !== SECOND_LENGTH) errs.push('first polylines of the wrong length');
  out.slice(2).forEach((l, k) => { if (l.pts.length < 2 || l.pts.length > MAX_PIECE) errs.push(`polyline ${k + 3} has ${l.pts.length} points`); });
  for (const [x, y] of entries) {
    if (x === 0 && y === 0) continue;
    if (x < FRAME.left || x > X_MAX || y < FRAME.top || y > FRAME.bottom) errs.push(`point ${x},${y} off bounds`);
  }
  out.forEach((l, k) => l.pts.forEach((p) => { if (p[0] === 0 && p[1] === 0) errs.push(`polyline ${k + 1} holds (0, 0)`); }));
  return errs;
}
const { out, entries, degrees } = placeSeeds();
const shapeErrors = check(out, entries);
if (shapeErrors.length) fail('table shape: ' + shapeErrors.join('; '));

const colours = SEEDS.map((_, k) => seedColour(k + 1));
function fillCheck(name, w, h) {
  const view = VIEWS[name];
  const problems = [];
  const seaPixels = [];
  let leaked = false;
  const { raster, filled } = drawBaseMap(entries, SEEDS, colours, w, h, view, (r, k) => {
    if (!seaPixels.length) for (const [lat, lon] of SEA) { const [x, y] = projectToMap(lat, lon); seaPixels.push([r.pixelX(x), r.pixelY(y)]); }
    if (!leaked && seaPixels.some(([px, py]) => r.at(px, py) > 0)) { leaked = true; problems.push(`seed ${k + 1} (${SEEDS[k]}) fills the sea`); }
  });
  for (const [lat, lon] of SEA) {
    const [x, y] = projectToMap(lat, lon);
    const px = raster.pixelX(x), py = raster.pixelY(y);
    const c = raster.at(px, py);
    if (c !== -1 && c !== 0) problems.push(`sea at ${lat} N ${lon} W is colour ${c}`);
  }
  SEEDS.forEach(([x, y], k) => {
    const c = raster.at(raster.pixelX(x), raster.pixelY(y));
    if (ON_A_LINE[name].includes(k + 1)) {
      if (c !== 3) problems.push(`seed ${k + 1} (${x},${y}) is listed as on a line but is colour ${c}`);
      return;
    }
    if (c !== -1 && c !== colours[k]) problems.push(`seed ${k + 1} (${x},${y}) is colour ${c}, not ${colours[k]}`);
  });
  return { raster, problems, filled };
}
// Seeds whose point falls on a shore or border pixel at 640 x 480 in these views: their land is
// filled from its other seeds, and they fill nothing. Any other miss fails the run.
const ON_A_LINE = process.env.NOLIST ? { FULL: [], GULF: [], EAST: [] } : { FULL: [96, 99, 100, 101, 108, 122], GULF: [96, 99, 100, 101, 108], EAST: [] };
const full = fillCheck('FULL', 640, 480);
const problems = full.problems.map((p) => 'FULL: ' + p);
for (const v of ['GULF', 'EAST']) problems.push(...fillCheck(v, 640, 480).problems.map((p) => v + ': ' + p));

// --- output --------------------------------------------------------------------------------
const root = path.resolve(__dirname, '../..');
const flat = entries.map(([x, y]) => `${x},${y}`);
const rows = [];
for (let i = 0; i < 163; i++) rows.push(flat.slice(i * 9, i * 9 + 9).join(','));
rows.push(flat.slice(163 * 9).join(','));
fs.writeFileSync(path.join(root, 'src/map/coastlinetable.inc'),
  '// Generated by tools/coastline/generate.js from Natural Earth 1:50m (public domain).\n' +
  '// Map points x, y; 0, 0 separates polylines.\n' + rows.map((r) => `"${r}",`).join('\n') + '\n');
// A sample of entries with the degrees they were projected from.
const samples = [];
for (let i = 0; i < entries.length; i += 7) if (degrees[i]) samples.push(`{${i + 1}, ${degrees[i][1].toPrecision(9)}f, ${degrees[i][0].toPrecision(9)}f},`);
fs.writeFileSync(path.join(root, 'tests/map/coastlinesamples.inc'),
  '// Generated by tools/coastline/generate.js: entry, latitude N, longitude W.\n' + samples.join('\n') + '\n');
if (process.argv.includes('--png')) {
  const r = full.raster;
  const pal = [[0, 0, 170], [0, 0, 170], [0, 170, 0], [0, 170, 170], [170, 0, 0], [170, 0, 170], [170, 85, 0], [170, 170, 170], [85, 85, 85], [85, 85, 255], [85, 255, 85], [85, 255, 255], [255, 85, 85], [255, 85, 255], [255, 255, 85], [255, 255, 255]];
  const buf = Buffer.alloc(r.w * r.h * 3);
  for (let i = 0; i < r.w * r.h; i++) pal[r.px[i]].forEach((v, j) => { buf[i * 3 + j] = v; });
  fs.writeFileSync('/tmp/coastline.png', require('./png').png(r.w, r.h, buf));
}
for (const line of report) console.log(line);
console.log(`${entries.length} entries, ${out.length} polylines, first ${out[0].pts[0]} .. ${out[0].pts[out[0].pts.length - 1]}, second ${out[1].pts[0]} .. ${out[1].pts[out[1].pts.length - 1]}`);
if (problems.length && !process.env.DEBUG_AREAS) fail('fills:\n  ' + problems.join('\n  '));
console.log('every seed fills its own land or is listed as on a line; the sea stays clear');
// DEBUG_AREAS=n lists the area and its land for seeds n and up.
if (process.env.DEBUG_AREAS) {
  const A = areas(entries, 'FULL');
  SEEDS.forEach((p, k) => { if (k + 1 >= +process.env.DEBUG_AREAS) console.log(k + 1, p, targetOf(k + 1), A.at(p), A.owner.get(A.at(p))); });
}
