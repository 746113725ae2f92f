"""Reference stream-line tracing for bench_streamlines.

Reads three raw 8-bit component volumes (x fastest, then y, then z) of the
velocity field, each voxel v standing for the component (v - 128) / 255, and
the seeds (float32 x, y, z triples, unit-box coordinates, voxel i at i/n).
Builds a vtkImageData of float vectors with spacing 1/n and traces a line
forward from every seed with vtkStreamTracer: second-order Runge-Kutta, a
fixed step, no terminal speed, STEPS steps; VTK's lines then hold STEPS + 2
points each unless they leave the field. Prints

    REF vtkStreamTracer 1 <median seconds> <points> <lines>

Only the tracing is timed (after one warm-up run); loading the volumes and
building the image are not. Debian's VTK 9.1 tracer runs on one thread.

usage: streamline_reference.py RAWX RAWY RAWZ N SEEDS STEP STEPS RUNS
"""
import sys

import numpy as np
import vtk
from vtk.util import numpy_support

from reference_timing import median_seconds


def main():
    raws = sys.argv[1:4]
    n, seeds_path, step, steps, runs = sys.argv[4:9]
    n, step, steps, runs = int(n), float(step), int(steps), int(runs)

    components = []
    for raw in raws:
        volume = np.fromfile(raw, dtype=np.uint8)
        if volume.size != n * n * n:
            sys.exit("volume size does not match the dimensions")
        components.append((volume.astype(np.float32) - 128.0) / 255.0)
    vectors = np.ascontiguousarray(np.stack(components, axis=1))

    image = vtk.vtkImageData()
    image.SetDimensions(n, n, n)
    image.SetSpacing(1.0 / n, 1.0 / n, 1.0 / n)
    image.SetOrigin(0.0, 0.0, 0.0)
    array = numpy_support.numpy_to_vtk(vectors, deep=True, array_type=vtk.VTK_FLOAT)
    array.SetName("velocity")
    image.GetPointData().SetVectors(array)

    seed_points = np.fromfile(seeds_path, dtype=np.float32).reshape(-1, 3).astype(np.float64)
    points = vtk.vtkPoints()
    points.SetData(numpy_support.numpy_to_vtk(seed_points, deep=True))
    seeds = vtk.vtkPolyData()
    seeds.SetPoints(points)

    tracer = vtk.vtkStreamTracer()
    tracer.SetInputData(image)
    tracer.SetSourceData(seeds)
    tracer.SetInputArrayToProcess(0, 0, 0, vtk.vtkDataObject.FIELD_ASSOCIATION_POINTS, "velocity")
    tracer.SetIntegratorTypeToRungeKutta2()
    tracer.SetIntegrationDirectionToForward()
    tracer.SetIntegrationStepUnit(vtk.vtkStreamTracer.LENGTH_UNIT)
    tracer.SetInitialIntegrationStep(step)
    tracer.SetMinimumIntegrationStep(step)
    tracer.SetMaximumIntegrationStep(step)
    tracer.SetMaximumNumberOfSteps(steps)
    tracer.SetMaximumPropagation(1.0e9)
    tracer.SetTerminalSpeed(0.0)
    tracer.SetComputeVorticity(False)

    def run():
        tracer.Modified()
        tracer.Update()

    seconds = median_seconds(runs, run)
    output = tracer.GetOutput()
    print(f"REF vtkStreamTracer 1 {seconds:.6f} {output.GetNumberOfPoints()} {output.GetNumberOfLines()}",
          flush=True)


if __name__ == "__main__":
    main()
