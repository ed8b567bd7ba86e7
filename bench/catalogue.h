#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extended.h"
#include "result.h"

namespace ardemix {

// The bench's catalogue: what the bench is made of and what its parts are
// called, as data. Every front end builds its menus, captions, spoken forms
// and help from these rows (the window, ardemix-bench --help, the page
// through its binding), and the model checks its input against them, so
// that a fourth motor is one more row here, with its picture and its data
// sheet beside the program.

// MotorIndex codes: 0 none, then 1 for the first row of Motors.
inline constexpr std::int32_t kNoMotor = 0;
inline constexpr std::int32_t kCrouzetMotor = 1;
inline constexpr std::int32_t kMaxonMotor = 2;
inline constexpr std::int32_t kMabuchiMotor = 3;

// SupplyKind codes.
inline constexpr std::int32_t kNoSupply = 0;
inline constexpr std::int32_t kStabilisedSupply = 1;
inline constexpr std::int32_t kBattery = 2;

// The supplies' and the sliders' figures: what one step of each slider is
// worth and how far it goes (the bench operations store positions with
// them, the rows below describe them).
inline const Real kBatteryVoltage = ARDEMIX_DECIMAL(12.55);    // V
inline const Real kBatteryResistance = ARDEMIX_DECIMAL(0.01);  // ohm
inline const Real kCoarseVoltageDivisor = 5;                   // 0.2 V a step
inline const Real kFineVoltageDivisor = 100;                   // 0.01 V a step
inline const Real kFineBrakeDivisor = 10;                      // 0.1 unit a step
inline const Real kBrakeFullScale = ARDEMIX_DECIMAL(200.2);    // brake units at 100 %

inline constexpr int kCoarseVoltageMax = 75;
inline constexpr int kFineVoltageMax = 30;
inline constexpr int kFineBrakeMax = 20;
inline constexpr int kCoarseBrakeMax = 200;

// The eight constants of one catalogue motor.
struct TMotorParams {
    Real Resistance;               // ohm, armature resistance R
    Real BackEmfConstant;          // V per rpm
    Real LossQuadratic;            // A per rpm^2
    Real LossLinear;               // A per rpm
    Real LossConstant;             // A, loss current at standstill
    Real BrakeDivisor;             // brake units per A
    Real StartingFrictionCurrent;  // A, extra current to break away from rest
    Real TorqueConstant;           // mN.m per A
};

struct MotorEntry {
    std::string Maker;  // "Crouzet"
    std::string Model;  // "82 830 501"
    TMotorParams Params;
    // The bench's picture with this motor on the stabilised supply, and its
    // data sheet; both relative to the program's folder, with '/'.
    std::string Picture;   // "image/moteur.jpg"
    std::string Document;  // "aide/crouzet/moteur crouzet.htm"

