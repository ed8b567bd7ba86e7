#pragma once
#include <QString>

namespace ardemix {

// What a screen reader learns of the bench's own controls: a slider says
// its value in its unit (volts, brake percentage) rather than its raw
// position, and a panel says its caption. Installs the accessibility
// factory once; every bench window calls it.
void InstallBenchAccessibility();

}  // namespace ardemix
