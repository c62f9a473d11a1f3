/*
 * Puts the colours behind one QML singleton whose own changing state is a single flag, oled_.
 * Reading a look-dependent property runs its getter, which passes the flag to the function of the
 * same name in tokens; C++ code can call those functions directly with a flag of its own.
 * setOled() changes the flag and emits tokensChanged(), the notify signal these properties share,
 * so one call refreshes them together. The theme and the colours taken straight from palette are
 * CONSTANT: they are the same in both looks, and bindings do not watch them.
 */
#pragma once
// The colours screens ask for while they draw, in the normal "Gece mavisi" look or the
// "OLED siyah" look, following the oled setting. QML takes every colour from here.

#include "theme/theme.h"

#include "core/provided_singleton.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

// The home screen's background: a radial gradient, or one plain colour.
struct BackgroundDecoration
{
    // Q_GADGET ends in a private section, hence the public: further down. Four fields are
    // properties that QML can read; alignment and radiusFactor are not, and QML gets at them
    // through center() and radius().
    Q_GADGET
    QML_VALUE_TYPE(backgroundDecoration)
    Q_PROPERTY(bool isGradient MEMBER isGradient)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor centerColor MEMBER centerColor)
    Q_PROPERTY(QColor edgeColor MEMBER edgeColor)

public:
    // Decides which fields count. When false, color alone is meant: homeBackground() then leaves
    // the two gradient colours invalid and radiusFactor at 0, so readers must check this before
    // they draw a gradient.
    bool isGradient = false;
    // Filled in for both kinds, so a reader that knows nothing of gradients still gets a fitting
    // plain colour.
    QColor color;        // the plain colour; the edge colour of a gradient
    // The colour at the point center() returns; an invalid QColor unless isGradient is set.
    QColor centerColor;
    // The colour reached at the distance radius() returns; an invalid QColor unless isGradient is
    // set.
    QColor edgeColor;
    // The centre in the box, (-1, -1) top left to (1, 1) bottom right.
    QPointF alignment;
    // The radius as a multiple of the box's shorter side; beyond it the edge colour goes on.
    qreal radiusFactor = 0;

    // The home screen draws its gradient with these, for its own size.
    Q_INVOKABLE QPointF center(const QSizeF &box) const;
    // Depends on the box, so it has to be asked again when the item is resized; the same goes for
    // center().
    Q_INVOKABLE qreal radius(const QSizeF &box) const;
    // Compares all the fields, so two decorations that differ just in alignment or radiusFactor
    // are unequal although their QML properties match.
    bool operator==(const BackgroundDecoration &) const = default;
};

// The tokens for one look, for code that already knows which.
namespace tokens {
// These functions keep no state: the same flag gives the same colour at each call, and a change of
// look reaches their callers only if they call again.
QColor gridBackground(bool oled);
// One step lighter than the grid's background in the OLED look too (0A0A0A on 000000), so the bar
// still stands out there.
QColor gridBar(bool oled);
// A neutral grey (121212) in the normal look, unlike the blue of gridBackground(); both are black
// in the OLED one.
QColor sectionBackground(bool oled);
// Lighter than the section's background in the normal look (1E1E1E on 121212) but equal to it,
// black, in the OLED one: there the fill does not set the bar apart.
QColor sectionBar(bool oled);
// In the OLED look 161616, which keeps a card visible on the black backgrounds.
QColor cardColor(bool oled);
// In the OLED look 050505, between the black backgrounds and the 0A0A0A of gridBar().
QColor panelColor(bool oled);
// The surfaces the views draw on: the palette's colours in the normal look, black or
// near-black greys in the OLED one, where thin edges keep the shapes apart.
QColor screenBackground(bool oled);
// Shares its OLED grey, 0A0A0A, with gridBar() and dialogSurface(), so these surfaces do not
// differ by fill when they meet.
QColor raisedSurface(bool oled);
// In the OLED look 1A1A1A, lighter than raisedSurface() and listCard(), so a selected row stands
// out on either.
QColor selectedRow(bool oled);
// At 2E2E2E the lightest of the OLED greys here, since it has to show as a thin line against fills
// up to 1A1A1A.
QColor cardBorder(bool oled);
// Equal to the palette's divider in the normal look; in the OLED one it leaves that colour, which
// itself stays the same.
QColor searchFill(bool oled);
QColor dialogSurface(bool oled);
// Goes with onToast(): the strip turns dark in the OLED look, so both must be read for the same
// look to stay legible.
QColor toast(bool oled);
// Pure white in the OLED look, against the 1A1A1A strip of toast().
QColor onToast(bool oled);
// In the OLED look the card runs from 1A1A1A here down to 0A0A0A at the bottom, so the gradient
// stays but loses its hue.
QColor cardGradientTop(bool oled);
QColor cardGradientBottom(bool oled);
// The same 121212 as accountCard() in the OLED look; in the normal one each has its own palette
// entry.
QColor listCard(bool oled);
QColor accountCard(bool oled);
// A gradient in the normal look and plain black in the OLED one, so callers must handle both
// kinds.
BackgroundDecoration homeBackground(bool oled);
} // namespace tokens

