#pragma once
// Shared by the demo server tests: a blocking HTTP exchange over a real socket and
// ffprobe's view of a media file.

#include "support/demo_server_process.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool networkError = false;
    QString errorText;
    QByteArray header(const QByteArray &name) const;
};

struct HttpRequest
{
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool followRedirects = false;
    qint64 stopAfterBytes = -1; // abort once this much arrived (endless live streams)
    QNetworkAccessManager *client = nullptr; // another client than the one fetch() is given
};

HttpAnswer fetch(QNetworkAccessManager &network, const HttpRequest &request);
inline HttpAnswer fetch(QNetworkAccessManager &network, const QString &url)
{
    return fetch(network, HttpRequest{QUrl(url), {}, false, -1});
}
// Several requests at once; answers in the order of the requests.
QList<HttpAnswer> fetchAll(QNetworkAccessManager &network, const QList<HttpRequest> &requests);

struct ProbedStream
{
    QString type; // video, audio, subtitle
    QString codec;
    QString language;
};
// ffprobe's streams of a file; empty when ffprobe cannot read it.
QList<ProbedStream> probe(const QString &path);
QStringList languages(const QList<ProbedStream> &streams, const QString &type);
