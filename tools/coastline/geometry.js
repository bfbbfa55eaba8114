'use strict';
// Shorelines and borders from Natural Earth, clipped to the map frame and projected onto the
// map plane as the program projects (integer map points).
const topojson = require('topojson-client');
const topo = require('world-atlas/countries-50m.json');
const { projectToMap, inverse } = require('./projection');

// The frame in degrees: west longitude 40-115, latitude 0-45.
const W_MIN = 40, W_MAX = 115, LAT_MIN = 0, LAT_MAX = 45;
const FRAME = { left: -61, top: -86, right: 455, bottom: 233 };

const countries = topojson.feature(topo, topo.objects.countries).features;

function polygonsOf(name) {
  const c = countries.find((f) => f.properties.name === name);
  if (!c) throw new Error('no country named ' + name);
  return c.geometry.type === 'Polygon' ? [c.geometry.coordinates] : c.geometry.coordinates;
}
function inRing(ring, lon, lat) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i], [xj, yj] = ring[j];
    if ((yi > lat) !== (yj > lat) && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}
function inCountry(name, lat, lonWest) {
  const lon = -lonWest;
  return polygonsOf(name).some((p) => inRing(p[0], lon, lat) && !p.slice(1).some((h) => inRing(h, lon, lat)));
}
// Whether the map point (not rounded) lies in the country.
function mapPointInCountry(name, x, y) {
  const lat = inverse(Math.min(233, Math.max(-86, y)), 16, 25), lon = inverse(Math.min(455, Math.max(-61, x)), 0, 15);
  if (Number.isNaN(lat) || Number.isNaN(lon)) return false;
  return inCountry(name, lat, lon);
}

// Clips a polyline of [westLongitude, latitude] points to the frame; returns pieces whose end
// points on the frame edge are flagged.
function clipLine(points, closed) {
  const inside = ([w, lat]) => w >= W_MIN && w <= W_MAX && lat >= LAT_MIN && lat <= LAT_MAX;
  let pts = points;
  if (closed) {
    const k = pts.findIndex((p) => !inside(p));
    if (k < 0) return [{ pts: pts.map((p) => ({ p, edge: false })), closed: true }];
    pts = pts.slice(k, -1).concat(pts.slice(0, k + 1));
  }
  const pieces = [];
  let cur = null;
  for (let i = 0; i + 1 < pts.length; i++) {
    const seg = clipSegment(pts[i], pts[i + 1]);
    if (!seg) {
      if (cur) { pieces.push(cur); cur = null; }
      continue;
    }
    const [a, b, aCut, bCut] = seg;
    if (!cur) cur = { pts: [{ p: a, edge: aCut }], closed: false };
    cur.pts.push({ p: b, edge: bCut });
    if (bCut) { pieces.push(cur); cur = null; }
  }
  if (cur) pieces.push(cur);
  return pieces.filter((q) => q.pts.length >= 2);
}
function clipSegment(a, b) {
  let t0 = 0, t1 = 1;
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const edges = [[-dx, a[0] - W_MIN], [dx, W_MAX - a[0]], [-dy, a[1] - LAT_MIN], [dy, LAT_MAX - a[1]]];
  for (const [p, q] of edges) {
    if (p === 0) { if (q < 0) return null; continue; }
    const r = q / p;
    if (p < 0) { if (r > t1) return null; t0 = Math.max(t0, r); }
    else { if (r < t0) return null; t1 = Math.min(t1, r); }
  }
  if (t0 > t1) return null;
  const pa = t0 > 0 ? [a[0] + t0 * dx, a[1] + t0 * dy] : a;
  const pb = t1 < 1 ? [a[0] + t1 * dx, a[1] + t1 * dy] : b;
  return [pa, pb, t0 > 0, t1 < 1];
}

// A clipped point onto the plane; points cut by the frame go onto its edge exactly.
function toMap({ p, edge }) {
  const [w, lat] = p;
  let [x, y] = projectToMap(lat, w);
  if (edge) {
    if (Math.abs(w - W_MAX) < 1e-9) x = FRAME.left;
    if (Math.abs(w - W_MIN) < 1e-9) x = FRAME.right;
    if (Math.abs(lat - LAT_MAX) < 1e-9) y = FRAME.top;
    if (Math.abs(lat - LAT_MIN) < 1e-9) y = FRAME.bottom;
  }
  return [x, y];
}

