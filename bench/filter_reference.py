"""Reference voxel filters for bench_morphology.

Reads a raw 8-bit volume (x fastest, then y, then z) and runs one filter on
it, one thread, printing

    REF <name> 1 <median seconds>

Only the filter call is timed; the result is written to OUT as raw bytes for
the benchmark to compare with its own. The table lookup is timed as the
median of RUNS calls after a warm-up; a morphological call takes seconds to
minutes (its cost grows with the cells of the element), so it is timed as the
median of RUNS calls without a warm-up, the last call's result written.

  morph OP RAW NX NY NZ ELEMENT KX KY KZ RUNS OUT
      OP is dilation, erosion or opening: scipy.ndimage.grey_dilation,
      grey_erosion or grey_opening with footprint = the element (raw 0/1
      flags, x fastest) and mode='nearest'. For a flat element, repeating
      the border voxel changes neither a minimum nor a maximum, so this
      equals leaving out the cells outside the volume.
  level RAW NX NY NZ TABLE RUNS OUT
      numpy.take(table, volume): the 256-byte table applied to every voxel.
  rotate RAW NX NY NZ AXIS DEGREES HX HY HZ RUNS OUT
      scipy.ndimage.affine_transform(volume, matrix, offset, order=1,
      output=numpy.float64), the data rotation's source map (axis 0 X, 1 Y,
      2 Z; box half extents HX HY HZ) written as matrix and offset in double
      precision; OUT gets trunc(result) clipped to 0..255.
  invdiffuse RAW NX NY NZ ITERATIONS RUNS OUT
      the inverse diffusion's transport along z in numpy float32 array
      operations, every voxel's additions in the filter's order (from below,
      its own share in double, from above); OUT gets the truncated bytes.
"""
import statistics
import sys
import time

import numpy as np
from scipy import ndimage

from reference_timing import median_seconds


def read_volume(raw, nx, ny, nz):
    volume = np.fromfile(raw, dtype=np.uint8)
    if volume.size != nx * ny * nz:
        sys.exit("volume size does not match the dimensions")
    return volume.reshape(nz, ny, nx)


def morph(args):
    op, raw, nx, ny, nz, element, kx, ky, kz, runs, out = args
    nx, ny, nz, kx, ky, kz, runs = map(int, (nx, ny, nz, kx, ky, kz, runs))
    grid = read_volume(raw, nx, ny, nz)
    footprint = np.fromfile(element, dtype=np.uint8).reshape(kz, ky, kx).astype(bool)
    function = {
        "dilation": ndimage.grey_dilation,
        "erosion": ndimage.grey_erosion,
        "opening": ndimage.grey_opening,
    }[op]
    times = []
    for _ in range(max(runs, 1)):
        start = time.perf_counter()
        result = function(grid, footprint=footprint, mode="nearest")
        times.append(time.perf_counter() - start)
    print(f"REF scipy.ndimage.grey_{op} 1 {statistics.median(times):.6f}", flush=True)
    result.astype(np.uint8).tofile(out)


def level(args):
    raw, nx, ny, nz, table, runs, out = args
    nx, ny, nz, runs = map(int, (nx, ny, nz, runs))
    grid = read_volume(raw, nx, ny, nz)
    lookup = np.fromfile(table, dtype=np.uint8)
    if lookup.size != 256:
        sys.exit("the table holds 256 bytes")
    run = lambda: np.take(lookup, grid)
    seconds = median_seconds(runs, run)
    print(f"REF numpy.take 1 {seconds:.6f}", flush=True)
    run().astype(np.uint8).tofile(out)


