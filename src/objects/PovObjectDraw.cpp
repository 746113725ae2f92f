// The user object in the views: the preview mesh of the simple kinds, the
// arrow, text blocks, wired box, loaded mesh and tree stand-in, and the
// wire shape of a selected object.
#include <array>
#include <algorithm>
#include <cmath>
#include <utility>

#include <GL/gl.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/Parameter.h"
#include "core/UserPresenter.h"
#include "filters/FilterWithTextureData.h"
#include "objects/PovObject.h"

namespace {

PovObjectDrawLinks& Links()
{
    static PovObjectDrawLinks links;
    return links;
}

bool TakesMeshOffset(uint32_t kind) { return kind <= 3 || kind == 7; }

bool Call(const std::function<bool()>& link) { return link && link(); }

// The inverse of a modelview of turns, scales and a move (column-major);
// false when it flattens space.
bool InvertPlacedModelview(const double m[16], double inverse[16])
{
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], k = m[10];
    const double cofactors[9] = {e * k - f * h, c * h - b * k, b * f - c * e,
                                 f * g - d * k, a * k - c * g, c * d - a * f,
                                 d * h - e * g, b * g - a * h, a * e - b * d};
    const double determinant = a * cofactors[0] + b * cofactors[3] + c * cofactors[6];
    if (!(std::fabs(determinant) > 1e-300) || !std::isfinite(determinant)) return false;
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) inverse[4 * col + r] = cofactors[3 * r + col] / determinant;
    for (int r = 0; r < 3; ++r)
        inverse[12 + r] = -(inverse[r] * m[12] + inverse[4 + r] * m[13] + inverse[8 + r] * m[14]);
    inverse[3] = inverse[7] = inverse[11] = 0.0;
    inverse[15] = 1.0;
    return true;
}

// The em of `font` in the texture's pixels, as its letters advance along the
// widest line: measured against the same font many times larger, where the
// rounding of each advance to whole pixels no longer counts. Pango lays text
// out at 96 pixels to the inch.
double TextEmPixels(wxMemoryDC& measure, const wxFont& font, const wxString& text, int width)
{
    constexpr double kPixelsPerPoint = 96.0 / 72.0;
    constexpr double kLarger = 16.0;
    const double points = font.GetFractionalPointSize();
    const double nominal = points * kPixelsPerPoint;
    if (points <= 0.0 || width <= 0) return nominal;
    wxFont large = font;
    large.SetFractionalPointSize(points * kLarger);
    measure.SetFont(large);
    wxCoord largeWidth = 0, largeHeight = 0;
    measure.GetMultiLineTextExtent(text, &largeWidth, &largeHeight);
    return largeWidth > 0 ? width * (nominal * kLarger) / largeWidth : nominal;
}

// The texture holds a line's ascent and descent per line; the scene gives
// the font's em the ascent's share of a line, so the letters shrink by the
// ascent over the em.
float TextGlyphScale(wxMemoryDC& measure, const wxFont& font, const wxString& text, int width, int ascent)
{
    const double em = TextEmPixels(measure, font, text, width);
    return em > 0.0 && ascent > 0 ? static_cast<float>(ascent / em) : 1.0f;
}

} // namespace

void SetPovObjectDrawLinks(PovObjectDrawLinks links) { Links() = std::move(links); }
const PovObjectDrawLinks& GetPovObjectDrawLinks() { return Links(); }

wxString PovObject_cls::GetMeshFileName(int32_t frame)
{
    const wxString& name = ObjectData().meshPath.GetValue();
    // Only a "%0Nd" field is a number; "100%.obj" names itself.
    if (FileSequence_cls::CountNumberFields(name) == 0) return name;
    FileSequence_cls sequence;
    sequence.SetFileName(name);
    return sequence.GetFileName(frame - sequence.start);
}

// ---- text

void PovObject_cls::DropTextTextures()
{
    for (auto& texture : textTextures)
        if (texture) texture->Delete();
    textTextures.clear();
}

void PovObject_cls::RefreshTextTextures()
{
    const PovObjectData_cls& data = ObjectData();
    if (textTexturesMade && data.text.GetValue() == texturedText && data.textFont.GetValue() == texturedFont) return;
    BuildTextTextures();
}

