"""Reference Gaussian blur for bench_blur.

Reads a raw 8-bit volume (x fastest, then y, then z), blurs it with
scipy.ndimage.gaussian_filter (sigma and radius given, uint8 in and uint8
out, one thread) and prints

    REF scipy.ndimage.gaussian_filter 1 <median seconds>

Only the filter call is timed (after one warm-up run). It also writes the
float64 result, truncated toward zero to 8 bits, to OUT: the values the
benchmark checks its own result against.

usage: blur_reference.py RAW NX NY NZ SIGMA RADIUS RUNS OUT
"""
import sys

import numpy as np
from scipy import ndimage

from reference_timing import median_seconds


def main():
    raw, nx, ny, nz, sigma, radius, runs, out = sys.argv[1:9]
    nx, ny, nz, radius, runs = int(nx), int(ny), int(nz), int(radius), int(runs)
    sigma = float(sigma)

    volume = np.fromfile(raw, dtype=np.uint8)
    if volume.size != nx * ny * nz:
        sys.exit("volume size does not match the dimensions")
    grid = volume.reshape(nz, ny, nx)

    seconds = median_seconds(runs, lambda: ndimage.gaussian_filter(grid, sigma=sigma, radius=radius))
    print(f"REF scipy.ndimage.gaussian_filter 1 {seconds:.6f}", flush=True)

    exact = ndimage.gaussian_filter(grid.astype(np.float64), sigma=sigma, radius=radius)
    np.clip(np.trunc(exact), 0, 255).astype(np.uint8).tofile(out)


if __name__ == "__main__":
    main()
