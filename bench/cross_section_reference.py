"""Reference slice relief for bench_cross_section.

Reads a raw 8-bit volume (x fastest, then y, then z), and for each axis takes
the slice at the given layer with float32 weights truncated to bytes, its
gradient with numpy.gradient (edge_order 1: central differences inside,
one-sided at the borders) and the normalised relief normals with the same
slope scales as the program. Prints for each axis

    REF <axis> <median seconds>

and writes the slice (bytes) and the X, Y, Z arrays (float64, row after row)
to OUT_<axis>.slice and OUT_<axis>.normals for the benchmark to compare.

usage: cross_section_reference.py RAW NX NY NZ LAYER RELIEF RUNS OUT
"""
import sys

import numpy as np

from reference_timing import median_seconds


def take_slice(volume, axis, layer):
    n = volume.shape[2 - axis]
    layer = min(max(layer, 0.0), n - 1.0)
    k0 = min(int(layer + 1e-6), n - 1)
    k1 = min(k0 + 1, n - 1)
    f = np.float32(layer - k0)
    index = [slice(None)] * 3
    index[2 - axis] = k0
    first = volume[tuple(index)]
    index[2 - axis] = k1
    second = volume[tuple(index)]
    if f == 0:
        return first.copy()
    mixed = (np.float32(1.0) - f) * first.astype(np.float32) + f * second.astype(np.float32)
    return mixed.astype(np.uint8)


def normals(image, relief):
    rows, columns = image.shape
    gy, gx = np.gradient(image.astype(np.float64))
    x = -(relief * columns / 4096.0) * gx
    y = -(relief * rows / 4096.0) * gy
    length = np.sqrt(x * x + y * y + 1.0)
    return x / length, y / length, 1.0 / length


def main():
    raw, nx, ny, nz, layer, relief, runs, out = sys.argv[1:9]
    nx, ny, nz, runs = int(nx), int(ny), int(nz), int(runs)
    layer, relief = float(layer), float(relief)
    volume = np.fromfile(raw, dtype=np.uint8)
    if volume.size != nx * ny * nz:
        sys.exit("volume size does not match the dimensions")
    volume = volume.reshape((nz, ny, nx))
    for axis in range(3):
        def body():
            return normals(take_slice(volume, axis, layer), relief)

        seconds = median_seconds(runs, body)
        image = take_slice(volume, axis, layer)
        x, y, z = normals(image, relief)
        image.tofile(f"{out}_{axis}.slice")
        np.concatenate([x.ravel(), y.ravel(), z.ravel()]).tofile(f"{out}_{axis}.normals")
        print(f"REF {axis} {seconds:.9f}", flush=True)


if __name__ == "__main__":
    main()
