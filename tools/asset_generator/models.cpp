/*
 * Builds each game model as a Mesh, one builder per shape, and turns it into OBJ text through
 * finish, which pairs the file name with the mesh's OBJ export and its triangle count. The export
 * scale comes from the matching kModelFiles entry. Each builder names a group before adding faces.
 * Most builders also call faceAwayFrom with a reference point before emitting triangles and quads.
 * The shared helpers bevelBox, loft, limb and the UV projection come from mesh.h. Fixed Random
 * seeds and latticeValue make the irregular shapes identical on every run. makeModels is the only
 * exported entry and lists the files in a fixed order.
 */
#include "models.h"

#include "mesh.h"
#include "noise.h"

#include "game/assets/model_table.h"

#include <functional>

namespace assetgen {
namespace {

using qx7k::kModelFiles;

// Searches kModelFiles for an entry whose file equals this name exactly. A name not in the table
// gets scale 1, so the mesh is written unscaled.
double scaleOf(std::string_view file) {
    for (const auto& m : kModelFiles)
        if (m.file == file)
            return m.scale;
    return 1;
}

// The `what` text is handed to toObj together with the looked-up scale. The triangle count is
// taken from the mesh itself, not from the text.
ModelFileText finish(std::string_view file, const Mesh& mesh, const std::string& what) {
    return {std::string(file), mesh.toObj(scaleOf(file), what), mesh.triangleCount()};
}

// A brick block filling its cell; neighbouring blocks meet at the bevels.
Mesh wall() {
    Mesh m;
    m.group("wall");
    // The box spans the whole cell in x and y (−0.5..0.5) but only ±0.42 in z, with a 0.07 bevel.
    // The empty braces pass a value-initialised UV argument.
    bevelBox(m, {-0.5, -0.5, -0.42}, {0.5, 0.5, 0.42}, 0.07, {});
    return m;
}

// A faceted, slightly irregular rock.
Mesh boulder() {
    Mesh m;
    m.group("boulder");
    // t is the golden ratio. The twelve points below, at (±1, ±t, 0) and its cyclic permutations,
    // are the vertices of an icosahedron, and f lists its 20 faces.
    const double t = (1 + std::sqrt(5.0)) / 2;
    std::vector<Vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Putting the base vertices on the unit sphere first means that every normalised midpoint
    // added later lies on the same sphere.
    for (Vec3& p : v)
        p = normalised(p);
    // One subdivision: 80 faces.
    std::vector<std::array<int, 3>> g;
    // Returns the index of an edge's normalised midpoint. An existing vertex within 1e-9 is
    // reused, so two faces that share an edge also share its new vertex. The linear scan only ever
    // sees the 12 base vertices plus at most 30 midpoints.
    auto midpoint = [&](int first, int second) {
        const Vec3 p =
            normalised((v[static_cast<std::size_t>(first)] + v[static_cast<std::size_t>(second)]) * 0.5);
        for (std::size_t i = 0; i < v.size(); ++i)
            if (length(v[i] - p) < 1e-9)
                return static_cast<int>(i);
        v.push_back(p);
        return static_cast<int>(v.size()) - 1;
    };
    // Each triangle splits into three corner triangles and a centre one, all keeping the parent's
    // vertex order, so 20 faces become 80.
    for (const auto& tri : f) {
        const int ab = midpoint(tri[0], tri[1]), bc = midpoint(tri[1], tri[2]), ca = midpoint(tri[2], tri[0]);
        g.push_back({tri[0], ab, ca});
        g.push_back({tri[1], bc, ab});
        g.push_back({tri[2], ca, bc});
        g.push_back({ab, bc, ca});
    }
    // Seed 11 makes the jitter repeatable. Each vertex is scaled by 0.44 times a factor in [0.9,
    // 1.06), giving radii of about 0.396..0.466, and z is then squashed to 82 %. Each shared
    // vertex moves only once, so the surface stays closed.
    Random random(11);
    for (Vec3& p : v) {
        const double r = 0.44 * random.range(0.9, 1.06);
        p = {p.x * r, p.y * r, p.z * r * 0.82};
    }
    m.faceAwayFrom({0, 0, 0});
    for (const auto& tri : g) {
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = v[static_cast<std::size_t>(tri[static_cast<std::size_t>(k)])];
            // UVs come from a planar projection of the displaced position, so the texture follows
            // position rather than the face.
            c[k] = {p, planarUv(p, 0.5)};
        }
        m.tri(c[0], c[1], c[2]);
    }
    return m;
}

// A brilliant-cut gem, table up and point down, facing the camera.
Mesh diamond() {
    Mesh m;
    m.group("diamond");
    // With phase = π/8 the eight corners sit at 22.5°, 67.5° and so on, so no corner lies on the x
    // or z axis.
    const int sides = 8;
    const double phase = kPi / sides;
    struct Level {
        double y, r;
    };
    // The rings from the top are: the table at y 0.3 with radius 0.25, then the crown at y 0.13
    // and the girdle at y 0.07, both with radius 0.46, forming a short vertical band. A single
    // culet point sits at y −0.46.
    const Level table{0.3, 0.25}, crown{0.13, 0.46}, girdle{0.07, 0.46};
    const Vec3 culet{0, -0.46, 0};
    auto at = [&](const Level& level, int step) {
        const double a = phase + 2 * kPi * step / sides;
        // z is multiplied by 0.7, so each ring is an ellipse 0.7 times as deep as it is wide.
        const Vec3 p{level.r * std::cos(a), level.y, level.r * std::sin(a) * 0.7};
        return Corner{p, planarUv(p, 0.5)};
    };
    m.faceAwayFrom({0, 0, 0});
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        // The table octagon is fanned from corner 0. Skipping i = 0 and i = 7 leaves the six
        // triangles (0, i, i+1) for i = 1..6, which cover the octagon with no degenerate triangle.
        if (i > 0 && i < sides - 1)
            m.tri(at(table, 0), at(table, i), at(table, j));
        // Each of the eight steps adds one table-to-crown quad, one crown-to-girdle quad and one
        // girdle-to-culet triangle. j wraps to 0 to close each band.
        m.quad(at(table, i), at(crown, i), at(crown, j), at(table, j));
        m.quad(at(crown, i), at(girdle, i), at(girdle, j), at(crown, j));
        m.tri(at(girdle, i), Corner{culet, planarUv(culet, 0.5)}, at(girdle, j));
    }
    return m;
}

