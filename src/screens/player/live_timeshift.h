#pragma once
// Going back in a live channel: the engine keeps receiving into its cache while the picture
// is paused or behind, and what it holds (bounded by the buffer setting's bytes, ahead and
// behind) can be played back. This follows whether the viewer is at the live edge and how
// far behind, and moves inside what is held. Zapping or reopening a channel starts afresh:
// the engine's cache goes with the stream it held.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MpvEngine;

class LiveTimeshift : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // At the live edge and playing: the "CANLI" mark is lit.
    Q_PROPERTY(bool atEdge READ atEdge NOTIFY changed)
    // "CANLI" at the edge, else how far behind it ("-0:42").
    Q_PROPERTY(QString markText READ markText NOTIFY changed)
    Q_PROPERTY(double behindSeconds READ behindSeconds NOTIFY changed)

public:
    // Closer than this to where playing along would be counts as the edge.
    static constexpr double edgeSlack = 1.5;
    // The newest second or two are not yet seekable: a return to live lands this far back
    // at least.
    static constexpr double edgeMargin = 2.0;

    explicit LiveTimeshift(MpvEngine *engine, QObject *parent = nullptr);

    bool atEdge() const { return following_ && !paused_; }
    QString markText() const;
    // Seconds behind the edge; 0 while following it.
    double behindSeconds() const;
    // Whether the arrows move in the buffer rather than open the channel list and banner.
    bool away() const { return !atEdge(); }

    // A new stream: at its edge.
    void reset();
    // Relative moves, within what the engine holds; past the edge is the edge. Returns how
    // far behind the edge the move lands.
    double seekBy(int seconds);
    Q_INVOKABLE void goLive();
    // Where `seconds` from `position` lands, from 0 to the edge.
    static double seekTarget(double position, double cacheEnd, double lag, int seconds);

signals:
    void changed();

private:
    void update_();
    double lag_() const { return std::max(lagSeen_, edgeMargin); }

    MpvEngine *engine_;
    bool following_ = true;
    bool paused_ = false;
    double lagSeen_ = 0;  // how far the picture trails the cache's end while following it
    double pending_ = -1; // a seek asked for and not yet reported
};
