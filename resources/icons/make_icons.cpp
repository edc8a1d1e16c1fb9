// Draws the program's icon and the icon of its layout files, once as SVG and once as PNG in
// each size of the hicolor theme, into the folder given: <folder>/hicolor/<size>/<kind>/<name>.
// Both forms come from the same shapes, so the scalable icon and the pictures agree.
// Run by the build (cmake/install.cmake); needs no display.
#include <QDir>
#include <QSaveFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <vector>

namespace {

// One outline with its paint, in units of a 64 x 64 canvas whatever the output size. Svg and
// Picture lay a list of them down in order, so later shapes cover earlier ones.
struct TShape {
    TShape(const QPainterPath& path, const QColor& fill, const QColor& stroke, double width,
        const QColor& glow = QColor())
        : Path(path)
        , Fill(fill)
        , Stroke(stroke)
        , Width(width)
        , Glow(glow)
    {
    }
    QPainterPath Path;
    QColor Fill; // invalid: none
    QColor Stroke; // invalid: none
    double Width = 0;
    QColor Glow; // valid: a radial fill from this colour at the centre to Fill at the edge
};

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// The outline starts at the lower tip, 18 units below top, and passes the notch 3 units below it;
// the right half mirrors the left about cx. With scale 1.2 and top 27, the tip lies at 27 + 18 *
// 1.2 = 48.6.
QPainterPath Heart(double cx, double top, double scale)
{
    auto at = [&](double x, double y) { return QPointF(cx + x * scale, top + y * scale); };
    QPainterPath path;
    path.moveTo(at(0, 18));
    path.cubicTo(at(-8, 12), at(-11, 7.5), at(-10, 3.5));
    path.cubicTo(at(-9, -0.5), at(-3, -1.5), at(0, 3));
    path.cubicTo(at(3, -1.5), at(9, -0.5), at(10, 3.5));
    path.cubicTo(at(11, 7.5), at(8, 12), at(0, 18));
    path.closeSubpath();
    return path;
}

const QColor Ink(60, 45, 30);
const QColor Red(200, 30, 30);
const QColor Gold(217, 165, 32);

// The program's window icon (app/main_window_glyphs.cpp) on its 20 x 20 grid, here at 64: a
// folded card with a heart on a warm round badge.
std::vector<TShape> ProgramIcon()
{
    // 20 grid units times 3.2 make 64, so the badge spans 1.6 to 62.4. The stroke widths below do
    // not pass through here and are already in canvas units.
    auto at = [](double x, double y) { return QPointF(x * 3.2, y * 3.2); };
    QPainterPath badge;
    badge.addEllipse(QRectF(at(0.5, 0.5), at(19.5, 19.5)));
    QPainterPath heart;
    heart.moveTo(at(12.8, 12.5));
    heart.cubicTo(at(10.5, 10.8), at(10.8, 8.2), at(12.0, 8.4));
    heart.cubicTo(at(12.5, 8.5), at(12.8, 9.0), at(12.8, 9.4));
    heart.cubicTo(at(12.8, 9.0), at(13.1, 8.5), at(13.6, 8.4));
    heart.cubicTo(at(14.8, 8.2), at(15.1, 10.8), at(12.8, 12.5));
    heart.closeSubpath();
    const QColor edge(90, 60, 40);
    // Bottom first: the badge, the card's two halves, which share the edge at x = 10, then the
    // heart on the right half.
    return {
        { badge, QColor(230, 130, 60), QColor(), 0, QColor(255, 225, 150) },
        { Polygon({ at(5, 5), at(10, 4), at(10, 16), at(5, 17) }), QColor(245, 245, 250), edge, 1.9 },
        { Polygon({ at(10, 4), at(15.5, 5.5), at(15.5, 15.5), at(10, 16) }), Qt::white, edge, 1.9 },
        { heart, Red, QColor(), 0 },
    };
}

// A page with a folded corner and the heart: a layout file.
std::vector<TShape> LayoutFileIcon()
{
    const QPainterPath page = Polygon({ { 12, 3 }, { 42, 3 }, { 54, 15 }, { 54, 61 }, { 12, 61 } });
    const QPainterPath corner = Polygon({ { 42, 3 }, { 42, 15 }, { 54, 15 } });
    QPainterPath border;
    border.addRect(QRectF(17, 20, 32, 36));
    return {
        { page, Qt::white, Ink, 1.5 },
        { corner, QColor(230, 222, 205), Ink, 1.5 },
        { border, QColor(), Gold, 1.5 },
        { Heart(33, 27, 1.2), Red, Red.darker(140), 1 },
    };
}

QString Number(double value)
{
    // Six significant digits drop the binary tail of products such as 8.4 * 3.2, written 26.88.
    // QString::number uses a decimal point in every locale, as SVG requires.
    return QString::number(value, 'g', 6);
}

// Walks the path's elements and writes absolute SVG commands. No closing Z is written:
// closeSubpath has already added a line back to the start where one was missing, and the round
// caps cover the joint.
QString SvgPath(const QPainterPath& path)
{
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString xy = Number(e.x) + u' ' + Number(e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += u'M' + xy + u' ';
            break;
        case QPainterPath::LineToElement:
            d += u'L' + xy + u' ';
            break;
        // Qt stores a cubic curve as three elements: this one holds the first control point, the
        // two data elements after it the second control point and the end. One C followed by three
        // pairs is thus the whole curve.
        case QPainterPath::CurveToElement:
            d += u'C' + xy + u' ';
            break;
        case QPainterPath::CurveToDataElement:
            d += xy + u' ';
            break;
        }
    }
    return d.trimmed();
}