    std::string Name() const { return Maker + " " + Model; }  // "Crouzet 82 830 501"
    std::string Caption() const { return "Moteur " + Name(); }
};

struct SupplyEntry {
    std::int32_t Kind;
    std::string Name;           // "Alimentation stabilisée": headline, table, CSV
    std::string MenuCaption;    // "batterie", as the supply menu has it
    std::string WithArticle;    // "l'alimentation stabilisée"
    std::string PanelCaption;   // the strip under the supply's own panel
    std::string Slug;           // "stabilisee": a name without blanks or accents, for identifiers
    std::string ScriptWord;     // "stabilised": supply=stabilised
    std::string ScriptHelp;     // what --help says of the word
};

struct ModeEntry {
    bool Locked;
    std::string Name;        // "Couple frein"
    std::string Slug;        // "couple-frein"
    std::string ScriptWord;  // mode=frein
};

// The six readouts, in TReadout's order: the four instruments and the two
// panel readouts (the brake's percentage, the stabilised supply's voltage).
enum class ReadoutField { Tachometer, BrakePercent, Ammeter, Voltmeter, SupplyPanel, Torque };

struct InstrumentEntry {
    ReadoutField Readout;
    std::string Key;           // "tachometerText": the readout's name in the page's binding
    std::string Slug;          // "tours"
    std::string Caption;       // "Compte-tours": the strip under the box, or the label above a panel readout
    std::string Unit;          // "Tr/mn", as the bench writes it
    std::string UnitLabel;     // "(Tr/mn))": the label beside the box, as designed
    std::string SpokenName;    // "Compte-tours": what a screen reader says first
    std::string UnitSingular;  // "tour par minute", below two
    std::string UnitPlural;    // "tours par minute"
    int Decimals = 0;
    // The instrument's place in the start-up's draw of the four errors;
    // none for a panel readout, which shows no error of its own.
    std::optional<int> ErrorSlot;
};

// The four sliders.
enum class Control { CoarseVoltage, FineVoltage, FineBrake, CoarseBrake };

struct SliderEntry {
    Control Which;
    std::string Name;             // "Tension gros": what the slider is called
    std::string Caption;          // "gros": the strip beside it
    std::string Slug;             // "tension-gros"
    std::string ScriptWord;       // coarse=P
    std::string ScriptHelp;       // what --help says of the word
    std::int32_t Supply;          // the supply whose panel holds it; kNoSupply for any
    int Max = 0;                  // positions 0 to Max
    // What a screen reader hears of the slider: the readout beside it, as
    // a sighted student reads it, never the position or the value set.
    ReadoutField Readout = ReadoutField::SupplyPanel;
    double UnitPerStep = 0;          // what one position adds to the value set, in the readout's unit
    double ReadingMaximum = 0;       // the readout's largest value without an instrument error
    std::string ReadingDescription;  // "lue sur l'afficheur, en volts"
};

// Which picture the bench shows in each state.
struct PictureEntry {
    std::int32_t Supply;
    bool ContactOpen;  // the battery's; false for another supply
    std::string Path;  // relative to the program's folder, with '/'
};

// The captions of the brake's panel, around its mode selector and sliders.
struct BrakePanelTexts {
    std::string LockStrip;                 // under the mode selector
    std::vector<std::string> LockHint;     // beside it in "Couple frein", line by line
    std::vector<std::string> LockWarning;  // beside it in "Couple bloqué"
    std::string BrakeStrip;                // under the brake's sliders
};

// What the bench's panels, menus and headlines are called around the rows.
struct BenchCaptions {
    std::string SupplyMenu;       // "Choix de l'alimentation"
    std::string MotorMenu;        // "Choix du moteur"
    std::string ChooseSupply;     // the supply headline before any supply
    std::string ChooseMotor;      // the motor headline before any motor
    std::string SupplyStrip;      // "Alimentation": where a supply's panel goes, before one
    std::string ControlPanel;     // the control panel's strip
    std::string InstrumentPanel;  // the instruments' strip
    std::string ModeGroup;        // the brake modes, as one group
    std::string BenchPicture;     // the picture of the bench, for a screen reader
    std::string SweepFrom;        // the sweep's first field: "Frein, gros réglage : de"
};

// The documents of the menus besides the motors' data sheets.
enum class BenchDocument { Contents, Course, MakerNote, BrakeOverview, BrakeNotice, SupplyNotice, Assignment };

struct DocumentEntry {
    BenchDocument Which;
    std::string Caption;      // "Généralités": as its menu command
    std::string ListCaption;  // "Généralités (frein)": in one list of every document
    std::string Path;         // "aide/frein/généralités.htm"
};

struct BenchCatalogue {
    std::vector<MotorEntry> Motors;  // MotorIndex 1 is Motors[0]
    std::vector<SupplyEntry> Supplies;
    std::vector<ModeEntry> Modes;
    std::vector<InstrumentEntry> Instruments;  // in ReadoutField's order
    std::string InstrumentNote;                // what the instruments' panel says of their errors
    std::vector<SliderEntry> Sliders;          // in Control's order
    BenchCaptions Captions;
    BrakePanelTexts BrakePanel;
    std::string ContactOpenCaption;    // the battery contact's two buttons
    std::string ContactClosedCaption;
    std::vector<PictureEntry> Pictures;
    std::vector<DocumentEntry> Documents;  // in the order one list shows them, the data sheets after MakerNote
};

// The catalogue the program runs with: its own, unless a test installed
// a fixture.
const BenchCatalogue& Catalogue();
// The program's own catalogue.
const BenchCatalogue& BuiltInCatalogue();
// Runs the program on `catalogue` from now on (a fixture with another
// motor); a front end reads it when it builds its menus.
void InstallCatalogue(BenchCatalogue catalogue);

// ---- Lookups into the installed catalogue ----

int MotorCount();
// Motor 1 to MotorCount(); throws std::out_of_range for another index.
const MotorEntry& Motor(int motorIndex);
const TMotorParams& MotorParams(int motorIndex);
// "Crouzet 82 830 501"; throws for an index without a motor.
std::string MotorName(int motorIndex);
// Supply 1 or 2; throws for another kind.
const SupplyEntry& Supply(std::int32_t kind);
const ModeEntry& Mode(bool locked);
const InstrumentEntry& Instrument(ReadoutField readout);
const SliderEntry& Slider(Control control);
const DocumentEntry& Document(BenchDocument document);

// The picture the bench shows with `supply` in place, its contact as said
// and `motor` mounted: the motor's own picture on the stabilised supply,
// the battery's open or closed picture; empty without a supply.
std::string StatePicture(std::int32_t supply, bool contactOpen, std::int32_t motor);

// Every document in one list: the contents, the course, the maker's note,
// each motor's data sheet, then the rest (caption, path).
std::vector<DocumentEntry> DocumentList();

// ---- Ranges, each checked here once ----

// The bench numbers the program draws or takes from a teacher.
inline constexpr std::uint32_t kLargestBenchNumber = 999999;

// Smallest and largest k of an error draw; an error is k / 5000.
inline constexpr int kErrorDrawMin = -100;
inline constexpr int kErrorDrawMax = 99;

// A slider position within its slider's range, or "position hors de
// l'intervalle 0..75".
Result<int> CheckPosition(Control control, long long position);
// The same, from a position written as text: "pas un nombre entier" first.
Result<int> ReadPosition(Control control, std::string_view text);
// A motor index, none included: "moteur hors de l'intervalle 0..3".
Result<std::int32_t> CheckMotor(long long motorIndex);
Result<std::int32_t> ReadMotor(std::string_view text);
// A supply kind, none included: "alimentation hors de l'intervalle 0..2".
Result<std::int32_t> CheckSupply(long long kind);
// Whether a control can be reached with `supply` in place: a slider of a
// supply's own panel needs that supply, and the contact the battery
// ("demande l'alimentation stabilisée").
Result<Done> CheckReachable(Control control, std::int32_t supply);
Result<Done> CheckContactReachable(std::int32_t supply);
// A bench number: "« 1000000 » n'est pas un numéro de banc (de 0 à 999999)".
Result<std::uint32_t> ReadBenchNumber(std::string_view text);

}  // namespace ardemix
