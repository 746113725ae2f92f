"""Reference mesh reading for bench_mesh_read.

Reads a Wavefront OBJ file with VTK's vtkOBJReader (one thread) and prints

    REF vtkOBJReader <median seconds> <points>

Only the reading is timed (after one warm-up run); importing VTK is not.

usage: mesh_read_reference.py OBJ RUNS
"""
import sys

import vtk

from reference_timing import median_seconds


def main():
    path, runs = sys.argv[1], int(sys.argv[2])
    counts = {}

    def read():
        reader = vtk.vtkOBJReader()
        reader.SetFileName(path)
        reader.Update()
        counts["points"] = reader.GetOutput().GetNumberOfPoints()

    seconds = median_seconds(runs, read)
    print("REF vtkOBJReader %.6f %d" % (seconds, counts["points"]))


if __name__ == "__main__":
    main()