// A lumpy slab of earth that fills its cell, so that dirt reads as ground.
Mesh dirt() {
    Mesh m;
    m.group("dirt");
    m.faceAwayFrom({0, 0, 0});
    // A 5 × 5 point grid spanning −0.5..0.5 gives 4 × 4 top quads.
    constexpr int kSteps = 4;
    Vec3 grid[kSteps + 1][kSteps + 1];
    for (int j = 0; j <= kSteps; ++j)
        for (int i = 0; i <= kSteps; ++i) {
            const bool edge = i == 0 || j == 0 || i == kSteps || j == kSteps;
            // Rim points are fixed at height 0.16, so the edges of neighbouring dirt cells match.
            // Interior points sit at 0.24 + 0.07·(latticeValue − 0.5), which lies in 0.205..0.275.
            // For example, a lattice value of 0.5 gives exactly 0.24.
            const double z = edge ? 0.16 : 0.24 + 0.07 * (latticeValue(i, j, 5) - 0.5);
            grid[j][i] = {-0.5 + static_cast<double>(i) / kSteps, -0.5 + static_cast<double>(j) / kSteps, z};
        }
    auto c = [&](Vec3 point) { return Corner{point, planarUv(point, 0.5)}; };
    for (int j = 0; j < kSteps; ++j)
        for (int i = 0; i < kSteps; ++i) {
            // Alternate the diagonals so the lumps do not line up.
            if ((i + j) % 2 == 0)
                m.quad(c(grid[j][i]), c(grid[j][i + 1]), c(grid[j + 1][i + 1]), c(grid[j + 1][i]));
            else
                m.quad(c(grid[j][i + 1]), c(grid[j + 1][i + 1]), c(grid[j + 1][i]), c(grid[j][i]));
        }
    const double back = -0.3;
    // Each rim point is dropped straight down to z = −0.3. The four quads per k close the j = 0, j
    // = kSteps, i = 0 and i = kSteps sides, with the vertex order chosen separately for each side.
    auto down = [&](Vec3 point) { return Vec3{point.x, point.y, back}; };
    for (int k = 0; k < kSteps; ++k) {
        m.quad(c(grid[0][k + 1]), c(grid[0][k]), c(down(grid[0][k])), c(down(grid[0][k + 1])));
        m.quad(c(grid[kSteps][k]), c(grid[kSteps][k + 1]), c(down(grid[kSteps][k + 1])),
               c(down(grid[kSteps][k])));
        m.quad(c(grid[k][0]), c(grid[k + 1][0]), c(down(grid[k + 1][0])), c(down(grid[k][0])));
        m.quad(c(grid[k + 1][kSteps]), c(grid[k][kSteps]), c(down(grid[k][kSteps])),
               c(down(grid[k + 1][kSteps])));
    }
    // The bottom quad at z = back seals the slab underneath.
    m.quad(c({-0.5, -0.5, back}), c({-0.5, 0.5, back}), c({0.5, 0.5, back}), c({0.5, -0.5, back}));
    return m;
}

