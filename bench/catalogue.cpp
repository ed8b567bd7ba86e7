/*
 * Builds the bench's rows once as a plain data record and answers lookups and range checks from
 * whichever record is in force. The lookups go through Catalogue(), which prefers an installed
 * record over the built-in one, so installing a fixture changes their answers at once. Instrument
 * and Slider index their rows by enum value, while supplies, modes and documents are searched by
 * key. A failed lookup throws std::out_of_range, whereas the Check and Read functions return a
 * French message for the user. References handed out point into the record in force and end with
 * it when another is installed.
 */
#include "catalogue.h"

#include <memory>
#include <stdexcept>

#include "readingformat.h"
#include "utf8.h"
#include "wholenumber.h"

namespace ardemix {

namespace {

// The order of three lists carries meaning: a motor's row number plus one is its MotorIndex, and
// Instruments and Sliders must follow ReadoutField and Control, whose values index them.
BenchCatalogue MakeBuiltInCatalogue()
{
    BenchCatalogue c;
#define D ARDEMIX_DECIMAL
    // Each constant is the extended value nearest to the catalogue decimal.
    // clang-format off
    //          R          c                 a2         a1         a0        BrakeDivisor f       Kt
    c.Motors = {
        {"Crouzet", "82 830 501",
         {D(0.5195), D(0.00336907641), D(1e-8),   D(3e-5),   D(0.84), D(24.3),  D(0.36), D(33.7)},
         "image/moteur.jpg", "aide/crouzet/moteur crouzet.htm"},
        {"Maxon", "RE30 268 193",
         {D(0.2075), D(0.0015298),     D(2.9e-9), D(7e-6),   D(0.05), D(10.03), D(1.15), D(13.9)},
         "image/moteur.jpg", "aide/maxon/moteur maxon.htm"},
        {"Mabuchi", "RS-540SH/SF-5045",
         {D(0.3245), D(0.0006678),     D(1.1e-9), D(8.5e-6), D(0.47), D(4.537), D(0.73), D(6.3)},
         "image/moteur.jpg", "aide/mabuchi/moteur mabuchi.htm"},
    };
    // clang-format on
#undef D

    // The battery's help text formats kBatteryVoltage instead of repeating the figure, so the two
    // cannot drift apart.
    c.Supplies = {
        {kStabilisedSupply, "Alimentation stabilisée", "Alimentation stabilisée", "l'alimentation stabilisée",
         "Tension alimentation moteur (0-15volts)", "stabilisee", "stabilised",
         "alimentation stabilisée (tension donnée par ses deux curseurs)"},
        {kBattery, "Batterie", "batterie", "la batterie", "Batterie ", "batterie", "battery",
         "batterie " + FormatReading(kBatteryVoltage, 2, ",") + " V, contact ouvert"},
    };

    c.Modes = {
        {false, "Couple frein", "couple-frein", "frein"},
        {true, "Couple bloqué", "couple-bloque", "bloque"},
    };

    // clang-format off
    c.Instruments = {
        {ReadoutField::Tachometer,   "tachometerText",   "tours",  "Compte-tours",       "Tr/mn", "(Tr/mn))",
         "Compte-tours",           "tour par minute",   "tours par minute",    0, 1},
        {ReadoutField::BrakePercent, "brakePercentText", "frein",  "freinage %",         "%",     "",
         "Intensité de freinage",  "pour cent",         "pour cent",           2, std::nullopt},
        {ReadoutField::Ammeter,      "ammeterText",      "ampere", "Ampère-mètre n°1",   "Ampère", "(Ampère)",
         "Ampère-mètre",           "ampère",            "ampères",             2, 0},
        {ReadoutField::Voltmeter,    "voltmeterText",    "volt",   "Voltmètre",          "Volt",  "(Volt)",
         "Voltmètre",              "volt",              "volts",               2, 2},
        {ReadoutField::SupplyPanel,  "supplyPanelText",  "alim",   "Tension alimentation moteur", "Volt", "(Volt)",
         "Tension d'alimentation", "volt",              "volts",               2, std::nullopt},
        {ReadoutField::Torque,       "torqueText",       "couple", "Mesure de couple",   "mN.m",  "(mN.m)",
         "Couple",                 "millinewton-mètre", "millinewtons-mètres", 0, 3},
    };
    // clang-format on
    // The errors of the draw, k / 5000 for k from kErrorDrawMin to kErrorDrawMax, rounded.
    c.InstrumentNote = "Les instruments de mesure ont une erreur de +/- 2% maxi";

    // Brake units as a share of the brake's full scale, as the readout shows;
    // the readout stops at 100 %.
    const double percentPerUnit = 100.0 / static_cast<double>(kBrakeFullScale);
    // One coarse step is 1 / 5 = 0.2 V and one fine step 1 / 100 = 0.01 V. Together the sliders
    // reach 75 * 0.2 + 30 * 0.01 = 15.3 V, the maximum given to both, since they share one
    // readout.
    const double coarseVolts = 1.0 / static_cast<double>(kCoarseVoltageDivisor);
    const double fineVolts = 1.0 / static_cast<double>(kFineVoltageDivisor);
    const double largestVoltage = kCoarseVoltageMax * coarseVolts + kFineVoltageMax * fineVolts;
    // Kept in Control's order for Slider(). The brake rows have a maximum of 100 although 202
    // units would come to about 100.9 %, because that readout is capped.
    c.Sliders = {
        {Control::CoarseVoltage, "Tension gros", "gros", "tension-gros", "coarse",
         "curseur de tension gros, 0,2 V par pas (alimentation stabilisée)", kStabilisedSupply, kCoarseVoltageMax,
         ReadoutField::SupplyPanel, coarseVolts, largestVoltage, "lue sur l'afficheur, en volts"},
        {Control::FineVoltage, "Tension fin", "fin", "tension-fin", "fine",
         "curseur de tension fin, 0,01 V par pas (alimentation stabilisée)", kStabilisedSupply, kFineVoltageMax,
         ReadoutField::SupplyPanel, fineVolts, largestVoltage, "lue sur l'afficheur, en volts"},
        {Control::FineBrake, "Freinage fin", "fin", "frein-fin", "brake_fine", "curseur de frein fin, 0,1 unité par pas",
         kNoSupply, kFineBrakeMax, ReadoutField::BrakePercent, percentPerUnit / static_cast<double>(kFineBrakeDivisor),
         100, "lue sur l'afficheur, en % de freinage"},
        {Control::CoarseBrake, "Freinage gros", "gros", "frein-gros", "brake_coarse",
         "curseur de frein gros, 1 unité par pas", kNoSupply, kCoarseBrakeMax, ReadoutField::BrakePercent,
         percentPerUnit, 100, "lue sur l'afficheur, en % de freinage"},
    };

    // Filled by position, and every member is a string, so two captions swapped here would still
    // compile: keep to the order of BenchCaptions.
    c.Captions = {"Choix de l'alimentation", "Choix du moteur", "Choisir une alimentation", "Choisir un moteur",
                  "Alimentation", "Panneau de comande", "Instruments de mesure", "Mode du frein", "Photo du banc",
                  "Frein, gros réglage : de"};

    c.BrakePanel = {"Verrouillage mécanique pour mesure couple bloqué.",
                    {"Verrouilage mécanique,", "accessible si vitesse = 0 et couple = 0."},
                    {"Attention, risque de détérioration", "dû aux fortes intensités"},
                    "Intensité de freinage %  (freinage maxi=280mN.m)"};

    c.ContactOpenCaption = "Contact ouvert";
    c.ContactClosedCaption = "Contact fermé";

    // The stabilised supply's row is the fallback for when no motor is mounted or the motor has no
    // picture of its own. The battery's two rows differ only by the contact.
    c.Pictures = {
        {kStabilisedSupply, false, "image/moteur.jpg"},
        {kBattery, true, "image/batO.jpg"},
        {kBattery, false, "image/batF.jpg"},
    };

    // MakerNote's place also decides where DocumentList puts the motors' data sheets.
    c.Documents = {
        {BenchDocument::Contents, "Sommaire", "Sommaire", "aide/index.htm"},
        {BenchDocument::Course, "Cours", "Cours", "aide/cours/cours.htm"},
        {BenchDocument::MakerNote, "Document Maxon", "Document Maxon", "aide/maxon/Doc techno.htm"},
        {BenchDocument::BrakeOverview, "Généralités", "Généralités (frein)", "aide/frein/généralités.htm"},
        {BenchDocument::BrakeNotice, "Notice frein Magtrol HD400", "Notice frein Magtrol HD400",
         "aide/frein/frein Magtrol HD400.htm"},
        {BenchDocument::SupplyNotice, "Notice alimentation", "Notice alimentation", "aide/alimentation/ps5016.htm"},
        {BenchDocument::Assignment, "Travail à faire", "Travail à faire", "aide/travail/travail.htm"},
    };
    return c;
}

// An empty pointer means that nothing was installed. The static sits inside the function so that
// it exists on first use, even from another file's initialisation.
std::unique_ptr<BenchCatalogue>& Installed()
{
    static std::unique_ptr<BenchCatalogue> installed;
    return installed;
}

// Both ends are allowed. The message names the value first: 76 for the coarse voltage gives
// "position hors de l'intervalle 0..75".
Result<long long> Within(long long value, long long lo, long long hi, const char* what)
{
    if (value < lo || value > hi)
        return Failure{std::string(what) + " hors de l'intervalle " + std::to_string(lo) + ".." + std::to_string(hi)};
    return value;
}

// A whole number read as text, its range failure naming what it is.
Result<long long> ReadWithin(std::string_view text, long long lo, long long hi, const char* what)
{
    const Result<long long> n = ParseWholeNumber(text, lo, hi);
    // Only a range failure gets the name put in front; other messages pass unchanged. The two are
    // told apart by the message's first word, so this test depends on the wording ParseWholeNumber
    // uses.
    if (!n && n.error().Message.starts_with("hors"))
        return Failure{std::string(what) + " " + n.error().Message};
    return n;
}

}  // namespace

// Built at the first call and kept until the program ends, so installing a fixture leaves
// references to this record valid.
const BenchCatalogue& BuiltInCatalogue()
{
    static const BenchCatalogue catalogue = MakeBuiltInCatalogue();
    return catalogue;
}

const BenchCatalogue& Catalogue()
{
    const std::unique_ptr<BenchCatalogue>& installed = Installed();
    return installed ? *installed : BuiltInCatalogue();
}

// Replacing the pointer destroys the record installed before, so no reference from an earlier
// lookup may be used after this call.
void InstallCatalogue(BenchCatalogue catalogue) { Installed() = std::make_unique<BenchCatalogue>(std::move(catalogue)); }

int MotorCount() { return static_cast<int>(Catalogue().Motors.size()); }

const MotorEntry& Motor(int motorIndex)
{
    // Index 0, kNoMotor, throws as well, so callers test for it before asking. Index 1 gives row
    // 0.
    if (motorIndex < 1 || motorIndex > MotorCount())
        throw std::out_of_range("no motor with that index");
    return Catalogue().Motors[static_cast<std::size_t>(motorIndex - 1)];
}

const TMotorParams& MotorParams(int motorIndex) { return Motor(motorIndex).Params; }

std::string MotorName(int motorIndex) { return Motor(motorIndex).Name(); }

// Found by Kind, not by position. kNoSupply has no row and therefore throws.
const SupplyEntry& Supply(std::int32_t kind)
{
    for (const SupplyEntry& supply : Catalogue().Supplies)
        if (supply.Kind == kind)
            return supply;
    throw std::out_of_range("no supply of that kind");
}

const ModeEntry& Mode(bool locked)
{
    for (const ModeEntry& mode : Catalogue().Modes)
        if (mode.Locked == locked)
            return mode;
    throw std::out_of_range("no such mode");
}

const InstrumentEntry& Instrument(ReadoutField readout)
{
    // at() throws if the list is too short, but a row in the wrong place would be returned
    // unnoticed, so an installed catalogue must keep the enum's order too.
    return Catalogue().Instruments.at(static_cast<std::size_t>(readout));
}

const SliderEntry& Slider(Control control) { return Catalogue().Sliders.at(static_cast<std::size_t>(control)); }

const DocumentEntry& Document(BenchDocument document)
{
    for (const DocumentEntry& entry : Catalogue().Documents)
        if (entry.Which == document)
            return entry;
    throw std::out_of_range("no such document");
}

std::string StatePicture(std::int32_t supply, bool contactOpen, std::int32_t motor)
{
    // The kNoMotor test has to come before Motor(), which throws for index 0.
    if (supply == kStabilisedSupply && motor != kNoMotor && !Motor(motor).Picture.empty())
        return Motor(motor).Picture;
    // The contact counts only for the battery; for another supply the first row of that supply
    // matches whatever contactOpen says.
    for (const PictureEntry& picture : Catalogue().Pictures)
        if (picture.Supply == supply && (supply != kBattery || picture.ContactOpen == contactOpen))
            return picture.Path;
    return {};
}

// The built-in catalogue gives ten entries: its seven documents with the three data sheets
// inserted after the third. The data sheets carry MakerNote as their Which, so that value does not
// identify a single entry of this list.
std::vector<DocumentEntry> DocumentList()
{
    std::vector<DocumentEntry> list;
    for (const DocumentEntry& entry : Catalogue().Documents) {
        list.push_back(entry);
        if (entry.Which == BenchDocument::MakerNote)
            for (const MotorEntry& motor : Catalogue().Motors)
                list.push_back({entry.Which, motor.Caption(), motor.Caption(), motor.Document});
    }
    return list;
}

Result<int> CheckPosition(Control control, long long position)
{
    // The check is made on the long long, before narrowing, so that an oversized number is refused
    // instead of wrapping into the range.
    const Result<long long> n = Within(position, 0, Slider(control).Max, "position");
    if (!n)
        return n.error();
    return static_cast<int>(*n);
}

Result<int> ReadPosition(Control control, std::string_view text)
{
    const Result<long long> n = ReadWithin(text, 0, Slider(control).Max, "position");
    if (!n)
        return n.error();
    return static_cast<int>(*n);
}

Result<std::int32_t> CheckMotor(long long motorIndex)
{
    // The upper end follows the number of rows, so a fourth motor is accepted without a change
    // here.
    const Result<long long> n = Within(motorIndex, kNoMotor, MotorCount(), "moteur");
    if (!n)
        return n.error();
    return static_cast<std::int32_t>(*n);
}

Result<std::int32_t> ReadMotor(std::string_view text)
{
    const Result<long long> n = ReadWithin(text, kNoMotor, MotorCount(), "moteur");
    if (!n)
        return n.error();
    return static_cast<std::int32_t>(*n);
}

Result<std::int32_t> CheckSupply(long long kind)
{
    // The upper end is the largest Kind present, 2 with the built-in rows. Starting from kNoSupply
    // keeps the range at 0..0 if there are no supplies.
    long long largest = kNoSupply;
    for (const SupplyEntry& supply : Catalogue().Supplies)
        largest = std::max<long long>(largest, supply.Kind);
    const Result<long long> n = Within(kind, kNoSupply, largest, "alimentation");
    if (!n)
        return n.error();
    return static_cast<std::int32_t>(*n);
}

namespace {

// A control that needs kNoSupply is reachable with any supply or none, which is the case of the
// brake sliders. Otherwise the message names the missing supply, as in "demande la batterie".
Result<Done> Needs(std::int32_t needed, std::int32_t supply)
{
    if (needed == kNoSupply || supply == needed)
        return Done{};
    return Failure{"demande " + Supply(needed).WithArticle};
}

}  // namespace

Result<Done> CheckReachable(Control control, std::int32_t supply) { return Needs(Slider(control).Supply, supply); }

Result<Done> CheckContactReachable(std::int32_t supply) { return Needs(kBattery, supply); }

Result<std::uint32_t> ReadBenchNumber(std::string_view text)
{
    const Result<long long> n = ParseWholeNumber(text, 0, kLargestBenchNumber);
    if (n)
        return static_cast<std::uint32_t>(*n);
    // Quoted whole up to 40 characters: an address can hold anything.
    std::string quoted;
    // Characters are counted at their first byte and the test comes before the byte is copied, so
    // the cut never splits a UTF-8 character. Forty characters are quoted whole; with 41, the
    // ellipsis takes the place of the last.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i]) && ++characters > 40) {
            quoted += "…";
            break;
        }
        quoted += text[i];
    }
    // Only the quotation is shortened: the failure also carries the full text.
    return Failure{"« " + quoted + " » n'est pas un numéro de banc (de 0 à " + std::to_string(kLargestBenchNumber) + ")",
                   0, std::string(text)};
}

}  // namespace ardemix
