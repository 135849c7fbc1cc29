/*
 * Builds indexed triangle meshes and writes them as OBJ text. tri and triSmooth drop degenerate
 * triangles, choose a normal, and call addCorner, which deduplicates positions and texture
 * coordinates by linear search and fills a Face that goes into the current group. toObj emits
 * positions divided by scale, then texture coordinates, normals and 1-based faces per group. The
 * free helpers build outlines and sweep them into quads through loftMapped. faceAwayFrom and
 * keepWinding set a flag on the Mesh, so a triangle's winding depends on whether it was added
 * between those two calls.
 */
#include "mesh.h"

#include <algorithm>
#include <charconv>

namespace assetgen {
namespace {

void appendNumber(std::string& out, double v) {
    char buffer[64];
    // Values within 5e-7 of zero are printed as plain 0 rather than as a negative zero such as
    // -0.000000; values are written in fixed notation with six decimals.
    if (std::fabs(v) < 5e-7)
        v = 0;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

} // namespace

// A repeated name starts a second group with the same name rather than reusing the first one.
void Mesh::group(const std::string& name) { groups_.push_back({name, {}}); }

int Mesh::addNormal(Vec3 direction) {
    // A zero direction becomes (0, 0, 1). Normals within 1e-6 of one already stored share its
    // index.
    direction = normalised(direction);
    for (std::size_t i = 0; i < normals_.size(); ++i)
        if (length(normals_[i] - direction) < 1e-6)
            return static_cast<int>(i);
    normals_.push_back(direction);
    return static_cast<int>(normals_.size()) - 1;
}

int Mesh::addCorner(const Corner& corner, int normal, Face& face, int slot) {
    int v = -1;
    // Positions are merged within a distance of 1e-9, and texture coordinates per component. One
    // position can therefore pair with several texture coordinates in different faces.
    for (std::size_t i = 0; i < positions_.size(); ++i)
        if (length(positions_[i] - corner.p) < 1e-9) {
            v = static_cast<int>(i);
            break;
        }
    if (v < 0) {
        positions_.push_back(corner.p);
        v = static_cast<int>(positions_.size()) - 1;
    }
    int t = -1;
    for (std::size_t i = 0; i < uvs_.size(); ++i)
        if (std::fabs(uvs_[i].x - corner.uv.x) < 1e-9 && std::fabs(uvs_[i].y - corner.uv.y) < 1e-9) {
            t = static_cast<int>(i);
            break;
        }
    if (t < 0) {
        uvs_.push_back(corner.uv);
        t = static_cast<int>(uvs_.size()) - 1;
    }
    face.v[static_cast<std::size_t>(slot)] = v;
    face.vt[static_cast<std::size_t>(slot)] = t;
    face.vn[static_cast<std::size_t>(slot)] = normal;
    return v;
}

void Mesh::tri(const Corner& first, const Corner& second, const Corner& third) {
    const Vec3 n = cross(second.p - first.p, third.p - first.p);
    // Triangles with almost no area are dropped without a trace.
    if (length(n) < 1e-12)
        return;
    // If the normal points towards the centre, the triangle is re-added with its second and third
    // corners swapped. outward_ is off during that call, so the reversed triangle is not tested
    // again, and it is restored afterwards.
    if (outward_ && dot(n, (first.p + second.p + third.p) * (1.0 / 3) - centre_) < 0) {
        const bool keep = outward_;
        outward_ = false;
        tri(first, third, second);
        outward_ = keep;
        return;
    }
    if (groups_.empty())
        group("default");
    // The flat normal is shared by all three corners.
    const int normal = addNormal(n);
    Face face{};
    addCorner(first, normal, face, 0);
    addCorner(second, normal, face, 1);
    addCorner(third, normal, face, 2);
    groups_.back().faces.push_back(face);
}

void Mesh::triSmooth(const Corner& first, const Corner& second, const Corner& third) {
    // Unlike tri, this applies no outward flip; a corner with a zero n gets (0, 0, 1).
    if (length(cross(second.p - first.p, third.p - first.p)) < 1e-12)
        return;
    if (groups_.empty())
        group("default");
    Face face{};
    addCorner(first, addNormal(first.n), face, 0);
    addCorner(second, addNormal(second.n), face, 1);
    addCorner(third, addNormal(third.n), face, 2);
    groups_.back().faces.push_back(face);
}

void Mesh::quad(const Corner& first, const Corner& second, const Corner& third, const Corner& fourth) {
    // The split runs along the first-to-third diagonal; each half is dropped or flipped
    // independently.
    tri(first, second, third);
    tri(first, third, fourth);
}

void Mesh::quadSmooth(const Corner& first, const Corner& second, const Corner& third, const Corner& fourth) {
    triSmooth(first, second, third);
    triSmooth(first, third, fourth);
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    for (const Group& g : groups_)
        n += g.faces.size();
    return n;
}

// OBJ indices start at 1, hence the + 1 below. Only positions are divided by scale.
std::string Mesh::toObj(double scale, const std::string& comment) const {
    std::string out = "# " + comment + "\n";
    for (const Vec3& p : positions_) {
        out += "v ";
        appendNumber(out, p.x / scale);
        out += ' ';
        appendNumber(out, p.y / scale);
        out += ' ';
        appendNumber(out, p.z / scale);
        out += '\n';
    }
    for (const Vec2& t : uvs_) {
        out += "vt ";
        appendNumber(out, t.x);
        out += ' ';
        appendNumber(out, t.y);
        out += '\n';
    }
    for (const Vec3& n : normals_) {
        out += "vn ";
        appendNumber(out, n.x);
        out += ' ';
        appendNumber(out, n.y);
        out += ' ';
        appendNumber(out, n.z);
        out += '\n';
    }
    for (const Group& g : groups_) {
        out += "g " + g.name + "\n";
        for (const Face& f : g.faces) {
            out += 'f';
            for (std::size_t k = 0; k < 3; ++k)
                out += ' ' + std::to_string(f.v[k] + 1) + '/' + std::to_string(f.vt[k] + 1) + '/' +
                       std::to_string(f.vn[k] + 1);
            out += '\n';
        }
    }
    return out;
}

Vec2 planarUv(Vec3 point, double half, const UvRect& rect) {
    // Maps [-half, half] to [0, 1] without clamping; for example, half 0.5 and x 0.25 give s =
    // 0.75.
    const double s = (point.x + half) / (2 * half), t = (point.y + half) / (2 * half);
    return {rect.u0 + (rect.u1 - rect.u0) * s, rect.v0 + (rect.v1 - rect.v0) * t};
}

Vec2 boxUv(Vec3 point, Vec2 centre, double hw, double hh, const UvRect& rect) {
    // Unlike planarUv, the result is clamped, so points beyond the box map to the rectangle's
    // edge.
    const double s = (point.x - centre.x + hw) / (2 * hw), t = (point.y - centre.y + hh) / (2 * hh);
    return {rect.u0 + (rect.u1 - rect.u0) * std::clamp(s, 0.0, 1.0),
            rect.v0 + (rect.v1 - rect.v0) * std::clamp(t, 0.0, 1.0)};
}

void loft(Mesh& mesh, const std::vector<Ring>& rings, bool capFront, bool capBack, double uvHalf,
          const UvRect& rect) {
    loftMapped(mesh, rings, capFront, capBack, [&](Vec3 point) { return planarUv(point, uvHalf, rect); });
}

void loftMapped(Mesh& mesh, const std::vector<Ring>& rings, bool capFront, bool capBack,
                const std::function<Vec2(Vec3)>& uv) {
    auto corner = [&](Vec2 flat, double z) {
        const Vec3 q{flat.x, flat.y, z};
        // Texture coordinates are computed from the full 3D position, z included.
        return Corner{q, uv(q)};
    };
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const Ring &a = rings[r], &b = rings[r + 1];
        // Only the first ring's point count is used, so each pair of rings needs at least that
        // many points. k1 wraps around to close the band.
        const std::size_t n = a.points.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t k1 = (k + 1) % n;
            mesh.quad(corner(a.points[k], a.z), corner(b.points[k], b.z), corner(b.points[k1], b.z),
                      corner(a.points[k1], a.z));
        }
    }
    if (capFront) {
        const Ring& f = rings.front();
        // The caps are fans from point 0, which suits convex outlines. The back cap reverses the
        // order so it faces the other way, and rings with fewer than 3 points get no cap.
        for (std::size_t k = 1; k + 1 < f.points.size(); ++k)
            mesh.tri(corner(f.points[0], f.z), corner(f.points[k], f.z), corner(f.points[k + 1], f.z));
    }
    if (capBack) {
        const Ring& b = rings.back();
        for (std::size_t k = 1; k + 1 < b.points.size(); ++k)
            mesh.tri(corner(b.points[0], b.z), corner(b.points[k + 1], b.z), corner(b.points[k], b.z));
    }
}