// A square frame around a recessed plate: steel block, exit frame, firefly
// frame and, flattened, the cover tile.
Mesh frame() {
    Mesh m;
    m.group("frame");
    // The profile passes through five square rings: size 0.3 at heights 0.16 and 0.34, size 0.42
    // at 0.4, and size 0.5 at 0.3 and again at −0.4. The plate at 0.16 therefore lies below a
    // raised rim whose outer wall drops to the cell edge.
    loft(m,
         {{squareRect(0, 0, 0.3, 0.3), 0.16},
          {squareRect(0, 0, 0.3, 0.3), 0.34},
          {squareRect(0, 0, 0.42, 0.42), 0.4},
          {squareRect(0, 0, 0.5, 0.5), 0.3},
          {squareRect(0, 0, 0.5, 0.5), -0.4}},
         true, true, 0.5);
    return m;
}

// A soft cushion of living matter, smooth-shaded, gently lumpy at the rim.
Mesh blob() {
    Mesh m;
    m.group("blob");
    constexpr int kSides = 16;
    struct Level {
        double scale, z;
    };
    // scale multiplies the squircle radius. It runs from 0 at the top pole (z 0.36) out to full
    // width at z 0.08, then back to 0 at the bottom pole (z −0.36).
    const Level levels[] = {{0.0, 0.36},   {0.55, 0.33}, {0.85, 0.24}, {1.0, 0.08},
                            {0.97, -0.16}, {0.7, -0.32}, {0.0, -0.36}};
    constexpr int kLevelCount = sizeof levels / sizeof levels[0];
    auto point = [&](int level, int step) {
        const double a = 2 * kPi * step / kSides;
        const double c = std::cos(a), s = std::sin(a);
        // A squircle reaching the cell's edges, so neighbouring cells merge.
        const double p = 4;
        // This is a superellipse with exponent 4. At a = 0 it gives r = 0.5. At 45°, c⁴ + s⁴ = 0.5
        // and 0.5^¼ ≈ 0.841, so r ≈ 0.595 and the corner reaches about 0.42 in both x and y.
        const double r = 0.5 / std::pow(std::pow(std::fabs(c), p) + std::pow(std::fabs(s), p), 1 / p);
        // This is a 3.5 % ripple with three lobes around the rim, phase-shifted by level so the
        // lumps twist from ring to ring. The cos and sin calls wrap step −1 and step kSides, so
        // the callers below need no modulo.
        const double lump = 1 + 0.035 * std::sin(3 * a + level);
        const double k = levels[level].scale * lump;
        return Vec3{r * c * k, r * s * k, levels[level].z};
    };
    // The poles get straight vertical normals. Other points take the cross product of central
    // differences along the profile and around the ring, which gives smooth shading across the
    // quads.
    auto normal = [&](int level, int step) {
        if (level == 0)
            return Vec3{0, 0, 1};
        if (level == kLevelCount - 1)
            return Vec3{0, 0, -1};
        const Vec3 along = point(level + 1, step) - point(level - 1, step);
        const Vec3 around = point(level, step + 1) - point(level, step - 1);
        return normalised(cross(along, around));
    };
    auto c = [&](int level, int step) {
        const Vec3 p = point(level, step);
        return Corner{p, planarUv(p, 0.5), normal(level, step)};
    };
    // Levels 0 and 6 have scale 0, so all their corners coincide. The first and last bands are
    // therefore triangle fans that drop the repeated pole corner, and the bands between them are
    // quads.
    for (int l = 0; l + 1 < kLevelCount; ++l)
        for (int i = 0; i < kSides; ++i) {
            if (l == 0)
                m.triSmooth(c(0, i), c(1, i), c(1, i + 1));
            else if (l + 1 == kLevelCount - 1)
                m.triSmooth(c(l, i), c(l + 1, i), c(l, i + 1));
            else
                m.quadSmooth(c(l, i), c(l + 1, i), c(l + 1, i + 1), c(l, i + 1));
        }
    return m;
}

