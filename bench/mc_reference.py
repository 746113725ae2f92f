"""Reference isosurface extractions for bench_marching_cubes.

Reads a raw 8-bit volume (x fastest, then y, then z), extracts the surface at
the given threshold with VTK's vtkFlyingEdges3D and vtkMarchingCubes (normals
on) and with scikit-image's marching_cubes, and prints for each

    REF <name> <threads used> <median seconds> <triangles>

Only the extraction is timed (after one warm-up run); loading the volume and
building the VTK image are not. VTK's parallel filters use at most the given
thread count; vtkMarchingCubes and scikit-image run on one thread.

usage: mc_reference.py RAW NX NY NZ THRESHOLD THREADS RUNS [NAME...]

With names, only those references run.
"""
import sys

import numpy as np
import vtk
from vtk.util import numpy_support
from skimage import measure

from reference_timing import median_seconds


def vtk_filter(filter_class, image, threshold):
    contour = filter_class()
    contour.SetInputData(image)
    contour.SetValue(0, threshold)
    contour.ComputeNormalsOn()
    contour.ComputeGradientsOff()
    contour.ComputeScalarsOff()
    return contour


def main():
    raw, nx, ny, nz, threshold, threads, runs = sys.argv[1:8]
    nx, ny, nz, threads, runs = int(nx), int(ny), int(nz), int(threads), int(runs)
    threshold = float(threshold)
    wanted = set(sys.argv[8:])

    def runs_reference(name):
        return not wanted or name in wanted

    volume = np.fromfile(raw, dtype=np.uint8)
    if volume.size != nx * ny * nz:
        sys.exit("volume size does not match the dimensions")

    vtk.vtkSMPTools.Initialize(threads)
    image = vtk.vtkImageData()
    image.SetDimensions(nx, ny, nz)
    image.GetPointData().SetScalars(numpy_support.numpy_to_vtk(volume, deep=True, array_type=vtk.VTK_UNSIGNED_CHAR))

    for name, filter_class, used in (("vtkFlyingEdges3D", vtk.vtkFlyingEdges3D, threads),
                                     ("vtkMarchingCubes", vtk.vtkMarchingCubes, 1)):
        if not runs_reference(name):
            continue
        contour = vtk_filter(filter_class, image, threshold)

        def run():
            contour.Modified()
            contour.Update()

        seconds = median_seconds(runs, run)
        print(f"REF {name} {used} {seconds:.6f} {contour.GetOutput().GetNumberOfPolys()}", flush=True)

    if threads == 1 and runs_reference("skimage.marching_cubes"):
        grid = volume.reshape(nz, ny, nx)
        result = {}

        def run_skimage():
            result["faces"] = measure.marching_cubes(grid, level=threshold)[1]

        seconds = median_seconds(runs, run_skimage)
        print(f"REF skimage.marching_cubes 1 {seconds:.6f} {len(result['faces'])}", flush=True)


if __name__ == "__main__":
    main()
