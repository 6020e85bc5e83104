/*
 * Builds the address field from four QLineEdits with dot labels between them in one horizontal
 * layout. The frame filters every octet's key presses to move the focus across octet edges, and
 * each octet's textEdited handler jumps ahead after three characters. text() and setText() convert
 * between the dotted form and the four edits.
 */
#include "ip_address_edit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace orvane::engine {

CIpAddressEdit::CIpAddressEdit(QWidget *parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    // 0 to 255 without leading zeros beyond what a user might type.
    static const QRegularExpression kOctet(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1?[0-9]?[0-9])?$"));
    for (size_t i = 0; i < octets_.size(); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("octet%1").arg(i + 1));
        edit->setFrame(false);
        edit->setMaxLength(3);
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(new QRegularExpressionValidator(kOctet, edit));
        edit->installEventFilter(this);
        // Only user edits reach here, not setText. Three characters move to the next octet, except
        // in the last. The signal follows the focus move.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (text.size() == 3 && i + 1 < octets_.size()) {
                octets_[i + 1]->setFocus(Qt::TabFocusReason);
                octets_[i + 1]->selectAll();
            }
            emit textEdited();
        });
        layout->addWidget(edit, 1);
        octets_[i] = edit;
        if (i + 1 < octets_.size()) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
    }
    // Focusing the frame lands in the first octet.
    setFocusProxy(octets_[0]);
    setFocusPolicy(Qt::StrongFocus);
}

QString CIpAddressEdit::text() const {
    if (isBlank()) {
        return {};
    }
    QStringList parts;
    for (const QLineEdit *edit : octets_) {
        parts << (edit->text().isEmpty() ? QStringLiteral("0")
                                         : QString::number(edit->text().toInt()));
    }
    return parts.join(QLatin1Char('.'));
}

void CIpAddressEdit::setText(const QString &dotted) {
    const QStringList parts = dotted.split(QLatin1Char('.'));
    // Needs exactly four parts, each a number from 0 to 255. "10.0.0" and "" fail and clear all
    // four octets.
    bool ok = parts.size() == 4;
    for (const QString &part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        ok = ok && number && value >= 0 && value <= 255;
    }
    for (size_t i = 0; i < octets_.size(); ++i) {
        // parts is indexed only when ok, which ensures it has four entries.
        octets_[i]->setText(ok ? QString::number(parts[static_cast<int>(i)].toInt()) : QString());
    }
}

void CIpAddressEdit::clear() {
    for (QLineEdit *edit : octets_) {
        edit->clear();
    }
}

bool CIpAddressEdit::isBlank() const {
    for (const QLineEdit *edit : octets_) {
        if (!edit->text().isEmpty()) {
            return false;
        }
    }
    return true;
}

void CIpAddressEdit::setAccessibleName(const QString &name) {
    QFrame::setAccessibleName(name);
    for (size_t i = 0; i < octets_.size(); ++i) {
        // Each octet's name adds its position: "Address" names the third one "Address 3/4".
        octets_[i]->setAccessibleName(QStringLiteral("%1 %2/4").arg(name).arg(i + 1));
    }
}

int CIpAddressEdit::indexOf(const QObject *edit) const {
    for (size_t i = 0; i < octets_.size(); ++i) {
        if (octets_[i] == edit) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CIpAddressEdit::eventFilter(QObject *watched, QEvent *event) {
    // Events of other watched objects get -1 here and go straight to the base class.
    const int index = indexOf(watched);
    if (index >= 0 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QLineEdit *edit = octets_[static_cast<size_t>(index)];
        const bool dot = key->text() == QStringLiteral(".");
        // A dot moves on only from a non-empty octet among the first three. Every other dot is
        // swallowed, so no dot reaches an edit.
        if (dot && index < 3 && !edit->text().isEmpty()) {
            octets_[static_cast<size_t>(index + 1)]->setFocus(Qt::TabFocusReason);
            octets_[static_cast<size_t>(index + 1)]->selectAll();
            return true;
        }
        if (dot) {
            return true;
        }
        // Cursor at the start with nothing selected, empty or not: jumps to the end of the
        // previous octet and deletes nothing.
        if (key->key() == Qt::Key_Backspace && edit->cursorPosition() == 0 && index > 0 &&
            !edit->hasSelectedText()) {
            QLineEdit *previous = octets_[static_cast<size_t>(index - 1)];
            previous->setFocus(Qt::BacktabFocusReason);
            previous->setCursorPosition(static_cast<int>(previous->text().size()));
            return true;
        }
        // The arrow keys cross octet edges only at the ends of an octet's text.
        if (key->key() == Qt::Key_Left && edit->cursorPosition() == 0 && index > 0) {
            octets_[static_cast<size_t>(index - 1)]->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        if (key->key() == Qt::Key_Right && edit->cursorPosition() == edit->text().size() &&
            index < 3) {
            octets_[static_cast<size_t>(index + 1)]->setFocus(Qt::TabFocusReason);
            octets_[static_cast<size_t>(index + 1)]->setCursorPosition(0);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CIpAddressEdit::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange) {
        // A disabled field takes the window colour instead of the edit colour.
        setBackgroundRole(isEnabled() ? QPalette::Base : QPalette::Window);
    }
    QFrame::changeEvent(event);
}

} // namespace orvane::engine
