// Which files the game calls its own in each folder: only their leftover
// temporary files are removed at start.
#include "app/own_files.h"

#include <gtest/gtest.h>

namespace qx7k {
namespace {

TEST(OwnFiles, AreTheFilesTheGameWritesInEachFolder) {
    const struct {
        const char* folder;
        const char* name;
        bool own;
    } cases[] = {
        {".", "QX7K.kfg", true},
        {".", "kolory.txt", true},
        {".", "Gallmond.log", true},
        {".", "Gallmond.error.log", true},
        {".", "qx7k.kfg", false},
        {".", "mydata", false},
        {".", "Kavrix.bd", false},
        {".", "Profiles.kfg", false},
        {"Stats", "Profiles.kfg", true},
        {"Stats", "Profiles.kfg.bak", true},
        {"Stats", "Ann_Kavrix_BD.qxprof", true},
        {"Stats", "Ann_Relics.qxprof", true},
        {"Stats", ".qxprof", false},
        {"Stats", "Ann_Kavrix_BD.QXPROF", false},
        {"Stats", "scores.csv", false},
        {"Stats", "QX7K.kfg", false},
        {"Levels", "Kavrix.bd", true},
        {"Levels", "OLD.BD", true},
        {"Levels", "Mixed.Bd", true},
        {"Levels", ".bd", false},
        {"Levels", "Relics.map", false},
        {"Levels", "mydata", false},
        {"Levels", "notes.bd.txt", false},
        {"Levels", "QX7K.kfg", false},
        {"Data", "font.tga", false},
        {"Data", "Kavrix.bd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOwnFile(c.folder, c.name), c.own) << c.folder << "/" << c.name;
}

} // namespace
} // namespace qx7k