void PovObject_cls::BuildTextTextures()
{
    const PovObjectData_cls& data = ObjectData();
    DropTextTextures();
    textBlocks.clear();
    ++textTextureBuilds;
    if (!data.text.GetValue().empty()) textBlocks = ParseTextLines(data.text.GetValue());
    const PovObjectDrawLinks& links = GetPovObjectDrawLinks();
    wxFont font;
    if (!font.SetNativeFontInfoUserDesc(data.textFont.GetValue()) || !font.IsOk())
        font = wxFont(wxFontInfo(24).Family(wxFONTFAMILY_SWISS));
    bool usable = links.makeTextTexture != nullptr;
    unsigned previousName = 0;
    for (PovObjectTextLine& block : textBlocks) {
        // Measured on a memory DC: GTK3 has no screen DC to ask.
        wxBitmap measureBitmap(1, 1);
        wxMemoryDC measure(measureBitmap);
        measure.SetFont(font);
        // The descent of one line: GTK measures a block of several lines as
        // one, all below the first baseline counting as its descent.
        const wxString firstLine = block.text.BeforeFirst(wxT('\n'));
        wxCoord lineWidth = 0, lineHeight = 0, descent = 0;
        measure.GetTextExtent(firstLine.empty() ? wxString(wxT(" ")) : firstLine, &lineWidth, &lineHeight, &descent);
        wxCoord width = 0, height = 0, singleLine = 0;
        measure.GetMultiLineTextExtent(block.text, &width, &height, &singleLine);
        block.width = width;
        block.height = height;
        block.descentRatio = singleLine > 0 ? static_cast<float>(descent) / static_cast<float>(singleLine) : 0.0f;
        // Kept with the block it was measured for, so that every block drawn
        // has its own, however many blocks and objects the scene holds.
        block.glyphScale = TextGlyphScale(measure, font, block.text, width, singleLine - descent);
        measure.SetFont(font);
        std::unique_ptr<PovObjectTextTexture> texture = links.makeTextTexture ? links.makeTextTexture() : nullptr;
        if (texture && width > 0 && height > 0) {
            if (wxMemoryDC* dc = texture->CreateDC(width, height)) {
                dc->SetBackground(*wxBLACK_BRUSH);
                dc->Clear();
                dc->SetFont(font);
                dc->SetTextForeground(*wxWHITE);
                dc->DrawLabel(block.text, wxRect(0, 0, width, height), wxALIGN_LEFT | wxALIGN_TOP);
                texture->Upload();
            }
            // Two blocks on one name, or none, mean no context took the upload.
            const unsigned name = texture->GetName();
            if (name == 0 || name == previousName) usable = false;
            previousName = name;
        }
        textTextures.push_back(std::move(texture));
    }
    textTexturesMade = usable;
    if (usable) {
        texturedText = data.text.GetValue();
        texturedFont = data.textFont.GetValue();
    }
}

void PovObject_cls::GetTextFrame(const PovObjectTextLine& block, double matrix[16])
{
    double direction[3] = {1.0, 0.0, 0.0};
    double up[3] = {0.0, 0.0, 1.0};
    if (ObjectData().textFaceCamera.flag) {
        for (int i = 0; i < 3; ++i) {
            direction[i] = lastCamera.side[i];
            up[i] = -lastCamera.direction[i];
        }
    }
    // x to the direction, y to up x direction, z to up, then to the offset.
    const double side[3] = {up[1] * direction[2] - up[2] * direction[1], up[2] * direction[0] - up[0] * direction[2],
                            up[0] * direction[1] - up[1] * direction[0]};
    const double* columns[3] = {direction, side, up};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) matrix[4 * c + r] = columns[c][r];
        matrix[4 * c + 3] = 0.0;
    }
    for (int r = 0; r < 3; ++r) matrix[12 + r] = block.offset[r];
    matrix[15] = 1.0;
}

