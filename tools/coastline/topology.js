'use strict';
// Polylines of integer map points that keep their topology while they lose points: no segment may
// touch another, except consecutive segments of one line and lines that meet at a junction
// point (where a border meets a shore, or two pieces of one shore meet). Points are removed by
// least cost (Visvalingam's least area, or for lines that carry the points they stand for, the
// least growth of their distance from them), never so that a line would cross another, sweep
// over another's point or over a seed.
const CELL = 4;
// Costs of removal stay positive: a removal that brings a line this much nearer to its points is
// as good as any nearer.
const STRAY_BASE = 10;

const orient = (ax, ay, bx, by, cx, cy) => (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
const sign = (v) => (v > 0 ? 1 : v < 0 ? -1 : 0);
function onSegment(ax, ay, bx, by, px, py) {
  return orient(ax, ay, bx, by, px, py) === 0 && Math.min(ax, bx) <= px && px <= Math.max(ax, bx) &&
    Math.min(ay, by) <= py && py <= Math.max(ay, by);
}
function segmentsTouch(ax, ay, bx, by, cx, cy, dx, dy) {
  const o1 = sign(orient(ax, ay, bx, by, cx, cy)), o2 = sign(orient(ax, ay, bx, by, dx, dy));
  const o3 = sign(orient(cx, cy, dx, dy, ax, ay)), o4 = sign(orient(cx, cy, dx, dy, bx, by));
  if (o1 !== o2 && o3 !== o4 && o1 * o2 <= 0 && o3 * o4 <= 0 && (o1 || o2 || o3 || o4)) {
    if (o1 !== 0 && o2 !== 0 && o3 !== 0 && o4 !== 0) return true;
  }
  if (o1 !== 0 && o1 === o2) return false;
  if (o3 !== 0 && o3 === o4) return false;
  if (o1 === 0 && onSegment(ax, ay, bx, by, cx, cy)) return true;
  if (o2 === 0 && onSegment(ax, ay, bx, by, dx, dy)) return true;
  if (o3 === 0 && onSegment(cx, cy, dx, dy, ax, ay)) return true;
  if (o4 === 0 && onSegment(cx, cy, dx, dy, bx, by)) return true;
  return o1 * o2 < 0 && o3 * o4 < 0;
}

function pointSegmentDistance(px, py, ax, ay, bx, by) {
  const dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const t = len2 ? Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / len2)) : 0;
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

