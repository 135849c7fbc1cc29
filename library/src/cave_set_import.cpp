// Reading a cave-set file: the file, the BDCFF line walk with the [game] and
// [mapcodes] sections, and the cutting of an older-format file into caves.
#include "cave_data.h"
#include "cave_set_data.h"
#include "clock.h"
#include "elements.h"
#include "file_formats.h"
#include "keywords.h"
#include "log.h"
#include "repeat_cap_scope.h"
#include "text_file.h"
#include "text_scan.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>

namespace gallmond {
namespace {

// Used as the method name in precondition lines and as the name of the import's cap scope.
constexpr const char* kImportMethod = "CaveSetData::Import";

// S_None is the value for a line that is not a section tag; ProcessAsBDCFF sends such lines to
// ProcessSingleLine.
enum Section : uint8_t { S_Game = 0, S_Cave, S_Objects, S_Map, S_Demo, S_BDCFF, S_Mapcodes = 7, S_None = 10 };

uint64_t GetFileSizeByName(const std::string& name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    // A missing or unreadable file gives 0. It then passes the size check and fails at
    // readFileBytes with GALLMOND_CANNOT_OPEN.
    return error ? 0 : static_cast<uint64_t>(size);
}

// Skips spaces, reads a decimal number (a negative one as 0) and moves to the
// next blank; false at the end of the text.
bool ReadUnsignedInt(std::string_view text, std::size_t& pos, uint32_t& destination) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos >= text.size())
        return false;
    int64_t value;
    const std::string_view rest = text.substr(pos);
    std::size_t i = 0;
    bool negative = false;
    // The sign is read once, so "-5" gives 0 and "+7" gives 7.
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
        negative = rest[i++] == '-';
    value = 0;
    // The clamp is applied at each digit, so the value never overflows: "99999999999" gives
    // 4294967295. A text without digits gives 0 and still returns true.
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (rest[i] - '0'), std::numeric_limits<uint32_t>::max());
    destination = negative ? 0u : static_cast<uint32_t>(value);
    // pos moves to the first space after where reading started, not after the digits: "12abc 7"
    // reads 12 and stops at the space before 7.
    const std::size_t blank = text.find(' ', pos);
    pos = blank == std::string_view::npos ? text.size() : blank;
    return true;
}

// Where the cave that starts at pos ends: its own closing tag, the next cave's
// opening tag, or the end of the text.
std::size_t caveSectionEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        // Every line is checked, including the one at pos, so pos has to be past the cave's own
        // opening tag. start is returned so that the tag line is not part of the cave.
        const std::size_t start = pos;
        const std::string_view line = nextLine(text, pos);
        bool closing = false;
        // Opening and closing cave tags both end the cave.
        if (ParseSectionTag(line, closing) == S_Cave)
            return start;
    }
    return text.size();
}

// The cave's scheduling from its own "CaveScheduling=" line; 9 when none names one.
uint8_t findScheduling(std::string_view text, std::size_t pos) {
    // The search is bounded to this cave, so a scheduling line in a later cave cannot be taken for
    // this one.
    const std::string_view cave = text.substr(0, caveSectionEnd(text, pos));
    while (pos < cave.size()) {
        const std::string_view line = skipBlanksAndTabs(nextLine(cave, pos));
        std::string_view key, value;
        SplitAttribute(line, key, value);
        if (key == CaveKeywords[29])
            return engineNumber(value);
    }
    return kEngineUnknown;
}

} // namespace

int32_t CaveSetData::Import(const char* fileName, uint8_t format) {
    if (!fileName) {
        logFailedPrecondition(kImportMethod, "!FileName");
        return GALLMOND_BAD_ARGUMENT;
    }
    // A refused import leaves the set as it was: a caller that drops the set
    // on the result never meets a part of it.
    std::optional<SetBeforeImport> before;
    try {
        before.emplace(keepBeforeImport());
        const int32_t result = importFile(fileName, format);
        // Only a refusal restores the snapshot. GALLMOND_CANNOT_OPEN and GALLMOND_BAD_ARGUMENT
        // keep whatever importFile had already changed, such as loadedText and importDirty.
        if (result == GALLMOND_FILE_TOO_LARGE)
            restoreBeforeImport(std::move(*before));
        return result;
    } catch (const std::bad_alloc&) {
        if (before)
            restoreBeforeImport(std::move(*before));
        // What was being read is freed by now: the line can be written.
        try {
            refuseImport("OutOfMemory");
        } catch (const std::bad_alloc&) {
        }
        return GALLMOND_FILE_TOO_LARGE;
    }
}

