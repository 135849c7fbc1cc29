/*
 * Reads Wavefront OBJ text into a TOBJModel: scaled vertices, normals and texture coordinates as
 * floats, and triangle faces in named groups. LoadFromFile bounds and reads the file, hands it to
 * parseObj, then requires a face on read vertices, ending the program through fatalAssetError on
 * any failure. FindModelGroup and triangleCount read the groups parseObj built.
 */
#include "obj_model.h"

#include "asset_host.h"
#include "game/common/ascii_case.h"
#include "game/common/trimmed_text.h"
#include "platform/files/regular_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace qx7k {
namespace {

// Only ' ' separates tokens, so a tab stays inside one, and runs of spaces yield no empty tokens:
// "v  1 2" gives three tokens.
std::vector<std::string_view> splitAtSpaces(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        if (at > start)
            tokens.push_back(line.substr(start, at - start));
    }
    return tokens;
}

// A decimal number written with '.' or ',' as its separator; never through the
// process locale.
bool parseNumber(std::string_view token, double& value, char& separator) {
    std::string text(token);
    separator = '.';
    // Every ',' becomes '.', so "1,5" reads as 1.5 and reports ','; the separator is reset on each
    // call, so it is the last token's.
    for (char& c : text)
        if (c == ',') {
            c = '.';
            separator = ',';
        }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes no leading '+', so one is skipped here; a lone "+" leaves an empty
    // range that first != last refuses.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // isfinite refuses the "inf" and "nan" that from_chars accepts, and end == last refuses
    // trailing text such as "1.5x".
    return error == std::errc() && end == last && first != last && std::isfinite(value);
}

// A whole number minus one, or -1 when the part is not a whole number.
int32_t indexFromPart(std::string_view part) {
    const char* first = part.data();
    const char* last = part.data() + part.size();
    if (first != last && *first == '+')
        ++first;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return -1;
    // OBJ indices count from 1: "1" gives 0, while "0" or any negative number gives a negative
    // index.
    const int64_t index = value - 1;
    if (index < std::numeric_limits<int32_t>::min() || index > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(index);
}

void readCorner(std::string_view corner, ObjFace& face, int cornerIndex) {
    std::array<std::string_view, 3> parts{};
    int slashes = 0;
    std::size_t start = 0;
    // Running to i == size treats the end as one more slash, so the last part is stored; parts
    // after a third slash are dropped.
    for (std::size_t i = 0; i <= corner.size(); ++i) {
        if (i == corner.size() || corner[i] == '/') {
            if (slashes < 3)
                parts[static_cast<std::size_t>(slashes)] = corner.substr(start, i - start);
            if (i < corner.size())
                ++slashes;
            start = i + 1;
        }
    }
    // With no third part the normal follows the vertex: "5" gives vertex 4, normal 4, texcoord -1;
    // "5/2/7" gives 4, 6, 1; "5//7" leaves texcoord -1.
    face.vertex[cornerIndex] = indexFromPart(parts[0]);
    face.normal[cornerIndex] = face.vertex[cornerIndex];
    face.texcoord[cornerIndex] = slashes >= 1 ? indexFromPart(parts[1]) : -1;
    if (slashes >= 2)
        face.normal[cornerIndex] = indexFromPart(parts[2]);
}

bool readNumbers(const std::vector<std::string_view>& tokens, int count, ObjVec3& out, double scale,
                 char& separator) {
    // Tokens must hold the keyword and then at least count numbers; further numbers are ignored.
    if (tokens.size() < static_cast<std::size_t>(count) + 1)
        return false;
    out = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        double value = 0;
        if (!parseNumber(tokens[static_cast<std::size_t>(i) + 1], value, separator))
            return false;
        // Scaled in double before narrowing: "v 10 0 0" at scale 0.085 stores 0.85f.
        out[static_cast<std::size_t>(i)] = static_cast<float>(value * scale);
    }
    return true;
}

} // namespace

