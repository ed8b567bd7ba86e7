#pragma once

namespace ardemix {

// The choices a school makes for every student of a machine, deployed by its
// IT in the system-wide settings (on Linux /etc/xdg/Ardemix/Ardemix.conf, or
// the first folder of XDG_CONFIG_DIRS). A student's own settings cannot
// change them.

// Whether the notebook shows the constants it derives from a series and the
// model's curves ([Releves] afficherConstantes=true). Anything but "true" or
// "1", a missing file included, leaves them hidden: a mistyped value must
// not give the students the answers.
bool NotebookConstantsShown();

}  // namespace ardemix