CaveSetData::SetBeforeImport CaveSetData::keepBeforeImport() const {
    // Only the cave count is kept, since the caves already in the set are not changed by an
    // import.
    return {GetCaves(), params_, remarks_, mapCodes, importDirty};
}

void CaveSetData::restoreBeforeImport(SetBeforeImport&& before) noexcept {
    // An import only appends caves.
    caves_.erase(caves_.begin() + std::min<std::size_t>(before.caves, caves_.size()), caves_.end());
    params_ = std::move(before.params);
    remarks_ = std::move(before.remarks);
    mapCodes = before.mapCodes;
    importDirty = before.importDirty;
}

int32_t CaveSetData::importFile(const char* fileName, uint8_t format) {
    CurrentFileName = fileName;
    // Run before any limit is checked, so this import starts from zero counts plus the cells the
    // existing caves draw.
    openImport();
    const uint32_t start = milliseconds();
    const uint64_t size = GetFileSizeByName(CurrentFileName);
    // The size is checked before reading, so an oversized file is never loaded.
    if (size > GALLMOND_MAX_FILE_BYTES) {
        refuseImport(SPRTS("FileSize[%llu].Limit[%u]", static_cast<unsigned long long>(size),
                           GALLMOND_MAX_FILE_BYTES));
        return GALLMOND_FILE_TOO_LARGE;
    }
    const uint32_t cavesBefore = GetCaves();
    std::string bytes;
    if (readFileBytes(CurrentFileName, bytes, GALLMOND_MAX_FILE_BYTES) != 0) {
        logFailedPrecondition(
            kImportMethod, SPRTS("LF_Read().FileName[%s].Format[%s]", fileName, formatName(format).c_str()));
        return GALLMOND_CANNOT_OPEN;
    }
    const std::size_t fileBytes = bytes.size();
    std::string refusal;
    // A failed decode gives GALLMOND_CANNOT_OPEN, not a refusal, so Import does not restore
    // anything; no cave has been appended yet.
    if (!decodeUtf16(bytes, refusal)) {
        Log("Importing.Refused." + refusal, true, true);
        return GALLMOND_CANNOT_OPEN;
    }
    // Decoded UTF-16 is shorter than the file: two bytes a character behind the byte-order mark.
    const bool wide = bytes.size() != fileBytes;
    // Found before line ends are rewritten, because the reported offset is an offset in the file.
    const std::size_t nulInBytes = bytes.find('\0');
    loadedText = lfLineEnds(bytes);
    // Frees the raw copy; only loadedText is read from here on.
    bytes = std::string();
    // The text ends at a zero byte: what follows it is not read.
    const std::size_t nulInText = loadedText.find('\0');
    // With no zero byte, find gives npos and the min keeps the whole text.
    loadedText.resize(std::min(nulInText, loadedText.size()));
    // Lines logged from here until finish fall under the import's cap.
    RepeatCapScope cap(kImportMethod, this);
    Log(SPRTS("Importing.Format[%s].>>", formatName(format).c_str()), true, false);
    if (nulInBytes != std::string::npos) {
        Log(SPRTS("Importing.NulByte.Line[%zu].Offset[%zu].RestNotRead", lineNumberAt(loadedText, nulInText),
                  wide ? 2 + 2 * nulInBytes : nulInBytes),
            true, true);
        importDirty = 1;
    }
    switch (format) {
    case FF_BDCFF:
        ProcessAsBDCFF();
        break;
    case FF_OldQX7K:
        ProcessAsOldQX7K();
        break;
    default:
        Log(SPRTS("Importing.FormatNotSupported.Format[%s]", formatName(format).c_str()), true, true);
        return GALLMOND_BAD_ARGUMENT;
    }
    cap.finish();
    // A refused import returns before NoCaveFound is logged.
    if (importRefused_)
        return GALLMOND_FILE_TOO_LARGE;
    // Caves are only appended, so an unchanged count means this file added none.
    if (GetCaves() == cavesBefore)
        Log("Importing.NoCaveFound", true, true);
    Log(SPRTS("Importing.Format[%s].OK.ImportDirty[%s].Time[%u]", formatName(format).c_str(),
              importDirty ? "true" : "false", milliseconds() - start),
        true, false);
    return 0;
}