QString SvgColour(const QColor& colour)
{
    // The word none must be written out, as SVG fills a path black when the attribute is missing.
    // name() carries no alpha, which suits the opaque colours used here.
    return colour.isValid() ? colour.name() : QStringLiteral("none");
}

QByteArray Svg(const std::vector<TShape>& shapes)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                                  "viewBox=\"0 0 64 64\">\n");
    int gradients = 0;
    for (const TShape& s : shapes) {
        QString fill = SvgColour(s.Fill);
        if (s.Glow.isValid()) {
            const QRectF box = s.Path.boundingRect();
            const QString id = QStringLiteral("glow%1").arg(++gradients);
            text += QStringLiteral("  <defs><radialGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" "
                                   "cx=\"%2\" cy=\"%3\" r=\"%4\"><stop offset=\"0\" stop-color=\"%5\"/>"
                                   "<stop offset=\"1\" stop-color=\"%6\"/></radialGradient></defs>\n")
                        .arg(id, Number(box.center().x()), Number(box.center().y()), Number(box.width() / 2),
                            s.Glow.name(), s.Fill.name());
            fill = QStringLiteral("url(#%1)").arg(id);
        }
        text += QStringLiteral("  <path d=\"%1\" fill=\"%2\" stroke=\"%3\" stroke-width=\"%4\" "
                               "stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n")
                    .arg(SvgPath(s.Path), fill, SvgColour(s.Stroke), Number(s.Width));
    }
    return (text + QStringLiteral("</svg>\n")).toUtf8();
}

QImage Picture(const std::vector<TShape>& shapes, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so what no shape covers has to be cleared.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    for (const TShape& s : shapes) {
        // Small pictures keep their lines at least one pixel wide.
        const double width = std::max(s.Width, 64.0 / size);
        // Widths are in canvas units: at 16 pixels the least is 64 / 16 = 4, which the scale of
        // 0.25 turns into one pixel; at 48 it is 1.33, so a line of 1.5 keeps its width.
        p.setPen(s.Stroke.isValid() ? QPen(s.Stroke, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                    : QPen(Qt::NoPen));
        if (s.Glow.isValid()) {
            // Same centre and radius as the gradient in Svg; a change to one belongs in the other
            // too, or the two forms differ.
            const QRectF box = s.Path.boundingRect();
            QRadialGradient glow(box.center(), box.width() / 2);
            glow.setColorAt(0, s.Glow);
            glow.setColorAt(1, s.Fill);
            p.setBrush(glow);
        } else {
            p.setBrush(s.Fill.isValid() ? QBrush(s.Fill) : QBrush(Qt::NoBrush));
        }
        p.drawPath(s.Path);
    }
    p.end();
    return image;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    // Beside the target and renamed when whole, so a cut icon never stands for a made one.
    QSaveFile file(path);
    // A failed open or a short write skips commit, and QSaveFile then discards its temporary file
    // and leaves an existing target alone.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size()
        && file.commit();
}

bool MakeIcon(const QString& root, const QString& kind, const QString& name, const std::vector<TShape>& shapes)
{
    bool ok = Write(root + QStringLiteral("/hicolor/scalable/%1/%2.svg").arg(kind, name), Svg(shapes));
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        const QString path = root + QStringLiteral("/hicolor/%1x%1/%2/%3.png").arg(size).arg(kind, name);
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        // save stands before ok, so one failed size does not keep the remaining ones from being
        // written.
        ok = Picture(shapes, size).save(path, "PNG") && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: make_icons ZIELORDNER PROGRAMM-ID DATEITYP-SYMBOL\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // The && skips the file-type icon once part of the program icon has failed. The exit code is 1
    // for that and 2 for a wrong argument count.
    const bool ok = MakeIcon(root, QStringLiteral("apps"), QString::fromLocal8Bit(argv[2]), ProgramIcon())
        && MakeIcon(root, QStringLiteral("mimetypes"), QString::fromLocal8Bit(argv[3]), LayoutFileIcon());
    if (!ok)
        std::fprintf(stderr, "make_icons: konnte nicht alle Symbole schreiben\n");
    return ok ? 0 : 1;
}
