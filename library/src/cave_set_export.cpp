// Writing the whole cave set, and validating its caves before.
#include "bdcff_text.h"
#include "cave_data.h"
#include "cave_set_data.h"
#include "clock.h"
#include "elements.h"
#include "file_formats.h"
#include "keywords.h"
#include "log.h"
#include "text_file.h"

#include <algorithm>
#include <cerrno>
#include <new>

namespace gallmond {
namespace {

constexpr const char* kCreatedWith = "Created with BDCFF/QX7K Gallmond;";
constexpr const char* kNotice = "A set of caves in the BDCFF text format.";

// The set attributes that are texts, in the order they are written.
constexpr CaveSetKeyword kSetTexts[] = {SK_Name,      SK_Date,        SK_Author,
                                        SK_WWW,       SK_Description, SK_Charset,
                                        SK_Fontset,   SK_TitleScreen, SK_TitleScreenScroll,
                                        SK_Difficulty};

consteval uint8_t section(std::string_view name) { return keywordNumber(SectionNames, name); }

std::string setKey(CaveSetKeyword key) { return std::string(keywordName(CaveSetKeywords, key)) + "="; }

void addLine(std::string& out, std::string_view line) {
    out += line;
    out += '\n';
}

void WriteHeader(const CaveSetData& set, std::string& out, uint8_t format) {
    if (format != FF_BDCFF)
        return;
    const CaveSetParams& params = set.params();
    addLine(out, std::string("; ") + kCreatedWith);
    addLine(out, std::string("; ") + kNotice);
    addLine(out, "");
    addLine(out, openingTag(section("BDCFF")));
    addLine(out, setKey(SK_Version) + "0.5");
    addLine(out, "");
    addLine(out, openingTag(section("game")));
    for (CaveSetKeyword key : kSetTexts)
        if (const char* text = params.GetParam(key))
            addLine(out, setKey(key) + lineSafeText(text));
    addLine(out, setKey(SK_Levels) + std::to_string(params.levelCount()));
    addLine(out, setKey(SK_Caves) + std::to_string(set.GetCaves()));
    if (params.bonusLife != 500)
        addLine(out, setKey(SK_BonusLife) + std::to_string(params.bonusLife));
    std::string lives = setKey(SK_Lives) + std::to_string(params.initialLives);
    if (params.maximumLives != 99)
        lives += std::string(kSeparator) + std::to_string(params.maximumLives);
    addLine(out, lives);
    if (set.IsImportDirty())
        addLine(out, ";DIRRRRRRTY!");
    for (const std::string& remark : remarkValuesToWrite(set.allRemarks()))
        addLine(out, setKey(SK_Remark) + remark);
    addLine(out, "");
}

void WriteCaveDatas(CaveSetData& set, std::string& out, uint8_t format, int32_t level) {
    const bool trace = set.params().GetGlobalFlag(GF_LogExportCaves) != 0;
    for (uint32_t index = 0; index < set.GetCaves(); ++index) {
        if (trace)
            set.Log(SPRTS("Exporting.Cave[%d]", static_cast<int>(index)), true, false);
        if (set.AtCave(index)->Export(out, static_cast<int8_t>(format), level) != 0)
            logFailedPrecondition("CaveSetData::WriteCaveDatas",
                                  SPRTS("CD->Export() const.CaveIndex[%d]", static_cast<int>(index)));
        if (trace)
            set.Log("", false, false);
    }
}

void WriteFooter(std::string& out) {
    addLine(out, closingTag(section("game")));
    addLine(out, "");
    addLine(out, closingTag(section("BDCFF")));
    addLine(out, "");
}

} // namespace

int32_t CaveSetData::Export(const char* fileName, uint8_t format, int32_t level) {
    const std::string method = "CaveSetData::Export";
    if (!fileName) {
        logFailedPrecondition(method, "!FileName");
        return GALLMOND_BAD_ARGUMENT;
    }
    if (level < -1 || level >= static_cast<int32_t>(kMaxLevels)) {
        logFailedPrecondition(method, SPRTS("InvalidParameter.Level[%d]", level));
        return GALLMOND_BAD_ARGUMENT;
    }
    try {
        return exportFile(fileName, format, level);
    } catch (const std::bad_alloc&) {
        // What was being built is freed by now: the line can be written.
        return refuseExport("OutOfMemory", ENOMEM);
    }
}

int32_t CaveSetData::refuseExport(const std::string& what, int reason) noexcept {
    try {
        logUncapped("Exporting.Refused." + what, true, true);
    } catch (const std::bad_alloc&) {
    }
    errno = reason;
    return GALLMOND_FILE_TOO_LARGE;
}

int32_t CaveSetData::exportFile(const char* fileName, uint8_t format, int32_t level) {
    CurrentFileName = fileName;
    const uint32_t start = milliseconds();
    const std::string name = formatName(format);
    Log(SPRTS("Exporting.Format[%s].Level[%d].>>", name.c_str(), level), true, false);
    // Only BDCFF has a writer: any other format is refused before the file is
    // touched, so the old file stays as it was.
    if (format != FF_BDCFF) {
        Log(SPRTS("Exporting.FormatNotSupported.Format[%s]", name.c_str()), true, true);
        return GALLMOND_BAD_ARGUMENT;
    }
    // A set that its own reader would refuse is not written: the old file stays
    // readable, and the caller is told the set is too large. The counts come
    // first, so a set that draws too much is refused before it is drawn.
    if (GetCaves() > GALLMOND_MAX_FILE_CAVES)
        return refuseExport(SPRTS("Caves[%u].Limit[%u]", GetCaves(), GALLMOND_MAX_FILE_CAVES), EFBIG);
    const uint64_t cells = drawnCellsOfObjects();
    if (cells > GALLMOND_MAX_FILE_DRAWN_CELLS)
        return refuseExport(SPRTS("SetObjectsDrawTooManyCells[%llu].Limit[%u]",
                                  static_cast<unsigned long long>(cells), GALLMOND_MAX_FILE_DRAWN_CELLS),
                            EFBIG);
    const std::string text = bdcffText(level);
    const uint64_t bytes = text.size() + static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
    if (bytes > GALLMOND_MAX_FILE_BYTES)
        return refuseExport(
            SPRTS("Bytes[%llu].Limit[%u]", static_cast<unsigned long long>(bytes), GALLMOND_MAX_FILE_BYTES),
            EFBIG);
    // A temporary file beside the target takes the place of the target only
    // once every byte is on disk; a failure leaves the old file whole.
    const int written = writeTextFileSafely(fileName, text);
    if (written == GALLMOND_FILE_TOO_LARGE)
        return refuseExport("OutOfMemory", ENOMEM);
    if (written != GALLMOND_OK) {
        // The caller reads the system's reason from errno, which logging may change.
        const int reason = errno;
        logFailedPrecondition("CaveSetData::Export",
                              SPRTS("LF_Write().FileName[%s].Format[%s]", fileName, name.c_str()));
        errno = reason;
        return GALLMOND_CANNOT_OPEN;
    }
    Log(SPRTS("Exporting.Format[%s].Level[%d].OK.Time[%u]", name.c_str(), level, milliseconds() - start),
        true, false);
    return 0;
}

std::string CaveSetData::bdcffText(int32_t level) {
    std::string text;
    WriteHeader(*this, text, FF_BDCFF);
    WriteCaveDatas(*this, text, FF_BDCFF, level);
    WriteFooter(text);
    return text;
}

uint8_t CaveSetData::ValidateCavesInternalData() {
    validationDirty = 0;
    uint8_t dirty = 0;
    for (uint32_t index = 0; index < GetCaves() && !dirty; ++index) {
        CaveData& cave = *AtCave(index);
        cave.ValidateInternalData();
        if (cave.AtParams().IsCaveDirty())
            dirty = 1;
    }
    if (dirty)
        validationDirty = 1;
    return dirty;
}

} // namespace gallmond
