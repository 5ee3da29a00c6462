#pragma once

#include <QListWidget>

namespace zamo::ui {

// A list whose rows show whole or not at all: however high its layout makes it, its rows take a whole
// number of rows' height at its top with the scroll bar beside them, the rest of its frame below left
// blank, so that under a taller font its last row never shows cut at the bottom edge.
class WholeRowsList : public QListWidget {
public:
    explicit WholeRowsList(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    void fitWholeRows();
};

} // namespace zamo::ui
