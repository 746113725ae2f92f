// AlphaClip: the 2D texture on unit 0 cuts a shape out of the current colour:
// fragments whose texel alpha is below clipThreshold are discarded, so cut-out
// parts leave neither colour nor depth, and the rest is the current colour
// times the texel's colour with the current colour's alpha. The texel's alpha
// only says what is inside the shape; the surface is as opaque as its
// material, as a solid is in POV-Ray. fogMode as in Phong.frag.
#version 120

uniform sampler2D textureImage;
uniform int fogMode;
uniform float clipThreshold;

void main()
{
    vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
    if (texel.a < clipThreshold) discard;
    vec4 colour = vec4(texel.rgb * gl_Color.rgb, gl_Color.a);
    if (fogMode != 0) {
        float z = gl_FogFragCoord;
        float f = 1.0;
        if (fogMode == 1)
            f = exp(-gl_Fog.density * z);
        else if (fogMode == 2)
            f = exp(-(gl_Fog.density * z) * (gl_Fog.density * z));
        else if (fogMode == 3)
            f = (gl_Fog.end - z) * gl_Fog.scale;
        colour.rgb = mix(gl_Fog.color.rgb, colour.rgb, clamp(f, 0.0, 1.0));
    }
    gl_FragColor = colour;
}
