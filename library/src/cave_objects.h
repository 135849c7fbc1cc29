// Cave objects: the drawing records of a cave's [objects] section, their text
// form, and the reader and writer of the section's lines.
#pragma once

#include "elements.h"
#include "map_data.h"

#include <gallmond/gallmond.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gallmond {

enum ObjectKind : int8_t {
    OK_Point = 0,
    OK_Line,
    OK_Rectangle,
    OK_FillRect,
    OK_Raster,
    OK_Add,
    OK_RandomFill, // a name without a class: reported as unrecognised
    OK_RandomFillC64,
    OK_Unknown,
};

// The object data; the meaning of the six integers depends on the kind.
struct CaveObject {
    int8_t kind = OK_Unknown;
    CEID element1 = GALLMOND_CEID_NONE;
    CEID element2 = GALLMOND_CEID_NONE;
    std::array<int32_t, 6> values{};
    std::array<uint8_t, 5> levels{1, 1, 1, 1, 1};
};

class CaveObjectExt : public CaveObject {
public:
    virtual ~CaveObjectExt() = default;

    // Draws the object into the target; GALLMOND_OK when drawn.
    virtual int32_t Apply(MapData& map, uint8_t mode, int32_t level) = 0;
    // Reads the value text (what follows "="): GALLMOND_OK, GALLMOND_BAD_ARGUMENT
    // (missing values) or 7 (failed checks: a rejection that stays inside the
    // library, not GALLMOND_FILE_TOO_LARGE).
    virtual int Import(std::string_view data) = 0;
    // The object's line in the text form.
    virtual std::string Export() const = 0;
    // The text written to the log.
    virtual std::string Describe() const = 0;
    virtual int64_t CellCount() const = 0;
    virtual void MarkElements(uint8_t* table, int32_t level) const;
    virtual bool Verify() const;
    virtual bool VerifyBounds() const { return Verify(); }
    virtual std::unique_ptr<CaveObjectExt> clone() const = 0;

    bool IsOnAllLevels() const;
    // Level -1 (no particular level) takes every object.
    bool isOnLevel(int32_t level) const;
    std::string_view kindName() const;

protected:
    explicit CaveObjectExt(ObjectKind objectKind) { kind = objectKind; }
};

// Two corners, for the kinds that draw between them.
struct Corners {
    int32_t x1, y1, x2, y2;
};

class CaveObjectPoint final : public CaveObjectExt {
public:
    CaveObjectPoint() : CaveObjectExt(OK_Point) {}
    CaveObjectPoint(CEID element, MapPos position);
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    int Import(std::string_view data) override;
    std::string Export() const override;
    std::string Describe() const override;
    int64_t CellCount() const override { return 1; }
    std::unique_ptr<CaveObjectExt> clone() const override { return std::make_unique<CaveObjectPoint>(*this); }
};

// Line, Rectangle and FillRect share their values: x1 y1 x2 y2 element.
class CaveObjectTwoCorners : public CaveObjectExt {
public:
    int Import(std::string_view data) override;
    std::string Export() const override;
    std::string Describe() const override;
    Corners corners() const { return {values[0], values[1], values[2], values[3]}; }

protected:
    CaveObjectTwoCorners(ObjectKind objectKind) : CaveObjectExt(objectKind) {}
    CaveObjectTwoCorners(ObjectKind objectKind, CEID element, MapPos start, MapPos end);
};

class CaveObjectLine final : public CaveObjectTwoCorners {
public:
    CaveObjectLine() : CaveObjectTwoCorners(OK_Line) {}
    CaveObjectLine(CEID element, MapPos start, MapPos end)
        : CaveObjectTwoCorners(OK_Line, element, start, end) {}
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    int64_t CellCount() const override;
    std::unique_ptr<CaveObjectExt> clone() const override { return std::make_unique<CaveObjectLine>(*this); }
};

