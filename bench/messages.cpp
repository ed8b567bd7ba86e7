#include "messages.h"

#include "catalogue.h"

namespace ardemix {

std::string AddressBenchRefusal(std::string_view asked, std::uint32_t benchNumber)
{
    const Result<std::uint32_t> number = ReadBenchNumber(asked);
    const std::string why = number ? std::string() : number.error().Message;
    return why + " : ce banc-ci est le n° " + std::to_string(benchNumber)
           + ". Demandez l'adresse exacte à votre professeur.";
}

}  // namespace ardemix
