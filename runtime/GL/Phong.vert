// Phong: per-fragment lighting of isosurfaces and user objects.
// Hands the eye-space position and normal to the fragment stage, together
// with the colour, the first texture coordinate and the fog distance. A
// picture laid by place (textureMode 3) takes the eye-space position through
// the texture matrix into its pattern space instead of a coordinate.
#version 120

uniform int textureMode;

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = eye.xyz / eye.w;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_FrontColor = gl_Color;
    gl_BackColor = gl_Color;
    gl_TexCoord[0] = gl_TextureMatrix[0] * (textureMode == 3 ? eye : gl_MultiTexCoord0);
    gl_FogFragCoord = abs(eyePosition.z);
    gl_ClipVertex = eye;
    gl_Position = ftransform();
}
