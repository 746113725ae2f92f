// What the frame textures hold, read back with glGetTexImage.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "FrameTextureFixture.h"
#include "core/FrameTexelJob.h"
#include "render/ColorMapTable.h"
#include "render/VoxelColorLUT.h"
#include "support/RecordingPresenter.h"

namespace textest {
namespace {

// Reads frame textures back from OpenGL and compares them with texels worked out from the voxels,
// for alpha, luminance-alpha and RGBA formats, as slice stacks and as one 3D texture, plain and
// compressed. A change of texture type, colour map or filter reaches the image when the textures
// are deleted and made again with MakeTextures. For large frames non-blocking upload steps leave
// the making of the texels to the frame's job, and TexelJobGate holds such jobs still so that a
// test can change settings or voxels under them.
TEST_F(FrameTextures, RowsOfAnyWidthUploadWithTheAlignmentTheyAllow)
{
    struct Case {
        uint32_t sizeX;
        int alignment;
    };
    // The expected alignment is the largest of 1, 2, 4 and 8 that divides the row's bytes: 100 is
    // divisible by 4 but not by 8, 96 by 8, and 101 by none but 1. The rows are packed without
    // gaps, so with an alignment of 4 OpenGL would take a 101-byte row as 104 bytes and every
    // later row would be shifted.
    const Case cases[] = {{101, 1}, {100, 4}, {96, 8}, {6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeX);
        EXPECT_EQ(FrameTextureGL_cls::UnpackAlignment(c.sizeX), c.alignment);
        DF3Frame_cls& frame = Load(0, c.sizeX, 3, 2);
        ASSERT_TRUE(MakeTextures(frame));
        EXPECT_EQ(Read3D(frame, GL_ALPHA, 1), Voxels(frame));
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the upload gives the pixel-store state back";
}

TEST_F(FrameTextures, SliceStacksHoldEverySliceAcrossEachAxis)
{
    settings->use3DTexture = 0;
    DF3Frame_cls& frame = Load(0, 101, 5, 3);
    ASSERT_TRUE(MakeTextures(frame));
    EXPECT_EQ(frame.texture3D, 0u);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        ASSERT_EQ(frame.sliceTextures[axis].size(), frame.GetDim(axis));
        const uint64_t area = frame.GetSliceArea(axis);
        for (uint32_t slice = 0; slice < frame.GetDim(axis); ++slice) {
            const GLuint name = frame.sliceTextures[axis][slice];
            const std::vector<uint8_t> texels = ReadTexture(GL_TEXTURE_2D, name, GL_ALPHA, 1);
            GLint width = 0;
            // ReadTexture leaves its texture bound, so this query still concerns the same slice.
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(static_cast<uint32_t>(width), frame.GetSliceWidth(axis));
            const uint8_t* expected = frame.GetSliceBlock(axis) + area * slice;
            ASSERT_EQ(texels, std::vector<uint8_t>(expected, expected + area)) << "slice " << slice;
        }
    }
    // Slice 3 across x starts with voxel (3, 0, 0), then (3, 1, 0): rows run along y.
    const std::vector<uint8_t> slice = ReadTexture(GL_TEXTURE_2D, frame.sliceTextures[0][3], GL_ALPHA, 1);
    // A row has 5 texels, one per y, so texel 5 opens the row of z = 1. Pattern gives 24, 37 and
    // 53 for the three voxels, so exchanged axes would show.
    EXPECT_EQ(slice[0], Pattern(3, 0, 0));
    EXPECT_EQ(slice[1], Pattern(3, 1, 0));
    EXPECT_EQ(slice[5], Pattern(3, 0, 1));
}

TEST_F(FrameTextures, AlphaTexelsComeFromTheBlockTheSlotShows)
{
    DF3Frame_cls& frame = Load(0, 8, 4, 2);
    std::vector<uint8_t> inverted = Voxels(frame);
    for (uint8_t& v : inverted) v = static_cast<uint8_t>(255 - v);

    ASSERT_TRUE(MakeTextures(frame));
    EXPECT_EQ(Read3D(frame, GL_ALPHA, 1), Voxels(frame));

    // From here the drawer says that slot 0 shows filtered data, and TestList's filter writes 255
    // - v. The existing texture still holds the plain voxels until it is deleted and made again.
    // One byte per voxel makes 8 x 4 x 2 = 64 bytes.
    drawer.filteredSlots = {0};
    ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
    ASSERT_TRUE(MakeTextures(frame));
    EXPECT_EQ(Read3D(frame, GL_ALPHA, 1), inverted);
    EXPECT_EQ(frame.textureSize, 64u);
    EXPECT_EQ(frame.compressed, 0);
}

TEST_F(FrameTextures, LuminanceAlphaInvertsAndScalesTheLuminance)
{
    settings->textureType.value = 1;
    const uint8_t values[4] = {0, 255, 55, 128};
    DF3Frame_cls& frame = Load(0, 4, 1, 1, [&](uint32_t x, uint32_t, uint32_t) { return values[x]; });
    struct Case {
        float factor;
        std::vector<uint8_t> texels; // L, A per voxel
    };
    // Luminance is (255 - v) times the factor, cut to a whole number and held at 255; alpha is v
    // unchanged. For v = 128 that is 127, then 63.5 cut to 63, then 254; for v = 55 it is 200,
    // 100, and 400 held at 255.
    const Case cases[] = {
        {1.0f, {255, 0, 0, 255, 200, 55, 127, 128}},
        {0.5f, {127, 0, 0, 255, 100, 55, 63, 128}},
        {2.0f, {255, 0, 0, 255, 255, 55, 254, 128}}, // held at 255, not wrapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        settings->luminanceFactor.value = c.factor;
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        ASSERT_TRUE(MakeTextures(frame));
        EXPECT_EQ(Read3D(frame, GL_LUMINANCE_ALPHA, 2), c.texels);
        EXPECT_EQ(frame.textureSize, 8u);
    }
}

// The table entry a colour map gives voxel value k, inverted for GL_BLEND.
std::array<uint8_t, 3> InvertedMapColour(int map, int k)
{
    float colour[3];
    GetColorMapTable().GetColor(colour, static_cast<float>(k) / 255.0f, map, true);
    std::array<uint8_t, 3> bytes{};
    // The product is cut before it is inverted, and the order matters: a colour of 0.5 gives
    // 127.5, cut to 127, inverted to 128. Inverting first and cutting afterwards would give 127.
    for (int c = 0; c < 3; ++c) bytes[c] = static_cast<uint8_t>(255 - static_cast<int>(std::trunc(colour[c] * 255.0f)));
    return bytes;
}

TEST_F(FrameTextures, RgbaTexelsAreTheInvertedMapWithTheVoxelAsAlpha)
{
    settings->textureType.value = 2;
    // Every voxel holds its own index: the last one, (15, 3, 3), is 15 + 16 * 15 = 255. Texel k
    // therefore shows voxel value k, and one texture covers the whole table.
    DF3Frame_cls& frame = Load(0, 16, 4, 4, [](uint32_t x, uint32_t y, uint32_t z) { return x + 16 * (y + 4 * z); });
    for (int map : {-1, 0, 3, 7}) {
        SCOPED_TRACE(map);
        List(0).colourMap = map;
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        ASSERT_TRUE(MakeTextures(frame));
        const std::vector<uint8_t> texels = Read3D(frame, GL_RGBA, 4);
        ASSERT_EQ(texels.size(), 4u * 256);
        for (int k = 0; k < 256; ++k) {
            // Maps -1 and 0 both stand for no colour here: red, green and blue are 0 for each
            // voxel value, and just the alpha varies.
            const std::array<uint8_t, 3> colour = map <= 0 ? std::array<uint8_t, 3>{0, 0, 0} : InvertedMapColour(map, k);
            ASSERT_EQ(texels[4 * k], colour[0]) << k;
            ASSERT_EQ(texels[4 * k + 1], colour[1]) << k;
            ASSERT_EQ(texels[4 * k + 2], colour[2]) << k;
            ASSERT_EQ(texels[4 * k + 3], k);
        }
        EXPECT_EQ(frame.textureSize, 4u * 256);
    }
}

TEST_F(FrameTextures, AnotherSlotGivesTheColourAndThisOneTheAlpha)
{
    settings->textureType.value = 2;
    List(0).colourMap = 4;
    List(0).colouringSlot = 2; // slot 1, counted from 1
    DF3Frame_cls& frame = Load(0, 8, 4, 2);
    DF3Frame_cls& colourFrame = Load(1, 8, 4, 2, [](uint32_t x, uint32_t y, uint32_t z) { return 255 - x * y * 9 - z; });
    // The table is built from map 4, which is set on slot 0, while slot 1 keeps the default map.
    // Slot 0 thus supplies the map and the alpha, and slot 1 only the values that are looked up in
    // it.
    const VoxelColorLUT table = BuildVoxelColorLUT(4);

    ASSERT_TRUE(MakeTextures(frame));
    std::vector<uint8_t> texels = Read3D(frame, GL_RGBA, 4);
    for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i) {
        // Three bytes are compared because the fourth in the table entry belongs to the colouring
        // voxel, whereas the texel's alpha comes from this frame.
        ASSERT_EQ(std::memcmp(&texels[4 * i], table.entries[colourFrame.volume[i]], 3), 0) << i;
        ASSERT_EQ(texels[4 * i + 3], frame.volume[i]) << i;
    }

