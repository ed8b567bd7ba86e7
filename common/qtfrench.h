#pragma once

class QCoreApplication;

namespace ardemix {

// Qt's own texts (file dialogs, standard buttons, the edit boxes' menus) in
// French, as the rest of the program, whatever the user's locale: loads
// Qt's French catalogue (Debian's qt6-translations-l10n) into `app`.
// Returns false when the catalogue is not installed; Qt then speaks English.
bool InstallQtFrench(QCoreApplication& app);

}  // namespace ardemix
