/*
 * Sends a loaded model's triangles to GL one corner at a time, after binding its texture and
 * setting filters and culling; DrawModel covers every group and DrawModelGroup covers one checked
 * group.
 */
#include "model_drawing.h"

namespace qx7k {
namespace {

template <typename T> bool inside(int32_t index, const std::vector<T>& array) {
    // Negative and past-the-end indices both fail, so a corner whose attribute index is absent
    // sends nothing for that attribute.
    return index >= 0 && static_cast<std::size_t>(index) < array.size();
}

void prepare(const TextureSlots& slots, const TModelEntry& entry, int textureOverride) {
    slots.BindTextureSlot(textureOverride >= 0 ? textureOverride : entry.textureSlot);
    // A mipmapped minifying filter needs the bound texture to have its mipmap levels, or GL treats
    // the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
}

void drawGroup(const TOBJModel& model, const TOBJGroup& group) {
    glBegin(GL_TRIANGLES);
    for (const ObjFace& face : group.faces)
        for (std::size_t k = 0; k < 3; ++k) {
            // A skipped texture coordinate or normal leaves GL's current one, from the previous
            // corner, in effect for this vertex.
            if (inside(face.texcoord[k], model.texcoords)) {
                const ObjVec3& t = model.texcoords[static_cast<std::size_t>(face.texcoord[k])];
                glTexCoord2f(t[0], t[1]);
            }
            if (inside(face.normal[k], model.normals)) {
                const ObjVec3& n = model.normals[static_cast<std::size_t>(face.normal[k])];
                glNormal3f(n[0], n[1], n[2]);
            }
            if (inside(face.vertex[k], model.vertices)) {
                const ObjVec3& v = model.vertices[static_cast<std::size_t>(face.vertex[k])];
                glVertex3f(v[0], v[1], v[2]);
            }
        }
    glEnd();
}

} // namespace

void DrawModel(const TextureSlots& slots, const TModelEntry& entry, int textureOverride) {
    prepare(slots, entry, textureOverride);
    for (const TOBJGroup& group : entry.model.groups)
        drawGroup(entry.model, group);
}

void DrawModelGroup(const TextureSlots& slots, const TModelEntry& entry, int group, int textureOverride) {
    if (!inside(group, entry.model.groups))
        return;
    prepare(slots, entry, textureOverride);
    glDisable(GL_COLOR_MATERIAL);
    drawGroup(entry.model, entry.model.groups[static_cast<std::size_t>(group)]);
}

} // namespace qx7k
