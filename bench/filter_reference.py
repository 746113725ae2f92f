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


def main():
    if len(sys.argv) < 2 or sys.argv[1] not in ("morph", "level"):
        sys.exit(__doc__)
    (morph if sys.argv[1] == "morph" else level)(sys.argv[2:])


if __name__ == "__main__":
    main()
