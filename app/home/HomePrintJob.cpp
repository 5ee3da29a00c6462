#include "HomePrintJob.h"

#include "core/AppServices.h"
#include "reports/PrinterSurface.h"

#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"

namespace zamo::home {

double PrinterSurfaceAdapter::ScaleWidth() const
{
    return m_surface.ScaleWidth();
}
double PrinterSurfaceAdapter::ScaleHeight() const
{
    return m_surface.ScaleHeight();
}
double PrinterSurfaceAdapter::ScaleTop() const
{
    return m_surface.ScaleTop();
}
double PrinterSurfaceAdapter::TextHeight(const QString& text) const
{
    return m_surface.TextHeight(text);
}
void PrinterSurfaceAdapter::setCurrentX(double x)
{
    m_surface.setCurrentX(x);
}
void PrinterSurfaceAdapter::Print(const QString& text)
{
    m_surface.Print(text);
}
void PrinterSurfaceAdapter::NewPage()
{
    m_surface.NewPage();
}
void PrinterSurfaceAdapter::EndDoc()
{
    m_surface.EndDoc();
}

PrintJob homePrintJob(const AppServices& app, std::function<HomePrintChoice()> choice)
{
    return [&app, choice = std::move(choice)](PrinterSurface& surface) {
        const HomePrintChoice chosen = choice();
        const zam::DateTime today = (app.clock ? app.clock->now() : zam::DateTime::now()).datePart();
        PrinterSurfaceAdapter adapter(surface);
        PrintHomeSelection(adapter, {*app.system, *app.texts, today}, chosen.systemTree, chosen.systemInformation);
    };
}

} // namespace zamo::home
