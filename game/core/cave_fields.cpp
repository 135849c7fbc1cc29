/*
 * Copies values between the library's cave parameter block and the game record by walking the
 * tables in cave_fields.h, so a new correspondence only needs a table entry.
 */
#include "game/core/cave_fields.h"

namespace qx7k {

void readCaveValues(const CaveParamsBlock& params, Tgra& record) {
    forEachCaveValue([&](const auto& value) {
        using Record = std::remove_reference_t<decltype(record.*value.record)>;
        // Clamps in the block's type, then subtracts the offset: a width of 42 gives innerWidth
        // 40, and a diamondValue of 150 gives 99.
        const auto kept = std::clamp(params.*value.block, value.low, value.high);
        record.*value.record = static_cast<Record>(static_cast<Record>(kept) - value.offset);
    });
    forEachLevelField([&](const auto& field) {
        auto& to = record.*field.record;
        for (int level = 0; level < kLevelCount; ++level)
            to[level] =
                static_cast<std::remove_reference_t<decltype(to[level])>>((params.*field.block)[level]);
    });
}

void storeCaveValues(const Tgra& record, CaveParamsBlock& params) {
    forEachCaveValue([&](const auto& value) {
        using Block = std::remove_reference_t<decltype(params.*value.block)>;
        // Entries with stored false, the two diamond values, are skipped; the others get their
        // offset added back, so innerWidth 40 stores 42.
        if (value.stored)
            params.*value.block = static_cast<Block>(record.*value.record + value.offset);
    });
    forEachLevelField([&](const auto& field) {
        auto& to = params.*field.block;
        for (int level = 0; level < kLevelCount; ++level)
            to[level] =
                static_cast<std::remove_reference_t<decltype(to[level])>>((record.*field.record)[level]);
    });
}

} // namespace qx7k
