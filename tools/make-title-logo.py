#!/usr/bin/env python3
# Designs the title logo (slanted KIRVO letters, dotted arcs, wind shapes) and writes data.inc in
# the working directory: the pen-move lists and fill seeds that src/shell/title.cpp holds.
# Run: python3 tools/make-title-logo.py, then copy its sections into title.cpp.
import math
Q = 8  # data on a 1/8 grid: exact in binary floating point
def q(v): return round(v * Q) / Q

SLANT = 0.25
D = (4.0, 4.0)          # extrusion
TOP, H = 70.0, 50.0     # letters from y=70 to y=120

# Letters in local units: x to the right from the letter's left, y down from the top (0..50).
K = [[(0,50),(0,0),(12,0),(12,20),(33,0),(50,0),(26,23),(51,50),(35,50),(17,31),(12,36),(12,50)]]
I = [[(0,50),(0,0),(14,0),(14,50)]]
R = [[(0,50),(0,0),(36,0),(47,9),(47,19),(38,27),(50,50),(36,50),(25,29),(12,29),(12,50)],
     [(12,9),(31,9),(35,12),(35,16),(31,19),(12,19)]]
V = [[(19,50),(0,0),(14,0),(26,35),(38,0),(52,0),(33,50)]]
O = [[(0,40),(0,10),(10,0),(40,0),(50,10),(50,40),(40,50),(10,50)],
     [(12,16),(16,12),(34,12),(38,16),(38,34),(34,38),(16,38),(12,34)]]
letters = [('K', K, 50), ('I', I, 14), ('R', R, 50), ('V', V, 52), ('O', O, 50)]
GAP = 9
x = 12.0
placed = []
for name, rings, w in letters:
    pr = []
    for ring in rings:
        pr.append([(q(x + px + (H - py) * SLANT), q(TOP + py)) for px, py in ring])
    placed.append((name, pr))
    x += w + GAP
# K's outline is drawn last and ends at its top-left corner, where the wind shape is measured from.
placed[0][1][0] = placed[0][1][0][1:] + placed[0][1][0][:1]

def inside(rings, p):
    c = False
    for ring in rings:
        n = len(ring)
        for i in range(n):
            (x1, y1), (x2, y2) = ring[i], ring[(i + 1) % n]
            if (y1 > p[1]) != (y2 > p[1]):
                xi = x1 + (p[1] - y1) * (x2 - x1) / (y2 - y1)
                if xi > p[0]: c = not c
    return c

def cuts(rings, a, b):
    ts = [0.0, 1.0]
    for ring in rings:
        n = len(ring)
        for i in range(n):
            p, r = ring[i], ring[(i + 1) % n]
            d1 = (b[0] - a[0], b[1] - a[1]); d2 = (r[0] - p[0], r[1] - p[1])
            den = d1[0] * d2[1] - d1[1] * d2[0]
            if abs(den) < 1e-12: continue
            t = ((p[0] - a[0]) * d2[1] - (p[1] - a[1]) * d2[0]) / den
            u = ((p[0] - a[0]) * d1[1] - (p[1] - a[1]) * d1[0]) / den
            if -1e-9 <= u <= 1 + 1e-9 and 0 < t < 1: ts.append(t)
    return sorted(ts)

def visible(rings, a, b, over=0.5):
    """Parts of segment a-b outside the face, each pushed `over` units into the face where it
    meets it, so that no gap opens between a side line and the face outline."""
    out = []
    ts = cuts(rings, a, b)
    L = math.dist(a, b)
    if L < 1e-9: return out
    for t0, t1 in zip(ts, ts[1:]):
        if t1 - t0 < 1e-9: continue
        tm = (t0 + t1) / 2
        m = (a[0] + (b[0] - a[0]) * tm, a[1] + (b[1] - a[1]) * tm)
        if inside(rings, m): continue
        e0 = t0 - (over / L if t0 > 0 else 0)
        e1 = t1 + (over / L if t1 < 1 else 0)
        out.append(((a[0] + (b[0]-a[0]) * e0, a[1] + (b[1]-a[1]) * e0),
                    (a[0] + (b[0]-a[0]) * e1, a[1] + (b[1]-a[1]) * e1)))
    return out