int CaveSetData::ProcessAsBDCFF() {
    const std::string_view text = loadedText;
    std::size_t pos = 0;
    // A set closes the game or BDCFF section it opens; one that does not was
    // cut short. A text of caves alone (a single cave written out) opens neither.
    bool gameOpened = false;
    bool bdcffOpened = false;
    // Stops at the first refusal, so no cave is read after it.
    while (pos < text.size() && !importRefused_) {
        const std::string_view line = nextLine(text, pos);
        if (line.empty() || line[0] == kTagComment)
            continue;
        bool closing = false;
        const uint8_t tag = ParseSectionTag(line, closing);
        switch (tag) {
        case S_None:
            ProcessSingleLine(line);
            break;
        case S_Game:
        case S_BDCFF:
            // A closing game or BDCFF tag ends the walk. Anything after it is ignored, and the
            // missing-tag check below is skipped.
            if (closing)
                return 0;
            if (tag == S_Game)
                gameOpened = true;
            else
                bdcffOpened = true;
            break;
        case S_Cave:
            // A closing cave tag met here is passed over.
            if (closing)
                break;
            // A refusal ends the walk. Import then returns GALLMOND_FILE_TOO_LARGE and drops
            // everything this import appended.
            if (caveLimitReached())
                return 0;
            readCave(text, pos);
            break;
        case S_Objects:
        case S_Map:
            // Objects or map tags outside a cave are logged only while the set holds no cave at
            // all.
            if (caves_.empty())
                logFailedPrecondition(
                    "CaveSetData::ProcessAsBDCFF",
                    SPRTS("Tag[%s].Before[%s]", std::string(SectionNames[tag]).c_str(), "cave"));
            break;
        case S_Mapcodes:
            // ProcessMapCodes moves pos past its own section.
            if (!closing)
                ProcessMapCodes(text, pos);
            break;
        default:
            break;
        }
    }
    // Reached only when the text ran out. If both sections were opened, the message names game.
    if ((gameOpened || bdcffOpened) && !importRefused_) {
        logUncapped(SPRTS("Importing.UnexpectedEndOfData.MissingClosingTag[%s].Line[%zu]",
                          gameOpened ? "game" : "BDCFF", lastLineNumber(text)),
                    true, true);
        importDirty = 1;
    }
    return 0;
}

bool CaveSetData::caveLimitReached() {
    // caves_ includes caves from before this import. With caveLimit 3 and 3 caves held, the fourth
    // cave is refused before it is read.
    if (caves_.size() < caveLimit)
        return false;
    refuseImport(SPRTS("TooManyCaves.Limit[%u]", caveLimit));
    return true;
}

void CaveSetData::readCave(std::string_view text, std::size_t& pos) {
    // A new cave gets a fresh budget, so admitObject recounts its objects from the cave's own map.
    objectBudget_ = {};
    if (caves_.empty() && params_.GetSectionTrace(S_Cave))
        Log("", false, false);
    // The index equals the current count, which is the position appendCave gives the cave.
    auto cave = std::make_unique<CaveData>(*this, static_cast<int32_t>(caves_.size()));
    // The scheduling is looked up ahead of parsing because the parameter reset below needs it.
    uint8_t scheduling = findScheduling(text, pos);
    if (scheduling == kEngineUnknown) {
        scheduling = 0;
        Log(SPRTS("%s.NotDetected.UsingDefault[%s]", std::string(CaveKeywords[29]).c_str(),
                  std::string(EngineTags[0]).c_str()),
            true, true);
    }
    cave->AtParams().Reset(static_cast<int8_t>(scheduling));
    // Moves pos past the cave's text.
    cave->ProcessData(text, S_Cave, pos);
    appendCave(std::move(cave));
}

