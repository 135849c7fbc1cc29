// The eleven model entries: which OBJ file, at which scale, with which texture.
#pragma once

#include "obj_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx7k {

inline constexpr int kModelCount = 11;

struct ModelFile {
    int entry;
    std::string_view file;
    double scale;
    uint8_t textureSlot;
};

// In read order (entry 10 is read before entry 9).
inline constexpr std::array<ModelFile, kModelCount> kModelFiles{{
    {0, "mur.obj", 0.085, 2},
    {1, "kamien.obj", 0.085, 3},
    {2, "diament.obj", 0.085, 4},
    {3, "ziemia.obj", 0.075, 5},
    {4, "ramka.obj", 0.085, 6},
    {5, "lawa.obj", 0.085, 7},
    {6, "ramka.obj", 0.085, 6},
    {7, "ramka.obj", 0.085, 8},
    {8, "motyl.obj", 0.075, 4},
    {10, "stonefly.obj", 0.075, 3},
    {9, "tobrin.obj", 0.075, 11},
}};

// Group names the display lists look up (compared ignoring case).
inline constexpr std::string_view kWingGroupA = "Model::Line02_Material::01 - Default  ( Standard )";
inline constexpr std::string_view kFlyerBodyGroup = "Model::Spindle01_Material::01 - Default  ( Standard )";
inline constexpr std::string_view kWingGroupB = "Model::Line01_Material::01 - Default  ( Standard )";
inline constexpr std::string_view kHeadGroup = "Model::glowa_Material::02 - Default  ( Standard )";
inline constexpr std::string_view kHeadOpenEyesGroup =
    "Model::glowaoczy_Material::02 - Default  ( Standard )";
inline constexpr std::string_view kBodyGroup = "Model::tulow_Material::02 - Default  ( Standard )";
inline constexpr std::string_view kArmsGroup = "Model::rece_Material::02 - Default  ( Standard )";
inline constexpr std::string_view kArmsOnHipsGroup =
    "Model::recepodparte_Material::02 - Default  ( Standard )";
inline constexpr std::string_view kStrideLegGroup = "Model::nogi01_Material::02 - Default  ( Standard )";
inline constexpr std::string_view kStandingLegGroup = "Model::nogi_Material::02 - Default  ( Standard )";

struct TModelEntry {
    TOBJModel model;
    uint8_t textureSlot = 0;
};

struct ModelTable {
    std::array<TModelEntry, kModelCount> entries;
    // Separator of the last number of the last model read.
    char decimalSeparator = '.';
};

// Reads every model from dataDir (normally "Data"), each read advancing the gauge;
// an unreadable model is fatal.
void LoadModelTable(ModelTable& table, const std::string& dataDir, AssetHost& host);

} // namespace qx7k
