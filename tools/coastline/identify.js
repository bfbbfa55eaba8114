'use strict';
const topojson = require('topojson-client');
const topo = require('world-atlas/countries-50m.json');
const { unitCentre } = require('./projection');
const { SEEDS, seedColour } = require('./seeds');
const countries = topojson.feature(topo, topo.objects.countries).features;
function inRing(ring, lon, lat) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i], [xj, yj] = ring[j];
    if ((yi > lat) !== (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}
function countryAt(lat, lonW) {
  const lon = -lonW;
  for (const c of countries) {
    const polys = c.geometry.type === 'Polygon' ? [c.geometry.coordinates] : c.geometry.coordinates;
    for (const p of polys) {
      if (inRing(p[0], lon, lat) && !p.slice(1).some((h) => inRing(h, lon, lat))) return c.properties.name;
    }
  }
  return '-';
}
SEEDS.forEach(([x, y], k) => {
  const [lat, lon] = unitCentre(x, y);
  console.log(k + 1, x, y, seedColour(k + 1), lat.toFixed(2) + 'N', lon.toFixed(2) + 'W', countryAt(lat, lon));
});
