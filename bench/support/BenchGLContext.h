#pragma once
// A GLX context for the OpenGL benchmarks, on a window of their own. Run
// them under xvfb-run; Mesa's llvmpipe then does the drawing.
namespace vxbench {

// Makes a double-buffered RGBA context current on a width x height window;
// `shown` maps the window first, for benchmarks that draw pixels (uploads
// need none). False without a display or a matching visual.
bool MakeGLContext(int width, int height, bool shown);

} // namespace vxbench
