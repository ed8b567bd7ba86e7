/*
 * Reads the words from left to right, turning each number into a RevealedBench as it goes, and
 * writes the text for all benches in one go at the end. A bad word therefore stops the command
 * before any bench is printed. Errors go to `err`, results and help to `out`.
 */
#include "revealcommand.h"

#include <optional>
#include <ostream>

#include "benchcli.h"
#include "benchscript.h"
#include "benchstate.h"
#include "exitstatus.h"
#include "readout.h"
#include "reveal.h"
#include "revealtext.h"
#include "safetext.h"
#include "wholenumber.h"

namespace ardemix {

int RunRevealCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> separator;
    std::vector<RevealedBench> benches;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--decimal-separator") {
            // The size is counted in bytes, so a separator that takes two or more bytes in UTF-8
            // is refused.
            if (i + 1 == args.size() || args[i + 1].size() != 1) {
                err << "ardemix-bench: reveal : --decimal-separator demande un caractère\n" << kSeeHelp;
                return kExitUsage;
            }
            separator = args[++i];
        } else if (arg == "--help" || arg == "-h") {
            out << BenchCliUsage();
            return OutputWritten(out, err) ? kExitOk : kExitOutput;
        } else {
            const Result<long long> bench = ParseWholeNumber(arg, 0, kLargestBenchNumber);
            if (!bench) {
                err << "ardemix-bench: reveal : « " << PrintableText(arg) << " » n'est pas un numéro de banc : "
                    << bench.error().Message << '\n'
                    << kSeeHelp;
                return kExitUsage;
            }
            // Order and repeats are kept: the words 3 and 3 give two entries. The cast relies on
            // kLargestBenchNumber fitting in 32 bits.
            benches.push_back(RevealBench(static_cast<std::uint32_t>(*bench)));
        }
    }
    if (benches.empty()) {
        err << "ardemix-bench: reveal : donnez au moins un numéro de banc\n" << kSeeHelp;
        return kExitUsage;
    }
    out << RevealText(benches, separator ? *separator : UserDecimalSeparator());
    return OutputWritten(out, err) ? kExitOk : kExitOutput;
}

}  // namespace ardemix
