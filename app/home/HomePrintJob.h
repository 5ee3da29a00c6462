#pragma once

#include "HomePrint.h"

#include "reports/PrintTarget.h"

#include <functional>

namespace zamo {

struct AppServices;
class PrinterSurface;

namespace home {

// The Home printouts drawn on the print services' printer surface.
class PrinterSurfaceAdapter : public HomePrintSurface {
public:
    explicit PrinterSurfaceAdapter(PrinterSurface& surface) : m_surface(surface) {}
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double ScaleTop() const override;
    double TextHeight(const QString& text) const override;
    void setCurrentX(double x) override;
    void Print(const QString& text) override;
    void NewPage() override;
    void EndDoc() override;

private:
    PrinterSurface& m_surface;
};

// Which printouts the Home print options chose.
struct HomePrintChoice {
    bool systemTree = false;
    bool systemInformation = false;
};

// The Home screen's print job (PrintHomeSelection): the chosen printouts of the open network, dated
// by the run's clock. The choice is read when the job runs, after the options dialog has closed.
PrintJob homePrintJob(const AppServices& app, std::function<HomePrintChoice()> choice);

} // namespace home
} // namespace zamo
