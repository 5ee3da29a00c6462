#pragma once

#include <QString>
#include <QtGlobal>

namespace zamo {

// Where the synchronization code writes the rows of the communication report: the device's label,
// the device-type text, the message and whether the step went well ("Ok") or not ("Fail"). The
// communication report plugs in here; tests record the rows.
class CompileReport {
public:
    virtual ~CompileReport() = default;
    virtual void addRow(const QString& device, const QString& deviceType, const QString& message, bool ok) = 0;
};

// A device's label in report rows, boxes and logs: "(", its number within its parent as at least two
// digits, ") " and its name; site 3 named North Field is "(03) North Field".
inline QString deviceLabel(qint64 localID, const QString& name)
{
    QString n = QString::number(localID);
    if (n.size() == 1) n.prepend(QLatin1Char('0'));
    return QLatin1Char('(') + n + QStringLiteral(") ") + name;
}

} // namespace zamo
