#include "icon_font.h"

#include "core/logging.h"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

namespace {

// The system has the font too, under the same family and also as WOFF2, which Qt picked
// and decompressed at the first icon. Renamed, only the embedded copy answers. The new name
// has the old one's length, so the strings are overwritten in place and no offset moves.
constexpr char systemFamily[] = "Material Icons";
constexpr char ownFamily[] = "Zarvio Symbols";
static_assert(sizeof systemFamily == sizeof ownFamily);

QByteArray utf16be(const char *latin1)
{
    QByteArray bytes;
    for (const char *c = latin1; *c; ++c)
        bytes.append('\0').append(*c);
    return bytes;
}

} // namespace

QByteArray IconFont::renamed(QByteArray font)
{
    const auto u16 = [&font](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
    const auto u32 = [&font](qsizetype at) { return qsizetype(qFromBigEndian<quint32>(font.constData() + at)); };
    if (font.size() < 12)
        return font;
    const int tables = u16(4);
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const qsizetype record = 12 + 16 * i;
        if (font.sliced(record, 4) != "name")
            continue;
        const qsizetype table = u32(record + 8), length = u32(record + 12);
        if (length < 6 || table > font.size() - length)
            return font;
        const int names = u16(table + 2);
        const qsizetype strings = table + u16(table + 4);
        for (int n = 0; n < names && 6 + 12 * (n + 1) <= length; ++n) {
            const qsizetype entry = table + 6 + 12 * n;
            const int platform = u16(entry), nameId = u16(entry + 6);
            if (nameId != 1 && nameId != 4 && nameId != 16)
                continue; // family, full name, typographic family
            const qsizetype size = u16(entry + 8), at = strings + u16(entry + 10);
            if (at + size > table + length)
                continue;
            const bool wide = platform == 0 || platform == 3; // Unicode and Windows: UTF-16BE
            QByteArray text = font.sliced(at, size);
            text.replace(wide ? utf16be(systemFamily) : QByteArray(systemFamily),
                         wide ? utf16be(ownFamily) : QByteArray(ownFamily));
            font.replace(at, size, text);
        }
        break;
    }
    return font;
}

QString IconFont::family()
{
    static const QString name = [] {
        QFile file(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const int id = file.open(QIODevice::ReadOnly)
            ? QFontDatabase::addApplicationFontFromData(renamed(file.readAll()))
            : -1;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.contains(QLatin1String(ownFamily)))
            return QString::fromLatin1(ownFamily);
        qCWarning(lcApp) << "the embedded icon font could not be added; the system's is used";
        return QString::fromLatin1(systemFamily);
    }();
    return name;
}