    // The colouring slot shows its filtered block: the colour follows it.
    drawer.filteredSlots = {1};
    // The colouring frame's filtered block is made here explicitly, before the other frame's
    // upload reads it. With TestList's filter the lookup then goes by 255 - v.
    colourFrame.ApplyFilters();
    ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
    ASSERT_TRUE(MakeTextures(frame));
    texels = Read3D(frame, GL_RGBA, 4);
    for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i)
        ASSERT_EQ(texels[4 * i], table.entries[255 - colourFrame.volume[i]][0]) << i;
    drawer.filteredSlots.clear();

    // A colour frame of other sizes, or a colouring slot with no data at
    // all: the frame's own table.
    for (bool emptySlot : {false, true}) {
        SCOPED_TRACE(emptySlot);
        // Load frees and refills slot 1, so colourFrame is not used from here on. A 4 x 4 x 2
        // frame has no voxel to match each one of the 8 x 4 x 2 frame.
        Load(1, 4, 4, 2);
        if (emptySlot) {
            ctrl->GetSlot(1).FreeAllFrames(3, false);
            ctrl->GetSlot(1).Clear();
        }
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        ASSERT_TRUE(MakeTextures(frame));
        EXPECT_TRUE(frame.IsUploadDone());
        texels = Read3D(frame, GL_RGBA, 4);
        // All four bytes are compared this time: colour and alpha both come from this frame's
        // voxel, which is just what a table entry holds.
        for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i)
            ASSERT_EQ(std::memcmp(&texels[4 * i], table.entries[frame.volume[i]], 4), 0) << i;
    }
}

