#pragma once

#include "core/SaveFileChooser.h"

#include <QStringList>

namespace zamtest {

// A save dialog answered from a script: each question is noted as "title|proposed|filter" and
// answered with the path set (empty: cancelled).
class ScriptedFileChooser final : public zamo::SaveFileChooser {
public:
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override
    {
        asked << title + QLatin1Char('|') + proposed + QLatin1Char('|') + filter;
        lastFilter = filter;
        return answer;
    }

    QString answer;
    QStringList asked;
    QString lastFilter;
};

} // namespace zamtest
