"""Reference scene writing for bench_mesh2_declare.

Reads a Wavefront OBJ file with VTK's vtkOBJReader (untimed), shows it in an
off-screen render window, and times vtkPOVExporter writing the scene. Prints

    REF vtkPOVExporter <median seconds> <bytes of the scene file>

usage: mesh2_declare_reference.py OBJ OUTPUT RUNS
"""
import os
import sys

import vtk

from reference_timing import median_seconds


def main():
    path, output, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    reader = vtk.vtkOBJReader()
    reader.SetFileName(path)
    reader.Update()
    mapper = vtk.vtkPolyDataMapper()
    mapper.SetInputConnection(reader.GetOutputPort())
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    renderer = vtk.vtkRenderer()
    renderer.AddActor(actor)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(64, 64)
    window.AddRenderer(renderer)
    window.Render()

    def write():
        exporter = vtk.vtkPOVExporter()
        exporter.SetRenderWindow(window)
        exporter.SetFileName(output)
        exporter.Write()

    seconds = median_seconds(runs, write)
    print("REF vtkPOVExporter %.6f %d" % (seconds, os.path.getsize(output)))
    os.remove(output)


if __name__ == "__main__":
    main()
