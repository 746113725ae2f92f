// AlphaClip: textured user objects whose texture cuts them out.
#version 120

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FogFragCoord = abs(eye.z / eye.w);
    gl_ClipVertex = eye;
    gl_Position = ftransform();
}
