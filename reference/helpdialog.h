#pragma once
#include <QDialog>

class QShowEvent;

namespace ardemix {

// The help-remarks dialog: what the documentation commands rely on. Shown
// modally by the main window; centred the first time, later where the user
// left it.
class HelpDialog : public QDialog {
    Q_OBJECT
public:
    explicit HelpDialog(QWidget* parent = nullptr);

    // The dialog's results: "OK" gives 1, "Annuler", Escape and the close
    // box give 2.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace ardemix
