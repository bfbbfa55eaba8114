'use strict';
// The map projection of the program, in the same single-precision steps: knots 0-15 are
// longitudes (degrees west, x), 16-25 latitudes (degrees north, y).
const f = Math.fround;

const KNOTS = [
  [40, 455], [45, 417], [50, 380], [55, 344], [60, 309], [65, 275], [70, 242], [75, 210],
  [80, 180], [85, 150], [90, 117], [95, 83], [100, 47], [105, 11], [110, -25], [115, -61],
  [0, 233], [5, 210], [10, 185], [15, 158], [20, 125], [25, 90], [30, 50], [35, 8],
  [40, -38], [45, -86],
];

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