// A winged creature: a wing on each side of a spindle body. Wings hinge on the
// y axis; `wing` gives the outline of the right-hand wing (x >= 0).
Mesh flyer(const std::vector<Vec2>& wing, const std::vector<Vec2>& bodyProfile, double bodyDepth) {
    Mesh m;
    // t is half the wing's thickness, so the front sheet lies at z = +0.018 and the back sheet at
    // z = −0.018.
    const double t = 0.018;
    // Mirrors the outline by side (−1 left, +1 right) and fans triangles from a hinge 0.03 off the
    // axis. An outline of n points gives n−1 triangles per sheet, so 11 points give 20 triangles
    // in all. The front sheet gets the reference point at z = −1 and the back sheet at z = +1, and
    // keepWinding follows.
    auto wingPlate = [&](double side) {
        std::vector<Vec2> outline;
        for (const Vec2& p : wing)
            outline.push_back({p.x * side, p.y});
        // Fan from the hinge, front and back faces.
        const Vec3 hinge{0.03 * side, 0, 0};
        auto c = [&](Vec3 point) { return Corner{point, planarUv(point, 0.5)}; };
        for (std::size_t k = 0; k + 1 < outline.size(); ++k) {
            const Vec3 a{outline[k].x, outline[k].y, 0}, b{outline[k + 1].x, outline[k + 1].y, 0};
            const Vec3 front{0, 0, t}, back{0, 0, -t};
            m.faceAwayFrom({hinge.x, hinge.y, -1});
            m.tri(c(hinge + front), c(a + front), c(b + front));
            m.faceAwayFrom({hinge.x, hinge.y, 1});
            m.tri(c(hinge + back), c(a + back), c(b + back));
        }
        m.keepWinding();
    };
    // The groups are written in the order: wing A with side −1, then the body, then wing B with
    // side +1.
    m.group(std::string(qx7k::kWingGroupA));
    wingPlate(-1);
    m.group(std::string(qx7k::kFlyerBodyGroup));
    constexpr int kSides = 6;
    std::vector<Ring> rings;
    for (const Vec2& p : bodyProfile)
        rings.push_back(
            {polygon(0, 0, std::max(p.x, 0.004), std::max(p.x, 0.004) * bodyDepth, kSides, 0), p.y});
    // The spindle runs along y.
    m.faceAwayFrom({0, 0, 0});
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const std::size_t n = rings[r].points.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t k1 = (k + 1) % n;
            auto c = [&](const Ring& ring, std::size_t index) {
                // A ring's 2D points map to x and z, while the profile's y becomes the height
                // along the spindle.
                const Vec3 p{ring.points[index].x, ring.z, ring.points[index].y};
                return Corner{p, planarUv(p, 0.5)};
            };
            // Consecutive rings are joined by n quads, with k1 wrapping to 0 to close each band.
            m.quad(c(rings[r], k), c(rings[r + 1], k), c(rings[r + 1], k1), c(rings[r], k1));
        }
    }
    m.keepWinding();
    m.group(std::string(qx7k::kWingGroupB));
    wingPlate(1);
    return m;
}

Mesh butterfly() {
    // The wing outline runs from the hinge around the upper lobe and the lower lobe and back to
    // the hinge. The body profile runs from top to bottom with zero-width ends.
    const std::vector<Vec2> wing = {{0.03, 0.04},  {0.16, 0.34}, {0.34, 0.45},  {0.47, 0.36},
                                    {0.46, 0.14},  {0.3, 0.02},  {0.42, -0.14}, {0.4, -0.32},
                                    {0.24, -0.38}, {0.1, -0.26}, {0.03, -0.06}};
    const std::vector<Vec2> body = {{0.0, 0.3},    {0.05, 0.27},  {0.055, 0.2},  {0.04, 0.16},
                                    {0.065, 0.08}, {0.06, -0.12}, {0.035, -0.3}, {0.0, -0.36}};
    return flyer(wing, body, 1.0);
}

