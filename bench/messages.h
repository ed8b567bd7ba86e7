#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ardemix {

// What the front ends say to the student beyond the bench's own catalogue,
// written once so that every edition says it alike.

// A bench number in the page's address that is not one the program gives:
// why, which bench runs instead, and what to do. "« 1000000 » n'est pas un
// numéro de banc (de 0 à 999999) : ce banc-ci est le n° 4242. Demandez
// l'adresse exacte à votre professeur."
std::string AddressBenchRefusal(std::string_view asked, std::uint32_t benchNumber);

}  // namespace ardemix
