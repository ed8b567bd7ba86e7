// "Où en suis-je ?" for the web page, through embind: where the notebook
// stands against the teacher's check, by the check's own rules
// (notebookcompleteness.h), as the desktop's notebook shows it.
//
//   const progress = model.notebookProgress(notebook);
//   progress.summary   // "Incomplet pour le contrôle du professeur : il manque rotor bloqué."
//   progress.complete  // false
//   progress.lines     // [{ item: "Rotor bloqué", done: false, text: "Rotor bloqué : à faire, …" }, …]
//
// It names no value of any row.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "notebook.h"
#include "notebookcompleteness.h"

namespace ardemix {
namespace {

using emscripten::val;

val NotebookProgressOf(const Notebook& notebook)
{
    const NotebookProgress progress = ProgressOf(notebook.rows());
    val result = val::object();
    result.set("summary", ProgressSummary(progress));
    result.set("complete", progress.Complete());
    val lines = val::array();
    for (const ProgressLine& line : ProgressChecklist(progress)) {
        val entry = val::object();
        entry.set("item", line.Item);
        entry.set("done", line.Done);
        entry.set("text", line.Text);
        lines.call<void>("push", entry);
    }
    result.set("lines", lines);
    return result;
}

}  // namespace
}  // namespace ardemix

EMSCRIPTEN_BINDINGS(ardemix_progress)
{
    emscripten::function("notebookProgress", &ardemix::NotebookProgressOf);
}
