// The OBJ models of the NEW display modes.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct ModelFileText {
    std::string file;
    std::string text;
    std::size_t triangles;
};

std::vector<ModelFileText> makeModels();

} // namespace assetgen
