// The map-to-objects converter: twelve configurations of extraction passes
// turn the base layer into objects, the shortest list replaces the drawn cells,
// and a rebuild checks that the cave still shows the same map.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_params.h"
#include "cave_set_data.h"
#include "clock.h"
#include "converter_passes.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"
#include "map_data.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace gallmond {
namespace {

CEID emptyCellElement(const CaveParamsExt& params) {
    return params.initialFill < kElementCount ? params.initialFill : CEID{E_DIRT};
}

// Random cells count as random whatever their flag's value.
bool sameShown(MapCell lhs, MapCell rhs) {
    return lhs.element == rhs.element && (lhs.flag != 0) == (rhs.flag != 0);
}

void logConfigurations(MapData& map, const std::string& prefix, const ConversionResults& extracted) {
    for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
        const ConversionResult& result = extracted.configurations[c];
        std::string text = prefix + SPRTS("Extracting.Config[%u].", c);
        if (result.valid)
            AppendFormattedText(text, "Time[%u].Objects[%u].", result.milliseconds,
                                static_cast<unsigned>(result.objects.size()));
        else
            text += "Skipping.";
        text += "|";
        for (const uint8_t pass : converterConfiguration(c))
            (text += ConverterPassNames[pass]) += "|";
        map.LogConversion(text, false);
        if (c == 0 && !extracted.initialFill)
            map.LogConversion("InitialFill.Failed.OptimzingSomeConfigs...", false);
    }
}

} // namespace

std::string MapData::conversionLine(std::string_view text) const {
    const CaveData* cave = owner_->owner();
    const char* name = owner_->GetText(CK_Name);
    return SPRTS("[%02u][%s].", static_cast<unsigned>(cave ? cave->index() : 0), name ? name : "") +
           std::string(text);
}

void MapData::LogConversion(std::string_view text, bool error) {
    owner_->caveSet().Log(conversionLine(text), true, error);
}

void MapData::ConvertObjectsToMap() {
    Init(-1, MM_Base);
    DeleteCaveObjects(*this);
}

void MapData::ConvertMapToObjects() {
    const auto width = static_cast<int32_t>(owner_->areaWidth());
    const auto height = static_cast<int32_t>(owner_->areaHeight());
    // An empty cave has nothing to convert, and its far corner would lie outside.
    if (width == 0 || height == 0)
        return;
    const uint32_t started = milliseconds();
    const std::string prefix = MakeLogPrefix("MapData::ConvertMapToObjects");
    auto forEachCell = [&](auto visit) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                visit(x, y, cellIndex(static_cast<std::size_t>(x), static_cast<std::size_t>(y)));
    };

    // The layers as they are, to go back to when the new objects fail.
    const auto savedBase = std::make_unique<MapLayer>(base());
    const auto savedPlay = std::make_unique<MapLayer>(play());

    Init(-1, MM_Work);
    bool mapOK = true;
    forEachCell([&](int32_t, int32_t, std::size_t index) {
        const MapCell w = workMap()[index], b = base()[index];
        mapOK = mapOK && w.element == b.element && w.flag == b.flag;
    });
    if (!mapOK)
        LogConversion(prefix + SPRTS("Fail.MapOK[%s]", "false"), false);

    // What the cave shows with no particular level, its objects included.
    Init(-1, MM_Play);
    const auto shownBefore = std::make_unique<MapLayer>(play());

    ConversionResults extracted = extractConfigurations(*this, {width, height});
    logConfigurations(*this, prefix, extracted);
    auto& results = extracted.configurations;
    // The fewest objects win, the earliest configuration on a tie.
    uint32_t best = 0;
    std::size_t most = 0;
    for (uint32_t c = 0; c < kConverterConfigurations; ++c) {
        if (!results[c].valid)
            continue;
        if (results[c].objects.size() < results[best].objects.size())
            best = c;
        most = std::max(most, results[c].objects.size());
    }
    const std::size_t inserted = results[best].objects.size();
    LogConversion(prefix + SPRTS("BestConfig[%u].Objects[%u].MaxObjects[%u]", best,
                                 static_cast<unsigned>(inserted), static_cast<unsigned>(most)),
                  false);
    CaveObjectList chosen = std::move(results[best].objects);
    for (ConversionResult& r : results)
        r.objects.clear();
    objects_.insert(objects_.begin(), std::make_move_iterator(chosen.begin()),
                    std::make_move_iterator(chosen.end()));

    // The cells now live in the objects.
    const MapCell empty{emptyCellElement(*owner_), 1};
    forEachCell([&](int32_t, int32_t, std::size_t index) { base()[index] = play()[index] = empty; });

    // The objects must show what the cave showed before, its older objects
    // drawn over them as before.
    Init(-1, MM_Play);
    uint32_t differences = 0;
    // Reported per cell: past the cap's quota a cell is only counted.
    RepeatedLine difference(LogSink::BothLogs);
    forEachCell([&](int32_t x, int32_t y, std::size_t index) {
        const MapCell before = (*shownBefore)[index], after = play()[index];
        if (sameShown(before, after))
            return;
        ++differences;
        owner_->caveSet().logRepeated(
            difference,
            [&] {
                return conversionLine(
                    prefix + SPRTS("MapConversion.Fail[%u/%u].Clean[%s/%u].Temp[%s/%u]",
                                   static_cast<unsigned>(x), static_cast<unsigned>(y),
                                   elementName(before.element).data(), static_cast<unsigned>(before.flag),
                                   elementName(after.element).data(), static_cast<unsigned>(after.flag)));
            },
            true);
    });
    if (differences > 0) {
        // Keep what the objects drew for the log, then give the cave back its
        // cells and its objects: a failed conversion loses nothing.
        Init(-1, MM_Work);
        objects_.erase(objects_.begin(), objects_.begin() + static_cast<std::ptrdiff_t>(inserted));
        base() = *savedBase;
        play() = *savedPlay;
        if (CaveData* cave = owner_->owner())
            cave->AddRemark("MapConversion.Fail", RK_Validate, true);
        LogConversion(prefix + "MapConversion.Fail", true);
        DebugMapView(MM_Base);
        DebugMapView(MM_Work);
    } else {
        forEachCell([&](int32_t, int32_t, std::size_t index) { play()[index] = empty; });
    }
    LogConversion(
        prefix + SPRTS("Objects[%u].Time[%d]", getObjectCount(), static_cast<int>(milliseconds() - started)),
        false);
}

} // namespace gallmond
