#pragma once

// What the printing tests share: a run context with the texts they need and scripted boxes, and
// reading back a PDF with the poppler tools.

#include "FullDisk.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "reports/PrintMgr.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/QtPrinterSurface.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPicture>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zamtest {

inline QHash<int, QString> englishPrintTexts()
{
    // The boxes of a printer or a PDF file that cannot print.
    const QString printer = QStringLiteral("The printer \u201C%1\u201D could not print. Check that it is switched on, "
                                           "connected and has paper, or choose another printer under File > Print "
                                           "Setup, then print again.");
    const QString file = QStringLiteral("The PDF file \u201C%1\u201D could not be written. Its folder may be missing "
                                        "or closed to writing, the file may be open in another program, or the disk "
                                        "may be full. Choose another folder or name, close the file or make room on "
                                        "the disk, then print again.");
    return {{1450, QStringLiteral("%1 of %2 predicted")},
            {1981, QStringLiteral("%1 of %2 steps predicted")},
            {2349, QStringLiteral("%1 of %2 read back")},
            {1453, QStringLiteral("%1 pages laid out")},
            {1800, QStringLiteral("%1 pages counted")},
            {104, QStringLiteral("&OK")},
            {180, QStringLiteral("Site")},
            {181, QStringLiteral("Controller")},
            {2265, QStringLiteral("Off dates")},
            {111, QStringLiteral("Name description")},
            {125, QStringLiteral("&Cancel")},
            {151, QStringLiteral("Notes")},
            {247, QStringLiteral("Setup")},
            {252, QStringLiteral("System Information")},
            {284, QStringLiteral("Printing Options")},
            {285, QStringLiteral("Information")},
            {286, QStringLiteral("System Tree")},
            {320, QStringLiteral("Non Water Windows")},
            {321, QStringLiteral("Watering Events")},
            {322, QStringLiteral("Alarms")},
            {324, QStringLiteral("Start date:")},
            {325, QStringLiteral("End date:")},
            {326, QStringLiteral("Date Range")},
            {329, QStringLiteral("System information only")},
            {331, QStringLiteral("Configuration Information")},
            {332, QStringLiteral("Controller programs")},
            {334, QStringLiteral("Device Selection")},
            {336, QStringLiteral("Print Home")},
            {337, QStringLiteral("Printing...")},
            {338, QStringLiteral("Print Program")},
            {339, QStringLiteral("Print Overview")},
            {340, QStringLiteral("Print Analysis")},
            {618, QStringLiteral("(All controllers)")},
            {736, QStringLiteral("There is no default printer installed. Choose a printer, or Print to File (PDF), "
                                 "under File > Print Setup.")},
            {737, QStringLiteral("No Default Printer")},
            {738, QStringLiteral("Print Setup")},
            {739, QStringLiteral("There was a printer error or cancel was pressed.")},
            {740, QStringLiteral("Printer Error")},
            {1010, QStringLiteral("This feature is not implemented at this time.")},
            {1306, QStringLiteral("Print to File (PDF)")},
            {1580, printer},
            {1581, file},
            {1582, QStringLiteral("File Not Written")},
            // The system's reasons for a file not written.
            {1475, QStringLiteral("There is no space left on the disk.")},
            {1476, QStringLiteral("You are not allowed to write to this folder or file.")},
            {1477, QStringLiteral("The disk or folder can only be read.")},
            {1478, QStringLiteral("The folder does not exist.")},
            {1479, QStringLiteral("The file would be larger than the system allows.")},
            {1480, QStringLiteral("The system reported error %1: %2")},
            {1940, QStringLiteral("What the system said: %1")},
            // The preview window's.
            {193, QStringLiteral("&Print")},
            {194, QStringLiteral("&Close")},
            {1070, QStringLiteral("Print Pre&view")},
            {1810, QStringLiteral("Zoom In")},
            {1811, QStringLiteral("Zoom Out")},
            {1812, QStringLiteral("Fit Width")},
            {1813, QStringLiteral("Fit Page")},
            {1814, QStringLiteral("First Page")},
            {1815, QStringLiteral("Previous Page")},
            {1816, QStringLiteral("Next Page")},
            {1817, QStringLiteral("Last Page")},
            {1818, QStringLiteral("of %1")},
            {1819, QStringLiteral("Page number")},
            {1820, QStringLiteral("Portrait")},
            {1821, QStringLiteral("Landscape")},
            {1822, QStringLiteral("Pages of the printout")},
            {1823, QStringLiteral("Type a page number from 1 to %1, then press Enter.")},
            // What a printout's pages and copies chosen, and no printer, make the user be told.
            {1824, QStringLiteral("There is no default printer installed. Print to File (PDF) instead?\n\nFor later "
                                  "printouts a printer can be chosen under File > Print Setup.")},
            {1825, QStringLiteral("The printout ends at page %3, before the pages chosen, %1 to %2.\n\nPrint all its "
                                  "pages instead? With No, nothing is printed.")},
            {1826, QStringLiteral("Pages Not in the Printout")},
            {1827, QStringLiteral("pages %1 to %2")},
            {1828, QStringLiteral("%1 copies")},
            {1829, QStringLiteral("%1 (%2)")}};
}

// A run context for printing tests: English texts, scripted boxes, no system printer, and a status
// window that records the jobs it ran.
struct PrintContext {
    std::shared_ptr<zamo::MapTextProvider> texts = std::make_shared<zamo::MapTextProvider>(englishPrintTexts());
    std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>(texts);
    zamo::AppServices app;
    std::vector<zamo::StatusWindowJob> statusJobs;
    // The paths the PDF file question proposed, in order.
    QStringList pdfProposals;