segments_all = []   # for the seed distance test
moves = []
pen = None
def lift_to(p):
    global pen
    p = (q(p[0]), q(p[1]))
    moves.append((0, 0)); moves.append((q(p[0] - pen[0]), q(p[1] - pen[1]))); pen = p
def draw_to(p):
    global pen
    p = (q(p[0]), q(p[1]))
    moves.append((q(p[0] - pen[0]), q(p[1] - pen[1]))); pen = p

start = placed[0][1][0][0]
start = (12.0, 120.0)
pen = start
side_seeds, face_seeds = [], []

def sides_of(name, rings):
    pieces = []
    shifted = [[(px + D[0], py + D[1]) for px, py in ring] for ring in rings]
    for ring in shifted:
        for i in range(len(ring)):
            pieces += visible(rings, ring[i], ring[(i + 1) % len(ring)])
    for ring in rings:
        for v in ring:
            pieces += visible(rings, v, (v[0] + D[0], v[1] + D[1]))
    for a, b in pieces:
        if pen != (q(a[0]), q(a[1])): lift_to(a)
        draw_to(b)
        segments_all.append((a, b))

def outline_of(name, rings):
    for ring in rings[::-1]:
        if pen != ring[0]: lift_to(ring[0])
        for v in ring[1:] + ring[:1]: draw_to(v)
        for i in range(len(ring)): segments_all.append((ring[i], ring[(i+1) % len(ring)]))

def seeds_of(name, rings):
    for ring in rings:
        for i in range(len(ring)):
            a, b = ring[i], ring[(i + 1) % len(ring)]
            L = math.hypot(b[0] - a[0], b[1] - a[1])
            m = ((a[0] + b[0]) / 2 + D[0] / 2, (a[1] + b[1]) / 2 + D[1] / 2)
            side_seeds.append((name, m, L))
    best = None
    xs = [p[0] for r in rings for p in r]; ys = [p[1] for r in rings for p in r]
    yy = min(ys)
    while yy < max(ys):
        xx = min(xs)
        while xx < max(xs):
            if inside(rings, (xx, yy)):
                dm = min(segdist((xx, yy), (r[i], r[(i+1) % len(r)])) for r in rings for i in range(len(r)))
                if best is None or dm > best[0]: best = (dm, (xx, yy))
            xx += 0.5
        yy += 0.5
    face_seeds.append((name, best[1], best[0]))

def segdist(p, s):
    (ax, ay), (bx, by) = s
    t = max(0, min(1, ((p[0]-ax)*(bx-ax)+(p[1]-ay)*(by-ay)) / max(1e-9, (bx-ax)**2+(by-ay)**2)))
    return math.dist(p, (ax + t*(bx-ax), ay + t*(by-ay)))

sides_of(*placed[0])
for name, rings in placed[1:]:
    sides_of(name, rings); outline_of(name, rings)
outline_of(*placed[0])
for name, rings in placed: seeds_of(name, rings)
letters_end = pen
good_sides = []
for name, m, L in side_seeds:
    rings = dict(placed)[name]
    if L < 5 or inside(rings, m): continue
    # inside the extrusion: the point minus some part of D is in the face
    if not any(inside(rings, (m[0] - D[0]*f, m[1] - D[1]*f)) for f in (0.6, 0.8, 1.0)): continue
    dm = min(segdist(m, s) for s in segments_all)
    if dm < 1.4: continue
    good_sides.append((q(m[0]), q(m[1])))

# The wind shape: a tapered streak with a curl at its head, drawn from its tail.
wind = [(0,0),(9,-3),(20,-5),(31,-5.5),(40,-4.5),(46,-2),(48,1),(46,3.5),(42,4),(39,2.5),
        (40,1),(36,0.5),(28,1),(19,1.5),(9,1)]
wind_seed_rel = (22, -2)
WIND1 = (225.0, 58.0)   # where the big wind starts in the 320 plane
off = (q(WIND1[0] - letters_end[0]), q(WIND1[1] - letters_end[1]))
wind_moves = []
pw = wind[0]
for p in wind[1:] + wind[:1]:
    wind_moves.append((q(p[0] - pw[0]), q(p[1] - pw[1]))); pw = p

