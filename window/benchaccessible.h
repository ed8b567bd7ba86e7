#pragma once
#include <QString>

namespace ardemix {

// What a screen reader learns of the bench's own controls: a slider says
// the readout beside it, as shown, with its unit in words, rather than its
// raw position or the value set, and a panel says its caption. Installs the accessibility
// factory once; every bench window calls it.
void InstallBenchAccessibility();

}  // namespace ardemix
