#pragma once
#include <QString>

class QWidget;

namespace ardemix {

// Which of the two answers Enter chooses.
enum class DefaultAnswer { Yes, No };

// The program's question box: the question-mark icon, `text` shown as
// plain text under `title`, and two buttons, `yesText` then `noText`.
// Enter chooses `preselected`; Escape and the close box answer `noText`.
// Modal, centred on the screen. Returns true for `yesText`.
bool AskQuestion(QWidget* parent, const QString& title, const QString& text, const QString& yesText,
                 const QString& noText, DefaultAnswer preselected);

}  // namespace ardemix
