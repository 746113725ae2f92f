// BaseColor: the texture's colour times the current colour. The current
// colour carries the weight of an ensemble sample (alpha 1/n), so blending
// the samples in turn builds their mean.
//
// textureMode  0 the current colour alone, 2 the 2D texture on textureImage
// useTexAlpha  1 multiplies the alpha by the texture's alpha; 0 leaves the
//              alpha to the current colour (half-float targets without alpha)
#version 120

uniform sampler2D textureImage;
uniform int textureMode;
uniform int useTexAlpha;

void main()
{
    vec4 colour = gl_Color;
    if (textureMode == 2) {
        vec4 texel = texture2D(textureImage, gl_TexCoord[0].st);
        colour.rgb *= texel.rgb;
        if (useTexAlpha != 0) colour.a *= texel.a;
    }
    gl_FragColor = colour;
}