TEST_F(FrameTextures, LargeVolumesAreMadeSlabBySlab)
{
    // 64 KB of RGBA texels per slice: several slabs, the last one short.
    settings->textureType.value = 2;
    List(0).colourMap = 2;
    List(0).colouringSlot = 2;
    DF3Frame_cls& frame = Load(0, 128, 128, 70);
    // The colouring values fit a byte without wrapping, since x is at most 127 and y + z at most
    // 196. They differ from Pattern, so colour taken from the wrong slot would be noticed.
    DF3Frame_cls& colourFrame = Load(1, 128, 128, 70, [](uint32_t x, uint32_t y, uint32_t z) { return x ^ (y + z); });
    const VoxelColorLUT table = BuildVoxelColorLUT(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second round writes into the image the first one made.
        ASSERT_TRUE(frame.DeleteTexturesStep(true, round == 0));
        ASSERT_TRUE(MakeTextures(frame, true));
        const std::vector<uint8_t> texels = Read3D(frame, GL_RGBA, 4);
        ASSERT_EQ(texels.size(), 4 * frame.GetVoxelCount());
        for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i) {
            ASSERT_EQ(std::memcmp(&texels[4 * i], table.entries[colourFrame.volume[i]], 3), 0) << i;
            ASSERT_EQ(texels[4 * i + 3], frame.volume[i]) << i;
        }
    }
}

