// Reading a cave's [cave] section and the sections nested in it.
#include "cave_data.h"
#include "cave_objects.h"
#include "cave_set_data.h"
#include "elements.h"
#include "keywords.h"
#include "log.h"
#include "text_scan.h"

#include <algorithm>
#include <array>

namespace gallmond {
namespace {

// These values are compared directly with ParseSectionTag's results and passed to keywordName, so
// their order must match those tag numbers. S_None stands for "no tag" and "nothing left open".
enum Section : uint8_t {
    S_Game = 0,
    S_Cave,
    S_Objects,
    S_Map,
    S_Demo,
    S_BDCFF,
    S_Highscore,
    S_Mapcodes,
    S_Level,
    S_Replay,
    S_None,
};

// Files written by this system nest one level below [cave]; a crafted file
// cannot nest deeper than this.
constexpr int kMaxNesting = 16;

std::string sectionName(uint8_t tag) { return std::string(keywordName(SectionNames, tag)); }

// The reports of one kind about the cells of a map row. A map character is a
// value of its line, yet '[' and ']' there change the line's kind: each has
// lines of its own.
class CodeLines {
public:
    // Each kind keeps three lines: one for ordinary codes, one for '[' and one for ']'.
    explicit CodeLines(LogSink sink) : lines_{RepeatedLine(sink), RepeatedLine(sink), RepeatedLine(sink)} {}
    RepeatedLine& operator[](char code) { return lines_[code == '[' ? 1 : code == ']' ? 2 : 0]; }

private:
    std::array<RepeatedLine, 3> lines_;
};

} // namespace

// An empty text is rejected. Otherwise the result is 0 even when a section was left open, since
// that case is reported through a remark.
int CaveData::ProcessData(std::string_view text, uint8_t tag, std::size_t& pos) {
    if (text.empty()) {
        logFailedPrecondition("CaveData::ProcessData", "data.empty()");
        return GALLMOND_BAD_ARGUMENT;
    }
    readSection(text, tag, pos, 1);
    return 0;
}

// Reads lines from pos until this section's closing tag, the end of the text, or a refused import.
// It returns the innermost section left open, or S_None. pos is shared with nested calls, so they
// consume their own lines.
uint8_t CaveData::readSection(std::string_view text, uint8_t tag, std::size_t& pos, int depth) {
    CaveSetData& set = caveSet();
    const bool echo = set.params().GetSectionTrace(tag) != 0;
    if (echo)
        set.Log("[" + sectionName(tag) + "]", true, false);
    if (tag == S_Cave && echo)
        set.Log(SPRTS("Processing.Cave[%d]...", static_cast<int>(set.GetCaves())), true, false);
    // The replay section is still read through as a nested section so that its lines are consumed.
    if (tag == S_Replay) {
        set.Log("Replay.NotSupportedYet!", true, false);
        AddRemark("Replay.NotSupportedYet!", RK_Import, false);
    }

    uint32_t rows = 0;
    std::string demo;
    // The innermost section still open where the text ended: the one that a
    // cave cut short names, since its missing closing tag swallowed the rest.
    uint8_t openInside = S_None;
    // At the depth cap the inner section is not entered, and the lines after its tag are read as
    // part of this section.
    auto nested = [&](uint8_t inner) {
        if (depth >= kMaxNesting) {
            logFailedPrecondition("CaveData::ProcessData", SPRTS("Tag[%s].NestedTooDeep[%d]",
                                                                 sectionName(inner).c_str(), kMaxNesting));
            AddRemark(SPRTS("Tag[%s].NestedTooDeep", sectionName(inner).c_str()), RK_Import, true);
            return;
        }
        if (const uint8_t open = readSection(text, inner, pos, depth + 1); open != S_None)
            openInside = open;
    };
    // This only logs; the misplaced section is still handled by the switch below.
    auto nestingError = [&](uint8_t inner) {
        logFailedPrecondition(
            "CaveData::ProcessData",
            SPRTS("Tag[%s].FoundInsideTag[%s]", sectionName(inner).c_str(), sectionName(tag).c_str()));
    };

    bool ended = false;
    while (!ended && pos < text.size() && !set.importRefused()) {
        std::string_view line = nextLine(text, pos);
        // Map rows keep their leading blanks, because every character is a cell.
        if (tag != S_Map)
            line = skipBlanksAndTabs(line);
        // In a map too, a blank row or one that starts with the comment character is skipped and
        // not counted as a row.
        if (line.empty() || line[0] == kTagComment)
            continue;
        bool closing = false;
        const uint8_t lineTag = ParseSectionTag(line, closing);
        if (lineTag == S_None) {
            if (tag == S_Cave) {
                _params.ImportAttribute(line, tag);
            } else if (tag == S_Map) {
                // When no size was given, the first row's length becomes the width, capped at
                // kMapSize. For example, a 250-character row gives a width of 200, and only a row
                // longer than kMapSize sets the remark's last flag.
                if (rows == 0 && !_params.sizeGiven() && line.size() != _params.width) {
                    uint32_t width = static_cast<uint32_t>(std::min<std::size_t>(line.size(), kMapSize));
                    const std::string message = SPRTS("CaveSizeNotDefined.ReadingFromMapData.SizeX[%d]",
                                                      static_cast<int>(line.size()));
                    set.Log(message, true, false);
                    AddRemark(message, RK_Import, line.size() > kMapSize);
                    _params.width = width;
                }
                ProcessMapRow(line, rows);
                ++rows;
            } else if (tag == S_Demo) {
                if (!demo.empty())
                    demo += ' ';
                demo += line;
            }
            continue;
        }
        // The tag still goes through the switch below, so a closing map or demo tag does its final
        // work before the loop ends.
        if (closing && lineTag == tag) {
            if (echo)
                set.Log("[/" + sectionName(tag) + "]", true, false);
            ended = true;
        }
        switch (lineTag) {
        case S_Cave:
            if (closing && _params.importDirty)
                set.Log(SPRTS("ImportDirty=%s", "true"), true, false);
            break;
        case S_Objects:
            if (closing)
                break;
            if (tag == S_Cave) {
                // ImportCaveObjects advances pos past the objects itself; a false result records
                // the objects section as still open.
                if (!ImportCaveObjects(text, pos, map_))
                    openInside = S_Objects;
            } else
                nestingError(lineTag);
            break;
        case S_Map:
            if (closing) {
                // Without a given size, the counted rows become the height, capped at kMapSize.
                // For example, 25 rows against a height of 22 set the height to 25.
                if (tag == S_Map && !_params.sizeGiven() && rows != _params.height) {
                    const std::string message =
                        SPRTS("CaveSizeNotDefined.ReadingFromMapData.SizeY[%d]", static_cast<int>(rows));
                    set.Log(message, true, false);
                    AddRemark(message, RK_Import, rows > kMapSize);
                    _params.height = std::min<uint32_t>(rows, kMapSize);
                }
                break;
            }
            // A map tag outside [cave] is logged and then read anyway.
            if (tag != S_Cave)
                nestingError(lineTag);
            nested(S_Map);
            break;
        case S_Demo:
            if (closing) {
                // An empty demo leaves any earlier demo text in place.
                if (!demo.empty()) {
                    if (echo)
                        set.Log(demo, true, false);
                    _params.SetDemoData(demo.c_str());
                }
                break;
            }
            if (tag == S_Cave)
                nested(S_Demo);
            break;
        case S_Highscore:
        case S_Replay:
            if (closing)
                break;
            if (tag == S_Cave)
                nested(lineTag);
            else
                nestingError(lineTag);
            break;
        // Other tags, and closing tags of other sections, are ignored.
        default:
            break;
        }
    }
    uint8_t open = S_None;
    if (!ended && !set.importRefused())
        open = openInside != S_None ? openInside : tag;
    // Only a cave writes the remark; nested calls pass the open tag up. For example, text that
    // ends inside [map] makes the cave name the map.
    if (tag == S_Cave && open != S_None) {
        // Where the text ended inside a cave is named whatever the cap let through before.
        const UncappedLines uncapped;
        AddRemark(SPRTS("UnexpectedEndOfData.MissingClosingTag[%s].Line[%zu]", sectionName(open).c_str(),
                        lastLineNumber(text)),
                  RK_Import, true);
    }
    // Unset cells are settled after every cave, even one cut short.
    if (tag == S_Cave)
        map_.settleUnsetCells();
    if (tag == S_Cave && echo)
        set.Log("", false, false);
    return open;
}

int CaveData::ProcessMapRow(std::string_view row, uint32_t y) {
    if (row.empty() || row[0] == kTagComment)
        return 0;
    CaveSetData& set = caveSet();
    // Each kind is reported per cell: once the cap has written enough of one,
    // its lines are only counted, without being made.
    CodeLines outOfBounds(LogSink::BothLogs);
    CodeLines unrecognized(LogSink::Log);
    RepeatedLine missing(LogSink::BothLogs);
    // Both dirty flags are set on every report, even when the cap keeps the line from being
    // written.
    auto report = [&](RepeatedLine& repeated, auto&& message) {
        set.logRepeated(
            repeated,
            [&] {
                const char* name = _params.GetText(CK_Name);
                return SPRTS("CaveIndex[%d].CaveName[%s].", static_cast<int>(set.GetCaves()),
                             name ? name : "") +
                       message();
            },
            true);
        _params.importDirty = 1;
        set.importDirty = 1;
    };
    // A row at or past kMapSize is skipped whole and returns 7.
    if (y >= kMapSize) {
        RepeatedLine invalidRow(LogSink::BothLogs);
        report(invalidRow, [&] {
            return SPRTS("InvalidRowIndex.Row[%d].MapMaxSizeY[%d].Skipping", static_cast<int>(y),
                         static_cast<int>(kMapSize));
        });
        return 7;
    }
    const bool outOfBoundsTrace = set.params().GetGlobalFlag(GF_LogMapOutOfBounds) != 0;
    // Past both the row's end and the cave's width there is nothing to store or report.
    const uint32_t end = static_cast<uint32_t>(
        std::min<std::size_t>(std::max<std::size_t>(row.size(), _params.width), kMapSize));
    for (uint32_t x = 0; x < end; ++x) {
        MapCell& cell = map_.base()[cellIndex(x, y)];
        if (x < row.size()) {
            const char code = row[x];
            // The set's own map codes take priority, and the BDCFF code table is the fallback.
            CEID element = set.GetElementFromMapCode(code);
            if (element >= kElementCount)
                element = GetCEIDFromCode(code, FF_BDCFF);
            if (outOfBoundsTrace && (x >= _params.width || y >= _params.height))
                report(outOfBounds[code], [&] {
                    return SPRTS("ElementOutOfBounds.Code[%c].Index[%d].Row[%d].MapSizeX[%d].MapSizeY[%d]",
                                 code, static_cast<int>(x), static_cast<int>(y),
                                 static_cast<int>(_params.width), static_cast<int>(_params.height));
                });
            if (element < kElementCount) {
                // The virtual random element is flagged, which CheckLevelsIdentical reads as a
                // random cell.
                cell = MapCell{element, static_cast<uint8_t>(element == E_VIRTUALRAND ? 1 : 0)};
            } else {
                report(unrecognized[code], [&] {
                    return SPRTS("UnrecognizedElement.Index[%d].Code[%c].Row[%d].ForcingRandom",
                                 static_cast<int>(x), code, static_cast<int>(y));
                });
                cell = MapCell{E_VIRTUALRAND, 1};
            }
        } else if (x < _params.width) {
            report(missing, [&] {
                return SPRTS("MissingElement.Index[%d].Row[%d].MapSizeX[%d]", static_cast<int>(x),
                             static_cast<int>(y), static_cast<int>(_params.width));
            });
        }
    }
    return 0;
}

} // namespace gallmond
