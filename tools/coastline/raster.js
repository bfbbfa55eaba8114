'use strict';
// The drawing of the base map as the program does it, in pixels: the frame and the coastline in
// colour 3, then a 4-connected fill from each seed bounded by colour 3.
const VIEWS = {
  FULL: [-61, -88, 456, 235],
  GULF: [0, 0, 320, 200],
  EAST: [126, -78, 446, 122],
};

function roundHalfEven(v) {
  const r = Math.round(v);
  return Math.abs(v % 1) === 0.5 && r % 2 !== 0 ? r - 1 : r;
}

class Raster {
  constructor(width, height, view) {
    this.w = width;
    this.h = height;
    this.view = view;
    this.px = new Uint8Array(width * height);
  }
  pixelX(x) { const [l, , r] = this.view; return roundHalfEven(((x - l) * (this.w - 1)) / (r - l)); }
  pixelY(y) { const [, t, , b] = this.view; return roundHalfEven(((y - t) * (this.h - 1)) / (b - t)); }
  plot(x, y, c) { if (x >= 0 && y >= 0 && x < this.w && y < this.h) this.px[y * this.w + x] = c; }
  at(x, y) { return x >= 0 && y >= 0 && x < this.w && y < this.h ? this.px[y * this.w + x] : -1; }
  pixelLine(x, y, x2, y2, c) {
    const dx = Math.abs(x2 - x), dy = -Math.abs(y2 - y);
    const sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
    let err = dx + dy;
    for (;;) {
      this.plot(x, y, c);
      if (x === x2 && y === y2) break;
      const e2 = 2 * err;
      if (e2 >= dy) { err += dy; x += sx; }
      if (e2 <= dx) { err += dx; y += sy; }
    }
  }
  line(a, b, c) { this.pixelLine(this.pixelX(a[0]), this.pixelY(a[1]), this.pixelX(b[0]), this.pixelY(b[1]), c); }
  paint(x, y, fill, border) {
    const sx = this.pixelX(x), sy = this.pixelY(y);
    if (this.at(sx, sy) < 0 || this.at(sx, sy) === border) return 0;
    const seen = new Uint8Array(this.w * this.h);
    const stack = [sy * this.w + sx];
    seen[stack[0]] = 1;
    let n = 0;
    while (stack.length) {
      const i = stack.pop();
      this.px[i] = fill;
      n++;
      const x0 = i % this.w, y0 = (i - x0) / this.w;
      for (const [nx, ny] of [[x0 + 1, y0], [x0 - 1, y0], [x0, y0 + 1], [x0, y0 - 1]]) {
        if (nx < 0 || ny < 0 || nx >= this.w || ny >= this.h) continue;
        const j = ny * this.w + nx;
        if (seen[j] || this.px[j] === border) continue;
        seen[j] = 1;
        stack.push(j);
      }
    }
    return n;
  }
}

// Entries 1.. as [x, y]; (0, 0) separates polylines.
function drawBaseMap(entries, seeds, colours, width, height, view, afterFill) {
  const r = new Raster(width, height, view);
  const corners = [[-61, -86], [455, -86], [455, 233], [-61, 233]];
  for (let i = 0; i < 4; i++) r.line(corners[i], corners[(i + 1) % 4], 3);
  for (let i = 1; i < entries.length; i++) {
    if (entries[i][0] === 0 && entries[i][1] === 0) { i += 2; if (i >= entries.length) break; r.line(entries[i - 1], entries[i], 3); continue; }
    r.line(entries[i - 1], entries[i], 3);
  }
  const filled = seeds.map(([x, y], k) => { const n = r.paint(x, y, colours[k], 3); if (afterFill) afterFill(r, k); return n; });
  return { raster: r, filled };
}

module.exports = { VIEWS, Raster, drawBaseMap, roundHalfEven };
