#include "view/MeshMaterialTextureGL.h"

#include <memory>

#include "iso/MeshMaterial.h"
#include "view/GLTexture.h"

namespace {

class MeshMaterialGLTexture final : public MeshMaterialTexture {
public:
    void LoadAndBind(const std::string& file) override
    {
        texture.LoadFromFile(file, true);
        texture.Bind();
    }

private:
    GLTexture_cls texture;
};

std::unique_ptr<MeshMaterialTexture> MakeMeshMaterialTexture()
{
    return std::make_unique<MeshMaterialGLTexture>();
}

} // namespace

void InstallMeshMaterialTextures(bool install)
{
    SetMeshMaterialTextureFactory(install ? &MakeMeshMaterialTexture : nullptr);
}