double PovObject_cls::SetTextTransform(const PovObjectTextLine& block)
{
    double matrix[16];
    GetTextFrame(block, matrix);
    glMultMatrixd(matrix);
    const double aspect = block.height > 0 ? static_cast<double>(block.width) / block.height : 1.0;
    const double c = 0.5 * block.CountLines();
    glScaled(c * block.scale[0] * aspect, c * block.scale[1], c * block.scale[2]);
    return aspect;
}

void PovObject_cls::DrawText()
{
    RefreshTextTextures();
    if (textBlocks.empty()) return;
    const PovObjectData_cls& data = ObjectData();
    const PovObjectDrawLinks& links = GetPovObjectDrawLinks();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_RESCALE_NORMAL);
    // The letters are a solid of the material's colour and opacity, as the
    // scene's text is; the texture only cuts their shapes out.
    const float* mono = data.material.colorArray.values;
    const float opacity = static_cast<float>(GetShownOpacity());
    const float brightness = opacity > 1.0f ? opacity : 1.0f;
    glColor4f(mono[0] * brightness, mono[1] * brightness, mono[2] * brightness, std::clamp(opacity, 0.0f, 1.0f));
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (links.beginAlphaClip) links.beginAlphaClip();
    glDepthMask(DrawsBlendedInViews() ? GL_FALSE : GL_TRUE);
    for (size_t i = 0; i < textBlocks.size(); ++i) {
        const PovObjectTextLine& block = textBlocks[i];
        PovObjectTextTexture* texture = i < textTextures.size() ? textTextures[i].get() : nullptr;
        if (!texture || texture->GetName() == 0) continue;
        glPushMatrix();
        SetTextTransform(block);
        double modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        // "Sqrt" and "Constant" grow with the eye distance, so the text
        // keeps (some of) its size on screen.
        const double distance = std::fabs(modelview[14]);
        if (data.textAdjustType.value == 2) glScaled(distance, distance, distance);
        if (data.textAdjustType.value == 1) {
            const double root = std::sqrt(distance);
            glScaled(root, root, root);
        }
        glScaled(0.1, 0.1, 0.1);
        texture->Bind();
        // Line by line, each shrunk about the start of its baseline, so that
        // the lines keep the scene's distance and the letters its size.
        const int lines = block.CountLines();
        const double f = block.glyphScale;
        const double band = 2.0 / lines;
        glBegin(GL_QUADS);
        for (int k = 0; k < lines; ++k) {
            const double top = 1.0 - band * k;
            const double bottom = top - band;
            const double baseline = bottom + band * block.descentRatio;
            const double v0 = static_cast<double>(k) / lines;
            const double v1 = static_cast<double>(k + 1) / lines;
            const double right = -1.0 + 2.0 * f;
            const double high = baseline + f * (top - baseline);
            const double low = baseline + f * (bottom - baseline);
            glTexCoord2d(0.0, v0);
            glVertex3d(-1.0, high, 0.0);
            glTexCoord2d(0.0, v1);
            glVertex3d(-1.0, low, 0.0);
            glTexCoord2d(1.0, v1);
            glVertex3d(right, low, 0.0);
            glTexCoord2d(1.0, v0);
            glVertex3d(right, high, 0.0);
        }
        glEnd();
        glPopMatrix();
    }
    if (links.endShader) links.endShader();
    glPopMatrix();
    glPopAttrib();
}

void PovObject_cls::DrawTextOutlines(const double* placement, const double* extraAngles)
{
    glPushMatrix();
    ApplyObjectTransform(placement, extraAngles);
    RefreshTextTextures();
    glColor4d(1.0, 1.0, 0.5, 1.0);
    for (const PovObjectTextLine& block : textBlocks) {
        glPushMatrix();
        SetTextTransform(block);
        glScaled(0.1, 0.1, 0.1);
        glBegin(GL_LINE_LOOP);
        glVertex3d(-1.0, -1.0, 0.0);
        glVertex3d(-1.0, 1.0, 0.0);
        glVertex3d(1.0, 1.0, 0.0);
        glVertex3d(1.0, -1.0, 0.0);
        glEnd();
        glPopMatrix();
    }
    glPopMatrix();
}

// ---- the object

bool PovObject_cls::DrawsBlendedInViews()
{
    // A dissolving surface keeps or drops each fragment whole and writes it
    // opaque, with its depth, as any opaque one.
    return GetShownThrough().LetsLightThrough() && ObjectData().material.dissolve.value == 0;
}

