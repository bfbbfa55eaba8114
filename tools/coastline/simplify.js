'use strict';
// Douglas-Peucker by rank: keeps the end points and the forced points, then adds the point that
// lies farthest from the kept outline until `count` points are kept.
function distance(p, a, b) {
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const len2 = dx * dx + dy * dy;
  if (len2 === 0) return Math.hypot(p[0] - a[0], p[1] - a[1]);
  let t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2;
  t = Math.max(0, Math.min(1, t));
  return Math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy);
}

function simplify(pts, count, forced) {
  const n = pts.length;
  if (count >= n) return pts.slice();
  const keep = new Uint8Array(n);
  keep[0] = keep[n - 1] = 1;
  for (const i of forced) keep[i] = 1;
  const closed = n > 3 && pts[0][0] === pts[n - 1][0] && pts[0][1] === pts[n - 1][1];
  if (closed) {
    // A ring needs a second anchor: the point farthest from its start.
    let far = 1, best = -1;
    for (let i = 1; i < n - 1; i++) {
      const d = Math.hypot(pts[i][0] - pts[0][0], pts[i][1] - pts[0][1]);
      if (d > best) { best = d; far = i; }
    }
    keep[far] = 1;
  }
  let kept = keep.reduce((a, b) => a + b, 0);
  if (kept > count) throw new Error(`${kept} points must stay but only ${count} are allowed`);
  const best = (a, b) => {
    let bi = -1, bd = -1;
    for (let i = a + 1; i < b; i++) {
      const d = distance(pts[i], pts[a], pts[b]);
      if (d > bd) { bd = d; bi = i; }
    }
    return [bi, bd];
  };
  const spans = [];
  let prev = 0;
  for (let i = 1; i < n; i++) if (keep[i]) { spans.push([prev, i, ...best(prev, i)]); prev = i; }
  while (kept < count) {
    let s = -1;
    for (let k = 0; k < spans.length; k++) if (spans[k][2] >= 0 && (s < 0 || spans[k][3] > spans[s][3])) s = k;
    if (s < 0) break;
    const [a, b, m] = spans[s];
    keep[m] = 1;
    kept++;
    spans.splice(s, 1, [a, m, ...best(a, m)], [m, b, ...best(m, b)]);
  }
  return pts.filter((_, i) => keep[i]);
}

module.exports = { simplify, distance };