std::vector<Vec2> chamferedRect(double cx, double cy, double hw, double hh, double cut) {
    // There are eight points, two per corner, moving from the bottom edge up the right side.
    return {{cx + hw - cut, cy - hh}, {cx + hw, cy - hh + cut}, {cx + hw, cy + hh - cut},
            {cx + hw - cut, cy + hh}, {cx - hw + cut, cy + hh}, {cx - hw, cy + hh - cut},
            {cx - hw, cy - hh + cut}, {cx - hw + cut, cy - hh}};
}

std::vector<Vec2> polygon(double cx, double cy, double rx, double ry, int sides, double phase) {
    std::vector<Vec2> out;
    for (int i = 0; i < sides; ++i) {
        // Angles are evenly spaced, starting at phase; unequal rx and ry give an ellipse.
        const double a = phase + 2 * 3.14159265358979323846 * i / sides;
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> squareRect(double cx, double cy, double hw, double hh) {
    return {{cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}, {cx - hw, cy - hh}};
}

void bevelBox(Mesh& mesh, Vec3 lo, Vec3 hi, double bevel, const UvRect& rect, bool rounded) {
    const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2;
    const double hw = (hi.x - lo.x) / 2, hh = (hi.y - lo.y) / 2;
    // The bevel is limited to 45% of each half size and of the depth, so opposite bevels cannot
    // meet. For example, hw 0.3, hh 0.5, depth 0.4 and bevel 0.2 give b = 0.135.
    const double b = std::min({bevel, hw * 0.45, hh * 0.45, (hi.z - lo.z) * 0.45});
    auto outline = [&](double halfWidth, double halfHeight, double cut) {
        return rounded ? chamferedRect(cx, cy, halfWidth, halfHeight, cut)
                       : squareRect(cx, cy, halfWidth, halfHeight);
    };
    const double cut = b * 0.8;
    // There are four rings from front (hi.z) to back: an outline inset by b, full size b behind
    // it, full size b before lo.z, and inset again at lo.z. The full-size rings cut deeper
    // corners.
    loftMapped(mesh,
               {{outline(hw - b, hh - b, cut), hi.z},
                {outline(hw, hh, cut + b * 0.4), hi.z - b},
                {outline(hw, hh, cut + b * 0.4), lo.z + b},
                {outline(hw - b, hh - b, cut), lo.z}},
               true, true, [&](Vec3 point) {
                   return boxUv(point, {cx, cy}, hw, hh, rect);
               });
}

void limb(Mesh& mesh, Vec3 from, Vec3 to, double radius, const UvRect& rect) {
    const Vec3 axis = normalised(to - from);
    // The helper axis is chosen so it is not nearly parallel to the limb. side and up are then
    // perpendicular to the axis and to each other, each of length radius.
    const Vec3 helper = std::fabs(axis.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    const Vec3 side = normalised(cross(axis, helper)) * radius;
    const Vec3 up = normalised(cross(side, axis)) * radius;
    // These are the four corners of the square cross-section around the axis.
    std::array<Vec3, 4> offsets{side + up, up - side, (side + up) * -1, side - up};
    const double len = length(to - from);
    // The hand-listed quads below are turned outward relative to the midpoint; keepWinding at the
    // end stops later faces from being flipped.
    mesh.faceAwayFrom((from + to) * 0.5);
    auto corner = [&](Vec3 point, double along, int slot) {
        // u runs around the limb by slot (0 to 4); v runs from v1 at from to v0 at to.
        return Corner{
            point,
            {rect.u0 + (rect.u1 - rect.u0) * (slot / 4.0), rect.v1 - (rect.v1 - rect.v0) * along / len}};
    };
    for (int k = 0; k < 4; ++k) {
        const Vec3 o0 = offsets[static_cast<std::size_t>(k)],
                   o1 = offsets[static_cast<std::size_t>((k + 1) % 4)];
        mesh.quad(corner(from + o0, 0, k), corner(from + o1, 0, k + 1), corner(to + o1, len, k + 1),
                  corner(to + o0, len, k));
    }
    // This is the end cap at to; the cap at from lists the same corners in reverse order.
    mesh.quad(corner(to + offsets[0], len, 0), corner(to + offsets[1], len, 1),
              corner(to + offsets[2], len, 2), corner(to + offsets[3], len, 3));
    mesh.quad(corner(from + offsets[3], 0, 3), corner(from + offsets[2], 0, 2),
              corner(from + offsets[1], 0, 1), corner(from + offsets[0], 0, 0));
    mesh.keepWinding();
}

} // namespace assetgen
