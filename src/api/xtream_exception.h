#pragma once
// The one failure of the service client: a ready Turkish message that screens show as is.

#include <QByteArray>
#include <QString>

#include <exception>

class XtreamException : public std::exception
{
public:
    explicit XtreamException(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8())
    {
    }

    const QString &message() const { return message_; }
    QString toString() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// What a screen shows for anything a task threw: the service client's message, another
// exception's own text, or "Bilinmeyen hata".
inline QString failureMessage(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const XtreamException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
}
