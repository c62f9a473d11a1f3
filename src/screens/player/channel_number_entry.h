#pragma once
// Choosing a channel by its number, as on a TV remote: digits build the number, a short
// pause or the last possible digit ends it, and the channel of that number in the list
// is asked for. Also remembers the channel watched before the current one, for the
// remote's recall key.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class ChannelNumberEntry : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The digits typed so far; "" when no number is being typed.
    Q_PROPERTY(QString typed READ typed NOTIFY typedChanged)

public:
    static constexpr int maxDigits = 4;

    // numbers[i] is the number of item i; 0 for an item without one.
    explicit ChannelNumberEntry(QList<int> numbers, QObject *parent = nullptr);
    void setPause(std::chrono::milliseconds pause) { pause_.setInterval(pause); }

    QString typed() const { return typed_; }

    // A digit 0-9 typed; the number ends on the pause or with its last digit.
    void digit(int value);
    // Ends the number now.
    void finish();
    // The list now shows item `index`; the one shown before becomes the recall target.
    void moved(int index);
    // Asks for the item watched before the current one; false when there is none.
    bool recall();
    // The first item of that number, -1 when none has it.
    int indexOf(int number) const;

signals:
    void typedChanged();
    void chosen(int index);   // a number typed, or the recall key: play this item
    void unknown(int number); // no item has the number typed

private:
    const QList<int> numbers_;
    QString typed_;
    QTimer pause_;
    int current_ = -1;
    int previous_ = -1;
};