class Network {
  // lines: [{ pts, degrees, closed, forced: Set of indices, group, min, max, ref }], where
  // ref[i], if given, is the point that the segment from pts[i] stands for.
  // junctions: Set of 'x,y' where lines may meet; obstacles: [[x, y]] no removal may sweep over.
  constructor(lines, junctions, obstacles, gap = 0) {
    this.junctions = junctions;
    this.gap = gap;
    const n = lines.reduce((a, l) => a + l.pts.length, 0);
    this.X = new Int32Array(n); this.Y = new Int32Array(n);
    this.prev = new Int32Array(n).fill(-1); this.next = new Int32Array(n).fill(-1);
    this.line = new Int32Array(n); this.alive = new Uint8Array(n); this.forced = new Uint8Array(n);
    this.ver = new Int32Array(n);
    this.ord = new Int32Array(n); // the vertex's place in its line as given
    this.deg = new Array(n);
    this.lines = lines.map((l, k) => ({ ...l, k, first: -1, count: 0 }));
    let v = 0;
    for (const L of this.lines) {
      // A closed line is kept as a ring without its repeated end point.
      const m = L.closed ? L.pts.length - 1 : L.pts.length;
      L.first = v;
      for (let i = 0; i < m; i++, v++) {
        this.X[v] = L.pts[i][0]; this.Y[v] = L.pts[i][1]; this.ord[v] = i;
        this.line[v] = L.k; this.alive[v] = 1; this.deg[v] = L.degrees[i];
        this.forced[v] = (!L.closed && (i === 0 || i === m - 1)) || L.forced.has(i) || junctions.has(L.pts[i][0] + ',' + L.pts[i][1]) ? 1 : 0;
        if (i > 0) { this.prev[v] = v - 1; this.next[v - 1] = v; }
      }
      if (L.closed) { this.prev[L.first] = v - 1; this.next[v - 1] = L.first; }
      L.alive = m;
      L.count = L.closed ? m + 1 : m;
    }
    this.n = v;
    this.dropped = [];
    this.segs = new Map();
    this.verts = new Map();
    for (let i = 0; i < this.n; i++) {
      this.addVertex(i);
      if (this.next[i] >= 0) this.addSeg(i);
    }
    this.obst = new Map();
    for (const [x, y] of obstacles) this.cellAdd(this.obst, x, y, [x, y]);
  }
  cellAdd(map, x, y, item) {
    const k = Math.floor(x / CELL) + ',' + Math.floor(y / CELL);
    let s = map.get(k);
    if (!s) map.set(k, (s = new Set()));
    s.add(item);
  }
  cellsOf(x0, y0, x1, y1, f) {
    for (let cx = Math.floor(Math.min(x0, x1) / CELL); cx <= Math.floor(Math.max(x0, x1) / CELL); cx++)
      for (let cy = Math.floor(Math.min(y0, y1) / CELL); cy <= Math.floor(Math.max(y0, y1) / CELL); cy++) f(cx + ',' + cy);
  }
  addVertex(v) { this.cellAdd(this.verts, this.X[v], this.Y[v], v); }
  dropVertex(v) { const s = this.verts.get(Math.floor(this.X[v] / CELL) + ',' + Math.floor(this.Y[v] / CELL)); if (s) s.delete(v); }
  addSeg(v) {
    const w = this.next[v];
    this.cellsOf(this.X[v], this.Y[v], this.X[w], this.Y[w], (k) => { let s = this.segs.get(k); if (!s) this.segs.set(k, (s = new Set())); s.add(v); });
  }
  dropSeg(v) {
    const w = this.next[v];
    this.cellsOf(this.X[v], this.Y[v], this.X[w], this.Y[w], (k) => { const s = this.segs.get(k); if (s) s.delete(v); });
  }
  segsNear(x0, y0, x1, y1) {
    const out = new Set();
    this.cellsOf(x0, y0, x1, y1, (k) => { const s = this.segs.get(k); if (s) for (const v of s) out.add(v); });
    return out;
  }
  // Whether segment a-b (vertex ids, or a pair of points with ids for adjacency) may touch c-d.
  contactAllowed(a, b, c, d, ax, ay, bx, by) {
    const { X, Y } = this;
    const cx = X[c], cy = Y[c], dx = X[d], dy = Y[d];
    if (!segmentsTouch(ax, ay, bx, by, cx, cy, dx, dy)) return true;
    // They touch: only at one shared end point.
    let P = null;
    if ((ax === cx && ay === cy) || (ax === dx && ay === dy)) P = [ax, ay];
    if ((bx === cx && by === cy) || (bx === dx && by === dy)) { if (P) return false; P = [bx, by]; }
    if (!P) return false;
    const [px, py] = P;
    const [ox, oy] = px === ax && py === ay ? [bx, by] : [ax, ay];
    const [qx, qy] = px === cx && py === cy ? [dx, dy] : [cx, cy];
    if (orient(px, py, ox, oy, qx, qy) === 0 && (ox - px) * (qx - px) + (oy - py) * (qy - py) > 0) return false;
    const adjacent = b === c || a === d;
    return adjacent || this.junctions.has(px + ',' + py);
  }
  // Forbidden contacts of the segment from vertex s, as a list of segment start ids.
  contactsOf(s) {
    const { X, Y, next } = this;
    const t = next[s];
    const out = [];
    for (const c of this.segsNear(X[s], Y[s], X[t], Y[t])) {
      if (c === s) continue;
      if (!this.contactAllowed(s, t, c, next[c], X[s], Y[s], X[t], Y[t])) out.push(c);
    }
    return out;
  }
  allContacts() {
    const out = [];
    for (let s = 0; s < this.n; s++) if (this.alive[s] && this.next[s] >= 0) for (const c of this.contactsOf(s)) if (c > s) out.push([s, c]);
    return out;
  }
  area(v) {
    const u = this.prev[v], w = this.next[v];
    if (u < 0 || w < 0) return Infinity;
    return Math.abs(orient(this.X[u], this.Y[u], this.X[v], this.Y[v], this.X[w], this.Y[w])) / 2;
  }
  // How far the segment a-b of a line lies from the points its segments as given stand for,
  // summed over them.
  strayOf(a, b) {
    const L = this.lines[this.line[a]];
    const ax = this.X[a], ay = this.Y[a], bx = this.X[b], by = this.Y[b];
    const m = L.closed ? L.ref.length : Infinity;
    let d = 0;
    for (let i = this.ord[a]; i !== this.ord[b]; i = (i + 1) % m) d += pointSegmentDistance(L.ref[i][0], L.ref[i][1], ax, ay, bx, by);
    return d;
  }
  // The cost of taking v out: for a line with the points it stands for, how much farther from
  // them it lies without v (less when it comes nearer: a stair's corner gives way to the
  // diagonal first), otherwise the area of v's triangle.
  cost(v) {
    const u = this.prev[v], w = this.next[v];
    if (u < 0 || w < 0) return Infinity;
    if (!this.lines[this.line[v]].ref) return this.area(v);
    return Math.max(0, STRAY_BASE + this.strayOf(u, w) - this.strayOf(u, v) - this.strayOf(v, w)) + this.area(v) * 1e-4;
  }
  canRemove(v) {
    const { X, Y, prev, next } = this;
    if (!this.alive[v] || this.forced[v]) return false;
    const L = this.lines[this.line[v]];
    if (L.closed ? L.alive <= 3 : L.alive <= 2) return false;
    const u = prev[v], w = next[v];
    if (u < 0 || w < 0) return false;
    const ux = X[u], uy = Y[u], wx = X[w], wy = Y[w], vx = X[v], vy = Y[v];
    if (ux === wx && uy === wy) return false;
    // The new segment u-w.
    for (const c of this.segsNear(ux, uy, wx, wy)) {
      if (c === u || c === v) continue;
      if (!this.contactAllowed(u, w, c, next[c], ux, uy, wx, wy)) return false;
    }
    // No new segment passes nearer than the gap to an obstacle.
    if (this.gap > 0) {
      let near = false;
      this.cellsOf(Math.min(ux, wx) - 1, Math.min(uy, wy) - 1, Math.max(ux, wx) + 1, Math.max(uy, wy) + 1, (k) => {
        const ob = this.obst.get(k);
        if (ob && !near) for (const [px, py] of ob) if (pointSegmentDistance(px, py, ux, uy, wx, wy) < this.gap) { near = true; return; }
      });
      if (near) return false;
    }
    // Nothing inside the swept triangle.
    const o = orient(ux, uy, vx, vy, wx, wy);
    const inside = (px, py) => {
      if (o === 0) return onSegment(ux, uy, wx, wy, px, py) || onSegment(ux, uy, vx, vy, px, py) || onSegment(vx, vy, wx, wy, px, py);
      const s = sign(o);
      const a = sign(orient(ux, uy, vx, vy, px, py)), b = sign(orient(vx, vy, wx, wy, px, py)), c = sign(orient(wx, wy, ux, uy, px, py));
      return a !== -s && b !== -s && c !== -s;
    };
    const x0 = Math.min(ux, vx, wx), x1 = Math.max(ux, vx, wx), y0 = Math.min(uy, vy, wy), y1 = Math.max(uy, vy, wy);
    let bad = false;
    this.cellsOf(x0, y0, x1, y1, (k) => {
      if (bad) return;
      const s = this.verts.get(k);
      if (s) for (const q of s) {
        if (q === u || q === v || q === w) continue;
        const qx = X[q], qy = Y[q];
        if ((qx === ux && qy === uy) || (qx === wx && qy === wy) || (qx === vx && qy === vy)) continue;
        if (inside(qx, qy)) { bad = true; return; }
      }
      const ob = this.obst.get(k);
      if (ob) for (const [px, py] of ob) {
        if ((px === vx && py === vy)) continue;
        if (inside(px, py) && !(onSegment(ux, uy, vx, vy, px, py) || onSegment(vx, vy, wx, wy, px, py))) { bad = true; return; }
      }
    });
    return !bad;
  }
  remove(v) {
    if (process.env.TRACE && Math.abs(this.X[v] - 308) < 5 && Math.abs(this.Y[v] - 193) < 4) console.log("remove", this.line[v], this.X[v], this.Y[v], new Error().stack.split("\n")[2].trim());
    const u = this.prev[v], w = this.next[v];
    this.dropSeg(u); this.dropSeg(v); this.dropVertex(v);
    this.next[u] = w; this.prev[w] = u;
    this.alive[v] = 0;
    this.addSeg(u);
    const L = this.lines[this.line[v]];
    L.alive--; L.count--;
    if (L.first === v) L.first = w;
    this.ver[u]++; this.ver[w]++; this.ver[v]++;
  }
  // Takes a whole line out (an island too small to keep its shape).
  dropLine(k) {
    const L = this.lines[k];
    let v = L.first;
    const vs = [];
    do { vs.push(v); v = this.next[v]; } while (v >= 0 && v !== L.first);
    for (const q of vs) if (this.next[q] >= 0) this.dropSeg(q);
    for (const q of vs) { this.dropVertex(q); this.alive[q] = 0; this.ver[q]++; this.next[q] = -1; this.prev[q] = -1; }
    L.dead = true; L.alive = 0; L.count = 0;
    this.dropped.push(k);
  }
  // Removes points until no two segments touch where they may not: each time the point whose
  // removal leaves the fewest contacts and sweeps over no other line's point; an island that
  // cannot be freed so is dropped. Fails on forced tangles.
  untangle() {
    const { X, Y, prev, next } = this;
    const contactsAfter = (v) => {
      const u = prev[v], w = next[v];
      let n = 0;
      for (const c of this.segsNear(X[u], Y[u], X[w], Y[w])) {
        if (c === u || c === v) continue;
        if (!this.contactAllowed(u, w, c, next[c], X[u], Y[u], X[w], Y[w])) n++;
      }
      return n;
    };
    const sweepsOthers = (v) => {
      const u = prev[v], w = next[v];
      const o = orient(X[u], Y[u], X[v], Y[v], X[w], Y[w]);
      if (o === 0) return false;
      const sg = sign(o);
      let bad = false;
      this.cellsOf(Math.min(X[u], X[v], X[w]), Math.min(Y[u], Y[v], Y[w]), Math.max(X[u], X[v], X[w]), Math.max(Y[u], Y[v], Y[w]), (k) => {
        const s = this.verts.get(k);
        if (!s || bad) return;
        for (const q of s) {
          if (this.line[q] === this.line[v]) continue;
          const qx = X[q], qy = Y[q];
          if ((qx === X[u] && qy === Y[u]) || (qx === X[w] && qy === Y[w]) || (qx === X[v] && qy === Y[v])) continue;
          const a = sign(orient(X[u], Y[u], X[v], Y[v], qx, qy)), b = sign(orient(X[v], Y[v], X[w], Y[w], qx, qy)), c = sign(orient(X[w], Y[w], X[u], Y[u], qx, qy));
          if (a !== -sg && b !== -sg && c !== -sg) { bad = true; return; }
        }
      });
      return bad;
    };
    for (let round = 0; round < 100000; round++) {
      const cs = this.allContacts();
      if (!cs.length) return [];
      let done = false;
      for (const [s, c] of cs) {
        if (!this.alive[s] || !this.alive[c] || this.next[s] < 0 || this.next[c] < 0) continue;
        if (this.contactAllowed(s, this.next[s], c, this.next[c], X[s], Y[s], X[this.next[s]], Y[this.next[s]])) continue;
        const ends = [s, this.next[s], c, this.next[c]];
        // A spike (a, b, a): b and one copy of a go.
        const spike = ends.find((v) => this.alive[v] && !this.forced[v] && prev[v] >= 0 && next[v] >= 0 && X[prev[v]] === X[next[v]] && Y[prev[v]] === Y[next[v]] && this.lines[this.line[v]].alive > 4);
        if (spike !== undefined) {
          const a = prev[spike], b = next[spike];
          this.remove(spike);
          if (this.forced[b] && !this.forced[a] && prev[a] >= 0) this.remove(a);
          else if (next[b] >= 0) { if (this.forced[b]) this.forced[a] = 1; this.forced[b] = 0; this.remove(b); }
          else if (prev[a] >= 0) { this.forced[a] = 0; this.remove(a); }
          done = true;
          continue;
        }
        const all = ends.filter((v) => this.alive[v] && !this.forced[v] && prev[v] >= 0 && next[v] >= 0)
          .filter((v) => { const L = this.lines[this.line[v]]; return L.closed ? L.alive > 3 : L.alive > 2; })
          .filter((v) => X[prev[v]] !== X[next[v]] || Y[prev[v]] !== Y[next[v]])
          .filter((v) => Math.hypot(X[prev[v]] - X[next[v]], Y[prev[v]] - Y[next[v]]) <= 8)
          .map((v) => ({ v, after: contactsAfter(v), sweeps: sweepsOthers(v), small: this.lines[this.line[v]].alive }))
          .sort((a, b) => a.sweeps - b.sweeps || a.after - b.after || a.small - b.small || this.area(a.v) - this.area(b.v));
        const cand = all.filter((q) => !q.sweeps);
        if (cand.length) { this.remove(cand[0].v); done = true; continue; }
        // (none that sweeps over another line)
        const rings = [this.line[s], this.line[c]].filter((k) => this.lines[k].closed).sort((a, b) => this.lines[a].alive - this.lines[b].alive);
        if (rings.length) { this.dropLine(rings[0]); done = true; }
      }
      if (!done) return cs.slice(0, 8).map(([s, c]) => `line ${this.line[s]} (${X[s]},${Y[s]})-(${X[next[s]]},${Y[next[s]]}) touches line ${this.line[c]} (${X[c]},${Y[c]})-(${X[next[c]]},${Y[next[c]]})`);
    }
    return ['untangling does not end'];
  }
  // Removes points by least area until each group has its number of entries; a line above its
  // max loses points first.
  simplify(targets) {
    const groupCount = new Map();
    for (const L of this.lines) groupCount.set(L.group, (groupCount.get(L.group) || 0) + L.count);
    const heap = new Heap();
    const key = (v) => {
      const L = this.lines[this.line[v]];
      return this.cost(v) - (L.count > L.max ? 1e9 : 0);
    };
    for (let v = 0; v < this.n; v++) if (!this.forced[v]) heap.push([key(v), v, this.ver[v], 0]);
    const open = () => [...targets].some(([g, t]) => groupCount.get(g) > t);
    while (open()) {
      const top = heap.pop();
      if (!top) throw new Error('no point left to remove: ' + [...targets].map(([g, t]) => `group ${g} ${groupCount.get(g)} of ${t}`).join(', '));
      const [k, v, ver, tries] = top;
      if (!this.alive[v] || ver !== this.ver[v]) continue;
      const L = this.lines[this.line[v]];
      const t = targets.get(L.group);
      if (t === undefined || groupCount.get(L.group) <= t) continue;
      if (L.count <= L.min && L.count <= L.max) continue;
      const now = key(v);
      if (now > k + 1e-9) { heap.push([now, v, ver, tries]); continue; }
      if (!this.canRemove(v)) {
        if (tries < 8) heap.push([k * 2 + 1 + (k < 0 ? 2e9 : 0), v, ver, tries + 1]);
        continue;
      }
      const u = this.prev[v], w = this.next[v];
      this.remove(v);
      groupCount.set(L.group, groupCount.get(L.group) - 1);
      for (const q of [u, w]) if (!this.forced[q]) heap.push([key(q), q, this.ver[q], 0]);
      if (L.count === L.max) for (let q = this.next[L.first], i = 0; q !== L.first && q >= 0 && i < 1000; q = this.next[q], i++) if (!this.forced[q]) { this.ver[q]++; heap.push([key(q), q, this.ver[q], 0]); }
    }
  }
  output() {
    return this.lines.filter((L) => !L.dead).map((L) => {
      const pts = [], degrees = [];
      let v = L.first;
      do { pts.push([this.X[v], this.Y[v]]); degrees.push(this.deg[v]); v = this.next[v]; } while (v >= 0 && v !== L.first);
      if (L.closed) { pts.push(pts[0].slice()); degrees.push(degrees[0]); }
      return { ...L, pts, degrees };
    });
  }
}

