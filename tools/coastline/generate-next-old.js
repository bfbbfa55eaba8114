'use strict';
// Builds the coastline table of the map from Natural Earth (world-atlas, 1:50m; one island of
// 1:10m): shores and borders clipped to the frame, projected as the program projects, thinned
// to the table's shape without any line crossing another, and checked by drawing and filling the
// base map as the program does.
//   npm ci && node generate-next.js [--png]   (work in progress: not every seed is placed yet)
// writes its table and samples into /tmp/coastline-next/ (with --png also pictures of the
// filled views, /tmp/coastline-VIEW.png); it fails when the table would not do.
const fs = require('fs');
const path = require('path');
const topojson = require('topojson-client');
const { FRAME, mapLines, countryUnits, key } = require('./geometry');
const { SEEDS, seedColour } = require('./seeds');
const { VIEWS, drawBaseMap } = require('./raster');
const { projectToMap } = require('./projection');
const { Network, crossings, segmentsTouch } = require('./topology');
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
// French Guiana, Martinique and Guadeloupe are all France in the source.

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
const reverse = (l) => ({ ...l, pts: l.pts.slice().reverse(), degrees: l.degrees.slice().reverse() });
const same = (a, b) => a[0] === b[0] && a[1] === b[1];

// --- the source lines --------------------------------------------------------------------
const { lines: raw, junctions: borderEnds } = mapLines();
let lines = raw.filter((l) => {
  if (l.pts.some(([x]) => x > X_MAX)) return false; // Amazon mouth islands past the map's land
  if (!l.closed && same(l.pts[0], l.pts[l.pts.length - 1])) return false; // too small to draw
  return true;
});

// San Andres (Colombia) is only in 1:10m; its seed needs it.
{
  const topo = require('world-atlas/countries-10m.json');
  const col = topojson.feature(topo, topo.objects.countries).features.find((c) => c.properties.name === 'Colombia');
  const ring = col.geometry.coordinates.map((p) => p[0]).find((r) => r.some(([lon, lat]) => Math.abs(lon + 81.7) < 0.1 && Math.abs(lat - 12.55) < 0.1));
  const pts = [], degrees = [];
  for (const [lon, lat] of ring) {
    const p = projectToMap(lat, -lon);
    if (pts.length && same(pts[pts.length - 1], p)) continue;
    pts.push(p); degrees.push([-lon, lat]);
  }
  if (!same(pts[0], pts[pts.length - 1])) { pts.push(pts[0].slice()); degrees.push(degrees[0]); }
  lines.push({ kind: 'coast', pts, degrees, closed: true });
}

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

// Rounded points leave spikes (a point and back) and repeated points: both go.
function clean(l) {
  const pts = l.pts.map((p, i) => ({ p: p.slice(), d: l.degrees[i] }));
  if (l.closed) pts.pop();
  for (let changed = true; changed;) {
    changed = false;
    const n = pts.length;
    for (let i = 0; i < n; i++) {
      if (!l.closed && i === n - 1) break;
      const j = (i + 1) % n;
      if (same(pts[i].p, pts[j].p)) { pts.splice(!l.closed && j === n - 1 ? i : j, 1); changed = true; break; }
      if (!l.closed && (i === 0 || i === n - 1)) continue;
      const h = (i - 1 + n) % n;
      if (n > 2 && same(pts[h].p, pts[j].p)) {
        // a, b, a: b and one a go; never an end point of an open line.
        const drop = !l.closed && j === n - 1 ? h : j;
        pts.splice(Math.max(i, drop), 1);
        pts.splice(Math.min(i, drop), 1);
        changed = true;
        break;
      }
    }
  }
  if (l.closed && pts.length) pts.push({ p: pts[0].p.slice(), d: pts[0].d });
  return { ...l, pts: pts.map((q) => q.p), degrees: pts.map((q) => q.d) };
}
lines = lines.filter((l) => l.pts.length >= 2).map(clean).filter((l) => l.pts.length >= (l.closed ? 4 : 2));

