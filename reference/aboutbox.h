#pragma once
#include <QDialog>

class QKeyEvent;
class QShowEvent;

namespace ardemix {

// The about box: program name, version, date, credit and contact. Shown
// modally by the main window; centred the first time, later where the user
// left it.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The project's credit and contact lines.
    static const QString kCreditLine;
    static const QString kContactLine;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ardemix