class Heap {
  constructor() { this.a = []; }
  push(x) {
    const a = this.a; a.push(x);
    let i = a.length - 1;
    while (i > 0) { const p = (i - 1) >> 1; if (a[p][0] <= a[i][0]) break; [a[p], a[i]] = [a[i], a[p]]; i = p; }
  }
  pop() {
    const a = this.a;
    if (!a.length) return null;
    const top = a[0], last = a.pop();
    if (a.length) {
      a[0] = last;
      let i = 0;
      for (;;) {
        const l = 2 * i + 1, r = l + 1;
        let m = i;
        if (l < a.length && a[l][0] < a[m][0]) m = l;
        if (r < a.length && a[r][0] < a[m][0]) m = r;
        if (m === i) break;
        [a[m], a[i]] = [a[i], a[m]]; i = m;
      }
    }
    return top;
  }
}

// Every forbidden contact among finished polylines (each { pts, closed }), for the final check.
function crossings(lines, junctions) {
  const net = new Network(lines.map((l) => ({ ...l, forced: new Set(), group: 0, min: 0, max: Infinity })), junctions, []);
  return net.allContacts().map(([s, c]) => [net.line[s], net.line[c], [net.X[s], net.Y[s]], [net.X[c], net.Y[c]]]);
}

module.exports = { Network, crossings, segmentsTouch };
