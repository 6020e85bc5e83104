// A text of the skin: its own font, colours, optional background, blinking,
// and link behaviour. By default (drawing mode 1) only the text is painted,
// transparently over the parent's picture.
#ifndef ORVANE_ENGINE_CONTROLS_QV_STATIC_H
#define ORVANE_ENGINE_CONTROLS_QV_STATIC_H

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QTimer>

namespace orvane::engine {

class CQvStatic : public QLabel {
    Q_OBJECT
public:
    enum LinkMode { kLinkNone = 0, kLinkOpen = 1, kLinkMail = 2 };
    enum BlinkMode { kBlinkOff = 0, kBlinkText = 1, kBlinkBackground = 2 };
    enum DrawingMode { kDrawBackground = 0, kDrawTextOnly = 1 };
    static constexpr int kBlinkMs = 500;
    // Steps of a gradient background, left to right.
    static constexpr int kGradientSteps = 100;

    explicit CQvStatic(QWidget *parent = nullptr);
    explicit CQvStatic(const QString &text, QWidget *parent = nullptr);
    ~CQvStatic() override;

    // Painted only in drawing mode 0: a solid colour, or a gradient from
    // colour to secondColour.
    void setBackground(const QColor &colour, const QColor &secondColour = QColor(),
                       bool gradient = false);
    void setTextColour(const QColor &colour);
    QColor textColour() const { return textColour_; }
    void setBold(bool on);
    void setFaceName(const QString &face);
    void setUnderline(bool on);
    void setItalic(bool on);
    void setPointSize(int points);
    void setSunken(bool on);
    void setBorder(bool on);
    // 0 fills the background, 1 (initial) paints text only.
    void setDrawingMode(int mode);
    int drawingMode() const { return drawingMode_; }
    void setBlinkText(bool on);
    void setBlinkBackground(bool on);
    int blinkMode() const { return blinkMode_; }
    // Link mode 1 when on: a click opens the target address, or the text
    // itself when no address is set. With notify, a click emits clicked()
    // instead.
    void setLink(bool on, bool notify);
    // Link mode 2 when on: a click opens "mailto:" with the text.
    void setMailLink(bool on, bool notify);
    int linkMode() const { return linkMode_; }
    bool notifies() const { return notify_; }
    void setTargetAddress(const QString &address) { target_ = address; }
    QString targetAddress() const { return target_; }
    // -1 removes the cursor; every cursor id of the skin is the pointing hand.
    void setCursorId(int cursorId);
    // Text drawn a second time, one pixel away, in this colour (invalid
    // colour: no embossing); upLeft chooses the direction.
    void setEmboss(const QColor &colour, bool upLeft);
    // Degrees counter-clockwise; the text turns about the control's centre.
    void setRotation(int degrees);
    int rotation() const { return rotation_; }
    // The colour the text and background blink to (initially white).
    void setSecondaryColour(const QColor &colour);
    void setFontDescription(const QFont &font);

    // Where a click would go (empty for none or in notify mode).
    QString clickTarget() const;
    // True in the "other" phase of blinking.
    bool blinkPhase() const { return blinkPhase_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateBlinkTimer();
    void applyFrame();

    QColor textColour_;
    QColor background_;
    QColor background2_;
    bool gradient_ = false;
    QColor secondary_ = Qt::white;
    QColor emboss_;
    bool embossUpLeft_ = false;
    bool sunken_ = false;
    bool border_ = false;
    int drawingMode_ = kDrawTextOnly;
    int blinkMode_ = kBlinkOff;
    bool blinkPhase_ = false;
    int linkMode_ = kLinkNone;
    bool notify_ = false;
    QString target_;
    int rotation_ = 0;
    QTimer blinkTimer_;
};

} // namespace orvane::engine

#endif
