#pragma once
// Shared by the demo server tests: the server as a child process on a free loopback port,
// a blocking HTTP exchange over a real socket, and ffprobe's view of a media file.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class DemoServerProcess
{
public:
    ~DemoServerProcess();
    // Starts the server with --port 0 and the given options; false with the reason on failure.
    bool start(const QStringList &arguments, QString *error);
    void stop();
    QString base() const { return base_; }
    int port() const { return port_; }

private:
    std::unique_ptr<QProcess> process_;
    QString base_;
    int port_ = 0;
};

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