# The dotted arcs (544 x 340 plane): dots along an arch, and a small octagon, the mark, at its
# end; the list ends at the mark's first corner, from where the second wind shape is measured.
W2 = (q(212 * 1.7), q(44 * 1.7))
arc_end_target = (W2[0] - off[0], W2[1] - off[1])
def arc_moves(origin):
    R = 6
    v0 = (R * math.cos(math.pi / 8), -R * math.sin(math.pi / 8))
    end0 = (arc_end_target[0] - 90 + origin[0], arc_end_target[1] - 90 + origin[1])
    c = (end0[0] - v0[0], end0[1] - v0[1])
    ctrl = ((origin[0] + c[0]) / 2, (origin[1] + c[1]) / 2 - 95)
    mv = []
    p = origin
    n = 9
    for k in range(1, n + 1):
        t = k / (n + 1.3)
        d = ((1-t)**2 * origin[0] + 2*(1-t)*t*ctrl[0] + t*t*c[0],
             (1-t)**2 * origin[1] + 2*(1-t)*t*ctrl[1] + t*t*c[1])
        d = (q(d[0]), q(d[1]))
        mv.append((0, 0)); mv.append((q(d[0]-p[0]), q(d[1]-p[1]))); p = d
        mv += [(2, 0), (0, 2), (-2, 0), (0, -2)]   # each dot a small square
    octo = [(q(c[0] + R*math.cos(a)), q(c[1] - R*math.sin(a))) for a in [math.pi/8 + i*math.pi/4 for i in range(8)]]
    mv.append((0, 0)); mv.append((q(octo[0][0]-p[0]), q(octo[0][1]-p[1]))); p = octo[0]
    for v in octo[1:] + octo[:1]:
        mv.append((q(v[0]-p[0]), q(v[1]-p[1]))); p = v
    return mv, p, c
arc1, arc1_end, mark1 = arc_moves((90.0, 90.0))
arc2, arc2_end, mark2 = arc_moves((200.0, 90.0))
assert arc1 == arc2
wind2_start = (arc1_end[0] + off[0], arc1_end[1] + off[1])

def fmt(lst):
    out = []
    line = '   '
    for a, b in lst:
        s = ' {%g, %g},' % (a, b)
        if len(line) + len(s) > 98: out.append(line); line = '   '
        line += s
    out.append(line)
    return '\n'.join(out)

print('// letters', len(moves), 'moves, end', letters_end)
print('LETTERS\n' + fmt(moves))
print('WIND (offset first)\n' + fmt([off] + wind_moves))
print('ARC\n' + fmt(arc1))
print('arc1 end', arc1_end, 'wind2 start (544)', wind2_start, '= 320:', (wind2_start[0]/1.7, wind2_start[1]/1.7))
print('FACES', [(n, (q(p[0]), q(p[1])), round(d, 2)) for n, p, d in face_seeds])
print('SIDES', good_sides)
print('MARKS (320)', [(q(m[0]/1.7), q(m[1]/1.7)) for m in (mark1, mark2)])
ws = lambda s, f: (q((s[0] + wind_seed_rel[0]) / f), q((s[1] + wind_seed_rel[1]) / f))
print('WINDSEEDS', ws(WIND1, 1), ws(wind2_start, 1.7), ws((300, 45), 1.5))
print('ARC1 origin 320', (90/1.7, 90/1.7))

def cpp(lst, per=6):
    items = ['{%g, %g}' % (a, b) for a, b in lst]
    out = []
    for i in range(0, len(items), per):
        out.append('    ' + ', '.join(items[i:i+per]) + ',')
    return '\n'.join(out)
with open('data.inc', 'w') as f:
    f.write('LETTERS\n' + cpp(moves) + '\n')
    f.write('WIND\n' + cpp([off] + wind_moves) + '\n')
    f.write('ARC\n' + cpp(arc1) + '\n')
    f.write('FACES\n' + cpp([(q(p[0]), q(p[1])) for n, p, d in face_seeds]) + '\n')
    f.write('SIDES\n' + cpp(good_sides) + '\n')
    f.write('MARKS\n' + cpp([(q(m[0]/1.7), q(m[1]/1.7)) for m in (mark1, mark2)]) + '\n')
    f.write('WINDS\n' + cpp([ws(WIND1, 1), ws(wind2_start, 1.7), ws((300, 45), 1.5)]) + '\n')