const coastOpen = lines.filter((l) => l.kind === 'coast' && !l.closed);
const biggest = coastOpen.reduce((a, b) => (b.pts.length > a.pts.length ? b : a));
let first = biggest.pts[0][1] === FRAME.bottom ? biggest : reverse(biggest);
const pacific = coastOpen.find((l) => key(l.pts[0]) === '180,233' || key(l.pts[l.pts.length - 1]) === '180,233');
let second = pacific.pts[0][1] === FRAME.bottom ? pacific : reverse(pacific);
// Baja's Vizcaino point leaves the frame; the shore goes on along its edge.
const baja = coastOpen.find((l) => l !== pacific && l.pts.every(([x]) => x < -50) && l.pts.some(([x]) => x === FRAME.left));
{
  const end = second.pts[second.pts.length - 1];
  const bb = Math.abs(baja.pts[0][1] - end[1]) <= Math.abs(baja.pts[baja.pts.length - 1][1] - end[1]) ? baja : reverse(baja);
  second = { ...second, pts: second.pts.concat(bb.pts), degrees: second.degrees.concat(bb.degrees) };
}
// The ends the table has: the Atlantic shore starts on the equator west of the Amazon's mouth.
{
  const k = first.pts.findIndex(([x, y]) => y < FIRST_START[2][1]);
  first = { ...first, pts: FIRST_START.map((p) => p.slice()).concat(first.pts.slice(k)), degrees: FIRST_START.map(() => null).concat(first.degrees.slice(k)) };
  first.pts[first.pts.length - 1] = FIRST_END.slice();
  first.degrees[first.degrees.length - 1] = null;
  second.pts[0] = SECOND_START.slice();
  second.degrees[0] = null;
  while (second.pts[second.pts.length - 2][0] === FRAME.left && second.pts[second.pts.length - 2][1] >= SECOND_END[1]) { second.pts.splice(-2, 1); second.degrees.splice(-2, 1); }
  second.pts[second.pts.length - 1] = SECOND_END.slice();
  second.degrees[second.degrees.length - 1] = null;
}
let others = lines.filter((l) => l !== biggest && l !== pacific && l !== baja);

// The Haiti - Dominican Republic border as the table has it; Hispaniola's shore meets it.
const hdr = others.find((l) => l.kind === 'border' && l.pts.some(([x, y]) => x === 231 && (y === 127 || y === 128)));
if (!hdr) fail('no Haiti - Dominican Republic border');
const hisp = others.find((l) => l.closed && l.pts.some((p) => same(p, hdr.pts[0])));
{
  const [a, b] = hdr.pts[0][1] < hdr.pts[hdr.pts.length - 1][1] ? [hdr.pts[0], hdr.pts[hdr.pts.length - 1]] : [hdr.pts[hdr.pts.length - 1], hdr.pts[0]];
  for (const [from, to] of [[a, LAST[0]], [b, LAST[1]]]) hisp.pts.forEach((p, i) => { if (same(p, from)) { hisp.pts[i] = to.slice(); hisp.degrees[i] = null; } });
}
others = others.filter((l) => l !== hdr);

// --- which islands ------------------------------------------------------------------------
// Those with a seed on or near them, and then the largest.
const seedNear = (ring) => SEEDS.some(([x, y]) => inPolygon(ring, x + 0.25, y + 0.25) || ring.some((p) => Math.hypot(p[0] - x, p[1] - y) <= 3));
const junctions = new Set(borderEnds);
LAST.forEach((p) => junctions.add(key(p)));
// Islands that lose their shape when rounded to map units are left out.
const excluded = new Set();
let source = null;
function select() {
  let islands = others.filter((l) => l.closed && !excluded.has(l));
  const must = islands.filter((l) => l === hisp || seedNear(l.pts));
  if (must.length > CLOSED) fail(`${must.length} islands hold seeds, more than ${CLOSED}`);
  const rest = islands.filter((l) => !must.includes(l)).sort((a, b) => area(b.pts) - area(a.pts));
  islands = must.concat(rest.slice(0, CLOSED - must.length));
  const leftOut = islands.length ? rest.slice(CLOSED - must.length) : [];
  let open = others.filter((l) => !l.closed);
  {
    const gone = new Set();
    for (const l of leftOut) l.pts.forEach((p) => gone.add(key(p)));
    open = open.filter((o) => o.kind !== 'border' || ![o.pts[0], o.pts[o.pts.length - 1]].some((p) => gone.has(key(p))));
  }
  // The split points of long pieces are junctions like the ends of borders.
  const OPEN_WANTED = POLYLINES - CLOSED - 3;
  while (open.length < OPEN_WANTED) {
    const longest = open.reduce((a, b) => (b.pts.length > a.pts.length ? b : a));
    const m = Math.floor(longest.pts.length / 2);
    junctions.add(key(longest.pts[m]));
    open = open.filter((l) => l !== longest);
    open.push({ ...longest, pts: longest.pts.slice(0, m + 1), degrees: longest.degrees.slice(0, m + 1) });
    open.push({ ...longest, pts: longest.pts.slice(m), degrees: longest.degrees.slice(m) });
  }
  if (open.length > OPEN_WANTED) fail(`${open.length} open pieces, more than ${OPEN_WANTED}`);

  if (process.env.DEBUG_LINE) { for (const l of [first, second, ...islands, ...open]) if (l.pts.some((p) => key(p) === process.env.DEBUG_LINE)) console.log(l.kind, l.closed, JSON.stringify(l.pts)); }
  source = [first, second, ...islands, ...open].map((l) => ({ ...l, from: l, pts: l.pts.map((p) => p.slice()), degrees: l.degrees.slice(), forced: new Set() }));
  source[0].forced = new Set([1, 2]);
}
select();
const lastLine = { kind: 'border', pts: LAST.map((p) => p.slice()), degrees: [null, null], closed: false, forced: new Set() };

