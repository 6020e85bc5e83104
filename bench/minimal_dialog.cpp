// The reference of the start-up benchmark: the smallest Qt Widgets dialog a
// program can show, started the same way as the wizard. It says when it is
// on screen and ends.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

class Dialog final : public QDialog {
protected:
    void showEvent(QShowEvent *event) override {
        QDialog::showEvent(event);
        std::printf("shown\n");
        std::fflush(stdout);
        QTimer::singleShot(1500, this, &QDialog::accept);
    }
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Dialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Router Setup")));
    dialog.resize(800, 560);
    return dialog.exec();
}
