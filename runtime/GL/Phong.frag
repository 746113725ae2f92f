// Phong: lit, fogged, optionally textured surfaces with a dissolve mode.
//
// Lighting follows POV-Ray's finish: the surface colour (the texel, or white
// without a texture) weighed by the material's ambient times the ambient
// light (the light model's ambient) plus its diffuse times each light's colour
// and the cosine, plus the highlights. The material's ambient and diffuse hold
// the finish's factors (times the object's colour where it has one), so a
// face lit head-on by a white light shows the colour times ambient + diffuse,
// as the render does, never the colour twice over.
//
// lightNumber      lights 0..lightNumber-1 of the fixed-function state light
//                  the surface (at most 7); lightRecieve[i] = 0 leaves light i out
// textureMode      0 no texture, 1 the 1D texture on textureImage1D (colour
//                  curves), 2 the 2D texture on textureImage2D, 3 the picture
//                  on textureImage2D laid as POV-Ray's image map lays it, by
//                  the point in its pattern space (the first texture
//                  coordinate): pictureMap 0 planar (x, y), 1 spherical
//                  (longitude from +x towards +z about y, latitude), 2
//                  cylindrical (the same longitude, y); its texels hold their
//                  colours weighed by their alpha, and the highlight is not
//                  weighed, as POV-Ray lights a texel that lets light through
// useTexAlpha      1 multiplies the alpha by the texture's alpha
// fogMode          0 off, 1 GL_EXP, 2 GL_EXP2, 3 GL_LINEAR, with the fixed-function
//                  fog colour, density, start and end
// dissolveMode     0 the alpha blends as usual; 1 dissolve: the fragment is kept
//                  with probability alpha and written opaque, by a pattern that
//                  depends on the pixel; 2 full: the same, with a pattern that
//                  also depends on the depth, so stacked layers of one surface
//                  dissolve independently
// ensembleParamA/B seed the pattern per ensemble sample, so the mean of the
//                  samples shows the surface's transparency
#version 120

uniform int lightNumber;
uniform sampler1D textureImage1D;
uniform sampler2D textureImage2D;
uniform int textureMode;
uniform int pictureMap;
uniform int fogMode;
uniform int lightRecieve[7];
uniform int useTexAlpha;
uniform int dissolveMode;
uniform vec2 ensembleParamA;
uniform float ensembleParamB;

varying vec3 eyePosition;
varying vec3 eyeNormal;

// The picture's texture coordinate of a point of its pattern space: the
// image's top row at v = 1, repeated beyond 0..1.
vec2 PictureCoordinate(vec3 p)
{
    const float pi = 3.14159265;
    vec2 uv = p.xy;
    if (pictureMap != 0) {
        float longitude = atan(p.z, p.x);
        if (longitude < 0.0) longitude += 2.0 * pi;
        uv.x = longitude / (2.0 * pi);
        if (pictureMap == 1) uv.y = 0.5 + asin(clamp(p.y / max(length(p), 1e-20), -1.0, 1.0)) / pi;
    }
    return vec2(fract(uv.x), 1.0 - fract(uv.y));
}

float Noise(vec3 seed)
{
    float h = dot(seed, vec3(12.9898, 78.233, 37.719)) + dot(ensembleParamA, vec2(3.7, 11.3));
    // Before the first ensemble sample the scale is still 0.
    float scale = ensembleParamB != 0.0 ? ensembleParamB : 43758.5453;
    return fract(sin(h) * scale);
}

vec3 Light(int i, vec3 normal, vec3 view, vec3 ambient, vec3 diffuseColour)
{
    vec3 toLight;
    float attenuation = 1.0;
    if (gl_LightSource[i].position.w == 0.0) {
        toLight = normalize(gl_LightSource[i].position.xyz);
    } else {
        vec3 offset = gl_LightSource[i].position.xyz / gl_LightSource[i].position.w - eyePosition;
        float distance = length(offset);
        toLight = offset / max(distance, 1e-6);
        attenuation = 1.0 / max(gl_LightSource[i].constantAttenuation +
                                    gl_LightSource[i].linearAttenuation * distance +
                                    gl_LightSource[i].quadraticAttenuation * distance * distance,
                                1e-6);
        if (gl_LightSource[i].spotCutoff <= 90.0) {
            float spot = dot(-toLight, normalize(gl_LightSource[i].spotDirection));
            attenuation *= spot < gl_LightSource[i].spotCosCutoff ? 0.0
                                                                   : pow(max(spot, 0.0), gl_LightSource[i].spotExponent);
        }
    }
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 colour = gl_LightSource[i].ambient.rgb * ambient + gl_LightSource[i].diffuse.rgb * diffuseColour * diffuse;
    if (diffuse > 0.0) {
        vec3 reflected = reflect(-toLight, normal);
        float shine = pow(max(dot(reflected, view), 0.0), max(gl_FrontMaterial.shininess, 1.0));
        colour += gl_LightSource[i].specular.rgb * gl_FrontMaterial.specular.rgb * shine;
    }
    return colour * attenuation;
}

void main()
{
    vec4 base = vec4(1.0, 1.0, 1.0, gl_Color.a);
    if (textureMode == 1) {
        vec4 texel = texture1D(textureImage1D, gl_TexCoord[0].s);
        base.rgb = texel.rgb;
        if (useTexAlpha != 0) base.a *= texel.a;
    } else if (textureMode == 2) {
        vec4 texel = texture2D(textureImage2D, gl_TexCoord[0].st);
        base.rgb = texel.rgb;
        if (useTexAlpha != 0) base.a *= texel.a;
    } else if (textureMode == 3) {
        vec4 texel = texture2D(textureImage2D, PictureCoordinate(gl_TexCoord[0].xyz / gl_TexCoord[0].w));
        base.rgb = texel.rgb;
        base.a *= texel.a;
        // A dissolved fragment is written whole: its own colour, unweighed.
        if (dissolveMode != 0 && texel.a > 0.0) base.rgb /= texel.a;
    }
    vec3 ambient = gl_FrontMaterial.ambient.rgb * base.rgb;
    vec3 diffuseColour = gl_FrontMaterial.diffuse.rgb * base.rgb;

    vec3 normal = normalize(eyeNormal);
    if (!gl_FrontFacing) normal = -normal;
    vec3 view = normalize(-eyePosition);
    vec3 colour = gl_LightModel.ambient.rgb * ambient;
    for (int i = 0; i < 7; ++i) {
        if (i >= lightNumber) break;
        if (lightRecieve[i] != 0) colour += Light(i, normal, view, ambient, diffuseColour);
    }

    if (fogMode != 0) {
        float z = gl_FogFragCoord;
        float f = 1.0;
        if (fogMode == 1)
            f = exp(-gl_Fog.density * z);
        else if (fogMode == 2)
            f = exp(-(gl_Fog.density * z) * (gl_Fog.density * z));
        else if (fogMode == 3)
            f = (gl_Fog.end - z) * gl_Fog.scale;
        // Over a weighed picture the fog is weighed as its colours are.
        vec3 fogColour = textureMode == 3 && dissolveMode == 0 ? gl_Fog.color.rgb * base.a : gl_Fog.color.rgb;
        colour = mix(fogColour, colour, clamp(f, 0.0, 1.0));
    }

    float alpha = base.a;
    if (dissolveMode != 0) {
        vec3 seed = vec3(gl_FragCoord.xy, dissolveMode == 2 ? gl_FragCoord.z * 4096.0 : 0.0);
        if (Noise(seed) >= alpha) discard;
        alpha = 1.0;
    }
    gl_FragColor = vec4(colour, alpha);
}