void CaveSetData::ProcessSingleLine(std::string_view line) {
    const std::string method = "CaveSetData::ProcessSingleLine";
    if (line.empty()) {
        logFailedPrecondition(method, "data.empty()");
        return;
    }
    if (line[0] == kTagComment) {
        logFailedPrecondition(method, "data[0]==TagComment");
        return;
    }
    std::string_view name, value;
    SplitAttribute(line, name, value);
    // A line that lacks a name or a value is ignored without a log line.
    if (name.empty() || value.empty())
        return;
    const std::string nameText(name);
    const std::string valueText(value);
    const uint8_t keyword = caveSetKeywordNumber(name);
    std::string echo;
    switch (keyword) {
    case SK_Name:
    case SK_Date:
    case SK_Author:
    case SK_WWW:
    case SK_Description:
    case SK_Charset:
    case SK_Fontset:
    case SK_TitleScreen:
    case SK_TitleScreenScroll:
    case SK_Difficulty:
        params_.SetParam(keyword, valueText.c_str());
        echo = "[" + valueText + "]";
        break;
    case SK_Caves:
        // The count in the file is ignored; the set counts the caves it actually reads.
        return;
    case SK_Levels:
    case SK_BonusLife: {
        std::size_t pos = 0;
        uint32_t number = 0;
        if (!ReadUnsignedInt(value, pos, number)) {
            AddRemark(SPRTS("%s=[missing]", nameText.c_str()), 1);
        } else if (keyword == SK_BonusLife) {
            params_.bonusLife = number;
        } else if (!setLevels(number)) {
            AddRemark(SPRTS("Levels=[%u].OutOfRange", number), 1);
            importDirty = 1;
        }
        // The echo shows the stored value, after any clamping.
        echo = SPRTS("[%d]", static_cast<int>(keyword == SK_Levels ? params_.levels : params_.bonusLife));
        break;
    }
    case SK_Lives: {
        const std::vector<std::string_view> pieces = SplitText(value, ' ');
        if (pieces.empty()) {
            Log(SPRTS("MissingData.%s", nameText.c_str()), true, true);
        } else {
            // The first number sets the initial lives and the second the maximum; any further
            // numbers are ignored.
            uint32_t* lives[2] = {&params_.initialLives, &params_.maximumLives};
            for (std::size_t i = 0; i < pieces.size() && i < 2; ++i) {
                int32_t number;
                scanSigned(pieces[i], number);
                *lives[i] = number < 0 ? 0u : static_cast<uint32_t>(number);
            }
        }
        echo = SPRTS("[%u][%u]", params_.initialLives, params_.maximumLives);
        break;
    }
    case SK_Remark:
        // The kind is not in the file: the set's own ("original") remark, as in a cave.
        AddRemark(value, RK_Original);
        echo = "[" + valueText + "]";
        break;
    case SK_Version:
        // Only echoed, cut to 64 characters; the version is not stored.
        echo = "[" + valueText.substr(0, 64) + "].NotImplemented";
        break;
    default:
        Log(MakeLogPrefix(method) +
                SPRTS("UnrecognizedGameAttribute.Name[%s].Data[%s]", nameText.c_str(), valueText.c_str()),
            true, true);
        // An unknown attribute marks the import dirty and writes no echo.
        importDirty = 1;
        return;
    }
    if (params_.GetKeywordTrace(60u + keyword))
        Log(nameText + echo, true, false);
}

