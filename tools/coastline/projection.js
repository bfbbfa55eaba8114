'use strict';
// The map projection of the program, in the same single-precision steps: knots 0-15 are
// longitudes (degrees west, x), 16-25 latitudes (degrees north, y). The knots are read from the
// program's own table, src/map/projectionknots.h, so that there is one of them.
const fs = require('fs');
const path = require('path');
const f = Math.fround;

function readKnots(file) {
  const text = fs.readFileSync(file, 'utf8');
  const table = /ProjectionKnots\s*=\s*\{\{([^;]*)\}\};/.exec(text);
  if (!table) throw new Error(file + ': no ProjectionKnots table');
  const knots = [...table[1].matchAll(/\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}/g)].map(
      (m) => [Number(m[1]), Number(m[2])]);
  if (knots.length !== 26) throw new Error(file + ': ' + knots.length + ' knots, not 26');
  return knots;
}

const KNOTS = readKnots(path.join(__dirname, '..', '..', 'src', 'map', 'projectionknots.h'));

function interpolate(degrees, first, last) {
  for (let i = first; i < last; i++) {
    const [da, ca] = KNOTS[i];
    const [db, cb] = KNOTS[i + 1];
    if (da <= degrees && degrees < db) {
      const step = f(f(f(degrees - da) * (ca - cb)) / (db - da));
      return ca - Math.floor(step);
    }
  }
  throw new Error('degrees outside the knots: ' + degrees);
}

// Latitude north and longitude west, both as the program holds them (single precision).
function projectToMap(latitude, longitude) {
  const lat = f(latitude);
  const lon = f(longitude);
  let x, y;
  if (!(lon < 115)) x = -62;
  else if (lon < 40) x = 457;
  else x = interpolate(lon, 0, 15);
  if (!(lat < 45)) y = -89;
  else if (lat < 0) y = 236;
  else y = interpolate(lat, 16, 25);
  return [x, y];
}

// The same plane without rounding, for clipping and for looking up places.
function linear(degrees, first, last) {
  for (let i = first; i < last; i++) {
    const [da, ca] = KNOTS[i];
    const [db, cb] = KNOTS[i + 1];
    if (degrees >= da && degrees <= db) return ca + (degrees - da) * (cb - ca) / (db - da);
  }
  return NaN;
}
function inverse(coordinate, first, last) {
  for (let i = first; i < last; i++) {
    const [da, ca] = KNOTS[i];
    const [db, cb] = KNOTS[i + 1];
    const lo = Math.min(ca, cb), hi = Math.max(ca, cb);
    if (coordinate >= lo && coordinate <= hi) return da + (coordinate - ca) * (db - da) / (cb - ca);
  }
  return NaN;
}
// The centre of the map unit (x, y), as latitude and longitude.
function unitCentre(x, y) {
  return [inverse(y - 0.5, 16, 25), inverse(x - 0.5, 0, 15)];
}

module.exports = { KNOTS, projectToMap, linear, inverse, unitCentre };
