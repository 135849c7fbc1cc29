/*
 * Holds one cave's parameter block, its map and its remark lists, and routes remarks, copies and
 * exports through them. AddRemark stores each remark text once per kind. It logs a remark when it
 * is new and either flagged as a problem or when the set's remark-logging flag is on, and problem
 * remarks mark the cave and set dirty for import or validation. Export builds the map for a level
 * and refreshes the used-element table before the BDCFF writer runs; TestExport writes that text
 * to a file.
 */
#include "cave_data.h"

#include "cave_set_data.h"
#include "elements.h"
#include "file_formats.h"
#include "keywords.h"
#include "log.h"
#include "text_file.h"

#include <cerrno>
#include <new>

namespace gallmond {

// map_ is built from _params, which the member order constructs first; setOwner lets code holding
// only the params reach this cave, as the object reader does for its remarks.
CaveData::CaveData(CaveSetData& set, int32_t index) : _params(set), map_(_params), index_(index) {
    _params.setOwner(this);
    ClearRemarks(RemarkType_MAX);
}

CaveData::~CaveData() { ClearRemarks(RemarkType_MAX); }

void CaveData::AddRemark(std::string_view text, int8_t kind, bool problem) {
    if (text.empty()) {
        logFailedPrecondition("CaveData::AddRemark", "text.empty()");
        return;
    }
    // An out-of-range kind is dropped without a log entry, unlike empty text.
    if (kind < 0 || kind >= RemarkType_MAX)
        return;
    const bool added = remarks_[kind].add(text);
    CaveSetData& set = caveSet();
    // added is false for a repeated text, so a repeat is not logged, yet the dirty marking below
    // still applies to it.
    if (added && (problem || set.params().GetGlobalFlag(GF_LogRemarks))) {
        const char* name = _params.GetText(CK_Name);
        set.Log(SPRTS("Cave[%02u][%s].Remark[%s].%s", static_cast<unsigned>(index_), name ? name : "",
                      kRemarkKindNames[kind], std::string(text).c_str()),
                true, problem);
    }
    // Remarks that are not problems never mark anything dirty.
    if (!problem)
        return;
    if (kind == RK_Import) {
        _params.importDirty = 1;
        set.importDirty = 1;
    } else if (kind == RK_Validate) {
        _params.caveDirty = 1;
        set.validationDirty = 1;
    }
}

void CaveData::ClearRemarks(uint8_t kind) {
    if (kind < RemarkType_MAX) {
        remarks_[kind].Clear();
        return;
    }
    for (RemarkList& list : remarks_)
        list.Clear();
}

uint32_t CaveData::GetRemarksCount(uint8_t kind) const {
    return kind < RemarkType_MAX ? static_cast<uint32_t>(remarks_[kind].texts().size()) : 0;
}

const char* CaveData::GetRemark(uint8_t kind, uint32_t index) const {
    if (kind >= RemarkType_MAX || index >= remarks_[kind].texts().size())
        return nullptr;
    return remarks_[kind].texts()[index].c_str();
}

void CaveData::Copy(const CaveData& source) {
    if (&source == this)
        return;
    _params.Copy(source._params);
    // Only the original remarks come across; this cave's other remark lists stay as they were.
    remarks_[RK_Original] = source.remarks_[RK_Original];
    map_.CopyFrom(source.map_);
}

uint32_t CaveData::Export(std::string& out, int8_t format, int32_t level) {
    // Level -1 means no particular level, so the accepted range is -1 up to kLevels-1.
    if (level < -1 || level >= kLevels) {
        logFailedPrecondition("CaveData::Export", SPRTS("InvalidParameter.Level[%d]", level));
        return GALLMOND_BAD_ARGUMENT;
    }
    // The map is built and validate remarks are cleared before the format check, so a refused
    // format still leaves them changed.
    map_.Init(level, MM_Play);
    // The writer leaves out the lines of elements the cave does not use: the
    // table must tell that of the cave as it is now.
    _params.MarkUsedElements();
    ClearRemarks(RK_Validate);
    if (format != FF_BDCFF) {
        // Only BDCFF can be written; every other format is refused, never reported as written.
        logFailedPrecondition("CaveData::Export",
                              SPRTS("NotSupported.Format[%s]", formatName(format).c_str()));
        return GALLMOND_BAD_ARGUMENT;
    }
    return ExportBDCFF(out, level);
}

uint32_t CaveData::TestExport(const char* fileName, int8_t format, int32_t level) {
    if (!fileName) {
        logFailedPrecondition("CaveData::TestExport", "!FileName");
        return GALLMOND_BAD_ARGUMENT;
    }
    // Starting at GALLMOND_FILE_TOO_LARGE makes a bad_alloc while building or writing the text
    // return that code.
    int written = GALLMOND_FILE_TOO_LARGE;
    try {
        std::string text;
        if (const uint32_t result = Export(text, format, level)) {
            logFailedPrecondition("CaveData::TestExport", SPRTS("Export().FileName[%s]", fileName));
            return result;
        }
        written = writeTextFileSafely(fileName, text);
    } catch (const std::bad_alloc&) {
        // Answered as the set's export and the import answer it: too large.
    }
    if (written == GALLMOND_OK)
        return 0;
    // errno is saved before logging and restored after, so the caller still sees the write's
    // error.
    const int reason = errno;
    logFailedPrecondition("CaveData::TestExport", written == GALLMOND_FILE_TOO_LARGE
                                                      ? SPRTS("OutOfMemory.FileName[%s]", fileName)
                                                      : SPRTS("LF_Write().FileName[%s].Format[%s]", fileName,
                                                              formatName(format).c_str()));
    errno = reason;
    return static_cast<uint32_t>(written);
}

} // namespace gallmond
