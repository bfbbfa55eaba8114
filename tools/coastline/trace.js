'use strict';
// The land of every country as a grid of map cells, and its shores and borders traced along the
// cell edges: lines through integer map points that can neither cross nor touch, by
// construction. A cell (X, Y) spans the map points X..X+1, Y..Y+1; its centre is the plane
// value (X, Y), as map point X stands for the plane values in (X - 1, X].
const topojson = require('topojson-client');
const { inverse } = require('./projection');

const FRAME = { left: -61, top: -86, right: 455, bottom: 233 };
const W = FRAME.right - FRAME.left, H = FRAME.bottom - FRAME.top; // cells
const SEA = -1;
const cellIndex = (X, Y) => (Y - FRAME.top) * W + (X - FRAME.left);
const inGrid = (X, Y) => X >= FRAME.left && X < FRAME.right && Y >= FRAME.top && Y < FRAME.bottom;

// Share of each country in each cell, from `s` x `s` samples per cell, by scan lines.
function countryShares(topoFile, s) {
  const topo = require(topoFile);
  const features = topojson.feature(topo, topo.objects.countries).features;
  const names = [], rings = [];
  for (const c of features) {
    const g = c.geometry;
    if (!g) continue;
    const polys = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    const mine = [];
    for (const p of polys) for (const r of p) if (r.some(([lon, lat]) => -lon >= 38 && -lon <= 117 && lat >= -2 && lat <= 47)) mine.push(r);
    if (mine.length) { names.push(c.properties.name); rings.push(mine); }
  }
  const n = names.length;
  const share = new Uint8Array(W * H * n);
  const lons = [];
  // Samples past the frame's edge (half of the edge cells) take the edge's value.
  const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
  for (let i = 0; i < W * s; i++) lons.push(-inverse(clamp(FRAME.left - 0.5 + (i + 0.5) / s, FRAME.left, FRAME.right), 0, 15));
  for (let j = 0; j < H * s; j++) {
    const lat = inverse(clamp(FRAME.top - 0.5 + (j + 0.5) / s, FRAME.top, FRAME.bottom), 16, 25);
    if (Number.isNaN(lat)) continue;
    const Y = FRAME.top + Math.floor(j / s);
    rings.forEach((rs, ci) => {
      const cuts = [];
      for (const r of rs) for (let a = 0, b = r.length - 1; a < r.length; b = a++) {
        const [xa, ya] = r[a], [xb, yb] = r[b];
        if ((ya > lat) !== (yb > lat)) cuts.push(((xb - xa) * (lat - ya)) / (yb - ya) + xa);
      }
      if (!cuts.length) return;
      cuts.sort((p, q) => p - q);
      let k = 0;
      for (let i = 0; i < lons.length; i++) {
        const lon = lons[i];
        if (Number.isNaN(lon)) continue;
        while (k < cuts.length && cuts[k] < lon) k++;
        if (k % 2) share[cellIndex(FRAME.left + Math.floor(i / s), Y) * n + ci]++;
      }
    });
  }
  return { names, share, n, samples: s * s };
}

// Labels: the country holding most of a cell, when land holds at least `landShare` of it.
function labelCells(shares, landShare) {
  const { share, n, samples } = shares;
  const label = new Int16Array(W * H).fill(SEA);
  for (let c = 0; c < W * H; c++) {
    let land = 0, best = -1, bestN = 0;
    for (let k = 0; k < n; k++) {
      const v = share[c * n + k];
      land += v;
      if (v > bestN) { bestN = v; best = k; }
    }
    if (land >= landShare * samples) label[c] = best;
  }
  return label;
}

// The edges between cells of different labels, as chains between nodes. Coasts (land beside
// sea) run on through the points where borders meet them; borders end there.
function traceLines(label) {
  const at = (X, Y) => (inGrid(X, Y) ? label[cellIndex(X, Y)] : null);
  // Edge ids: vertical edge at x = X from (X, Y) to (X, Y + 1); horizontal at y = Y from (X, Y)
  // to (X + 1, Y). Each between two cells inside the grid.
  const edges = [];
  const byVertex = new Map();
  const vkey = (x, y) => x * 1000 + y;
  const add = (a, b, l1, l2) => {
    if (l1 === l2) return;
    const kind = l1 === SEA || l2 === SEA ? 'coast' : 'border';
    const e = { a, b, kind, labels: [l1, l2], used: false };
    edges.push(e);
    for (const p of [a, b]) {
      const k = vkey(p[0], p[1]);
      if (!byVertex.has(k)) byVertex.set(k, { p: [p[0], p[1]], es: [] });
      byVertex.get(k).es.push(e);
    }
  };
  for (let Y = FRAME.top; Y < FRAME.bottom; Y++) for (let X = FRAME.left + 1; X < FRAME.right; X++) add([X, Y], [X, Y + 1], at(X - 1, Y), at(X, Y));
  for (let Y = FRAME.top + 1; Y < FRAME.bottom; Y++) for (let X = FRAME.left; X < FRAME.right; X++) add([X, Y], [X + 1, Y], at(X, Y - 1), at(X, Y));
  const degree = (p, kind) => (byVertex.get(vkey(p[0], p[1])) || { es: [] }).es.filter((e) => e.kind === kind).length;
  const isNode = (p, kind) => {
    const d = degree(p, kind);
    if (d !== 2) return true;
    return kind === 'border' && degree(p, 'coast') > 0;
  };
  const other = (e, p) => (e.a[0] === p[0] && e.a[1] === p[1] ? e.b : e.a);
  const walk = (start, e0, kind) => {
    const pts = [start];
    let p = start, e = e0;
    for (;;) {
      e.used = true;
      p = other(e, p);
      pts.push(p);
      if (isNode(p, kind) || (p[0] === start[0] && p[1] === start[1])) break;
      e = byVertex.get(vkey(p[0], p[1])).es.find((f) => f.kind === kind && !f.used);
      if (!e) break;
    }
    return { kind, pts, labels: e0.labels };
  };
  const lines = [];
  for (const kind of ['coast', 'border']) {
    for (const { p, es } of byVertex.values()) {
      if (!isNode(p, kind)) continue;
      for (const e of es) if (e.kind === kind && !e.used) lines.push(walk(p, e, kind));
    }
    for (const e of edges) if (e.kind === kind && !e.used) lines.push({ ...walk(e.a, e, kind), loop: true });
  }
  // Where borders end, lines meet.
  const junctions = new Set();
  for (const l of lines) if (l.kind === 'border') for (const p of [l.pts[0], l.pts[l.pts.length - 1]]) junctions.add(p[0] + ',' + p[1]);
  // Only the corners stay, and the points where lines meet.
  for (const l of lines) {
    const out = [l.pts[0]];
    for (let i = 1; i + 1 < l.pts.length; i++) {
      const [a, b, c] = [out[out.length - 1], l.pts[i], l.pts[i + 1]];
      if ((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) !== 0 || junctions.has(b[0] + ',' + b[1])) out.push(b);
    }
    out.push(l.pts[l.pts.length - 1]);
    l.pts = out;
    l.closed = !!l.loop;
    if (l.closed && out.length > 3) {
      // A loop may start in the middle of a straight run.
      const [a, b, c] = [out[out.length - 2], out[0], out[1]];
      if ((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) === 0 && !junctions.has(b[0] + ',' + b[1])) { out.shift(); out[out.length - 1] = out[0].slice(); }
    }
  }
  return { lines, junctions };
}

module.exports = { FRAME, W, H, SEA, cellIndex, inGrid, countryShares, labelCells, traceLines };