bool parseObj(std::string_view text, double scale, TOBJModel& model, int* badLine, bool* tooLarge) {
    model = {};
    if (tooLarge)
        *tooLarge = false;
    std::size_t faces = 0;
    // Faces before any "g" line land in this starting group; the first "g" only renames it, and
    // later "g" lines append groups.
    model.groups.push_back({"Unnamed group", {}, 0});
    bool renamed = false;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // An empty line or one starting with a space is skipped; any other line has a non-space
        // first character, so tokens.front() below exists.
        if (line.empty() || line.front() == ' ')
            continue;
        const std::vector<std::string_view> tokens = splitAtSpaces(line);
        const std::string_view keyword = tokens.front();
        ObjVec3 value{};
        bool ok = true;
        if (keyword == "v") {
            ok = readNumbers(tokens, 3, value, scale, model.decimalSeparator);
            model.vertices.push_back(value);
        } else if (keyword == "vn") {
            ok = readNumbers(tokens, 3, value, 1.0, model.decimalSeparator);
            model.normals.push_back(value);
        } else if (keyword == "vt") {
            ok = readNumbers(tokens, 2, value, 1.0, model.decimalSeparator);
            model.texcoords.push_back(value);
        } else if (keyword == "f") {
            // A face needs three corners; further corners are ignored.
            if (tokens.size() >= 4) {
                ++faces;
                ObjFace face;
                for (int k = 0; k < 3; ++k)
                    readCorner(tokens[static_cast<std::size_t>(k) + 1], face, k);
                model.groups.back().faces.push_back(face);
            }
        } else if (keyword == "g") {
            // The name is everything after the "g", trimmed at its ends, so spaces inside it stay
            // part of the name.
            const std::string name(trimmedText(line.substr(1)));
            if (!renamed)
                model.groups.front().name = name;
            else
                model.groups.push_back({name, {}, 0});
            renamed = true;
        }
        // Checked after every line, so parsing stops at the first line that takes a count past
        // kMaxObjItems, reporting that 1-based line.
        const bool large = faces > kMaxObjItems || model.vertices.size() > kMaxObjItems ||
                           model.normals.size() > kMaxObjItems || model.texcoords.size() > kMaxObjItems;
        if (!ok || large) {
            if (badLine)
                *badLine = lineNumber;
            if (tooLarge)
                *tooLarge = large;
            return false;
        }
    }
    return true;
}

void TOBJModel::LoadFromFile(const std::string& path, double scale, AssetHost& host) {
    std::error_code sizeError;
    // A size that cannot be learned is not fatal here; the bounded read below still limits the
    // text.
    if (const auto size = std::filesystem::file_size(path, sizeError); !sizeError && size > kMaxObjFileBytes)
        fatalAssetError(host, kObjTooLargeMessage + path, "ERROR");
    // Only a regular file is opened: a named pipe or a device in a model's
    // place is a file that cannot be read, and never waited on.
    FileRead found = FileRead::Unreadable;
    const FileDescriptor in = openRegularFile(path, found);
    std::string text;
    // Reading one byte past the limit lets a file larger than its size check showed be caught as
    // too large below.
    if (!in.isOpen() || !readUpTo(in.get(), kMaxObjFileBytes + 1, text))
        fatalAssetError(host, "Nie wczytano obiektu! " + path, "ERROR");
    if (text.size() > kMaxObjFileBytes)
        fatalAssetError(host, kObjTooLargeMessage + path, "ERROR");
    bool tooLarge = false;
    if (!parseObj(text, scale, *this, nullptr, &tooLarge))
        fatalAssetError(host, (tooLarge ? kObjTooLargeMessage : "Nie wczytano obiektu! ") + path, "ERROR");
    // At least one face must have all three vertex indices within the read vertices; since
    // fatalAssetError never returns, only a model passing every check advances the gauge.
    if (!hasUsableFace())
        fatalAssetError(host, "Nie wczytano obiektu! " + path, "ERROR");
    host.advanceGauge();
}

std::size_t TOBJModel::triangleCount() const {
    std::size_t n = 0;
    for (const TOBJGroup& g : groups)
        n += g.faces.size();
    return n;
}

bool TOBJModel::hasUsableFace() const {
    const auto onVertex = [this](int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < vertices.size();
    };
    return std::any_of(groups.begin(), groups.end(), [&](const TOBJGroup& group) {
        return std::any_of(group.faces.begin(), group.faces.end(), [&](const ObjFace& face) {
            return std::all_of(face.vertex.begin(), face.vertex.end(), onVertex);
        });
    });
}

int FindModelGroup(std::string_view name, const TOBJModel& model) {
    for (std::size_t i = 0; i < model.groups.size(); ++i)
        if (equalsIgnoreAsciiCase(model.groups[i].name, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace qx7k
