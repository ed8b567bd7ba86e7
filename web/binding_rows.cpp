// The notebook's row commands for the web page, through embind, beside the
// bindings of binding.cpp: removing one row (a wrong note), undoing that
// removal, and the question asked before a change of bench.
//
// From JavaScript:
//   model.removeRow(notebook, 2);       // "Mesure n° 3 supprimée (Ctrl+Z pour la remettre)."
//   model.canUndoRemoval(notebook);     // true
//   model.undoRemoval(notebook);        // "Mesure n° 3 remise."
//   model.changeBenchQuestion(notebook);
//
// An index out of the rows (negative, past the end) removes nothing and
// says nothing, as the model does past the end.
#include <emscripten/bind.h>

#include <cstddef>
#include <string>

#include "notebook.h"

namespace ardemix {
namespace {

std::string RemoveRowOf(Notebook& notebook, int index)
{
    return index < 0 ? std::string() : notebook.removeRow(static_cast<std::size_t>(index));
}
std::string UndoRemovalOf(Notebook& notebook) { return notebook.undoRemoval(); }
bool CanUndoRemovalOf(const Notebook& notebook) { return notebook.canUndoRemoval(); }
std::string ChangeBenchQuestionOf(const Notebook& notebook) { return notebook.changeBenchQuestion(); }

}  // namespace
}  // namespace ardemix

EMSCRIPTEN_BINDINGS(ardemix_rows)
{
    using namespace ardemix;
    emscripten::function("removeRow", &RemoveRowOf);
    emscripten::function("undoRemoval", &UndoRemovalOf);
    emscripten::function("canUndoRemoval", &CanUndoRemovalOf);
    emscripten::function("changeBenchQuestion", &ChangeBenchQuestionOf);
}