// --- the table from the source lines ---------------------------------------------------------
function buildTable() {
  const all = source.map((l, k) => ({ ...l, forced: new Set(l.forced), group: k === 0 ? 1 : k === 1 ? 2 : 3, min: l.closed ? 4 : 2, max: k < 2 ? Infinity : MAX_PIECE }));
  all.push({ ...lastLine, group: 0, min: 2, max: 2 });
  const net = new Network(all, junctions, SEEDS);
  if (process.env.DEBUG_CONTACTS) { const cs = net.allContacts(); console.log(cs.length + " contacts"); for (const [s, c] of cs) console.log(net.line[s], `(${net.X[s]},${net.Y[s]})-(${net.X[net.next[s]]},${net.Y[net.next[s]]})`, net.line[c], `(${net.X[c]},${net.Y[c]})-(${net.X[net.next[c]]},${net.Y[net.next[c]]})`, net.forced[s], net.forced[net.next[s]], net.forced[c], net.forced[net.next[c]]); process.exit(0); }
  const tangles = net.untangle();
  if (tangles.length) fail('lines that cannot be untangled: ' + tangles.slice(0, 5).join('; '));
  if (net.dropped.length) return { dropped: net.dropped.map((k) => source[k]) };
  net.simplify(new Map([[1, FIRST_LENGTH], [2, SECOND_LENGTH], [3, OTHERS]]));
  const out = net.output();
  const entries = [], degrees = [];
  out.forEach((l, k) => {
    if (k) { entries.push([0, 0]); degrees.push(null); }
    l.pts.forEach((p, i) => { entries.push(p); degrees.push(l.degrees[i]); });
  });
  return { out, entries, degrees };
}

// --- seeds: each inside an area of its own land, in every view ----------------------------------
const C = countryUnits();
function areas(entries, viewName) {
  const { raster } = drawBaseMap(entries, [], [], 640, 480, VIEWS[viewName]);
  const { w, h, px } = raster;
  const label = new Int32Array(w * h).fill(-1);
  const [l, t, r, b] = VIEWS[viewName];
  const unitName = (i) => {
    const x = i % w, y = (i - x) / w;
    return C.nameAt(Math.round(l + (x * (r - l)) / (w - 1)), Math.round(t + (y * (b - t)) / (h - 1)));
  };
  const census = [];
  let n = 0;
  for (let i = 0; i < w * h; i++) {
    if (px[i] === 3 || label[i] >= 0) continue;
    const stack = [i];
    label[i] = n;
    const count = new Map();
    let size = 0;
    while (stack.length) {
      const j = stack.pop();
      size++;
      const nm = unitName(j);
      count.set(nm, (count.get(nm) || 0) + 1);
      const x = j % w, y = (j - x) / w;
      for (const [u, v] of [[x + 1, y], [x - 1, y], [x, y + 1], [x, y - 1]]) {
        if (u < 0 || v < 0 || u >= w || v >= h) continue;
        const q = v * w + u;
        if (px[q] === 3 || label[q] >= 0) continue;
        label[q] = n;
        stack.push(q);
      }
    }
    census.push({ count, size });
    n++;
  }
  const at = ([x, y]) => {
    const u = raster.pixelX(x), v = raster.pixelY(y);
    if (u < 0 || v < 0 || u >= w || v >= h) return -2;
    return label[v * w + u];
  };
  return { at, census };
}
// Why seed k does not fill its own land in the view, or null.
function misplaced(A, k) {
  const c = A.at(SEEDS[k]);
  if (c === -2) return null;
  if (c === -1) return 'line';
  const { count, size } = A.census[c];
  const mine = count.get(targetOf(k + 1)) || 0;
  const sea = count.get('sea') || 0;
  let other = 0;
  for (const [nm, v] of count) if (nm !== 'sea' && nm !== targetOf(k + 1)) other = Math.max(other, v);
  if (sea > size / 2 && size > 400) return 'sea';
  if (other > mine) return 'wrong';
  if (mine === 0 && sea > 0) return 'sea';
  return null;
}

