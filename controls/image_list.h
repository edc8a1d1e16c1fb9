#pragma once
// A list of equally sized glyphs, and the program's built-in glyph strips of the button kinds.

#include <QImage>
#include <QList>
#include <QObject>

class QPainter;

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(int width = 16, int height = 16, QObject* parent = nullptr);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return static_cast<int>(m_images.size()); }

    // Adds one glyph (scaled to the list's size when it differs); answers its index.
    int Add(const QImage& image);
    // Cuts a strip into glyphs of the list's width; pixels of the transparent colour become
    // transparent (an invalid colour keeps the strip's own alpha).
    void AddStrip(const QImage& strip, const QColor& transparent = QColor());
    // The glyph drawn for a scaled screen: a picture of `ratio` times the list's size, taken
    // where the painter's device has at least that pixel ratio instead of enlarging the glyph.
    void AddSharper(int index, const QImage& image, qreal ratio);
    // A strip of such pictures for the glyphs from the first on.
    void AddSharperStrip(const QImage& strip, qreal ratio);

    // The glyph, or a null image for an index outside the list.
    QImage Image(int index) const;
    // The picture of the glyph for a device pixel ratio: the sharpest one not beyond it (its
    // devicePixelRatio set), the glyph itself below every sharper one.
    QImage ImageFor(int index, qreal ratio) const;
    // Draws the glyph at the list's size in logical pixels, from the picture that suits the
    // painter's device.
    void Draw(QPainter& painter, int x, int y, int index) const;
    // The glyph's shape in one colour: how a glyph without a disabled picture looks disabled.
    void DrawMask(QPainter& painter, int x, int y, int index, const QColor& color) const;

Q_SIGNALS:
    void Changed();

private:
    struct TSharper {
        qreal Ratio;
        QImage Image;
    };
    int m_width;
    int m_height;
    QList<QImage> m_images;
    // Per glyph, its pictures for scaled screens by rising ratio.
    QList<QList<TSharper>> m_sharper;
};

inline constexpr int DefaultGlyphCount = 44;
inline constexpr int DefaultGlyphSize = 18;

// The built-in 18 x 18 strips, glyph N picturing button kind N + 1; made on first use.
TImageList& DefaultButtonImages();
TImageList& DefaultButtonImagesDisabled();

// The named glyphs ("BM_EXIT", "BM_BACK", "BM_HELP", "BBOK", "BBCANCEL", "BBHELP", "BBYES",
// "BBNO", "BBCLOSE", "BBABORT", "BBRETRY", "BBIGNORE", "BBALL"), looked up ignoring case;
// a null image for other names.
QImage ResButtonGlyph(const QString& name);

// The enabled strip as drawn, 44 glyphs side by side; at a ratio above 1 drawn that many
// times larger for a scaled screen.
QImage DrawButtonGlyphStrip(qreal ratio = 1);
// The disabled form of a glyph picture: grey, faded, same shape.
QImage DisabledGlyph(const QImage& image);