TEST_F(FrameTextures, ColourSourceWithoutVoxelsYetIsWaitedFor)
{
    settings->textureType.value = 2;
    List(0).colouringSlot = 2;
    DF3Frame_cls& frame = Load(0, 8, 4, 2);
    DF3Frame_cls& colourFrame = Load(1, 8, 4, 2);
    // Slot 1 still has its file and its frame, just no voxels. That differs from a slot with no
    // data at all, where the frame falls back on its own table: here the upload must wait.
    colourFrame.FreeVolume();

    ASSERT_TRUE(frame.GenTexturesStep(true, false));
    // Even a blocking upload answers false while the colouring voxels are absent. The generated
    // name stays, so once slot 1 is prepared the upload can be repeated without another
    // generation.
    EXPECT_FALSE(frame.UploadTexturesStep(true));
    EXPECT_FALSE(frame.IsUploadDone()) << "tried again on a later step";
    EXPECT_LT(DF3Frame_cls::GetTextureProgress(frame), 100);

    ctrl->GetSlot(1).PrepareFrame(0, true, true);
    ASSERT_TRUE(frame.UploadTexturesStep(true));
    EXPECT_TRUE(frame.IsUploadDone());
    EXPECT_EQ(Read3D(frame, GL_RGBA, 4)[3], frame.volume[0]);
}

TEST_F(FrameTextures, CompressionIsAskedForOnlyWhereTheDriverOffersIt)
{
    settings->textureType.value = 2;
    drawer.compressSetting = 1;
    DF3Frame_cls& frame = Load(0, 16, 16, 8);
    // 16 x 16 x 8 = 2048 voxels take 8192 bytes as plain RGBA. DXT5 packs a block of 4 x 4 texels,
    // 64 bytes, into 16, so the compressed image takes 2048.
    const uint64_t plainBytes = 4 * frame.GetVoxelCount();
    // Both strings are copied because LoadGLEntryPoints is called again further down, with this
    // version and a shortened extension list.
    const std::string version = platform::GLFacts().version;
    const std::string extensions = platform::GLFacts().extensions;

    if (platform::HasGLExtension(extensions, "GL_EXT_texture_compression_s3tc")) {
        // Whether this driver takes DXT5 for 3D textures at all (Mesa does
        // for 2D only): asked directly, on a texture of the test's own.
        GLuint probe = 0;
        glGenTextures(1, &probe);
        glBindTexture(GL_TEXTURE_3D, probe);
        std::vector<uint8_t> blank(4 * 4 * 4 * 4, 0);
        // Errors raised earlier are drained first, so that the one read after glTexImage3D can
        // only come from the probe.
        while (glGetError() != GL_NO_ERROR) {
        }
        glTexImage3D(GL_TEXTURE_3D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     blank.data());
        const bool takes3D = glGetError() == GL_NO_ERROR;
        glDeleteTextures(1, &probe);

        ASSERT_TRUE(MakeTextures(frame));
        GLint internalFormat = 0;
        glBindTexture(GL_TEXTURE_3D, frame.texture3D);
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
        if (takes3D) {
            GLint imageBytes = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &imageBytes);
            EXPECT_EQ(frame.compressed, 1);
            EXPECT_EQ(internalFormat, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
            EXPECT_EQ(frame.textureSize, static_cast<uint64_t>(imageBytes));
            EXPECT_EQ(frame.textureSize, plainBytes / 4) << "DXT5: 16 bytes per 4 x 4 texels";
        } else {
            EXPECT_EQ(frame.compressed, 0) << "refused compressed, uploaded plain";
            EXPECT_EQ(frame.textureSize, plainBytes);
            EXPECT_EQ(Read3D(frame, GL_RGBA, 4)[3], frame.volume[0]);
        }
        EXPECT_EQ(frame.GetTextureMemoryKB(), frame.textureSize / 1024);
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
    }

    // Copies the space-separated extension list without the names that contain s3tc. Stepping to
    // end + 1 skips the space, and a doubled space gives an empty name, which is left out.
    std::string withoutS3tc;
    for (std::string::size_type at = 0; at < extensions.size();) {
        std::string::size_type end = extensions.find(' ', at);
        if (end == std::string::npos) end = extensions.size();
        const std::string name = extensions.substr(at, end - at);
        if (!name.empty() && name.find("s3tc") == std::string::npos) withoutS3tc += name + " ";
        at = end + 1;
    }
    // The reload makes the backend see a driver without S3TC although compression is still
    // switched on, so the upload must be plain. TearDown loads the real entry points again.
    platform::LoadGLEntryPoints(version, withoutS3tc);
    ASSERT_TRUE(MakeTextures(frame));
    EXPECT_EQ(frame.compressed, 0);
    EXPECT_EQ(frame.textureSize, plainBytes);

    // The generic compressed alpha: whatever the driver chose, the count is its own.
    settings->textureType.value = 0;
    ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
    ASSERT_TRUE(MakeTextures(frame));
    GLint imageBytes = 0;
    glBindTexture(GL_TEXTURE_3D, frame.texture3D);
    if (frame.compressed == 1) {
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &imageBytes);
        EXPECT_EQ(frame.textureSize, static_cast<uint64_t>(imageBytes));
    } else {
        EXPECT_EQ(frame.textureSize, frame.GetVoxelCount());
        EXPECT_EQ(Read3D(frame, GL_ALPHA, 1), Voxels(frame));
    }
}

