#pragma once
#include <QDialog>

namespace ardemix {

// The help-remarks dialog: what the documentation commands rely on.
class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent = nullptr);
};

}  // namespace ardemix
