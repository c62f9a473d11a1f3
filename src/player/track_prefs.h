#pragma once
// Matching a track against the user's preferred language, and how a track is named in
// the track dialog.

#include <QString>
#include <QStringList>

// The names a language preference is also known by, the preference first.
QStringList languageAliases(const QString &pref);

// A track matches when its language is one of the aliases or its title contains one.
bool langMatches(const QString &lang, const QString &title, const QString &pref);

// "Otomatik", "Kapalı", or the title and upper-cased language joined by " • ".
QString trackLabel(const QString &id, const QString &title, const QString &lang);
