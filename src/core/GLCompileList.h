#pragma once
// The list mode of the drawing helpers that may record a display list:
// GL_COMPILE and GL_COMPILE_AND_EXECUTE wrap the drawing in a new list whose
// name the helper answers; any other mode draws at once and answers 0.
#include <GL/gl.h>

inline bool CompilesList(GLenum mode) { return mode == GL_COMPILE || mode == GL_COMPILE_AND_EXECUTE; }

// Starts a new display list when the mode records one; answers its name or 0.
inline GLuint BeginListIfCompiling(GLenum mode)
{
    if (!CompilesList(mode)) return 0;
    const GLuint list = glGenLists(1);
    glNewList(list, mode);
    return list;
}

inline void EndListIfCompiling(GLuint list)
{
    if (list != 0) glEndList();
}

// Records the drawing into a new display list, without executing it, and
// answers the list's name.
template <typename Draw>
GLuint CompileDisplayList(Draw draw)
{
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    draw();
    glEndList();
    return list;
}
