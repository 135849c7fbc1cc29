// The eleven model entries: which OBJ file, at which scale, with which texture.
#pragma once

#include "obj_model.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qx7k {

inline constexpr int kModelCount = 11;

// Entries of ModelTable::entries: what each model shows.
enum ModelEntry : int {
    kObjWall = 0,
    kObjBoulder = 1,
    kObjDiamond = 2,
    kObjDirt = 3,
    kObjSteelWall = 4,
    kObjAmoeba = 5,
    kObjExit = 6,
    kObjFirefly = 7,
    kObjButterfly = 8,
    kObjPlayer = 9,
    kObjStonefly = 10,
};
static_assert(kObjStonefly + 1 == kModelCount);

struct ModelFile {
    int entry;
    std::string_view file;
    double scale;
    uint8_t textureSlot;
};

// In read order (the stonefly is read before the player).
inline constexpr std::array<ModelFile, kModelCount> kModelFiles{{
    {kObjWall, "mur.obj", 0.085, 2},
    {kObjBoulder, "kamien.obj", 0.085, 3},
    {kObjDiamond, "diament.obj", 0.085, 4},
    {kObjDirt, "ziemia.obj", 0.075, 5},
    {kObjSteelWall, "ramka.obj", 0.085, 6},
    {kObjAmoeba, "lawa.obj", 0.085, 7},
    {kObjExit, "ramka.obj", 0.085, 6},
    {kObjFirefly, "ramka.obj", 0.085, 8},
    {kObjButterfly, "motyl.obj", 0.075, 4},
    {kObjStonefly, "stonefly.obj", 0.075, 3},
    {kObjPlayer, "tobrin.obj", 0.075, 11},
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
void loadModelTable(ModelTable& table, const std::string& dataDir, AssetHost& host);

} // namespace qx7k
