#pragma once

// How a screen reader meets a list of rows of one height (UniformRowsView): as a table whose cells are
// the model's, made only when the reader asks for one, so that a list of millions of rows costs it what
// a short one does.

class QModelIndex;

namespace zamo::ui {

class UniformRowsView;

// Installs, once per run, the accessible table of the lists of rows of one height: its children are its
// column headings (while the header shows) and then its cells row by row, as the platform's tables
// number theirs.
void installAccessibleRowsTable();

// The child number of an index's cell in its view's accessible table (-1 where there is none).
int accessibleChildOf(const UniformRowsView& view, const QModelIndex& index);

} // namespace zamo::ui
