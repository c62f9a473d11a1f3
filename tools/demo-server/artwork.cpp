/*
 * Turns an image path into PNG bytes painted from the catalogue's own data. png() parses the path
 * and answers from the cache where it can; otherwise draw() looks up the channel, film, series or
 * episode, has logo() or poster() paint it, and encode() packs the result. Colours and circles
 * follow from a seed built from ids, so the same record gets the same background on each run. Null
 * stands for a path that names no picture, and the lock in png() covers both the cache and the
 * painting.
 */
#include "artwork.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace demo {

namespace {

constexpr std::size_t cacheLimit = 4000;

// 47 and 360 share no factor, so 360 seeds in a row give 360 different hues, and neighbours sit 47
// degrees apart: seed 101 gives 4747 % 360 = 67. Unsigned arithmetic keeps the hue from going
// negative.
QColor hue(int seed, int saturation, int value)
{
    return QColor::fromHsv(int((unsigned(seed) * 47u) % 360u), saturation, value);
}

// Takes the first character of up to two words, passing over words that do not start with a letter
// or digit: "Gündem 24" gives "G2". Skipping empty parts is what makes at(0) valid.
QString initials(const QString &name)
{
    QString result;
    const auto words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto &word : words) {
        if (result.size() == 2)
            break;
        if (word.at(0).isLetterOrNumber())
            result += word.at(0).toUpper();
    }
    return result;
}

QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void fillGradient(QPainter &painter, const QRect &rect, int seed, bool vertical)
{
    QLinearGradient gradient(rect.topLeft(), vertical ? rect.bottomLeft() : rect.topRight());
    gradient.setColorAt(0, hue(seed, 170, 200));
    gradient.setColorAt(1, hue(seed + 3, 200, 70));
    painter.fillRect(rect, gradient);
    // A few soft circles so that neighbouring images do not look alike.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        QColor c = hue(seed + i * 5, 120, 255);
        c.setAlpha(40);
        painter.setBrush(c);
        // For seed 101 on a 256-pixel logo and i = 0, the radius is 51 + 303 % 86 = 96 and x is
        // 21917 % 257 = 72. The + 1 keeps the divisors above zero.
        const int r = rect.width() / 5 + (seed * (i + 3)) % (rect.width() / 3 + 1);
        const int x = (seed * (i + 7) * 31) % (rect.width() + 1);
        const int y = (seed * (i + 11) * 17) % (rect.height() + 1);
        painter.drawEllipse(QPoint(x, y), r, r);
    }
}

QByteArray encode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage logo(const QString &name, int seed)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(8, 8, 240, 240), 36, 36);
    painter.setClipPath(shape);
    fillGradient(painter, image.rect(), seed, false);
    // fillGradient leaves the painter without a pen, and text is drawn with the pen, so it has to
    // be set again here.
    painter.setPen(Qt::white);
    painter.setFont(font(96, true));
    painter.drawText(QRect(8, 20, 240, 150), Qt::AlignCenter, initials(name));
    painter.setFont(font(22, true));
    painter.drawText(QRect(16, 160, 224, 80), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
    return image;
}

QImage poster(const QString &title, const QString &caption, int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    fillGradient(painter, image.rect(), seed, size.height() > size.width());
    const int w = size.width();
    const int h = size.height();
    // On a 300 x 450 poster the dark band starts at 270: the title gets 270 to 405, the caption
    // the last 45 pixels.
    painter.fillRect(QRect(0, h * 6 / 10, w, h * 4 / 10), QColor(0, 0, 0, 110));
    painter.setPen(Qt::white);
    painter.setFont(font(std::max(18, w / 10), true));
    painter.drawText(QRect(w / 20, h * 6 / 10, w - w / 10, h * 3 / 10),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, title);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.setFont(font(std::max(12, w / 22), false));
    painter.drawText(QRect(w / 20, h * 9 / 10, w - w / 10, h / 10), Qt::AlignLeft | Qt::AlignVCenter,
                     caption);
    painter.setFont(font(std::max(11, w / 26), true));
    painter.drawText(QRect(w / 20, h / 30, w - w / 10, h / 12), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("ZARVIO DEMO"));
    return image;
}

} // namespace

Artwork::Artwork(const Catalogue &catalogue)
    : catalogue_(catalogue)
{
}

std::shared_ptr<const std::string> Artwork::png(const std::string &path)
{
    // Nine digits at most, so toInt() below cannot overflow an int.
    static const QRegularExpression form(QStringLiteral("^/images/([a-z]+)/([0-9]{1,9})\\.png$"));
    const auto match = form.match(QString::fromStdString(path));
    if (!match.hasMatch())
        return nullptr;
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(path); it != cache_.end())
        return it->second;
    auto image = draw(match.captured(1).toStdString(), match.captured(2).toInt());
    // Misses are not stored, so requests for unknown ids do not fill the cache.
    if (!image)
        return nullptr;
    // The whole cache goes at once, as no order of use is kept. Callers still holding an image
    // keep it alive through their shared_ptr.
    if (cache_.size() >= cacheLimit)
        cache_.clear();
    cache_[path] = image;
    return image;
}

std::shared_ptr<const std::string> Artwork::draw(const std::string &kind, int id) const
{
    QImage image;
    if (kind == "logo") {
        const Channel *channel = catalogue_.channel(id);
        if (!channel || !channel->hasLogo || channel->brokenLogo)
            return nullptr;
        image = logo(QString::fromStdString(channel->name), id);
    } else if (kind == "movie" || kind == "backdrop") {
        const Movie *movie = catalogue_.movie(id);
        if (!movie)
            return nullptr;
        const QString caption = QString::fromStdString(movie->genre) + QStringLiteral(" · ")
                                + QString::number(movie->year);
        // Archive names carry their year; the caption shows it already.
        QString title = QString::fromStdString(movie->name);
        // "Kırık Ayna (1950)" loses its last seven characters, space and brackets included; a
        // title without that exact ending stays whole.
        const QString year = QStringLiteral(" (%1)").arg(movie->year);
        if (title.endsWith(year))
            title.chop(year.size());
        image = poster(title, caption, id,
                       kind == "movie" ? QSize(300, 450) : QSize(640, 360));
    } else if (kind == "series") {
        const Series *series = catalogue_.seriesById(id);
        if (!series)
            return nullptr;
        image = poster(QString::fromStdString(series->name),
                       QString::fromStdString(series->genre) + QStringLiteral(" · ")
                           + QString::number(series->seasons) + QStringLiteral(" sezon"),
                       id * 7, QSize(300, 450));
    } else if (kind == "episode") {
        const Episode *episode = catalogue_.episode(id);
        if (!episode || !episode->hasImage)
            return nullptr;
        // The seed below is the series poster's (id * 7) plus the episode number; the season is
        // left out, so first episodes of different seasons share a background.
        const Series *series = catalogue_.seriesById(episode->seriesId);
        image = poster(QString::fromStdString(series ? series->name : std::string()),
                       QStringLiteral("%1. Sezon · %2. Bölüm").arg(episode->season).arg(episode->number),
                       episode->seriesId * 7 + episode->number, QSize(400, 225));
    } else {
        return nullptr;
    }
    // The length is passed on because PNG data holds zero bytes, where a plain C string would end.
    const QByteArray bytes = encode(image);
    return std::make_shared<const std::string>(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace demo