int CaveSetData::ProcessMapCodes(std::string_view text, std::size_t& pos) {
    if (text.empty()) {
        logFailedPrecondition("CaveSetData::ProcessMapCodes", "data.empty()");
        return GALLMOND_BAD_ARGUMENT;
    }
    // Cleared first because addMapCode keeps the first element given. Without this, a second
    // section would only fill characters the first left unset.
    clearMapCodes();
    const bool echo = params_.GetSectionTrace(S_Mapcodes) != 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const std::string_view line = nextLine(text, pos);
        if (line.empty() || line[0] == kTagComment)
            continue;
        bool closing = false;
        const uint8_t tag = ParseSectionTag(line, closing);
        // Read as the other closing tags are: a blank or a comment after the
        // "]" does not leave the section open.
        if (tag == S_Mapcodes && closing)
            return 0;
        if (tag != S_None) {
            // Another section begins: the closing tag is missing. The walk goes
            // on with that section.
            pos = start;
            AddRemark("MissingClosingTag[mapcodes]", 1);
            importDirty = 1;
            return 0;
        }
        std::string_view name, value;
        SplitAttribute(line, name, value);
        // Only one-character names are map codes; any other attribute line in the section is
        // skipped.
        if (name == "Length" || name.size() != 1)
            continue;
        const CEID element = GetCEIDByName(value);
        if (element < kElementCount) {
            // Within one section, a character named twice keeps its first element.
            addMapCode(name[0], element);
            if (echo)
                Log(SPRTS("MapCode[%c].Element[%s]", name[0], elementName(element).data()), true, false);
        } else {
            AddRemark(SPRTS("UnrecognizedElementInMapCodes.Data[%s]", std::string(line).c_str()), 1);
            importDirty = 1;
        }
    }
    // The text ended inside the section.
    AddRemark("MissingClosingTag[mapcodes]", 1);
    importDirty = 1;
    return 0;
}

int CaveSetData::ProcessAsOldQX7K() {
    const std::string_view text = loadedText;
    std::size_t pos = 0;
    // Where the next "(" stands: found once for each, however many caves pass it.
    std::size_t paren = text.find('(');
    // The cached "(" is searched again only when it lies before from. Once none is found, the
    // result stays npos.
    const auto parenFrom = [&](std::size_t from) {
        if (paren != std::string_view::npos && paren < from)
            paren = text.find('(', from);
        return paren;
    };
    while (pos < text.size() && !importRefused_) {
        // Each cave ends at the next "}". Text after the last "}" is not read as a cave.
        const std::size_t brace = text.find('}', pos);
        if (brace == std::string_view::npos || caveLimitReached())
            break;
        std::string description;
        const std::size_t open = parenFrom(pos);
        // With no "(" left, open is npos and this branch is skipped.
        if (open < brace) {
            // The description ends at the last ")" after the "(" and before the "}".
            const std::string_view inside = text.substr(open + 1, brace - open - 1);
            const std::size_t close = inside.rfind(')');
            // Tabs are dropped, and each LF becomes a space once text has begun, so "(Ab\n\tcd)"
            // gives "Ab cd".
            for (char c : close == std::string_view::npos ? inside : inside.substr(0, close)) {
                if (c == '\t')
                    continue;
                if (c == '\n') {
                    if (!description.empty())
                        description += ' ';
                    continue;
                }
                description += c;
            }
            // A description of fewer than two characters is dropped.
            if (description.size() < 2)
                description.clear();
        }
        pos = brace + 1;
        auto cave = std::make_unique<CaveData>(*this, static_cast<int32_t>(caves_.size()));
        if (!description.empty())
            cave->AtParams().SetText(CK_Description, description.c_str());
        // The cave's reader is given the position of the next "(" at or after pos, or npos when
        // there is none.
        cave->ProcessCaveDataAsOldQX7K(text, pos, parenFrom(pos));
        appendCave(std::move(cave));
    }
    params_.levels = 1;
    // Every cave in the set counts here, including those from before this import. Any random-fill
    // cave gives 5 levels; otherwise the set has 1.
    for (const auto& cave : caves_)
        if (cave->AtParams().GetRandomFillElements() > 0) {
            params_.levels = 5;
            break;
        }
    return 0;
}

} // namespace gallmond