TEST_F(FrameTextures, ImageOpenGLRefusesCountsNoBytesAndIsReportedOnce)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    // A DF3 header stores each size in 16 bits, so the limit plus one has to be at most 65535 for
    // the file to be written.
    ASSERT_LT(largest, 65535);
    vxtest::Ui().Reset();
    DF3Frame_cls& frame = Load(0, static_cast<uint32_t>(largest) + 1, 1, 1);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        // A refused image still counts as a finished upload. If the step answered false instead,
        // the preparation would try the same upload again and again. The refusal shows in the byte
        // count of 0 and in the single message, which the second attempt on the same data must not
        // repeat.
        EXPECT_TRUE(MakeTextures(frame)) << "finished, so the preparation moves on";
        EXPECT_TRUE(frame.IsUploadDone());
        EXPECT_EQ(frame.textureSize, 0u);
        EXPECT_EQ(frame.GetTextureMemoryKB(), 0u);
    }
    const std::vector<vxtest::ShownMessage> shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, wxT("Error!"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no error left for others to find";
}

TEST(PreviewVolumeDrawer, AnswersFromThePreviewSettingsAndTheCompressionSetting)
{
    uint32_t compressSetting = 0;
    // The drawer asks this function for the setting, and the capture is by reference, so the loop
    // below can change the value without a new drawer.
    PreviewVolumeDrawer_cls drawer([&] { return compressSetting; });
    EXPECT_EQ(drawer.GetTextureType(), 0) << "no settings object";
    EXPECT_FALSE(drawer.UsesFilteredData(0));
    {
        // The drawer is not handed this object, yet answers from it while it lives. The inner
        // scope ends that life before the compression setting is tested.
        PreviewProperty_cls settings(nullptr, nullptr);
        settings.ReadConfig(wxT("PreviewTextureType=2"));
        EXPECT_EQ(drawer.GetTextureType(), 2);
        EXPECT_FALSE(drawer.UsesFilteredData(1)) << "no data controller";
    }
    for (uint32_t value : {0u, 1u, 2u}) {
        compressSetting = value;
        EXPECT_EQ(drawer.CompressesTextures(), value == 1) << value;
    }
    EXPECT_FALSE(PreviewVolumeDrawer_cls().CompressesTextures());
}

