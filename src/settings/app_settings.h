#pragma once
// The user's settings, the parental PIN and the resume positions. Keeps no copies: every
// getter reads the preference store, so a value is never stale. After each completed
// settings write it emits changed(), which the views bind to. Nothing here throws: a
// stored value of the wrong kind reads as the default, and a write that fails is logged
// (zarvio.settings) with its change kept in memory.

#include <QtQml/qqmlregistration.h>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QJSEngine;
class QQmlEngine;

class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool oled READ oled WRITE setOled NOTIFY changed)
    Q_PROPERTY(bool autoNext READ autoNext WRITE setAutoNext NOTIFY changed)
    Q_PROPERTY(bool rememberPosition READ rememberPosition WRITE setRememberPosition NOTIFY changed)
    Q_PROPERTY(QString audioLang READ audioLang WRITE setAudioLang NOTIFY changed)
    Q_PROPERTY(QString subtitleLang READ subtitleLang WRITE setSubtitleLang NOTIFY changed)
    Q_PROPERTY(int bufferLevel READ bufferLevel WRITE setBufferLevel NOTIFY changed)
    Q_PROPERTY(bool compactEpisodes READ compactEpisodes WRITE setCompactEpisodes NOTIFY changed)
    Q_PROPERTY(bool episodeImages READ episodeImages WRITE setEpisodeImages NOTIFY changed)
    Q_PROPERTY(bool parentalLock READ parentalLock WRITE setParentalLock NOTIFY changed)
    Q_PROPERTY(QString defaultPin READ defaultPin CONSTANT)
    // Where recordings go: "Zarvio Kayıtları" in the user's videos folder unless chosen.
    Q_PROPERTY(QString recordingsFolder READ recordingsFolder WRITE setRecordingsFolder NOTIFY changed)

public:
    using Micros = std::chrono::microseconds;
    using Millis = std::chrono::milliseconds;

    // The one instance of the program.
    static AppSettings &instance();
    static AppSettings *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<> init();

    bool oled() const;
    bool autoNext() const;
    bool rememberPosition() const;
    QString audioLang() const;
    QString subtitleLang() const;
    int bufferLevel() const;
    bool compactEpisodes() const;
    bool episodeImages() const;
    bool parentalLock() const;
    QString recordingsFolder() const;
    static QString defaultRecordingsFolder();

    void setOled(bool value);
    void setAutoNext(bool value);
    void setRememberPosition(bool value);
    void setAudioLang(const QString &value);
    void setSubtitleLang(const QString &value);
    void setBufferLevel(int value);
    void setCompactEpisodes(bool value);
    void setEpisodeImages(bool value);
    void setParentalLock(bool value);
    // "" returns to the default folder.
    void setRecordingsFolder(const QString &value);

    // The PIN is stored as a salted slow hash and never read back.
    void setPin(const QString &pin);
    Q_INVOKABLE bool pinMatches(const QString &text) const;
    // Whether the user has chosen a PIN; until then the build's default one opens.
    bool hasOwnPin() const;
    static QString defaultPin();

    qint64 bufferBytes() const;

    // Resume positions, kept under a digest of the stream address.
    QCoro::Task<> savePosition(QString url, Micros position, Micros duration);
    std::optional<Millis> savedPosition(const QString &url);
    static QString positionKey(const QString &url);

    QCoro::Task<> resetToDefaults();

signals:
    void changed();
    // A change could not be written; the Turkish sentence is for the user.
    void notSaved(const QString &message);

private:
    explicit AppSettings(QObject *parent = nullptr);
    // Stores one setting under its storage name; changed() follows once it is on disk.
    template<class Value>
    void keep(const char *name, const Value &value);
    QCoro::Task<> write(QFuture<void> pending);
};
