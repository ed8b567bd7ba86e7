#pragma once
#include <QDialog>

namespace ardemix {

// The about box: program name, version, date, credit and contact.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace ardemix
