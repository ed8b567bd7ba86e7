#pragma once
#include <QMainWindow>
#include <QString>

namespace ardemix {

// The resources browser: a non-modal window listing a folder with large
// icons. It reads the main window's two folder paths, which outlive it.
class TForm4 : public QMainWindow {
    Q_OBJECT
public:
    TForm4(const QString& resourcesPath, const QString& resourcesHome, QWidget* parent = nullptr);
    ~TForm4() override;

    // Handlers of the window's events and of its one menu command.
    void FormShow();
    void FormClose();
    void Niveaurepertoire1Click();

    // The root text last assigned to the list, and the folder it shows.
    QString rootText() const;
    QString shownFolder() const;

private:
    const QString& m_resourcesPath;
    const QString& m_resourcesHome;
    QString m_rootText;
};

}  // namespace ardemix
