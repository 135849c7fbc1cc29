// Wavefront OBJ models: the subset of v, vn, vt, f and g lines that the game's
// meshes use. Faces are triangles; relative (negative) indices are not supported
// and end up outside the arrays, where drawing skips them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qx7k {

class AssetHost;

// A model holds at most this many vertices, normals, texture coordinates and
// faces (each), read from at most kMaxObjFileBytes: the game's models have a few
// hundred, and every face is compiled into a display list at start.
inline constexpr std::size_t kMaxObjItems = 65536;
inline constexpr std::uintmax_t kMaxObjFileBytes = 16 * 1024 * 1024;

// One triangle: texture-coordinate, normal and vertex index of each corner,
// 0-based, -1 for none.
struct ObjFace {
    std::array<int32_t, 3> texcoord{-1, -1, -1};
    std::array<int32_t, 3> normal{-1, -1, -1};
    std::array<int32_t, 3> vertex{-1, -1, -1};
    friend bool operator==(const ObjFace&, const ObjFace&) = default;
};

struct TOBJGroup {
    std::string name;
    std::vector<ObjFace> faces;
    int32_t reserved = 0;
};

using ObjVec3 = std::array<float, 3>;

class TOBJModel {
public:
    std::vector<ObjVec3> vertices;
    std::vector<ObjVec3> normals;
    // u and v; the third value stays 0.
    std::vector<ObjVec3> texcoords;
    std::vector<TOBJGroup> groups;
    // Decimal separator of the last number read ('.' or ','), 0 before any.
    char decimalSeparator = 0;

    // Reads the file (vertices multiplied by scale) and advances the gauge. A file
    // that cannot be read, holds a malformed number or has no usable face is
    // fatal: "Nie wczytano obiektu! " + path; so is one past the size limits,
    // with kObjTooLargeMessage + path.
    void LoadFromFile(const std::string& path, double scale, AssetHost& host);

    std::size_t triangleCount() const;
    // Some face has all three corners on vertices of the model: anything else
    // draws nothing, and a cell that draws nothing is an invisible danger.
    bool hasUsableFace() const;
};

inline constexpr const char* kObjTooLargeMessage =
    "Model too large (over 65536 vertices, normals, texture coordinates or faces, or over 16 MB): ";

// Parses OBJ text into a new model. Returns false, with the line number, on a
// vertex, normal or texture-coordinate line whose numbers are missing or
// malformed, and on the line that passes a size limit (tooLarge is then set;
// reading stops there).
bool parseObj(std::string_view text, double scale, TOBJModel& model, int* badLine = nullptr,
              bool* tooLarge = nullptr);

// Index of the first group whose name equals `name` ignoring ASCII case, or -1.
int FindModelGroup(std::string_view name, const TOBJModel& model);

} // namespace qx7k