function dedupe(points) {
  const out = [];
  for (const q of points) {
    const last = out[out.length - 1];
    if (!last || last[0] !== q[0] || last[1] !== q[1]) out.push(q);
  }
  return out;
}

const key = ([x, y]) => x + ',' + y;

// Every shoreline (kind 'coast') and every border between two countries (kind 'border'), in
// map points, each with its source degrees beside it for checking the projection.
function mapLines() {
  const obj = topo.objects.countries;
  const coast = topojson.mesh(topo, obj, (a, b) => a === b).coordinates;
  const border = topojson.mesh(topo, obj, (a, b) => a !== b).coordinates;
  const lines = [];
  const junctions = new Set();
  for (const [kind, set] of [['coast', coast], ['border', border]]) {
    for (const raw of set) {
      const pts = raw.map(([lon, lat]) => [-lon, lat]);
      const closed = pts.length > 3 && pts[0][0] === pts[pts.length - 1][0] && pts[0][1] === pts[pts.length - 1][1];
      for (const piece of clipLine(pts, closed)) {
        const degrees = [];
        const mapped = [];
        for (const q of piece.pts) {
          const m = toMap(q);
          const last = mapped[mapped.length - 1];
          if (last && last[0] === m[0] && last[1] === m[1]) continue;
          mapped.push(m);
          degrees.push(q.edge ? null : q.p);
        }
        if (mapped.length < 2) continue;
        lines.push({ kind, pts: mapped, degrees, closed: piece.closed && mapped.length > 3 });
      }
    }
  }
  // Where a border meets a shore or another border, both must keep the point.
  for (const l of lines) {
    if (l.kind === 'border') {
      junctions.add(key(l.pts[0]));
      junctions.add(key(l.pts[l.pts.length - 1]));
    }
  }
  return { lines, junctions };
}

module.exports = { FRAME, mapLines, mapPointInCountry, inCountry, key, dedupe, polygonsOf };

// The country of every map unit of the frame (by the unit's centre), as an index into `names`;
// -1 for the sea.
let unitCountries = null;
function countryUnits() {
  if (unitCountries) return unitCountries;
  const { inverse } = require('./projection');
  const names = [];
  const rings = [];
  countries.forEach((c) => {
    const polys = c.geometry.type === 'Polygon' ? [c.geometry.coordinates] : c.geometry.coordinates;
    const mine = [];
    for (const p of polys) for (const r of p) if (r.some(([lon, lat]) => -lon >= 38 && -lon <= 117 && lat >= -2 && lat <= 47)) mine.push(r);
    if (mine.length) { rings.push(mine); names.push(c.properties.name); }
  });
  const w = FRAME.right - FRAME.left + 1, h = FRAME.bottom - FRAME.top + 1;
  const units = new Int16Array(w * h).fill(-1);
  const lons = [];
  for (let x = FRAME.left; x <= FRAME.right; x++) lons.push(-inverse(x - 0.5, 0, 15));
  for (let y = FRAME.top; y <= FRAME.bottom; y++) {
    const lat = inverse(y - 0.5, 16, 25);
    if (Number.isNaN(lat)) continue;
    rings.forEach((rs, ci) => {
      const cuts = [];
      for (const r of rs) for (let i = 0, j = r.length - 1; i < r.length; j = i++) {
        const [xi, yi] = r[i], [xj, yj] = r[j];
        if ((yi > lat) !== (yj > lat)) cuts.push(((xj - xi) * (lat - yi)) / (yj - yi) + xi);
      }
      if (!cuts.length) return;
      cuts.sort((a, b) => a - b);
      let n = 0;
      for (let k = 0; k < lons.length; k++) {
        const lon = lons[k];
        if (Number.isNaN(lon)) continue;
        while (n < cuts.length && cuts[n] < lon) n++;
        if (n % 2) units[(y - FRAME.top) * w + k] = ci;
      }
    });
  }
  const at = (x, y) => (x < FRAME.left || x > FRAME.right || y < FRAME.top || y > FRAME.bottom ? -1 : units[(y - FRAME.top) * w + (x - FRAME.left)]);
  unitCountries = { names, at, nameAt: (x, y) => { const c = at(x, y); return c < 0 ? 'sea' : names[c]; } };
  return unitCountries;
}
module.exports.countryUnits = countryUnits;
