// zarvio_ico_maker <in.svg> <out.ico> <size>...: the SVG drawn at each size, kept as PNG
// entries of one Windows icon file (Vista and later read PNG entries at every size).

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

void put16(QByteArray &out, quint16 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), 2);
}

void put32(QByteArray &out, quint32 value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&value), 4);
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing into images needs no application object and no screen; the icon has no text.
    if (argc < 4) {
        std::fprintf(stderr, "usage: zarvio_ico_maker <in.svg> <out.ico> <size>...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "zarvio_ico_maker: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<int> sizes;
    std::vector<QByteArray> images;
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        if (size < 1 || size > 256) {
            std::fprintf(stderr, "zarvio_ico_maker: size %s is not 1 to 256\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
            return 1;
        sizes.push_back(size);
        images.push_back(png);
    }

    // ICONDIR, one ICONDIRENTRY per image, then the images; 256 is written as 0.
    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, quint16(images.size()));
    quint32 offset = quint32(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        ico.append(char(sizes[i] % 256));
        ico.append(char(sizes[i] % 256));
        ico.append(char(0)); // no palette
        ico.append(char(0));
        put16(ico, 1);  // planes
        put16(ico, 32); // bits per pixel
        put32(ico, quint32(images[i].size()));
        put32(ico, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &png : images)
        ico.append(png);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(ico) != ico.size()) {
        std::fprintf(stderr, "zarvio_ico_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
