// A small triangle-mesh builder that writes the OBJ subset the game reads.
// Meshes are designed in cell units (one cell is 1 x 1, centred on the origin,
// +z towards the camera) and divided by the model's scale when written.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 lhs, Vec3 rhs) { return {lhs.x + rhs.x, lhs.y + rhs.y, lhs.z + rhs.z}; }
inline Vec3 operator-(Vec3 lhs, Vec3 rhs) { return {lhs.x - rhs.x, lhs.y - rhs.y, lhs.z - rhs.z}; }
inline Vec3 operator*(Vec3 vec, double factor) { return {vec.x * factor, vec.y * factor, vec.z * factor}; }
inline Vec3 cross(Vec3 lhs, Vec3 rhs) {
    return {lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x};
}
inline double dot(Vec3 lhs, Vec3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }
inline double length(Vec3 vec) { return std::sqrt(dot(vec, vec)); }
inline Vec3 normalised(Vec3 vec) {
    const double l = length(vec);
    return l > 0 ? vec * (1 / l) : Vec3{0, 0, 1};
}

struct Vec2 {
    double x = 0, y = 0;
};

// A corner: position, texture coordinate and (for smooth surfaces) a normal.
struct Corner {
    Vec3 p;
    Vec2 uv;
    Vec3 n{};
};

// A rectangle of the texture that a part of a mesh maps to.
struct UvRect {
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class Mesh {
public:
    // Faces added from now on go to a group of this name.
    void group(const std::string& name);
    // Counter-clockwise as seen from the front; flat normal.
    void tri(const Corner& first, const Corner& second, const Corner& third);
    // Counter-clockwise; the corners' own normals.
    void triSmooth(const Corner& first, const Corner& second, const Corner& third);
    void quad(const Corner& first, const Corner& second, const Corner& third, const Corner& fourth);
    void quadSmooth(const Corner& first, const Corner& second, const Corner& third, const Corner& fourth);
    // While set, every triangle is turned to face away from this point (for
    // convex parts built without care for winding).
    void faceAwayFrom(Vec3 centre) {
        outward_ = true;
        centre_ = centre;
    }
    void keepWinding() { outward_ = false; }

    std::size_t triangleCount() const;
    std::string toObj(double scale, const std::string& comment) const;

private:
    struct Face {
        std::array<int, 3> v, vt, vn;
    };
    struct Group {
        std::string name;
        std::vector<Face> faces;
    };
    int addCorner(const Corner& corner, int normal, Face& face, int slot);
    int addNormal(Vec3 direction);

    std::vector<Vec3> positions_;
    std::vector<Vec2> uvs_;
    std::vector<Vec3> normals_;
    std::vector<Group> groups_;
    bool outward_ = false;
    Vec3 centre_{};
};

// Planar texture coordinates: the xy extent [-half, half] onto the rectangle.
Vec2 planarUv(Vec3 point, double half, const UvRect& rect = {});
// The same for a box of centre c and half sizes hw, hh.
Vec2 boxUv(Vec3 point, Vec2 centre, double hw, double hh, const UvRect& rect);

// A prism through rings of 2D outlines (counter-clockwise, same point count),
// front ring first, each at its own z; caps close the front and back. Faces are
// flat and textured by planar projection of xy.
struct Ring {
    std::vector<Vec2> points;
    double z;
};
// The rings follow the profile so that the surface faces outwards: from the
// front cap outwards and backwards (sides then face away from the axis).
void loft(Mesh& mesh, const std::vector<Ring>& rings, bool capFront, bool capBack, double uvHalf,
          const UvRect& rect = {});
// The same with an explicit texture mapping of positions.
void loftMapped(Mesh& mesh, const std::vector<Ring>& rings, bool capFront, bool capBack,
                const std::function<Vec2(Vec3)>& uv);

// Rounded-rectangle outline (corners cut by `cut`), counter-clockwise.
std::vector<Vec2> chamferedRect(double cx, double cy, double hw, double hh, double cut);
// Regular polygon outline, counter-clockwise.
std::vector<Vec2> polygon(double cx, double cy, double rx, double ry, int sides, double phase);

// Square outline, counter-clockwise.
std::vector<Vec2> squareRect(double cx, double cy, double hw, double hh);

// A box from lo to hi with its front and back edges beveled by `bevel`; the
// outline has cut corners when `rounded`. Texture: planar over the rectangle,
// the box's own xy extent mapped onto `rect`.
void bevelBox(Mesh& mesh, Vec3 lo, Vec3 hi, double bevel, const UvRect& rect, bool rounded = true);

// A four-sided limb of half thickness `radius` from `from` to `to`, ends closed.
void limb(Mesh& mesh, Vec3 from, Vec3 to, double radius, const UvRect& rect);

} // namespace assetgen