bool PovObject_cls::LaysPicture()
{
    const PovObjectData_cls& data = ObjectData();
    const PovObjectDrawLinks& links = GetPovObjectDrawLinks();
    return data.kind.value <= 4 && data.material.imageMapping.value <= 2 && links.bindPicture &&
           links.beginPictureShader && data.material.MapsPictureInItsColours();
}

bool PovObject_cls::BeginPicture(const double worldModelview[16], const double placedModelview[16])
{
    const PovObjectDrawLinks& links = GetPovObjectDrawLinks();
    const FilterWithTextureData_cls& material = ObjectData().material;
    double eyeToFrame[16];
    if (!InvertPlacedModelview(material.mappingCoord.value == 0 ? worldModelview : placedModelview, eyeToFrame))
        return false;
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_TEXTURE_2D);
    if (!links.bindPicture(material.imagePath.GetValue())) {
        glDisable(GL_TEXTURE_2D);
        return false;
    }
    // The image map's own moves, undone: its texture is moved by -0.5 in x
    // and y (planar), turned up from y to z (spherical), or turned to its
    // axis and moved by -0.5 along z (cylindrical).
    const uint32_t mapType = material.imageMapping.value;
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    if (mapType == 0) glTranslated(0.5, 0.5, 0.0);
    if (mapType == 1) glRotated(-90.0, 1.0, 0.0, 0.0);
    if (mapType == 2) {
        const uint32_t axis = std::min(material.mappingAxis.value, 2u);
        if (axis == 1) glRotated(-90.0, 0.0, 0.0, 1.0);
        if (axis == 2) glRotated(-90.0, 1.0, 0.0, 0.0);
        glTranslated(0.0, 0.0, 0.5);
    }
    glMultMatrixd(eyeToFrame);
    glMatrixMode(GL_MODELVIEW);
    // The finish lights the texel: grey factors times its colour.
    SetGreyMaterial(material.diffuse.value, material.ambient.value);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (!links.beginPictureShader(1, static_cast<int>(material.dissolve.value), static_cast<int>(mapType))) {
        EndPicture();
        glDisable(GL_TEXTURE_2D);
        return false;
    }
    return true;
}

