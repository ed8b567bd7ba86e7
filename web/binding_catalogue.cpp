// The bench's catalogue for the pages, through embind: the menus, captions,
// ranges and spoken forms the page builds itself from, as plain data.
//
//   const catalogue = model.catalogue();
//   catalogue.motors[0].caption          // "Moteur Crouzet 82 830 501"
//   catalogue.sliders[0].max             // 75
//   model.readBenchNumber('1000000')     // null: not one of the program's
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "catalogue.h"
#include "messages.h"
#include "notebook.h"
#include "readout.h"

namespace ardemix {
namespace {

using emscripten::val;

// Hands the model's catalogue and its ready-made sentences to JavaScript as plain data.
// CatalogueValue gathers everything the page is built from into one nested object, with ArrayOf
// turning each C++ list into a JavaScript array by way of a small function per entry. The binding
// block at the end registers that object's builder beside thin wrappers around the model's text
// functions. The numbers given out for instruments and sliders are the ones the page passes back
// in later calls.
template <class Rows, class Entry>
val ArrayOf(const Rows& rows, Entry entry)
{
    // An empty list gives an empty array, not null, so the page can loop over it without a test.
    val array = val::array();
    for (const auto& row : rows)
        array.call<void>("push", entry(row));
    return array;
}

// Builds a new object at each call, so a page that alters its copy changes neither the model nor
// the next result. The property names are the page's interface: renaming one here leaves the page
// reading undefined.
val CatalogueValue()
{
    const BenchCatalogue& c = Catalogue();
    val result = val::object();
    // Motors are numbered from 1: the count is raised before it is stored, so the first gets 1 and
    // the second 2. The capture is by reference and relies on ArrayOf visiting the rows once each,
    // in order.
    int index = 0;
    result.set("motors", ArrayOf(c.Motors, [&index](const MotorEntry& m) {
                   val motor = val::object();
                   motor.set("index", ++index);
                   motor.set("maker", m.Maker);
                   motor.set("model", m.Model);
                   motor.set("name", m.Name());
                   motor.set("caption", m.Caption());
                   motor.set("picture", m.Picture);
                   motor.set("document", m.Document);
                   return motor;
               }));
    result.set("supplies", ArrayOf(c.Supplies, [](const SupplyEntry& s) {
                   val supply = val::object();
                   supply.set("kind", s.Kind);
                   supply.set("name", s.Name);
                   supply.set("menuCaption", s.MenuCaption);
                   supply.set("panelCaption", s.PanelCaption);
                   supply.set("slug", s.Slug);
                   return supply;
               }));
    result.set("modes", ArrayOf(c.Modes, [](const ModeEntry& m) {
                   val mode = val::object();
                   mode.set("locked", m.Locked);
                   mode.set("name", m.Name);
                   mode.set("slug", m.Slug);
                   return mode;
               }));
    result.set("instruments", ArrayOf(c.Instruments, [](const InstrumentEntry& i) {
                   val instrument = val::object();
                   // Cast to a plain number, as embind cannot convert an enum that is not
                   // registered. The page gives this number back to spokenReading and spokenValue.
                   instrument.set("readout", static_cast<int>(i.Readout));
                   instrument.set("key", i.Key);
                   instrument.set("slug", i.Slug);
                   instrument.set("caption", i.Caption);
                   instrument.set("unit", i.Unit);
                   instrument.set("unitLabel", i.UnitLabel);
                   instrument.set("spokenName", i.SpokenName);
                   instrument.set("unitSingular", i.UnitSingular);
                   instrument.set("unitPlural", i.UnitPlural);
                   instrument.set("decimals", i.Decimals);
                   // Null stands for no slot, which keeps it distinct from a slot numbered 0.
                   instrument.set("errorSlot", i.ErrorSlot ? val(*i.ErrorSlot) : val::null());
                   return instrument;
               }));
    result.set("instrumentNote", c.InstrumentNote);
    // For captions made of several lines: each line stays its own array element, and the page
    // decides how to lay them out.
    const auto lines = [](const std::vector<std::string>& texts) {
        return ArrayOf(texts, [](const std::string& text) { return val(text); });
    };
    val captions = val::object();
    captions.set("supplyMenu", c.Captions.SupplyMenu);
    captions.set("motorMenu", c.Captions.MotorMenu);
    captions.set("chooseSupply", c.Captions.ChooseSupply);
    captions.set("chooseMotor", c.Captions.ChooseMotor);
    captions.set("supplyStrip", c.Captions.SupplyStrip);
    captions.set("controlPanel", c.Captions.ControlPanel);
    captions.set("instrumentPanel", c.Captions.InstrumentPanel);
    captions.set("modeGroup", c.Captions.ModeGroup);
    captions.set("benchPicture", c.Captions.BenchPicture);
    captions.set("sweepFrom", c.Captions.SweepFrom);
    result.set("captions", captions);
    val brakePanel = val::object();
    brakePanel.set("lockStrip", c.BrakePanel.LockStrip);
    brakePanel.set("lockHint", lines(c.BrakePanel.LockHint));
    brakePanel.set("lockWarning", lines(c.BrakePanel.LockWarning));
    brakePanel.set("brakeStrip", c.BrakePanel.BrakeStrip);
    result.set("brakePanel", brakePanel);
    val contact = val::object();
    contact.set("open", c.ContactOpenCaption);
    contact.set("closed", c.ContactClosedCaption);
    result.set("contact", contact);
    result.set("sliders", ArrayOf(c.Sliders, [](const SliderEntry& s) {
                   val slider = val::object();
                   // The number that Bench.moveSlider expects; it is refused there when it is not
                   // below the count of sliders.
                   slider.set("control", static_cast<int>(s.Which));
                   slider.set("slug", s.Slug);
                   slider.set("name", s.Name);
                   slider.set("caption", s.Caption);
                   slider.set("supply", s.Supply);
                   // Positions start at 0 for every slider and only the upper end comes from the
                   // entry: a max of 75 means 76 positions, 0 to 75.
                   slider.set("min", 0);
                   slider.set("max", s.Max);
                   slider.set("unitPerStep", s.UnitPerStep);
                   slider.set("readout", static_cast<int>(s.Readout));
                   slider.set("readingMaximum", s.ReadingMaximum);
                   slider.set("readingDescription", s.ReadingDescription);
                   return slider;
               }));
    val benchNumbers = val::object();
    benchNumbers.set("min", 0);
    benchNumbers.set("max", kLargestBenchNumber);
    result.set("benchNumbers", benchNumbers);
    // Left without values on purpose of its defaults: the members' own initial values become the
    // page's starting sweep. Changing them in SweepRange changes the page too.
    const SweepRange sweep;
    val sweepDefaults = val::object();
    sweepDefaults.set("from", sweep.from);
    sweepDefaults.set("to", sweep.to);
    sweepDefaults.set("step", sweep.step);
    sweepDefaults.set("smallestStep", kSmallestSweepStep);
    result.set("sweep", sweepDefaults);
    result.set("documents", ArrayOf(DocumentList(), [](const DocumentEntry& d) {
                   val document = val::object();
                   document.set("caption", d.ListCaption);
                   document.set("path", d.Path);
                   return document;
               }));
    return result;
}

// A bench number as the address or the storage writes it, or null when it
// is not one the program gives.
val ReadBenchNumberOf(const std::string& text)
{
    // Bench numbers start at 0, which JavaScript treats as false, so a caller has to compare the
    // result with null rather than test its truth.
    const Result<std::uint32_t> number = ReadBenchNumber(text);
    return number ? val(*number) : val::null();
}

// Guards the casts to ReadoutField below. With 4 instruments, 0 to 3 pass while -1 and 4 do not;
// the size is made an int so that a negative field is compared as negative. It holds as long as
// the enum's values run from 0 in step with the instruments.
bool KnownReadout(int field) { return field >= 0 && field < static_cast<int>(Catalogue().Instruments.size()); }

}  // namespace
}  // namespace ardemix