class CaveObjectRectangle final : public CaveObjectTwoCorners {
public:
    CaveObjectRectangle() : CaveObjectTwoCorners(OK_Rectangle) {}
    CaveObjectRectangle(CEID element, MapPos start, MapPos end)
        : CaveObjectTwoCorners(OK_Rectangle, element, start, end) {}
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    int64_t CellCount() const override;
    bool VerifyBounds() const override;
    std::unique_ptr<CaveObjectExt> clone() const override {
        return std::make_unique<CaveObjectRectangle>(*this);
    }
};

class CaveObjectFillRect final : public CaveObjectTwoCorners {
public:
    CaveObjectFillRect() : CaveObjectTwoCorners(OK_FillRect) {}
    CaveObjectFillRect(CEID element, MapPos start, MapPos end)
        : CaveObjectTwoCorners(OK_FillRect, element, start, end) {}
    CaveObjectFillRect(CEID element, CEID fill, MapPos start, MapPos end);
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    std::string Export() const override;
    int64_t CellCount() const override;
    std::unique_ptr<CaveObjectExt> clone() const override {
        return std::make_unique<CaveObjectFillRect>(*this);
    }
};

class CaveObjectRaster final : public CaveObjectExt {
public:
    CaveObjectRaster() : CaveObjectExt(OK_Raster) {}
    CaveObjectRaster(CEID element, MapPos start, MapPos counts, MapPos steps);
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    int Import(std::string_view data) override;
    std::string Export() const override;
    std::string Describe() const override;
    int64_t CellCount() const override;
    bool Verify() const override;
    std::unique_ptr<CaveObjectExt> clone() const override {
        return std::make_unique<CaveObjectRaster>(*this);
    }
};

class CaveObjectAdd final : public CaveObjectExt {
public:
    CaveObjectAdd() : CaveObjectExt(OK_Add) {}
    CaveObjectAdd(MapPos offset, CEID search, CEID placed);
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    int Import(std::string_view data) override;
    std::string Export() const override;
    std::string Describe() const override;
    int64_t CellCount() const override { return 0; }
    std::unique_ptr<CaveObjectExt> clone() const override { return std::make_unique<CaveObjectAdd>(*this); }
};

struct RandomFillObjectEntry {
    CEID element = GALLMOND_CEID_NONE;
    int32_t probability = 0;
    bool takesPart() const { return element < GALLMOND_CEID_NONE && probability > 0; }
};

class CaveObjectRandomFill final : public CaveObjectExt {
public:
    CaveObjectRandomFill();
    int32_t Apply(MapData& map, uint8_t mode, int32_t level) override;
    int Import(std::string_view data) override;
    std::string Export() const override;
    std::string Describe() const override;
    int64_t CellCount() const override { return 0; }
    void MarkElements(uint8_t* table, int32_t level) const override;
    std::unique_ptr<CaveObjectExt> clone() const override {
        return std::make_unique<CaveObjectRandomFill>(*this);
    }

    std::array<int32_t, 5> seeds{};
    std::array<RandomFillObjectEntry, 4> entries{};
};

int8_t GetObjectKindByName(std::string_view name);
// The cells an object draws, and the generator steps it takes, in one build of
// a map at most (clipped to the layer as the drawing is).
uint64_t drawnCells(const CaveObjectExt& object);

// A default object of a kind with a class; null for the others.
std::unique_ptr<CaveObjectExt> newCaveObject(int8_t kind);

// Reads an [objects] section from the line after its opening tag; pos ends
// after the closing tag or at the end of the text. True when the closing tag
// ended it.
bool ImportCaveObjects(std::string_view text, std::size_t& pos, MapData& map);
// Appends the map's objects as lines of the text form.
void ExportCaveObjects(const MapData& map, std::string& out);
void CloneCaveObject(MapData& map, const CaveObjectExt& object);
void DeleteCaveObjects(MapData& map);

} // namespace gallmond
