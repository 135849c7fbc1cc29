/*
 * Tests the OBJ model reader and the model loaders. parseObj turns text into a TOBJModel of scaled
 * vertices, normals, texture coordinates and named face groups, and can report the failing line
 * and whether a size limit was passed. LoadFromFile and loadModelTable read files through a
 * RecordingAssetHost. The host records each message and how far the gauge advanced, and it throws
 * test::ProgramEnded where a fatal error ends the program. The tests check good input, malformed
 * and oversized input, and paths that are not regular files.
 */
#include "game/assets/model_table.h"
#include "game/assets/obj_model.h"

#include "tests/support/pipe_in_place.h"
#include "tests/support/recording_asset_host.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace qx7k {
namespace {

// A failed parse is only recorded as a test failure, so the caller still gets whatever the model
// holds, and the text is printed beside the failure.
TOBJModel parse(const std::string& text, double scale = 1.0) {
    TOBJModel model;
    EXPECT_TRUE(parseObj(text, scale, model)) << text;
    return model;
}

TEST(ObjReader, FaceCornersGiveTextureNormalAndVertexIndices) {
    struct Case {
        const char* line;
        ObjFace face;
    };
    // Each expected face lists texture, normal and vertex indices, zero-based. For example "+2"
    // gives 1 and "-1" gives -2, while "x" or "1.5" gives -1. A corner with no normal field reuses
    // its vertex index, and only the first three corners and the first three fields of a corner
    // are kept.
    const Case cases[] = {
        {"f 1/2/3 4/5/6 7/8/9", {{1, 4, 7}, {2, 5, 8}, {0, 3, 6}}},
        {"f 1 2 3", {{-1, -1, -1}, {0, 1, 2}, {0, 1, 2}}},
        {"f 1//3 4//6 7//9", {{-1, -1, -1}, {2, 5, 8}, {0, 3, 6}}},
        {"f 1/2 3/4 5/6", {{1, 3, 5}, {0, 2, 4}, {0, 2, 4}}},
        {"f 1 2 3 4", {{-1, -1, -1}, {0, 1, 2}, {0, 1, 2}}},
        {"f x/2/3 1.5 +2/-1/z", {{1, -1, -2}, {2, -1, -1}, {-1, -1, 1}}},
        {"f 1/2/3/4 2 3", {{1, -1, -1}, {2, 1, 2}, {0, 1, 2}}},
    };
    for (const Case& c : cases) {
        const TOBJModel m = parse(c.line);
        ASSERT_EQ(m.groups.size(), 1u);
        ASSERT_EQ(m.groups[0].faces.size(), 1u) << c.line;
        EXPECT_EQ(m.groups[0].faces[0], c.face) << c.line;
    }
}

// A bare "f" and a two-corner face add nothing, so only the third line gives a face.
TEST(ObjReader, FacesWithFewerThanThreeCornersAreSkipped) {
    const TOBJModel m = parse("f 1 2\nf\nf 1 2 3\n");
    ASSERT_EQ(m.groups[0].faces.size(), 1u);
}

TEST(ObjReader, DecimalCommaReadsTheSameVertexAndIsRemembered) {
    // At scale 2, "1,5 2,5 3,5" reads as 1.5, 2.5 and 3.5 and is doubled to 3, 5 and 7, the same
    // as the point form.
    const TOBJModel comma = parse("v 1,5 2,5 3,5\n", 2);
    const TOBJModel point = parse("v 1.5 2.5 3.5\n", 2);
    ASSERT_EQ(comma.vertices.size(), 1u);
    EXPECT_EQ(comma.vertices[0], (ObjVec3{3, 5, 7}));
    EXPECT_EQ(point.vertices[0], (ObjVec3{3, 5, 7}));
    EXPECT_EQ(comma.decimalSeparator, ',');
    EXPECT_EQ(point.decimalSeparator, '.');
    // A point in a later line replaces the comma seen before it. A file with no fractional number
    // keeps the separator at 0.
    EXPECT_EQ(parse("v 1,5 2 3\nvn 0.5 0 1\n").decimalSeparator, '.');
    EXPECT_EQ(parse("f 1 2 3\n").decimalSeparator, 0);
}

TEST(ObjReader, NormalsUnscaledTextureCoordinatesTwoValues) {
    // The scale of 0.5 reaches only the vertices: normals are stored as read, and a third texture
    // value is dropped to 0.
    const TOBJModel m = parse("v 1 2 3\nvn 0 0 1\nvt 0.25 0.75\nvt 0.5 0.5 0.9\n", 0.5);
    EXPECT_EQ(m.vertices[0], (ObjVec3{0.5f, 1, 1.5f}));
    EXPECT_EQ(m.normals[0], (ObjVec3{0, 0, 1}));
    EXPECT_EQ(m.texcoords[0], (ObjVec3{0.25f, 0.75f, 0}));
    EXPECT_EQ(m.texcoords[1], (ObjVec3{0.5f, 0.5f, 0}));
}

TEST(ObjReader, Groups) {
    EXPECT_EQ(parse("f 1 2 3\n").groups[0].name, "Unnamed group");
    // The first "g" renames the default group even after that group has a face, so one group of
    // two faces results. Spaces around the name are trimmed and inner spaces are kept.
    const TOBJModel named = parse("f 1 2 3\ng  A  B \nf 4 5 6\n");
    ASSERT_EQ(named.groups.size(), 1u);
    EXPECT_EQ(named.groups[0].name, "A  B");
    EXPECT_EQ(named.groups[0].faces.size(), 2u);
    // Once a named group exists, each further "g" opens a new group that collects the faces after
    // it.
    const TOBJModel two = parse("g first\nf 1 2 3\ng second\nf 1 2 3\nf 1 2 3\n");
    ASSERT_EQ(two.groups.size(), 2u);
    EXPECT_EQ(two.groups[0].faces.size(), 1u);
    EXPECT_EQ(two.groups[1].name, "second");
    EXPECT_EQ(two.groups[1].faces.size(), 2u);
}

TEST(ObjReader, IgnoredLines) {
    // Comments, material, object and smoothing lines, blank lines and carriage returns pass
    // without failing. Only one of the three vertex-like lines is read, so indentation or a tab
    // after the keyword changes how a line is taken.
    const TOBJModel m = parse("# comment\r\n usemtl x\n v 9 9 9\nusemtl steel\nmtllib a.mtl\no obj\ns 1\n"
                              "v\t1 2 3\n\nv 1 2 3\r\n");
    EXPECT_EQ(m.vertices.size(), 1u);
    EXPECT_EQ(m.groups.size(), 1u);
}

TEST(ObjReader, MissingOrMalformedNumbersFail) {
    for (const char* text :
         {"v 1 2\n", "v 1 x 3\n", "vn 1 2\n", "vt 1\n", "v 1 2 3abc\n", "v 1 2 nan\n", "vt , 1\n"}) {
        TOBJModel m;
        int line = 0;
        // A valid first line is placed ahead of each bad one, so the reported line must be 2,
        // counted from 1.
        EXPECT_FALSE(parseObj(std::string("v 0 0 0\n") + text, 1, m, &line)) << text;
        EXPECT_EQ(line, 2) << text;
    }
}

TEST(ObjReader, FindModelGroupIgnoresCase) {
    TOBJModel m = parse("g Model::Line02_Material::01 - Default  ( Standard )\ng other\n");
    EXPECT_EQ(FindModelGroup("model::LINE02_material::01 - default  ( standard )", m), 0);
    EXPECT_EQ(FindModelGroup("OTHER", m), 1);
    // Case is ignored but spacing is not: a single space where the name has two gives -1.
    EXPECT_EQ(FindModelGroup("Model::Line02_Material::01 - Default ( Standard )", m), -1);
    EXPECT_EQ(FindModelGroup("missing", m), -1);
}

// Writes each test's files into the temporary folder and keeps one host for tests that load a
// single model.
class ModelFiles : public test::TempFolderTest {
protected:
    void write(const std::string& name, const std::string& text) { test::writeFile(dir() / name, text); }
    test::RecordingAssetHost host_;
};

TEST_F(ModelFiles, LoadAdvancesTheGaugeOnce) {
    write("a.obj", "v 1 2 3\nv 0 0 0\nv 1 1 1\nf 1 2 3\n");
    TOBJModel m;
    // Scale 2 doubles the vertex (1, 2, 3) to (2, 4, 6), and one successful load moves the gauge
    // by exactly one.
    m.LoadFromFile((dir() / "a.obj").string(), 2, host_);
    EXPECT_EQ(host_.gauge, 1);
    EXPECT_EQ(m.vertices[0], (ObjVec3{2, 4, 6}));
    EXPECT_EQ(m.triangleCount(), 1u);
}

// Random bytes stand for a file that is not a model: lines of them are
// ignored keywords, so only the missing faces tell.
std::string randomBytes(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST_F(ModelFiles, AModelPastTheSizeLimitsIsFatalWithItsOwnMessage) {
    const std::string model = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::string faces;
    // kMaxObjItems + 1 faces, one past the count limit.
    for (std::size_t i = 0; i <= kMaxObjItems; ++i)
        faces += "f 1 2 3\n";
    // Comment lines fill the file to the byte limit and one past it.
    const auto padded = [&](std::uintmax_t size) {
        std::string text = model;
        // Each padding line is 80 bytes: "#", 78 dots and a newline. They are added while a whole
        // one still fits.
        while (text.size() + 80 <= size)
            text += "#" + std::string(78, '.') + "\n";
        // The last line takes up the exact remainder, so the text is exactly `size` bytes. This
        // needs at least one byte left after the model lines.
        text += std::string(size - text.size() - 1, '#') + "\n";
        return text;
    };
    // A file of exactly kMaxObjFileBytes still loads without any message; one byte more is
    // refused.
    write("largest.obj", padded(kMaxObjFileBytes));
    TOBJModel largest;
    largest.LoadFromFile((dir() / "largest.obj").string(), 1, host_);
    EXPECT_EQ(largest.triangleCount(), 1u);
    EXPECT_TRUE(host_.messages.empty());

    write("long.obj", padded(kMaxObjFileBytes + 1));
    write("many.obj", model + faces);
    for (const std::string name : {"long.obj", "many.obj"}) {
        // A fresh host for each file, so each fatal load is seen to give exactly one message and
        // no gauge step.
        test::RecordingAssetHost h;
        TOBJModel m;
        const std::string path = (dir() / name).string();
        EXPECT_THROW(m.LoadFromFile(path, 1, h), test::ProgramEnded) << name;
        ASSERT_EQ(h.messages.size(), 1u) << name;
        EXPECT_EQ(h.messages[0].text,
                  "Model too large (over 65536 vertices, normals, texture coordinates or faces, "
                  "or over 16 MB): " +
                      path);
        EXPECT_EQ(h.messages[0].caption, "ERROR");
        EXPECT_EQ(h.gauge, 0);
    }
}

TEST_F(ModelFiles, UnreadableMalformedOrFacelessModelIsFatal) {
    std::vector<std::string> names{"missing.obj"};
    const auto add = [&](const std::string& name, const std::string& text) {
        write(name, text);
        names.push_back(name);
    };
    add("bad.obj", "v 1 2\n");
    add("empty.obj", "");
    add("no-face.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n# f 1 2 3\n");
    // No face here names three existing vertices: vertex 4 does not exist, 0 and negative indices
    // are out of range, "x" is unreadable, and the last face has two corners.
    add("outside.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\nf 0 1 2\nf -1 -2 -3\nf x 1 2\nf 1 2\n");
    // The faces name vertex 1 while the file has only a normal and a texture coordinate, so no
    // face is usable.
    add("no-vertex.obj", "vn 0 0 1\nvt 0 0\nf 1/1/1 1/1/1 1/1/1\n");
    for (unsigned seed = 1; seed <= 8; ++seed)
        add("random" + std::to_string(seed) + ".obj", randomBytes(seed, 4096));
    // What is no regular file is never opened, so never waited on.
    const test::PipeInPlace pipe(dir() / "pipe.obj");
    std::filesystem::create_directory(dir() / "folder.obj");
    names.insert(names.end(), {"pipe.obj", "folder.obj"});
    for (const std::string& name : names) {
        test::RecordingAssetHost h;
        TOBJModel m;
        const std::string path = (dir() / name).string();
        try {
            m.LoadFromFile(path, 1, h);
            ADD_FAILURE() << "no fatal error for " << name;
            continue;
        } catch (const test::ProgramEnded& e) {
            EXPECT_NE(e.status, 0);
        }
        ASSERT_EQ(h.messages.size(), 1u) << name;
        EXPECT_EQ(h.messages[0].text, "Nie wczytano obiektu! " + path);
        EXPECT_EQ(h.messages[0].caption, "ERROR");
        EXPECT_EQ(h.gauge, 0);
    }
    EXPECT_FALSE(pipe.blocked()) << "a load waited for a writer of the pipe";
}

// Each count at its limit and one past it; a model past one is refused where
// the limit is passed.
TEST(ObjReader, ModelsPastTheSizeLimitsAreRefused) {
    const std::string face = "f 1 2 3\n";
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct {
        const char* what;
        std::string line;
        std::string rest;
    } cases[] = {
        {"vertices", "v 1 2 3\n", face},
        {"normals", "vn 0 0 1\n", three + face},
        {"texture coordinates", "vt 0 1\n", three + face},
        {"faces", face, three},
    };
    for (const auto& c : cases) {
        std::string atLimit;
        // Exactly kMaxObjItems lines of one kind, with the lines in `rest` supplying what a usable
        // model needs.
        for (std::size_t i = 0; i < kMaxObjItems; ++i)
            atLimit += c.line;
        TOBJModel m;
        int line = 0;
        // Starting at true proves that a successful parse clears the flag.
        bool tooLarge = true;
        EXPECT_TRUE(parseObj(c.rest + atLimit, 1, m, &line, &tooLarge)) << c.what;
        EXPECT_FALSE(tooLarge) << c.what;
        // One more line of the kind, plus a face, passes the limit and must set tooLarge.
        EXPECT_FALSE(parseObj(c.rest + atLimit + c.line + face, 1, m, &line, &tooLarge)) << c.what;
        EXPECT_TRUE(tooLarge) << c.what;
        const auto restLines = static_cast<int>(std::count(c.rest.begin(), c.rest.end(), '\n'));
        // The reported line is the first one past the limit. For normals, `rest` has four lines,
        // so the line is 4 + kMaxObjItems + 1.
        EXPECT_EQ(line, restLines + static_cast<int>(kMaxObjItems) + 1) << c.what;
    }
    TOBJModel m;
    bool tooLarge = true;
    // The line pointer may be null; a malformed line fails with tooLarge false, so size and syntax
    // failures stay apart.
    EXPECT_FALSE(parseObj("v 1\n", 1, m, nullptr, &tooLarge));
    EXPECT_FALSE(tooLarge) << "a malformed line is no size matter";
}

TEST(ObjReader, AFaceIsUsableWhenItsCornersAreVertices) {
    const std::string three = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const struct {
        std::string text;
        bool usable;
    } cases[] = {
        {three + "f 1 2 3\n", true},
        {three + "f 3/9/9 2 1\n", true},
        {three + "f 1 1 1\n", true},
        {three + "f 1 2 4\nf 1 2 3\n", true},
        {three, false},
        {three + "f 1 2 4\n", false},
        {three + "f 0 1 2\n", false},
        {three + "f 1 x 3\n", false},
        {"f 1 2 3\n" + three, true},
        {"f 1 2 3\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text).hasUsableFace(), c.usable) << c.text;
}

TEST_F(ModelFiles, ModelTableReadsElevenEntriesAndKeepsTheLastSeparator) {
    for (const auto& file : kModelFiles)
        write(std::string(file.file), "v 1 1 1\nf 1 1 1\n");
    write("tobrin.obj", "v 1.5 1 2,5\nf 1 1 1\n");
    ModelTable table;
    loadModelTable(table, dir().string(), host_);
    EXPECT_EQ(host_.gauge, kModelCount);
    // The table keeps the separator of its last model read, here the comma from tobrin.obj.
    EXPECT_EQ(table.decimalSeparator, ',');
    EXPECT_EQ(table.entries[9].textureSlot, 11);
    EXPECT_EQ(table.entries[10].textureSlot, 3);
    // Entry 9 is loaded at scale 0.075, so 1.5 becomes 0.1125. Entry 0's vertex 1 shows its scale
    // is 0.085.
    EXPECT_FLOAT_EQ(table.entries[9].model.vertices[0][0], 1.5f * 0.075f);
    EXPECT_FLOAT_EQ(table.entries[0].model.vertices[0][0], 0.085f);
}

} // namespace
} // namespace qx7k
