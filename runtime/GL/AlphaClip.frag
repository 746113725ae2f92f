// AlphaClip: the 2D texture on unit 0 times the current colour; fragments
// whose alpha is below clipThreshold are discarded, so cut-out parts leave
// neither colour nor depth. fogMode as in Phong.frag.
#version 120

uniform sampler2D textureImage;
uniform int fogMode;
uniform float clipThreshold;

void main()
{
    vec4 colour = texture2D(textureImage, gl_TexCoord[0].st) * gl_Color;
    if (colour.a < clipThreshold) discard;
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