// The tokens as the views bind to them: each read answers for the current look, and
// tokensChanged() tells bindings to read again after the look has changed. Whoever owns
// the settings tells it the look with setOled(). The theme and the fixed palette ride
// along as constants, so the views need this one object.
class ColorTokens : public QObject, public ProvidedSingleton<ColorTokens>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Theme theme READ theme CONSTANT)
    Q_PROPERTY(bool oled READ oled NOTIFY tokensChanged)
    Q_PROPERTY(QColor gridBackground READ gridBackground NOTIFY tokensChanged)
    Q_PROPERTY(QColor gridBar READ gridBar NOTIFY tokensChanged)
    Q_PROPERTY(QColor sectionBackground READ sectionBackground NOTIFY tokensChanged)
    Q_PROPERTY(QColor sectionBar READ sectionBar NOTIFY tokensChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY tokensChanged)
    Q_PROPERTY(QColor panelColor READ panelColor NOTIFY tokensChanged)
    Q_PROPERTY(QColor screenBackground READ screenBackground NOTIFY tokensChanged)
    Q_PROPERTY(QColor raisedSurface READ raisedSurface NOTIFY tokensChanged)
    Q_PROPERTY(QColor selectedRow READ selectedRow NOTIFY tokensChanged)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY tokensChanged)
    Q_PROPERTY(QColor searchFill READ searchFill NOTIFY tokensChanged)
    Q_PROPERTY(QColor dialogSurface READ dialogSurface NOTIFY tokensChanged)
    Q_PROPERTY(QColor toast READ toast NOTIFY tokensChanged)
    Q_PROPERTY(QColor onToast READ onToast NOTIFY tokensChanged)
    Q_PROPERTY(QColor cardGradientTop READ cardGradientTop NOTIFY tokensChanged)
    Q_PROPERTY(QColor cardGradientBottom READ cardGradientBottom NOTIFY tokensChanged)
    Q_PROPERTY(QColor listCard READ listCard NOTIFY tokensChanged)
    Q_PROPERTY(QColor accountCard READ accountCard NOTIFY tokensChanged)
    Q_PROPERTY(BackgroundDecoration homeBackground READ homeBackground NOTIFY tokensChanged)

    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor divider READ divider CONSTANT)
    Q_PROPERTY(QColor foreground READ foreground CONSTANT)
    Q_PROPERTY(QColor focusEdge READ focusEdge CONSTANT)
    Q_PROPERTY(QColor secondaryText READ secondaryText CONSTANT)
    Q_PROPERTY(QColor fieldOutline READ fieldOutline CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor dialogEdge READ dialogEdge CONSTANT)
    Q_PROPERTY(QColor switchTrack READ switchTrack CONSTANT)
    Q_PROPERTY(QColor switchOutline READ switchOutline CONSTANT)
    Q_PROPERTY(QColor backdrop READ backdrop CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)

    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(QColor errorTint READ errorTint CONSTANT)
    Q_PROPERTY(QColor errorTintBorder READ errorTintBorder CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor dialogError READ dialogError CONSTANT)
    Q_PROPERTY(QColor destructive READ destructive CONSTANT)

    Q_PROPERTY(QColor titleShade READ titleShade CONSTANT)
    Q_PROPERTY(QColor textShadow READ textShadow CONSTANT)
    Q_PROPERTY(QColor badgeFill READ badgeFill CONSTANT)
    Q_PROPERTY(QColor rating READ rating CONSTANT)
    Q_PROPERTY(QColor favoriteBadge READ favoriteBadge CONSTANT)
    Q_PROPERTY(QColor favoriteCard READ favoriteCard CONSTANT)
    Q_PROPERTY(QColor cardOutline READ cardOutline CONSTANT)
    Q_PROPERTY(QColor playIcon READ playIcon CONSTANT)
    Q_PROPERTY(QColor placeholderIcon READ placeholderIcon CONSTANT)
    Q_PROPERTY(QColor rowHighlight READ rowHighlight CONSTANT)
    Q_PROPERTY(QColor lockIcon READ lockIcon CONSTANT)
    Q_PROPERTY(QColor playButton READ playButton CONSTANT)
    Q_PROPERTY(QColor onPlayButton READ onPlayButton CONSTANT)

    Q_PROPERTY(QColor liveTileStart READ liveTileStart CONSTANT)
    Q_PROPERTY(QColor liveTileEnd READ liveTileEnd CONSTANT)
    Q_PROPERTY(QColor vodTileStart READ vodTileStart CONSTANT)
    Q_PROPERTY(QColor vodTileEnd READ vodTileEnd CONSTANT)
    Q_PROPERTY(QColor seriesTileStart READ seriesTileStart CONSTANT)
    Q_PROPERTY(QColor seriesTileEnd READ seriesTileEnd CONSTANT)
    Q_PROPERTY(QColor pill READ pill CONSTANT)
    Q_PROPERTY(QColor pillHovered READ pillHovered CONSTANT)
    Q_PROPERTY(QColor pillPressed READ pillPressed CONSTANT)

    Q_PROPERTY(QColor accentTint READ accentTint CONSTANT)
    Q_PROPERTY(QColor accentTintBorder READ accentTintBorder CONSTANT)
    Q_PROPERTY(QColor accountCardOutline READ accountCardOutline CONSTANT)
    Q_PROPERTY(QColor avatar READ avatar CONSTANT)
    Q_PROPERTY(QColor positive READ positive CONSTANT)

    Q_PROPERTY(QColor rowHover READ rowHover CONSTANT)
    Q_PROPERTY(QColor chipText READ chipText CONSTANT)
    Q_PROPERTY(QColor chipSelected READ chipSelected CONSTANT)
    Q_PROPERTY(QColor chipHover READ chipHover CONSTANT)

    Q_PROPERTY(QColor subtitleFill READ subtitleFill CONSTANT)
    Q_PROPERTY(QColor videoShade READ videoShade CONSTANT)
    Q_PROPERTY(QColor seekTrack READ seekTrack CONSTANT)
    Q_PROPERTY(QColor seekBuffered READ seekBuffered CONSTANT)
    Q_PROPERTY(QColor liveBadge READ liveBadge CONSTANT)
    Q_PROPERTY(QColor favoriteOn READ favoriteOn CONSTANT)
    Q_PROPERTY(QColor radioOutline READ radioOutline CONSTANT)