// Holds every texel job started while it lives at the job's start, until
// Open() or until the job is stopped: a job is then seen running however
// fast the machine makes its texels, and never finishes by luck before the
// step that started it looks.
class TexelJobGate {
public:
    TexelJobGate()
    {
        // Runs where a job starts and polls the flag every millisecond. The test of cancelled lets
        // a stopped job out while the gate is shut; without it, stopping a held job would wait for
        // ever. The lambda owns a share of the flag, so a job still in the loop can read it after
        // the gate object is gone.
        FrameTexelJob_cls::SetStartGate([open = open](const std::atomic<bool>& cancelled) {
            while (!open->load() && !cancelled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    // The flag is opened before the hook is removed: a job already waiting holds its own copy of
    // the hook, and removing the hook alone would not release it.
    ~TexelJobGate()
    {
        Open();
        FrameTexelJob_cls::SetStartGate({});
    }
    // A copy would open the shared flag and remove the hook when it is destroyed, while the first
    // gate is still in use.
    TexelJobGate(const TexelJobGate&) = delete;
    TexelJobGate& operator=(const TexelJobGate&) = delete;
    void Open() { open->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> open = std::make_shared<std::atomic<bool>>(false);
};

// Non-blocking upload steps until one answers done: the texels are made on
// the frame's texel job meanwhile. False when ten seconds were not enough.
bool UploadInSteps(DF3Frame_cls& frame)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!frame.UploadTexturesStep(false)) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The pause leaves the job time to work instead of spinning on steps that have nothing to
        // upload yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(FrameTextures, TexelsMadeAheadAreTheTexelsMadeAtOnce)
{
    // 1.3 M voxels: enough texels for a job of their own in both formats.
    DF3Frame_cls& frame = Load(0, 128, 128, 80, [](uint32_t x, uint32_t y, uint32_t z) { return x * 3 + (y ^ z); });
    List(0).colourMap = 3;
    settings->luminanceFactor.value = 0.7f;
    struct Case {
        int type;
        GLenum format;
        int channels;
    };
    for (const Case c : {Case{2, GL_RGBA, 4}, Case{1, GL_LUMINANCE_ALPHA, 2}}) {
        SCOPED_TRACE(c.type);
        settings->textureType.value = c.type;
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        ASSERT_TRUE(MakeTextures(frame));
        // The blocking upload's image is the reference. The job must give the same bytes, both for
        // a fresh name (keep false) and for a kept one that is written again (keep true).
        const std::vector<uint8_t> atOnce = Read3D(frame, c.format, c.channels);

        for (bool keep : {false, true}) {
            SCOPED_TRACE(keep);
            // A gate per pass starts shut again. Without it a fast job could be done before the
            // second step looks, and that step would then upload instead of answering false.
            TexelJobGate gate;
            ASSERT_TRUE(frame.DeleteTexturesStep(true, keep));
            ASSERT_TRUE(frame.GenTexturesStep(true, keep));
            EXPECT_FALSE(frame.UploadTexturesStep(false)) << "the first step only starts the job";
            // The job's byte count is voxels times channels: 1,310,720 x 4 = 5,242,880 for RGBA
            // and half of that for luminance-alpha.
            EXPECT_EQ(frame.texelJob.GetBytes(), frame.GetVoxelCount() * c.channels);
            EXPECT_FALSE(frame.UploadTexturesStep(false)) << "a step leaves a running job alone";
            EXPECT_FALSE(frame.IsUploadDone());
            gate.Open();
            ASSERT_TRUE(UploadInSteps(frame));
            EXPECT_TRUE(frame.IsUploadDone());
            EXPECT_EQ(frame.texelJob.GetBytes(), 0u) << "the made texels are freed once uploaded";
            EXPECT_EQ(frame.textureSize, frame.GetVoxelCount() * c.channels);
            ASSERT_EQ(Read3D(frame, c.format, c.channels), atOnce);
        }
    }
}

TEST_F(FrameTextures, TexelsMadeForOtherSettingsOrVoxelsAreNotUploaded)
{
    settings->textureType.value = 2;
    DF3Frame_cls& frame = Load(0, 128, 128, 80);
    // Every job stays running until it is stopped or replaced.
    TexelJobGate gate;
    // Leaves the frame with a name taken over or made, and with a job that is held at the gate.
    // The non-blocking upload has to answer false, and the byte count above 0 shows that a job
    // exists.
    auto startJob = [&] {
        ASSERT_TRUE(frame.DeleteTexturesStep(true, true));
        ASSERT_TRUE(frame.GenTexturesStep(true, true));
        ASSERT_FALSE(frame.UploadTexturesStep(false));
        ASSERT_GT(frame.texelJob.GetBytes(), 0u);
    };
    auto expectTable = [&](int map, bool inverted) {
        const VoxelColorLUT table = BuildVoxelColorLUT(map);
        const std::vector<uint8_t> texels = Read3D(frame, GL_RGBA, 4);
        ASSERT_EQ(texels.size(), 4 * frame.GetVoxelCount());
        for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i) {
            const uint8_t v = inverted ? static_cast<uint8_t>(255 - frame.volume[i]) : frame.volume[i];
            ASSERT_EQ(std::memcmp(&texels[4 * i], table.entries[v], 4), 0) << i;
        }
    };

    // The colour map changed after the job started: the upload shows the new one.
    List(0).colourMap = 2;
    startJob();
    List(0).colourMap = 5;
    // The held job was started for map 2 and cannot finish. The blocking upload has to drop it and
    // make the texels for map 5; waiting for the job would never end.
    ASSERT_TRUE(frame.UploadTexturesStep(true));
    expectTable(5, false);

    // The filtered block is rewritten while the job reads it: the job is
    // stopped first, and the upload shows the new filtered voxels.
    drawer.filteredSlots = {0};
    frame.ApplyFilters();
    startJob();
    // Clearing filteredValid makes ApplyFilters write the block again, the very block the held job
    // is set to read. A byte count of 0 afterwards shows that the job and its texels were dropped.
    frame.filteredValid = 0;
    EXPECT_TRUE(frame.ApplyFilters());
    EXPECT_EQ(frame.texelJob.GetBytes(), 0u);
    // The generation made by startJob is still good, so an upload alone completes the frame after
    // its job was dropped.
    ASSERT_TRUE(frame.UploadTexturesStep(true));
    expectTable(5, true);

    // Voxels freed under a running job: it stops before they go.
    startJob();
    frame.FreeVolume();
    EXPECT_EQ(frame.texelJob.GetBytes(), 0u);
}

TEST_F(FrameTextures, IdlePreparationHandsTheTexelsToTheFramesJob)
{
    settings->textureType.value = 2;
    List(0).colourMap = 6;
    DF3Frame_cls& frame = Load(0, 128, 128, 80);
    // The frame is freed so that the loop has to prepare it again in non-blocking steps, the way
    // the idle loop does.
    ctrl->GetSlot(0).FreeFrame(0, 3, false);
    // The job is held until a step has been seen to leave it running.
    TexelJobGate gate;
    bool jobSeen = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((ctrl->GetSlot(0).PrepareFrame(0, false, false) & 2) == 0) {
        // A byte count above 0 between two calls means that a call returned with a job under way.
        // The gate opens just then; opened earlier, the job could come and go unseen. Had the
        // texels been made without a job, the loop would still end, with jobSeen false.
        if (!jobSeen && frame.texelJob.GetBytes() != 0) {
            jobSeen = true;
            gate.Open();
        }
        ASSERT_LT(std::chrono::steady_clock::now(), end);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(jobSeen) << "the texels were made on the GUI thread";
    EXPECT_TRUE(frame.IsUploadDone());
    const VoxelColorLUT table = BuildVoxelColorLUT(6);
    const std::vector<uint8_t> texels = Read3D(frame, GL_RGBA, 4);
    ASSERT_EQ(texels.size(), 4 * frame.GetVoxelCount());
    for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i)
        ASSERT_EQ(std::memcmp(&texels[4 * i], table.entries[frame.volume[i]], 4), 0) << i;
}

} // namespace
} // namespace textest
