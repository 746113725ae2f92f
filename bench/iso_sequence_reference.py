"""Reference of bench_iso_sequence: a sequence of frames, each contoured and
written as a Wavefront OBJ file.

Reads FRAMES raw 8-bit volumes of NX*NY*NZ voxels (x fastest, then y, then z)
one after the other from RAW, builds their VTK images (untimed), then times
the whole sequence: per frame vtkFlyingEdges3D at the threshold (normals on)
and vtkOBJWriter into OUT_DIR/frame<k>.obj. Prints

    REF vtkFlyingEdges3D+vtkOBJWriter <threads> <median seconds> <bytes written>

usage: iso_sequence_reference.py RAW NX NY NZ FRAMES THRESHOLD THREADS RUNS OUT_DIR
"""
import os
import sys

import numpy as np
import vtk
from vtk.util import numpy_support

from reference_timing import median_seconds


def main():
    raw, nx, ny, nz, frames, threshold, threads, runs, out_dir = sys.argv[1:10]
    nx, ny, nz, frames, threads, runs = int(nx), int(ny), int(nz), int(frames), int(threads), int(runs)
    threshold = float(threshold)
    volumes = np.fromfile(raw, dtype=np.uint8)
    count = nx * ny * nz
    if volumes.size != count * frames:
        sys.exit("volume size does not match the dimensions")

    vtk.vtkSMPTools.Initialize(threads)
    images = []
    for k in range(frames):
        image = vtk.vtkImageData()
        image.SetDimensions(nx, ny, nz)
        scalars = numpy_support.numpy_to_vtk(volumes[k * count:(k + 1) * count], deep=True,
                                             array_type=vtk.VTK_UNSIGNED_CHAR)
        image.GetPointData().SetScalars(scalars)
        images.append(image)
    names = [os.path.join(out_dir, f"frame{k}.obj") for k in range(frames)]

    def run():
        for image, name in zip(images, names):
            contour = vtk.vtkFlyingEdges3D()
            contour.SetInputData(image)
            contour.SetValue(0, threshold)
            contour.ComputeNormalsOn()
            contour.ComputeGradientsOff()
            contour.ComputeScalarsOff()
            writer = vtk.vtkOBJWriter()
            writer.SetInputConnection(contour.GetOutputPort())
            writer.SetFileName(name)
            writer.Write()

    seconds = median_seconds(runs, run)
    written = sum(os.path.getsize(name) for name in names)
    print(f"REF vtkFlyingEdges3D+vtkOBJWriter {threads} {seconds:.6f} {written}", flush=True)


if __name__ == "__main__":
    main()