void PovObject_cls::EndPicture()
{
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void PovObject_cls::DrawPovObjectGL(double, const VolumeDrawArgs& args, const FilterCameraRecord& camera)
{
    Parameter_cls* parameter = GetParameter();
    if (!IsValid() || !parameter || !parameter->IsVisible() || parameter->GetDimension() < PovObjectData_cls::kDimension)
        return;
    PovObjectData_cls& data = ObjectData();
    const uint32_t kind = data.kind.value;
    // The wired box's lines have no side: they go with the near ones.
    if (args.faces == 1 && kind == 6) return;
    const double* placement = parameter->GetValue();
    lastCamera = camera;
    const PovObjectDrawLinks& links = GetPovObjectDrawLinks();
    // The frames an image map's texture lies in: the scene's world, and the
    // one the placement turns and moves (local mapping).
    const bool laysPicture = LaysPicture();
    double worldModelview[16];
    double placedModelview[16];
    if (laysPicture) {
        glGetDoublev(GL_MODELVIEW_MATRIX, worldModelview);
        glPushMatrix();
        ApplyObjectPlacement(placement, nullptr);
        glGetDoublev(GL_MODELVIEW_MATRIX, placedModelview);
        glPopMatrix();
    }

    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    GetClipRange(clipMin, clipMax, _("Object"));
    bool clipped[3] = {false, false, false};
    for (int axis = 0; axis < 3; ++axis)
        clipped[axis] = data.useClipping.flag && (clipMin[axis] != 0.0 || clipMax[axis] != 1.0);

    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LIGHTING_BIT | GL_LINE_BIT | GL_TEXTURE_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ApplyObjectTransform(placement, nullptr);
    if (TakesMeshOffset(kind) && data.meshOffset.flag) glTranslated(-0.5, -0.5, -0.5);
    // A negative scale mirrors the object: its faces turned to the eye would
    // wind clockwise, count as back faces, and the two-sided lighting would
    // light them from inside. POV-Ray lights the mirrored solid as any other.
    FaceFrontAsModelled();
    for (int axis = 0; axis < 3; ++axis) {
        if (!clipped[axis]) continue;
        // Keeps min <= coordinate <= max on the axis, in this model space.
        double lower[4] = {0.0, 0.0, 0.0, -clipMin[axis]};
        double upper[4] = {0.0, 0.0, 0.0, clipMax[axis]};
        lower[axis] = 1.0;
        upper[axis] = -1.0;
        glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis), lower);
        glClipPlane(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis + 1), upper);
        glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis));
        glEnable(static_cast<GLenum>(GL_CLIP_PLANE0 + 2 * axis + 1));
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // What lets the scene through hides nothing behind it.
    glDepthMask(DrawsBlendedInViews() ? GL_FALSE : GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    SetGLMaterial(&data.material, 0.5f);
    // The scene lets through what its pigment gives: the alpha where the
    // material transmits, nothing under "no transmit", from a colour curve's
    // plain rgb entries or from an image in its own colours.
    const FilterWithTextureData_cls::PigmentThrough through = GetShownThrough();
    const double opacity = through.opacity;
    const float shownAlpha = static_cast<float>(std::clamp(opacity, 0.0, 1.0));
    std::array<float, 4> diffuse = data.material.GetDiffuse(0.5f);
    // The surface program takes its alpha from the current colour, the
    // fixed pipeline from the diffuse material: both get the scene's, and
    // no alpha an earlier draw left in the current colour.
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(diffuse[0], diffuse[1], diffuse[2], shownAlpha);
    if (opacity < 1.0) {
        diffuse[3] = shownAlpha;
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.data());
        // What lies behind comes through tinted where the colour filters.
        BlendAsPigment(through.behind);
    }
    if (through.pictureAlpha) {
        // The picture's texels hold their colours weighed by their alpha.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDisable(GL_CULL_FACE);
    // One side in each of the blended passes (VolumeDrawArgs::faces): every
    // face is drawn once, in the pass its side falls in.
    if (args.faces != 0 && through.LetsLightThrough()) {
        glEnable(GL_CULL_FACE);
        glCullFace(args.faces == 1 ? GL_FRONT : GL_BACK);
    }
    // The arrow's shaft and head, and any object sized unevenly, stretch
    // their normals unevenly: rescaling by one factor would leave them too
    // long and the surface washed out in white.
    glEnable(GL_NORMALIZE);
    const float shape = data.shapeParameter.value;

    switch (kind) {
    case 4: {
        // The arrow is lit by the fixed pipeline, but for a picture, which
        // the surface program lays.
        const bool pictured = laysPicture && BeginPicture(worldModelview, placedModelview);
        glPushMatrix();
        glTranslated(0.0, 0.0, 0.3 * (2.0 - shape) - 0.6);
        glScaled(0.1, 0.1, 0.3 * (2.0 - shape));
        if (!Call(links.callCylinderList)) DrawSolidFrustum(1.0f);
        glPopMatrix();
        glPushMatrix();
        glTranslated(0.0, 0.0, 0.6 - 0.3 * shape);
        glScaled(0.25, 0.25, 0.3 * shape);
        if (!Call(links.callConeList)) DrawSolidFrustum(0.0f);
        glPopMatrix();
        if (pictured) {
            if (links.endShader) links.endShader();
            EndPicture();
        }
        break;
    }
    case 5: DrawText(); break;
    case 6: {
        // The scene's rods in the material, lit as their middle is, which
        // faces the eye: the lines' normal is turned to the viewer.
        double modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glNormal3d(modelview[2], modelview[6], modelview[10]);
        glLineWidth(1.0f + shape);
        DrawWireBox();
        glLineWidth(1.0f);
        break;
    }
    case 7: {
        const wxString name = GetMeshFileName(list ? list->CurrentSceneFrame() : 0);
        mesh.LoadFile(name);
        drawnMeshFile = name;
        const wxString told = mesh.TakeLoadMessage();
        // A message box inside a paint would paint again under itself.
        if (!told.empty()) ShowMessageBoxLater(nullptr, told, _("Error!"));
        glDisable(GL_TEXTURE_1D);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // A colour-tracking material left on would take the file's colours back.
        glDisable(GL_COLOR_MATERIAL);
        if (links.beginSurfaceShader) links.beginSurfaceShader(1, static_cast<int>(data.material.dissolve.value));
        // Lit as the scene's two layers light the object's colours.
        float colours[12];
        GetMeshColours(colours);
        mesh.Draw(data.materialType.value == 1, colours);
        if (links.endShader) links.endShader();
        break;
    }
    case 8: PovObjectPlugin_cls::DrawGL(data.pluginType.value, data.pluginTree.value); break;
    default: {
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        UpdateMesh();
        double offset[3];
        double scale[3];
        GetMappingFrame(offset, scale);
        // A draw samples the block the slot shows now, if it is loaded;
        // otherwise the coordinates of the last pass stay.
        const uint8_t* voxels = nullptr;
        uint32_t dims[3] = {0, 0, 0};
        if (data.material.mappingType.value == 0 && GetCurrentVolume(voxels, dims)) {
            lentVoxels = voxels;
            for (int axis = 0; axis < 3; ++axis) lentDims[axis] = dims[axis];
        }
        SetupGLTexture(&data.material, offset, scale, true, true, false);
        // Binding the colour map's texture left the current colour opaque;
        // the surface program takes the map's alpha from it.
        if (data.material.DrawsColourMapInViews()) glColor4f(1.0f, 1.0f, 1.0f, shownAlpha);
        lentVoxels = nullptr;
        const bool coords = UsesTexCoords() && preview.texCoords.size() == preview.VertexCount();
        const bool pictured = laysPicture && BeginPicture(worldModelview, placedModelview);
        if (!pictured && links.beginSurfaceShader)
            links.beginSurfaceShader(1, static_cast<int>(data.material.dissolve.value));
        if (preview.HasNormalPerVertex()) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, preview.vertices.data());
            glNormalPointer(GL_FLOAT, 0, preview.normals.data());
            if (coords) {
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(1, GL_FLOAT, 0, preview.texCoords.data());
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(preview.vertexIndices.size()), GL_UNSIGNED_INT,
                           preview.vertexIndices.data());
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        } else {
            glBegin(GL_TRIANGLES);
            for (size_t i = 0; i < preview.vertexIndices.size() && i < preview.normalIndices.size(); ++i) {
                const size_t v = static_cast<size_t>(preview.vertexIndices[i]);
                const size_t n = static_cast<size_t>(preview.normalIndices[i]);
                if (3 * n + 2 < preview.normals.size()) glNormal3fv(&preview.normals[3 * n]);
                if (coords) glTexCoord1f(preview.texCoords[v]);
                glVertex3fv(&preview.vertices[3 * v]);
            }
            glEnd();
        }
        if (links.endShader) links.endShader();
        if (pictured) EndPicture();
        break;
    }
    }

    for (int plane = 0; plane < 6; ++plane) glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + plane));
    glPopMatrix();
    glPopAttrib();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glBindTexture(GL_TEXTURE_1D, 0);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
}

void PovObject_cls::DrawWire(ObjectGizmo& gizmo, const double* offset, double size, int style,
                             const double* extraScale, const double* extraAngles)
{
    Parameter_cls* parameter = GetParameter();
    if (!parameter || parameter->GetDimension() < PovObjectData_cls::kDimension) return;
    const double noAngles[4] = {0.0, 0.0, 0.0, 0.0};
    const double* angles = extraAngles ? extraAngles : noAngles;
    glPushMatrix();
    if (gizmo.DrawAtSelectedKeys(*parameter, offset, style, angles)) {
        glPopMatrix();
        return;
    }
    const uint32_t kind = ObjectData().kind.value;
    DrawShape(gizmo, offset, size, 1, extraScale, angles, parameter->GetValue(), static_cast<int>(kind),
              ObjectData().shapeParameter.value, false, style);
    if (kind == 5) DrawTextOutlines(parameter->GetValue(), angles);
    glPopMatrix();
}
