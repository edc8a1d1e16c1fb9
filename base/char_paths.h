#pragma once
// Text held as one outline per character, for effects that act on single characters: dancing
// characters (rotation and offset each), colours per character, the blurred band behind each
// line, and text laid along a curve with its characters kept apart.

#include "base/my_graphics.h"
#include "base/obj_pool.h"
#include "platform/gdiplus/gp_path.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TGPTextCharInfo {
public:
    TGPGraphicsPath Path { FillModeWinding };
    REAL Angle = 0; // degrees
    TGPRectF Bounds;
    TGPPointF Centre; // where the character is placed from (curve text); 0, 0 otherwise
    bool NewLine = false;

    // Moves the outline so that Centre comes to position, turns it about position by minus
    // angle, centres Bounds there; Centre becomes the position, so placing again stays right.
    void PlaceAt(const TGPPointF& position, REAL angle);
};

class TGPTextCharPaths {
public:
    TGPTextCharPaths() = default;
    TGPTextCharPaths(const TGPTextCharPaths&) = delete;
    TGPTextCharPaths& operator=(const TGPTextCharPaths&) = delete;

    // One character per marker section of path, in text order; every character is also written
    // into outPath (reset first). Rotations and offsets are used cyclically over all characters.
    void CreateFromPath(const TGPGraphicsPath& path, TGPGraphicsPath& outPath,
        const std::vector<TGPPointF>& offsets, const std::vector<REAL>& rotations, bool offsetsOn,
        bool rotationsOn);
    // Lays the text along the guide. Alignment 0 left, 1 right, 2 centre; characters that do not
    // fit on the guide are left out (trailing, leading or both).
    void CreateFromText(const TGPGraphics& graphics, const TGPGraphicsPath& guidePath, int alignment,
        bool rotateChars, int style, REAL size, const TGPFontFamily& family, const QString& text);
    // A character from an outline around the origin: its bounds with box's top and height, placed.
    void AddChar(const TGPGraphicsPath& path, const TGPPointF& position, const TGPRectF& box, REAL angle);

    int GetCount() const { return int(m_chars.Count()); }
    TGPTextCharInfo* GetChar(int index) const { return m_chars.Get(index); }
    // Keeps the first count characters (none for a negative count).
    void Truncate(int count);
    // All outlines in order, one marker section each.
    void GetPath(TGPGraphicsPath& path) const;
    // One rectangle per line (or their union); false when there is none.
    bool GetLineBounds(std::vector<TGPRectF>& rects, bool unite) const;
    void ApplyRotationsAndOffsets(bool rotationsOn, bool offsetsOn, const std::vector<TGPPointF>& offsets,
        const std::vector<REAL>& rotations);
    // Each marker section of path in the next colour: round and round, or back and forth.
    static void FillCharsColorCycle(
        TGPGraphics& graphics, const TGPGraphicsPath& path, bool oscillate, const std::vector<ARGB>& colors);
    // A soft band behind the characters of each line, drawn into rect grown by 5 x size.
    void DrawBlurredBand(TGPGraphics& graphics, const TGPRectF& rect, REAL offsetX, REAL size, ARGB color);

private:
    void BuildBandArea(REAL size);
    bool PlaceAlongGuide(const TGPGraphics& graphics, int index, REAL& d, bool forwards);

    TObjPool<TGPTextCharInfo> m_chars;
    // The band's area: rectangles and joins in one orientation under the winding rule, so that
    // filling it fills their union without region arithmetic. Built on first use.
    std::unique_ptr<TGPGraphicsPath> m_bandArea;

    // Set while a text is laid along a guide.
    struct TGuide;
    TGuide* m_guide = nullptr;
};

// The text with CR LF after every character but the last (stacked vertical text); a character is
// a whole cluster: a letter with its marks, a conjunct, an emoji sequence.
QString SplitToCharLines(const QString& text);