def rotation_map(nx, ny, nz, axis, degrees, half):
    """The rotation's source position as matrix and offset over numpy's
    (z, y, x) indices: source = matrix @ destination + offset."""
    n = (nx, ny, nz)
    c, a, b = {1: (1, 2, 0), 2: (2, 0, 1)}.get(axis, (0, 1, 2))
    h = [float((k - 1) // 2) for k in n]
    r = half[b] / half[a] if half[a] != 0 else 0.0
    if r == 0.0 or not np.isfinite(r):
        r = 1.0
    theta = degrees * 3.141592653589793 / 180.0
    cos, sin = np.cos(theta), np.sin(theta)
    # Physical axes first (x, y, z), destination j along a, i along b, k along c.
    m = np.zeros((3, 3))
    off = np.zeros(3)
    m[a, a] = h[a] * 2.0 * cos / n[a]
    m[a, b] = -h[a] * 2.0 * r * sin / n[b]
    off[a] = h[a] * (1.0 - cos + r * sin)
    m[b, a] = h[b] * 2.0 * sin / (r * n[a])
    m[b, b] = h[b] * 2.0 * cos / n[b]
    off[b] = h[b] * (1.0 - sin / r - cos)
    m[c, c] = h[c] * 2.0 / n[c]
    # numpy's axis 0 is z.
    return m[::-1, ::-1].copy(), off[::-1].copy()


def rotate(args):
    raw, nx, ny, nz, axis, degrees, hx, hy, hz, runs, out = args
    nx, ny, nz, axis, runs = map(int, (nx, ny, nz, axis, runs))
    grid = read_volume(raw, nx, ny, nz)
    matrix, offset = rotation_map(nx, ny, nz, axis, float(degrees), (float(hx), float(hy), float(hz)))
    run = lambda: ndimage.affine_transform(grid, matrix, offset, order=1, output=np.float64)
    seconds = median_seconds(runs, run)
    print(f"REF scipy.ndimage.affine_transform 1 {seconds:.6f}", flush=True)
    np.clip(np.trunc(run()), 0, 255).astype(np.uint8).tofile(out)


def diffuse_once(s):
    f32 = np.float32
    dz = s.shape[0]
    v = s[2 : dz - 2]
    # z = 2 .. dz-3; the two slices at each end of that range look two
    # slices away, the others three.
    c = (s[4:dz] + s[3 : dz - 1] - s[1 : dz - 3] - s[0 : dz - 4]) / f32(512)
    if dz >= 8:
        c[2:-1] = (s[7:dz] + s[6 : dz - 1] + s[5 : dz - 2] - s[3 : dz - 4] - s[2 : dz - 5] - s[1 : dz - 6]) / f32(
            768
        )
    c = c * ((f32(256) - v) / f32(128))
    c = np.minimum(c, f32(1))
    for end in {0, len(c) - 1}:
        c[end] = (c[end].astype(np.float64) * 0.5).astype(f32)
    up = c > 0
    moved = np.where(up, c, -c)
    share = v * moved
    t = np.zeros_like(s)
    t[:2] = s[:2]
    t[dz - 2 :] = s[dz - 2 :]
    t[3 : dz - 1] += np.where(up, share, f32(0))
    t[2 : dz - 2] = (t[2 : dz - 2].astype(np.float64) + v.astype(np.float64) * (1.0 - moved.astype(np.float64))).astype(
        f32
    )
    t[1 : dz - 3] += np.where(up, f32(0), share)
    t[t < 0] = 0
    t[~(t <= 255)] = 255
    return t


def invdiffuse(args):
    raw, nx, ny, nz, iterations, runs, out = args
    nx, ny, nz, iterations, runs = map(int, (nx, ny, nz, iterations, runs))
    grid = read_volume(raw, nx, ny, nz)
    if nz < 5:
        sys.exit("the transport needs 5 slices")

    def run():
        s = grid.astype(np.float32)
        for _ in range(max(iterations, 1)):
            s = diffuse_once(s)
        return s

    seconds = median_seconds(runs, run)
    print(f"REF numpy.float32 1 {seconds:.6f}", flush=True)
    run().astype(np.uint8).tofile(out)


def main():
    commands = {"morph": morph, "level": level, "rotate": rotate, "invdiffuse": invdiffuse,
                "layer": layer_reference}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](sys.argv[2:])




# ---- references of bench_layers (command "layer"):
#   layer_reference(["density_curve", RAW, NX, NY, NZ, IN_X, IN_Y, IN_Z,
#                     OUT_X, OUT_Y, OUT_Z, LEVEL_IN, LEVEL_OUT, RUNS, OUT])
#       the density curve with Add and dither on: the layer level
#       trunc(A + (B - A) t) of every voxel, t its clamped projection onto
#       the in-out segment (doubles in the kernel's order of operations); the
#       dither per slice from cumulative sums (the carried value is the level
#       plus the running sum before it modulo 32); min(in + value / 32, 255).
#   layer_reference(["center_of_mass", RAW, NX, NY, NZ, RUNS, OUT])
#       scipy.ndimage.center_of_mass plus 0.5 over the sizes (x, y, z) and
#       numpy.mean; OUT receives the four numbers as text (repr).
def density_curve_reference(grid, point_in, point_out, level_in, level_out):
    nz, ny, nx = grid.shape
    direction = [point_out[i] - point_in[i] for i in range(3)]
    squared = direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]
    px = np.arange(nx, dtype=np.float64) / nx - point_in[0]
    py = np.arange(ny, dtype=np.float64) / ny - point_in[1]
    pz = np.arange(nz, dtype=np.float64) / nz - point_in[2]
    t = ((direction[0] * px)[None, None, :] + (direction[1] * py)[None, :, None]) + (direction[2] * pz)[:, None, None]
    t = t / squared
    t = np.where(t >= 0.0, t, 0.0)
    t = np.minimum(t, 1.0)
    levels = (float(level_in) + (float(level_out) - float(level_in)) * t).astype(np.int64)
    flat = levels.reshape(nz, ny * nx)
    before = np.cumsum(flat, axis=1) - flat
    carried = flat + before % 32
    added = grid.reshape(nz, ny * nx).astype(np.int64) + (carried >> 5)
    return np.minimum(added, 255).astype(np.uint8).reshape(nz, ny, nx)


def layer_reference(args):
    what, raw, nx, ny, nz = args[:5]
    nx, ny, nz = map(int, (nx, ny, nz))
    grid = read_volume(raw, nx, ny, nz)
    if what == "density_curve":
        values = list(map(float, args[5:11]))
        level_in, level_out, runs = map(int, args[11:14])
        out = args[14]
        run = lambda: density_curve_reference(grid, values[0:3], values[3:6], level_in, level_out)
        seconds = median_seconds(runs, run)
        print(f"REF numpy 1 {seconds:.6f}", flush=True)
        run().tofile(out)
    elif what == "center_of_mass":
        runs, out = int(args[5]), args[6]

        def run():
            centre = ndimage.center_of_mass(grid)
            return [(centre[2] + 0.5) / nx, (centre[1] + 0.5) / ny, (centre[0] + 0.5) / nz, float(np.mean(grid))]

        seconds = median_seconds(runs, run)
        print(f"REF scipy.ndimage.center_of_mass 1 {seconds:.6f}", flush=True)
        with open(out, "w") as file:
            file.write(" ".join(repr(float(v)) for v in run()) + "\n")
    else:
        sys.exit("density_curve or center_of_mass")


if __name__ == "__main__":
    main()