    PrintContext()
    {
        app.texts = texts;
        app.boxes = boxes;
        app.printing = std::make_shared<zamo::PrintServices>();
        app.execDialog = [](QDialog&) {
            ADD_FAILURE() << "unexpected modal dialog";
            return 0;
        };
        auto& print = zamo::PrintMgr::services(app);
        print.systemDefaultPrinter = [] { return QString(); };
        // The PDF file question, answered with the file Print Setup chose, as a user keeping it would.
        print.askPdfFile = [this](zamo::AppServices& a, const QString& proposed) {
            pdfProposals << proposed;
            return a.printTarget ? a.printTarget->fileName() : QString();
        };
        print.statusWindow = [this](const zamo::StatusWindowJob& job) {
            statusJobs.push_back(job);
            job.run();
        };
    }
};

// The ports of a print option dialog for its tests, and nothing of a run's context: the texts the
// printing tests speak and scripted boxes, a modal seam that shows the dialog and hands it to the
// test's driver (the dialog's result is the showing's), and Print Setup answering as the test sets it
// (true: a printer chosen or the set-up cancelled; false: it failed, and the user was told).
struct PrintOptionsContext : zamo::ui::ModalRunner, zamo::PrintSetupRunner {
    std::shared_ptr<zamo::MapTextProvider> texts = std::make_shared<zamo::MapTextProvider>(englishPrintTexts());
    std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>(texts);
    std::function<void(QDialog&)> driver;
    bool setupSucceeds = true;
    int setups = 0;
    // The pages and copies Print Setup chose for the printout, in words; set by the test.
    QString chosen;

    zamo::PrintOptionsPorts ports() { return {*texts, *boxes, *this, *this}; }

    int run(QDialog& dialog) override
    {
        if (!driver) {
            ADD_FAILURE() << "unexpected modal dialog " << dialog.objectName().toStdString();
            return QDialog::Rejected;
        }
        dialog.show();
        QApplication::processEvents();
        driver(dialog);
        const int result = dialog.result();
        dialog.hide();
        return result;
    }
    bool showPrintSetup() override
    {
        ++setups;
        return setupSucceeds;
    }
    QString chosenForPrintout() const override { return chosen; }
};

// A printout of as many pages as asked: on each, its heading in bold with the page's number, then
// as many lines as asked, each naming its page.
inline zamo::PrintJob numberedPages(int pages, int lines = 5, const QString& heading = QStringLiteral("Page %1"))
{
    return [pages, lines, heading](zamo::PrinterSurface& s) {
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) s.NewPage();
            s.setFontBold(true);
            s.Print(heading.arg(page));
            s.setFontBold(false);
            for (int line = 0; line < lines; ++line) s.Print(QStringLiteral("Line %1 of page %2").arg(line).arg(page));
        }
        s.EndDoc();
    };
}

// A printout of as many pages as asked with every kind of drawing a printout makes: texts plain,
// bold, underlined and on a white ground, lines, boxes, a filled box, an image and a laid-out window.
inline zamo::PrintJob everyKindOfDrawing(int pages)
{
    return [pages](zamo::PrinterSurface& s) {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QLabel label(QStringLiteral("Controller 7"));
        label.setStyleSheet(QStringLiteral("font-size: 24px; color: black"));
        label.resize(160, 40);
        const QPicture window = zamo::widgetPicture(label);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) s.NewPage();
            s.setFontBold(true);
            s.Print(QStringLiteral("Preview page %1").arg(page));
            s.setFontBold(false);
            s.setFontUnderline(true);
            s.Print(QStringLiteral("Underlined"));
            s.setFontUnderline(false);
            s.FillBox(600, 1200, 4000, 1800, QColor(200, 200, 255));
            s.setFontTransparent(false);
            s.setCurrentX(800);
            s.setCurrentY(1300);
            s.Print(QStringLiteral("On white"));
            s.setFontTransparent(true);
            s.Line(0, 2000, 9000, 2000);
            s.Box(500, 2200, 5000, 4200);
            s.PaintPicture(image, QRectF(6000, 2200, 2000, 1000));
            s.PaintPicture(window, QRectF(6000, 3400, 3200, 800));
            s.setCurrentX(0);
            s.setCurrentY(4400);
            for (int line = 0; line < 10; ++line) s.Print(QStringLiteral("Line %1 of page %2").arg(line).arg(page));
        }
        s.EndDoc();
    };
}

// Output of a poppler tool on a file; empty with a failure when the tool is missing.
inline QString popplerOutput(const QString& tool, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " not found: install poppler-utils";
        return {};
    }
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& file)
{
    return popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// A field of pdfinfo ("Pages", "Page size").
inline QString pdfInfo(const QString& file, const QString& field)
{
    const QString info = popplerOutput(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
    return {};
}

// The dialog a test's execDialog was handed, shown at a fixed size with its pages laid out, as the
// print preview it must be: null (and a failure) when it is another dialog.
inline zamo::PrintPreviewWindow* shownPreview(QDialog& dialog)
{
    dialog.resize(900, 700);
    dialog.show();
    QApplication::processEvents();
    auto* window = qobject_cast<zamo::PrintPreviewWindow*>(&dialog);
    EXPECT_NE(window, nullptr);
    return window;
}

} // namespace zamtest
