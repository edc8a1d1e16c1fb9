// Makes the textures ("Füllmuster") and structures ("Strukturen") the program ships: seamless
// tiles from a fixed-seed noise, written as PNG files beside this source. The program embeds
// the written files byte for byte (Buettenpapier.png is installed as "Büttenpapier.png"), so that every
// installation holds the same bytes and layouts find their textures again by checksum; run this only to
// change a picture.
//
//   g++ -std=c++20 -fPIC make_fill_pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_fill_pictures
//   ./make_fill_pictures <folder of this file>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kTile = 128;
constexpr double kPi = 3.14159265358979323846;

// Integer hash of a lattice point: the same values on every machine.
double LatticeValue(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double Smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// Value noise on a lattice of `cells` cells across the tile, wrapping at the tile's edges.
double PeriodicNoise(double x, double y, int cells, uint32_t seed)
{
    const double fx = x * cells / kTile, fy = y * cells / kTile;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = Smooth(fx - x0), ty = Smooth(fy - y0);
    auto at = [&](int ix, int iy) {
        return LatticeValue(((ix % cells) + cells) % cells, ((iy % cells) + cells) % cells, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Several octaves, 0..1.
double Fractal(double x, double y, int cells, int octaves, uint32_t seed)
{
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += PeriodicNoise(x, y, cells << i, seed + uint32_t(i)) * weight;
        total += weight;
        weight *= 0.5;
    }
    return sum / total;
}

int Clamp255(double v)
{
    return v < 0 ? 0 : v > 255 ? 255 : int(v + 0.5);
}

template <class PixelFn> QImage MakeTile(QImage::Format format, PixelFn pixel)
{
    QImage image(kTile, kTile, format);
    for (int y = 0; y < kTile; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kTile; ++x)
            line[x] = pixel(x, y);
    }
    return image;
}

QRgb Shade(int r, int g, int b, double f)
{
    return qRgb(Clamp255(r * f), Clamp255(g * f), Clamp255(b * f));
}

QImage Paper()
{
    return MakeTile(QImage::Format_RGB32, [](int x, int y) {
        const double fibre = PeriodicNoise(x, y * 0.25, 32, 11);
        const double cloud = Fractal(x, y, 4, 4, 12);
        return Shade(250, 245, 230, 0.93 + 0.05 * cloud + 0.03 * fibre);
    });
}

QImage Linen()
{
    std::vector<double> rows(kTile), columns(kTile);
    for (int i = 0; i < kTile; ++i) {
        rows[size_t(i)] = PeriodicNoise(i, 0, 64, 21);
        columns[size_t(i)] = PeriodicNoise(i, 0, 64, 22);
    }
    return MakeTile(QImage::Format_RGB32, [&](int x, int y) {
        const double weave = ((x + y) % 2 == 0) ? rows[size_t(y)] : columns[size_t(x)];
        return Shade(214, 200, 170, 0.86 + 0.16 * weave + 0.04 * PeriodicNoise(x, y, 64, 23));
    });
}

QImage Marble()
{
    return MakeTile(QImage::Format_RGB32, [](int x, int y) {
        const double turbulence = Fractal(x, y, 4, 5, 31);
        const double vein = std::abs(std::sin((x + y) * 2 * kPi / kTile * 2 + turbulence * 9));
        const double light = 0.72 + 0.28 * std::pow(vein, 0.35);
        return Shade(236, 236, 242, light);
    });
}

QImage Wood()
{
    return MakeTile(QImage::Format_RGB32, [](int x, int y) {
        const double warp = Fractal(x, y, 2, 4, 41);
        const double grain = 0.5 + 0.5 * std::sin(y * 2 * kPi / kTile * 6 + warp * 10);
        const double fine = PeriodicNoise(x * 0.1, y, 64, 42);
        return Shade(176, 118, 70, 0.72 + 0.22 * grain + 0.08 * fine);
    });
}

QImage Sand()
{
    return MakeTile(QImage::Format_RGB32, [](int x, int y) {
        const double speck = LatticeValue(x, y, 51);
        const double dune = Fractal(x, y, 4, 3, 52);
        const double dark = speck > 0.93 ? 0.8 : 1.0;
        return Shade(226, 200, 150, (0.88 + 0.14 * dune) * dark);
    });
}

// Structures: grey light and shade with opacity, laid over a finished fill.
QRgb Overlay(double relief)
{
    const int alpha = Clamp255(std::abs(relief) * 255);
    const int grey = relief > 0 ? 255 : 0;
    return qRgba(grey, grey, grey, alpha);
}

QImage HandmadePaper()
{
    return MakeTile(
        QImage::Format_ARGB32, [](int x, int y) { return Overlay((Fractal(x, y, 8, 4, 61) - 0.5) * 0.7); });
}

QImage Canvas()
{
    return MakeTile(QImage::Format_ARGB32, [](int x, int y) {
        const double warp = std::sin(x * 2 * kPi / 4), weft = std::sin(y * 2 * kPi / 4);
        return Overlay(
            0.22 * (((x / 4 + y / 4) % 2 == 0) ? warp : weft) + 0.1 * (PeriodicNoise(x, y, 32, 71) - 0.5));
    });
}

QImage Crepe()
{
    return MakeTile(QImage::Format_ARGB32, [](int x, int y) {
        const double a = Fractal(x, y, 16, 3, 81), b = Fractal(x + 1, y, 16, 3, 81);
        return Overlay((a - b) * 6);
    });
}

// Dimples around scattered points (a cellular noise that wraps at the tile's edges), lit from
// the upper left.
QImage Hammered()
{
    constexpr int cells = 8;
    constexpr double cell = double(kTile) / cells;
    return MakeTile(QImage::Format_ARGB32, [](int x, int y) {
        const int cx = int(x / cell), cy = int(y / cell);
        double best = 1e9, vx = 0, vy = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int ix = cx + dx, iy = cy + dy;
                const int wx = (ix + cells) % cells, wy = (iy + cells) % cells;
                const double px = (ix + LatticeValue(wx, wy, 91)) * cell;
                const double py = (iy + LatticeValue(wx, wy, 92)) * cell;
                const double d = (x - px) * (x - px) + (y - py) * (y - py);
                if (d < best) {
                    best = d;
                    vx = x - px;
                    vy = y - py;
                }
            }
        return Overlay(-0.45 * (vx + vy) / (cell * 1.4142));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_fill_pictures <folder>\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("textures"));
    folder.mkpath(QStringLiteral("structures"));
    const struct {
        const char* Name;
        QImage Picture;
    } pictures[] = {
        { "textures/Papier.png", Paper() },
        { "textures/Leinen.png", Linen() },
        { "textures/Marmor.png", Marble() },
        { "textures/Holz.png", Wood() },
        { "textures/Sand.png", Sand() },
        { "structures/Buettenpapier.png", HandmadePaper() },
        { "structures/Leinwand.png", Canvas() },
        { "structures/Krepp.png", Crepe() },
        { "structures/Hammerschlag.png", Hammered() },
    };
    for (const auto& picture : pictures)
        if (!picture.Picture.save(folder.filePath(QString::fromUtf8(picture.Name)), "PNG"))
            return 1;
    return 0;
}
