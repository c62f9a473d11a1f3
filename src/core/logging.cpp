/*
 * Masks credentials in text bound for the log. Each pattern captures what stands before a secret
 * and then the secret itself; redacted() puts the first capture back and writes the mask over the
 * rest, then masks the secrets its caller names. secretsIn() runs the same patterns to collect
 * instead of mask, so what it finds in one address can be passed to redacted() for another text.
 */
#include "logging.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

Q_LOGGING_CATEGORY(lcApi, "zarvio.api", QtWarningMsg)
Q_LOGGING_CATEGORY(lcStorage, "zarvio.storage", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "zarvio.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlayer, "zarvio.player", QtWarningMsg)
Q_LOGGING_CATEGORY(lcApp, "zarvio.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGuide, "zarvio.guide", QtWarningMsg)

namespace {

// "scheme://user:password@": the user info, captured whole.
const QRegularExpression &userInfoPattern()
{
    // A '/' ends the user info, so "://host/a@b" is left as it is.
    static const QRegularExpression pattern(QStringLiteral(R"((://)([^/\s?#"'<>@]+)@)"));
    return pattern;
}

// "?username=..." or "&password=...".
const QRegularExpression &queryPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(([?&](?:username|password)=)([^&\s#"'<>]*))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "/live/USER/PASSWORD/..." and its kin; a third segment must follow, so a name that
// merely follows such a word is left alone.
const QRegularExpression &streamPathPattern()
{
    // The lookahead demands the closing slash without consuming it: in "/live/u/p/12.ts" the match
    // is "/live/u/p", and the replacement need not restore the slash.
    static const QRegularExpression pattern(
        QStringLiteral(R"((/(?:live|movie|series|timeshift)/)([^/\s?#"'<>]+)/([^/\s?#"'<>]+)(?=/))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString decoded(const QString &text, bool plusIsSpace)
{
    // Plus signs must go before percent-decoding: "a+b%2Bc" becomes "a b+c", while the other order
    // would lose the real plus.
    QByteArray bytes = text.toUtf8();
    if (plusIsSpace)
        bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

// The forms a secret may take in a line: as typed, percent-encoded, form-encoded.
QStringList writtenForms(const QString &secret)
{
    QStringList forms{secret};
    forms << QString::fromLatin1(QUrl::toPercentEncoding(secret));
    // Spaces are kept out of the encoding and turned into '+' afterwards. A typed plus is "%2B" by
    // then, so "a b+c" gives "a+b%2Bc".
    forms << QString::fromLatin1(QUrl::toPercentEncoding(secret, " ")).replace(QLatin1Char(' '), QLatin1Char('+'));
    forms.removeDuplicates();
    return forms;
}

} // namespace

namespace logsafe {

QString redacted(const QString &text, const QStringList &secrets)
{
    QString result = text;
    result.replace(userInfoPattern(), QStringLiteral("\\1") + mask + QLatin1Char('@'));
    result.replace(queryPattern(), QStringLiteral("\\1") + mask);
    result.replace(streamPathPattern(), QStringLiteral("\\1") + mask + QLatin1Char('/') + mask);

    QStringList forms;
    for (const QString &secret : secrets)
        if (secret.size() >= 3)
            forms << writtenForms(secret);
    // Longest first: a shorter form inside a longer one must not leave the rest behind.
    std::sort(forms.begin(), forms.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Case is ignored, so an address that writes "%c3" is masked although toPercentEncoding()
    // gives "%C3".
    for (const QString &form : forms)
        result.replace(form, mask, Qt::CaseInsensitive);
    return result;
}

QStringList secretsIn(const QString &address)
{
    QStringList found;
    auto add = [&found](const QString &written, bool plusIsSpace) {
        if (written.isEmpty())
            return;
        found << written << decoded(written, plusIsSpace);
    };
    for (auto it = userInfoPattern().globalMatch(address); it.hasNext();) {
        const QString info = it.next().captured(2);
        const qsizetype colon = info.indexOf(QLatin1Char(':'));
        // Without a colon the index is -1, and left(-1) returns the whole text as the user name.
        // "u:p:q" splits at the first colon into "u" and "p:q".
        add(info.left(colon), false);
        if (colon >= 0)
            add(info.mid(colon + 1), false);
    }
    for (auto it = queryPattern().globalMatch(address); it.hasNext();)
        add(it.next().captured(2), true);
    for (auto it = streamPathPattern().globalMatch(address); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        add(match.captured(2), false);
        add(match.captured(3), false);
    }
    found.removeDuplicates();
    return found;
}

} // namespace logsafe
