/*
 * Loads every kModelFiles entry from dataDir into its table entry with its texture slot; a model
 * with a nonzero separator replaces the table's.
 */
#include "model_table.h"

namespace qx7k {

void loadModelTable(ModelTable& table, const std::string& dataDir, AssetHost& host) {
    for (const ModelFile& file : kModelFiles) {
        TModelEntry& entry = table.entries[static_cast<std::size_t>(file.entry)];
        entry.model.LoadFromFile(dataDir + "/" + std::string(file.file), file.scale, host);
        entry.textureSlot = file.textureSlot;
        if (entry.model.decimalSeparator != 0)
            table.decimalSeparator = entry.model.decimalSeparator;
    }
}

} // namespace qx7k
