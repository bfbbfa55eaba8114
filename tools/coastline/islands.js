'use strict';
// Lists the islands of Natural Earth 1:50m that the FULL view at 640 x 480 draws larger than
// about 4 x 4 pixels, each with the closed line of the table that outlines it (or none).
//   node islands.js [TABLE]
const path = require('path');
const topojson = require('topojson-client');
const topo = require('world-atlas/land-50m.json');
const { linear } = require('./projection');
const { readTable } = require('./measure');
const { VIEWS } = require('./raster');

const [l, t, r, b] = VIEWS.FULL;
const pxX = (x) => ((x - l) * 639) / (r - l), pxY = (y) => ((y - t) * 479) / (b - t);
const table = readTable(process.argv[2] || path.join(__dirname, '../../src/map/coastlinetable.inc'));
const lines = [[]];
table.forEach((p) => (p[0] === 0 && p[1] === 0 ? lines.push([]) : lines[lines.length - 1].push(p)));
const closed = lines.filter((pts) => pts.length > 2 && pts[0][0] === pts[pts.length - 1][0] && pts[0][1] === pts[pts.length - 1][1]);
const box = (pts) => [Math.min(...pts.map((q) => q[0])), Math.min(...pts.map((q) => q[1])), Math.max(...pts.map((q) => q[0])), Math.max(...pts.map((q) => q[1]))];
const overlap = (a, b) => {
  const w = Math.min(a[2], b[2]) - Math.max(a[0], b[0]), h = Math.min(a[3], b[3]) - Math.max(a[1], b[1]);
  if (w <= 0 || h <= 0) return 0;
  return (w * h) / Math.max((a[2] - a[0]) * (a[3] - a[1]), (b[2] - b[0]) * (b[3] - b[1]), 1);
};
function inRing(ring, x, y) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i], [xj, yj] = ring[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}
function nearLine(line, x, y) {
  for (let i = 0; i + 1 < line.length; i++) {
    const [ax, ay] = line[i], [bx, by] = line[i + 1];
    const dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const t = len2 ? Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / len2)) : 0;
    if (Math.hypot(x - ax - t * dx, y - ay - t * dy) <= 0.75) return true;
  }
  return false;
}
let missing = 0, count = 0;
const land = topojson.feature(topo, topo.objects.land);
for (const f of land.features || [land]) {
  const g = f.geometry;
  const polys = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
  for (const p of polys) {
    const ring = p[0];
    if (!ring.every(([lon, lat]) => -lon > 40 && -lon < 115 && lat > 0 && lat < 45)) continue; // inside the frame
    const pts = ring.map(([lon, lat]) => [linear(-lon, 0, 15) + 0.5, linear(lat, 16, 25) + 0.5]);
    const xs = pts.map((q) => pxX(q[0])), ys = pts.map((q) => pxY(q[1]));
    const w = Math.max(...xs) - Math.min(...xs), h = Math.max(...ys) - Math.min(...ys);
    if (w < 4 || h < 4) continue;
    count++;
    const bb = box(pts);
    // The map units of the island (by their centres), and the closed line that holds most.
    const units = [];
    for (let y = Math.floor(bb[1]); y <= Math.ceil(bb[3]); y++) for (let x = Math.floor(bb[0]); x <= Math.ceil(bb[2]); x++) if (inRing(pts, x, y)) units.push([x, y]);
    let own = -1, best = 0;
    closed.forEach((line, k) => {
      const n = units.filter(([x, y]) => inRing(line, x, y) || nearLine(line, x, y)).length;
      if (n > best) { best = n; own = k; }
    });
    if (best < units.length / 2) { own = -1; missing++; }
    console.log(`${bb[0].toFixed(0).padStart(4)},${bb[1].toFixed(0).padStart(4)} .. ${bb[2].toFixed(0).padStart(4)},${bb[3].toFixed(0).padStart(4)}  ${w.toFixed(1)} x ${h.toFixed(1)} px  ${own < 0 ? 'NO OUTLINE OF ITS OWN' : 'polyline ' + (lines.indexOf(closed[own]) + 1)} (${best} of ${units.length} units)`);
  }
}
console.log(`${count} islands, ${missing} without an outline of their own`);
