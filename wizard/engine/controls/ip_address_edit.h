// The IPv4 address field: four octet edits in one frame, as users know it
// from their system's network settings. Typing three digits or a dot moves
// on to the next octet, Backspace in an empty octet moves back, and each
// octet takes 0 to 255 only.
#ifndef ORVANE_ENGINE_CONTROLS_IP_ADDRESS_EDIT_H
#define ORVANE_ENGINE_CONTROLS_IP_ADDRESS_EDIT_H

#include <QFrame>
#include <QString>

#include <array>

class QLineEdit;

namespace orvane::engine {

class CIpAddressEdit final : public QFrame {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget *parent = nullptr);

    // Dotted text; a blank octet reads as 0, a field left wholly blank as "".
    QString text() const;
    // Takes a dotted address; anything else clears the field.
    void setText(const QString &dotted);
    void clear();
    bool isBlank() const;
    // Names the field and its octets for assistive technology.
    void setAccessibleName(const QString &name);
    QLineEdit *octet(int index) const { return octets_[static_cast<size_t>(index)]; }

signals:
    void textEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int indexOf(const QObject *edit) const;
    std::array<QLineEdit *, 4> octets_{};
};

} // namespace orvane::engine

#endif