// Runs when the module loads, before the page can call anything. The functions join the same
// module as those of the other binding blocks, so a name registered here must not be reused there
// with the same number of arguments.
EMSCRIPTEN_BINDINGS(ardemix_catalogue)
{
    using namespace emscripten;
    using namespace ardemix;
    function("catalogue", &CatalogueValue);
    function("readBenchNumber", &ReadBenchNumberOf);
    // The lambda gives embind a signature in std::string, which it can convert from a JavaScript
    // string. The number asked for stays text, so that even one that cannot be read as a number
    // can be passed on.
    function("addressBenchRefusal", optional_override([](const std::string& asked, std::uint32_t benchNumber) {
                 return AddressBenchRefusal(asked, benchNumber);
             }));
    // What the page says besides the catalogue, in the model's words.
    function("benchCaption", &BenchCaption);
    function("shownSeriesCaption",
             optional_override([](const std::string& label) { return ShownSeriesCaption(label); }));
    // The date is passed in as text by the page, as it is for printedReportHeader.
    function("exportFileName", optional_override([](const std::string& what, std::uint32_t benchNumber,
                                                    const std::string& isoDate, const std::string& extension) {
                 return ExportFileName(what, benchNumber, isoDate, extension);
             }));
    function("printedReportHeader", optional_override([](std::uint32_t benchNumber, const std::string& names,
                                                         const std::string& group, const std::string& date) {
                 return PrintedReportHeader(benchNumber, names, group, date);
             }));
    function("noCurvesYet", &NoCurvesYet);
    function("notebookNotKept", &NotebookNotKept);
    function("keptNotebookSetAside", &KeptNotebookSetAside);
    // TReadout is registered as a value object in binding.cpp. Embind settles types once all
    // blocks have run, so their order is free, but the object the page passes must carry every
    // field registered there.
    function("spokenInstruments", optional_override([](const TReadout& readout, const std::string& separator) {
                 return SpokenInstruments(readout, separator);
             }));
    // A readout as a screen reader says it, by its place in the catalogue's
    // instruments; an unknown one says nothing.
    function("spokenReading", optional_override([](int field, const std::string& shown, const std::string& separator) {
                 // The range is tested before the cast, so a number with no instrument, such as
                 // 99, never reaches the model.
                 return KnownReadout(field) ? SpokenReading(static_cast<ReadoutField>(field), shown, separator)
                                            : std::string();
             }));
    // Takes the same field number as spokenReading and keeps the same guard, with an empty string
    // for an unknown field.
    function("spokenValue", optional_override([](int field, const std::string& shown, const std::string& separator) {
                 return KnownReadout(field) ? SpokenValue(static_cast<ReadoutField>(field), shown, separator)
                                            : std::string();
             }));
}