public:
    // The parent has no default on purpose of creation: a QML singleton that can be default
    // constructed is built by the engine itself, and setOled() called on another object would not
    // reach that one.
    explicit ColorTokens(QObject *parent);

    // One theme for both looks. Its screenBackground therefore stays the normal colour in the OLED
    // look, where the getter of that name below turns black.
    const Theme &theme() const;

    // The getters below read the flag through this, so they agree with the property QML sees.
    bool oled() const { return oled_; }
    // Does nothing when the look is unchanged; otherwise tokensChanged() is emitted before it
    // returns.
    void setOled(bool oled);
    // The tokens:: prefix is needed here and below: inside the class the bare name finds the
    // member, which takes no argument. Nothing is cached, so a read after setOled() gives the new
    // colour.
    QColor gridBackground() const { return tokens::gridBackground(oled()); }
    QColor gridBar() const { return tokens::gridBar(oled()); }
    QColor sectionBackground() const { return tokens::sectionBackground(oled()); }
    QColor sectionBar() const { return tokens::sectionBar(oled()); }
    QColor cardColor() const { return tokens::cardColor(oled()); }
    QColor panelColor() const { return tokens::panelColor(oled()); }
    QColor screenBackground() const { return tokens::screenBackground(oled()); }
    QColor raisedSurface() const { return tokens::raisedSurface(oled()); }
    QColor selectedRow() const { return tokens::selectedRow(oled()); }
    QColor cardBorder() const { return tokens::cardBorder(oled()); }
    QColor searchFill() const { return tokens::searchFill(oled()); }
    QColor dialogSurface() const { return tokens::dialogSurface(oled()); }
    QColor toast() const { return tokens::toast(oled()); }
    QColor onToast() const { return tokens::onToast(oled()); }
    QColor cardGradientTop() const { return tokens::cardGradientTop(oled()); }
    QColor cardGradientBottom() const { return tokens::cardGradientBottom(oled()); }
    QColor listCard() const { return tokens::listCard(oled()); }
    QColor accountCard() const { return tokens::accountCard(oled()); }
    // Returned by value and built anew at each read, so a copy held by a caller keeps the old look
    // until it is read again.
    BackgroundDecoration homeBackground() const { return tokens::homeBackground(oled()); }

    // From here on the getters ignore the flag. One that is to follow the look needs a function in
    // tokens and NOTIFY tokensChanged in place of CONSTANT, or bindings keep the colour they read
    // first.
    QColor accent() const { return palette::accent; }
    QColor onAccent() const { return palette::onAccent; }
    QColor muted() const { return palette::muted; }
    // Unlike searchFill(), which starts from the same palette colour, this does not change in the
    // OLED look.
    QColor divider() const { return palette::divider; }
    QColor foreground() const { return palette::foreground; }
    QColor focusEdge() const { return palette::focusEdge; }
    QColor secondaryText() const { return palette::secondaryText; }
    QColor fieldOutline() const { return palette::fieldOutline; }
    QColor scrim() const { return palette::scrim; }
    QColor dialogEdge() const { return palette::dialogEdge; }
    QColor switchTrack() const { return palette::switchTrack; }
    QColor switchOutline() const { return palette::switchOutline; }
    QColor backdrop() const { return palette::backdrop; }
    QColor shadow() const { return palette::shadow; }

    // The error colours are shared by both looks, so they have to be readable on the blue surfaces
    // and on the black ones.
    QColor error() const { return palette::error; }
    QColor errorText() const { return palette::errorText; }
    QColor errorTint() const { return palette::errorTint; }
    QColor errorTintBorder() const { return palette::errorTintBorder; }
    QColor danger() const { return palette::danger; }
    QColor dialogError() const { return palette::dialogError; }
    QColor destructive() const { return palette::destructive; }

    QColor titleShade() const { return palette::titleShade; }
    QColor textShadow() const { return palette::textShadow; }
    QColor badgeFill() const { return palette::badgeFill; }
    QColor rating() const { return palette::rating; }
    QColor favoriteBadge() const { return palette::favoriteBadge; }
    QColor favoriteCard() const { return palette::favoriteCard; }
    QColor cardOutline() const { return palette::cardOutline; }
    QColor playIcon() const { return palette::playIcon; }
    QColor placeholderIcon() const { return palette::placeholderIcon; }
    QColor rowHighlight() const { return palette::rowHighlight; }
    QColor lockIcon() const { return palette::lockIcon; }
    QColor playButton() const { return palette::playButton; }
    QColor onPlayButton() const { return palette::onPlayButton; }

    // Start and End are separate properties, as QML binds to one colour at a time; a change to one
    // in the palette leaves its partner as it was.
    QColor liveTileStart() const { return palette::liveTileStart; }
    QColor liveTileEnd() const { return palette::liveTileEnd; }
    QColor vodTileStart() const { return palette::vodTileStart; }
    QColor vodTileEnd() const { return palette::vodTileEnd; }
    QColor seriesTileStart() const { return palette::seriesTileStart; }
    QColor seriesTileEnd() const { return palette::seriesTileEnd; }
    // The three pill states are plain colours; choosing between them is left to the view.
    QColor pill() const { return palette::pill; }
    QColor pillHovered() const { return palette::pillHovered; }
    QColor pillPressed() const { return palette::pillPressed; }

    QColor accentTint() const { return palette::accentTint; }
    QColor accentTintBorder() const { return palette::accentTintBorder; }
    QColor accountCardOutline() const { return palette::accountCardOutline; }
    QColor avatar() const { return palette::avatar; }
    QColor positive() const { return palette::positive; }

    QColor rowHover() const { return palette::rowHover; }
    QColor chipText() const { return palette::chipText; }
    QColor chipSelected() const { return palette::chipSelected; }
    QColor chipHover() const { return palette::chipHover; }

    QColor subtitleFill() const { return palette::subtitleFill; }
    QColor videoShade() const { return palette::videoShade; }
    QColor seekTrack() const { return palette::seekTrack; }
    QColor seekBuffered() const { return palette::seekBuffered; }
    QColor liveBadge() const { return palette::liveBadge; }
    QColor favoriteOn() const { return palette::favoriteOn; }
    QColor radioOutline() const { return palette::radioOutline; }

signals:
    // Carries no value: a receiver calls the getters again, and by then oled_ already holds the
    // new look.
    void tokensChanged();

private:
    // The normal look until setOled(true) is called; a first setOled(false) therefore emits
    // nothing.
    bool oled_ = false;
};