// Moves the nearest shore or border of the seed's land past the seed, a notch no larger than
// needed: the seed ends `depth` units inside, the notch `width` units to each side of it.
const attempts = new Map();
const report = [];
function nearestSegment(s, accept) {
  let best = null;
  source.forEach((l, li) => {
    for (let i = 0; i + 1 < l.pts.length; i++) {
      const a = l.pts[i], b = l.pts[i + 1];
      const dx = b[0] - a[0], dy = b[1] - a[1];
      const len2 = dx * dx + dy * dy;
      if (!len2) continue;
      const t = Math.max(0, Math.min(1, ((s[0] - a[0]) * dx + (s[1] - a[1]) * dy) / len2));
      const f = [a[0] + t * dx, a[1] + t * dy];
      const d = Math.hypot(s[0] - f[0], s[1] - f[1]);
      if (best && d >= best.d) continue;
      const r = accept(l, i, f, a, b);
      if (!r) continue;
      best = { li, i, d, f, n: r };
    }
  });
  return best;
}
// Whether the path may replace points lo..hi of source line li: none of its segments touches
// another line or the rest of its own, but at shared end points where lines may meet.
function fits(li, lo, hi, path) {
  const segs = [];
  for (let i = 0; i + 1 < path.length; i++) segs.push([path[i], path[i + 1]]);
  const xs = path.map((p) => p[0]), ys = path.map((p) => p[1]);
  const x0 = Math.min(...xs) - 1, x1 = Math.max(...xs) + 1, y0 = Math.min(...ys) - 1, y1 = Math.max(...ys) + 1;
  for (let i = 0; i + 1 < segs.length; i++) {
    const [p, q] = segs[i], [, r] = segs[i + 1];
    if (orient(p, q, r) === 0 && (p[0] - q[0]) * (r[0] - q[0]) + (p[1] - q[1]) * (r[1] - q[1]) > 0) return false;
  }
  for (let m = 0; m < source.length; m++) {
    const l = source[m];
    for (let i = 0; i + 1 < l.pts.length; i++) {
      if (m === li && i >= lo && i < hi) continue;
      const c = l.pts[i], d = l.pts[i + 1];
      if (Math.max(c[0], d[0]) < x0 || Math.min(c[0], d[0]) > x1 || Math.max(c[1], d[1]) < y0 || Math.min(c[1], d[1]) > y1) continue;
      for (let j = 0; j < segs.length; j++) {
        const [a, b] = segs[j];
        if (!segmentsTouch(a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1])) continue;
        const shared = [a, b].filter((p) => same(p, c) || same(p, d));
        const adjacent = m === li && ((j === 0 && i === lo - 1) || (j === segs.length - 1 && i === hi) || (l.closed && ((j === 0 && lo === 0 && i === l.pts.length - 2) || (j === segs.length - 1 && hi === l.pts.length - 1 && i === 0))));
        if (shared.length !== 1) return false;
        const P = shared[0];
        const O = same(P, a) ? b : a, Q = same(P, c) ? d : c;
        if (orient(P, O, Q) === 0 && (O[0] - P[0]) * (Q[0] - P[0]) + (O[1] - P[1]) * (Q[1] - P[1]) > 0) return false;
        if (!adjacent && !junctions.has(key(P))) return false;
      }
    }
  }
  return true;
}
const orient = (a, b, c) => (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
function notch(k, why) {
  const s = SEEDS[k], target = targetOf(k + 1);
  const n = (attempts.get(k) || 0) + 1;
  attempts.set(k, n);
  if (n > 6) return false;
  const depth = 1 + 0.5 * (n - 1), width = 1 + 0.5 * (n - 1);
  // A segment whose one side is the seed's land: its normal towards that land.
  const near = nearestSegment(s, (l, i, f, a, b) => {
    const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
    const nx = -(b[1] - a[1]) / len, ny = (b[0] - a[0]) / len;
    const side = (g) => C.nameAt(Math.round(f[0] + nx * g + 0.5), Math.round(f[1] + ny * g + 0.5)) === target;
    const plus = [0.5, 1, 1.5].some((g) => side(g)), minus = [0.5, 1, 1.5].some((g) => side(-g));
    if (plus === minus) return null;
    const n = plus ? [nx, ny] : [-nx, -ny];
    // The seed must lie outside the line or less than the notch depth inside it.
    const across = (s[0] - f[0]) * n[0] + (s[1] - f[1]) * n[1];
    if (across > depth - 0.25) return null;
    return n;
  });
  if (!near || near.d > 6) { report.push(`seed ${k + 1} (${s}) ${target}: no shore of its land near (${why})`); return false; }
  const l = source[near.li];
  const a = l.pts[near.i], b = l.pts[near.i + 1];
  const len = Math.hypot(b[0] - a[0], b[1] - a[1]);
  const tx = (b[0] - a[0]) / len, ty = (b[1] - a[1]) / len;
  const [nx, ny] = near.n; // towards the land
  const across = (s[0] - near.f[0]) * nx + (s[1] - near.f[1]) * ny; // > 0: inside already
  const rnd = (p) => [Math.round(p[0]), Math.round(p[1])];
  const keep = (i) => l.forced.has(i) || i === 0 || i === l.pts.length - 1 || junctions.has(key(l.pts[i]));
  // The smallest notch that fits among the other lines.
  let best = null;
  for (const [dd, ww, shift] of [[0, 0, 0], [0, 0, 1], [0, 0, -1], [0.5, 0, 0], [0, 1, 0], [0.5, 1, 1], [0.5, 1, -1], [1, 1, 0], [1, 2, 0], [0, -0.5, 0], [0.5, -0.5, 1], [0.5, -0.5, -1], [1.5, 2, 0]]) {
    const d = depth + dd, w = width + ww;
    const move = d - across;
    const foot = [s[0] - nx * across + tx * shift, s[1] - ny * across + ty * shift];
    const out = [foot[0] - nx * move, foot[1] - ny * move];
    const R = w + 1.5;
    let lo = near.i, hi = near.i + 1;
    while (lo > 0 && !keep(lo) && Math.hypot(l.pts[lo][0] - foot[0], l.pts[lo][1] - foot[1]) < R) lo--;
    while (hi < l.pts.length - 1 && !keep(hi) && Math.hypot(l.pts[hi][0] - foot[0], l.pts[hi][1] - foot[1]) < R) hi++;
    // Along the line from the last point kept before the notch to the first after it.
    const P = l.pts[lo], Q = l.pts[hi];
    const ql = Math.hypot(Q[0] - P[0], Q[1] - P[1]);
    if (!ql) continue;
    const ux = (Q[0] - P[0]) / ql, uy = (Q[1] - P[1]) / ql;
    const pts = [rnd([out[0] - ux * w, out[1] - uy * w]), rnd([out[0] + ux * w, out[1] + uy * w])]
      .filter((p, i, arr) => (i === 0 || !same(p, arr[i - 1])) && !same(p, l.pts[lo]) && !same(p, l.pts[hi]));
    if (!pts.length) continue;
    const along = [P, ...pts, Q].map((p) => (p[0] - P[0]) * ux + (p[1] - P[1]) * uy);
    if (along.some((v, i) => i && v < along[i - 1])) continue;
    const path = [l.pts[lo], ...pts, l.pts[hi]];
    if (!fits(near.li, lo, hi, path)) continue;
    best = { lo, hi, pts, move };
    break;
  }
  if (!best) { report.push(`seed ${k + 1} (${s}) ${target}: no notch fits (${why})`); return false; }
  const { lo, hi, pts, move } = best;
  if (process.env.TRACE_NOTCH) console.log('notch', k + 1, near.li, lo, hi, JSON.stringify(l.pts.slice(lo, hi + 1)), JSON.stringify(pts));
  const forcedOld = [...l.forced].filter((i) => i <= lo || i >= hi);
  l.pts.splice(lo + 1, hi - lo - 1, ...pts);
  l.degrees.splice(lo + 1, hi - lo - 1, ...pts.map(() => null));
  const shift = pts.length - (hi - lo - 1);
  l.forced = new Set(forcedOld.map((i) => (i >= hi ? i + shift : i)));
  for (let i = 0; i < pts.length; i++) l.forced.add(lo + 1 + i);
  report.push(`seed ${k + 1} (${s}) ${target}: ${why}; its ${l.kind} moved ${move.toFixed(1)} units`);
  return true;
}

function placeSeeds() {
  for (let round = 0; round < 40; round++) {
    const t = buildTable();
    if (t.dropped) {
      for (const l of t.dropped) { excluded.add(l.from); report.push(`an island at (${l.pts[0]}) is left out: too thin at this scale`); }
      if (round > 0) fail('an island was lost after seeds were placed');
      select();
      continue;
    }
    let moved = false;
    const done = new Set();
    for (const view of ['FULL', 'GULF', 'EAST']) {
      const A = areas(t.entries, view);
      SEEDS.forEach((_, k) => {
        if (done.has(k)) return;
        const why = misplaced(A, k);
        if (!why) return;
        done.add(k);
        if (notch(k, `${why} in ${view}`)) moved = true;
      });
    }
    if (!moved) return t;
  }
  fail('seeds still move after 40 rounds');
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

const { out, entries, degrees } = placeSeeds();
const shapeErrors = check(out, entries);
if (shapeErrors.length) fail('table shape: ' + shapeErrors.join('; '));

// --- the fills, as the tests check them --------------------------------------------------------
const colours = SEEDS.map((_, k) => seedColour(k + 1));
const ON_A_LINE = { FULL: [], GULF: [], EAST: [] };
function fillCheck(name) {
  const problems = [];
  const seaPixels = [];
  let leaked = false;
  const { raster } = drawBaseMap(entries, SEEDS, colours, 640, 480, VIEWS[name], (r, k) => {
    if (!seaPixels.length) for (const [lat, lon] of SEA) { const [x, y] = projectToMap(lat, lon); seaPixels.push([r.pixelX(x), r.pixelY(y)]); }
    if (!leaked && seaPixels.some(([px, py]) => r.at(px, py) > 0)) { leaked = true; problems.push(`seed ${k + 1} (${SEEDS[k]}) fills the sea`); }
  });
  SEEDS.forEach(([x, y], k) => {
    const c = raster.at(raster.pixelX(x), raster.pixelY(y));
    if (c === 3 && colours[k] !== 3) ON_A_LINE[name].push(k + 1);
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
const outDir = '/tmp/coastline-next';
fs.mkdirSync(outDir, { recursive: true });
const flat = entries.map(([x, y]) => `${x},${y}`);
const rows = [];
for (let i = 0; i < 163; i++) rows.push(flat.slice(i * 9, i * 9 + 9).join(','));
rows.push(flat.slice(163 * 9).join(','));
fs.writeFileSync(path.join(outDir, 'coastlinetable.inc'),
  '// Generated by tools/coastline/generate.js from Natural Earth 1:50m and 1:10m (public domain).\n' +
  '// Map points x, y; 0, 0 separates polylines.\n' + rows.map((r) => `"${r}",`).join('\n') + '\n');
// A sample of entries with the degrees they were projected from.
const samples = [];
for (let i = 0; i < entries.length; i += 7) {
  let j = i;
  while (j < entries.length && !degrees[j]) j++;
  if (j < entries.length && (!samples.length || samples[samples.length - 1][0] !== j)) samples.push([j, degrees[j]]);
}
fs.writeFileSync(path.join(outDir, 'coastlinesamples.inc'),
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
for (const line of report) console.log(line);
console.log(`${entries.length} entries, ${out.length} polylines, first ${out[0].pts[0]} .. ${out[0].pts[out[0].pts.length - 1]}, second ${out[1].pts[0]} .. ${out[1].pts[out[1].pts.length - 1]}`);
console.log('seeds on a line pixel: ' + Object.entries(ON_A_LINE).map(([v, l]) => `${v} [${l.join(', ')}]`).join(', '));
for (const r of measureAll(entries)) console.log(`${r.view}: ${(100 * r.share).toFixed(2)} % of the pixels agree with Natural Earth 1:10m land`);
if (problems.length) fail('fills:\n  ' + problems.join('\n  '));
console.log('every seed fills its own land or lies on a line; the sea stays clear; no line crosses another');