Mesh stonefly() {
    // These wings are narrower and pointier, and the body is flattened to 0.8 depth.
    const std::vector<Vec2> wing = {{0.03, 0.1},  {0.2, 0.24},  {0.42, 0.3},  {0.49, 0.22},
                                    {0.36, 0.1},  {0.18, 0.04}, {0.4, -0.04}, {0.46, -0.14},
                                    {0.3, -0.16}, {0.12, -0.1}, {0.03, -0.04}};
    const std::vector<Vec2> body = {{0.0, 0.36}, {0.07, 0.32},  {0.08, 0.24},  {0.05, 0.18}, {0.08, 0.12},
                                    {0.08, 0.0}, {0.06, -0.12}, {0.045, -0.3}, {0.0, -0.42}};
    return flyer(wing, body, 0.8);
}

// The digger: separate head variants, body, two arm poses and two legs.
Mesh player() {
    Mesh m;
    // The texture is split in two halves: the upper half holds two face images, and the lower half
    // holds the suit, sleeve and boot strips.
    const UvRect faceNormal{0.0, 0.5, 0.5, 1.0}, faceOpen{0.5, 0.5, 1.0, 1.0};
    const UvRect suit{0.0, 0.0, 0.5, 0.5}, sleeve{0.5, 0.0, 0.75, 0.5}, boot{0.75, 0.0, 1.0, 0.5};
    m.group(std::string(qx7k::kHeadGroup));
    // The two head boxes have identical geometry and differ only in which face region they map.
    bevelBox(m, {-0.16, 0.13, -0.13}, {0.16, 0.47, 0.15}, 0.05, faceNormal, false);
    m.group(std::string(qx7k::kHeadOpenEyesGroup));
    bevelBox(m, {-0.16, 0.13, -0.13}, {0.16, 0.47, 0.15}, 0.05, faceOpen, false);
    m.group(std::string(qx7k::kBodyGroup));
    bevelBox(m, {-0.15, -0.22, -0.1}, {0.15, 0.14, 0.11}, 0.04, suit, false);
    // Arms hang from the shoulders, drawn 0.1 higher than modelled.
    m.group(std::string(qx7k::kArmsGroup));
    // Hanging pose: one limb per side, running from the shoulder at x ±0.2, y 0.02 down to x
    // ±0.21, y −0.22.
    for (double side : {-1.0, 1.0})
        limb(m, {0.2 * side, 0.02, 0}, {0.21 * side, -0.22, 0.01}, 0.045, sleeve);
    m.group(std::string(qx7k::kArmsOnHipsGroup));
    // Hands-on-hips pose: two segments per side. The elbow goes out to x ±0.29 at y −0.1, and the
    // hand comes back in to x ±0.16 at y −0.2.
    for (double side : {-1.0, 1.0}) {
        limb(m, {0.19 * side, 0.02, 0}, {0.29 * side, -0.1, 0}, 0.042, sleeve);
        limb(m, {0.29 * side, -0.1, 0}, {0.16 * side, -0.2, 0.02}, 0.04, sleeve);
    }
    // Legs hang from the hip, which the game places at y = -0.2.
    auto leg = [&](double x) {
        // The leg runs from the origin down to y −0.24. The boot box's top at −0.235 overlaps the
        // leg's end by 0.005, so no gap shows.
        limb(m, {x, 0.0, 0}, {x, -0.24, 0}, 0.055, suit);
        bevelBox(m, {x - 0.065, -0.3, -0.06}, {x + 0.065, -0.235, 0.1}, 0.02, boot, false);
    };
    m.group(std::string(qx7k::kStrideLegGroup));
    leg(-0.08);
    m.group(std::string(qx7k::kStandingLegGroup));
    leg(0.08);
    return m;
}

} // namespace

// The list order fixes the output order. Each `what` string is passed into that file's OBJ text.
std::vector<ModelFileText> makeModels() {
    return {
        finish("mur.obj", wall(), "brick wall block"),
        finish("kamien.obj", boulder(), "boulder"),
        finish("diament.obj", diamond(), "diamond"),
        finish("ziemia.obj", dirt(), "dirt"),
        finish("ramka.obj", frame(), "square frame: steel wall, exit, firefly, cover tile"),
        finish("lawa.obj", blob(), "amoeba and slime"),
        finish("motyl.obj", butterfly(), "butterfly: wings hinge on the y axis"),
        finish("stonefly.obj", stonefly(), "stonefly: wings hinge on the y axis"),
        finish("tobrin.obj", player(), "the digger; legs hang from the hip at the origin"),
    };
}

} // namespace assetgen
