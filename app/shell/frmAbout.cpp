/*
 * Builds the about window once, in the constructor, at fixed positions in design units that
 * ui::px() and ui::placed() convert, with the words still missing. showEvent() then runs
 * refresh(), which fills in the title, captions, version and specialist from the ports, so a value
 * changed between two showings appears at the next one. Both buttons close the box with accept();
 * the web button first hands the address to the opener, if there is one. The pictures come from
 * productPicture(), which the splash window shares.
 */
#include "frmAbout.h"

#include "frmBrevikSplash.h"

#include "core/Labels.h"
#include "core/ProgramVersion.h"
#include "core/StandardBoxes.h"
#include "core/TextProvider.h"
#include "core/UrlOpener.h"
#include "ui/Guard.h"
#include "ui/PlacedControl.h"
#include "ui/Twips.h"

#include "ui/DialogParts.h"
#include "zamcore/cSystem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

namespace zamo {

namespace {
// How this window's procedures report a failure they caught.
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;
} // namespace

namespace {

// The size is a double set with setPointSizeF(), because sizes used here, such as 8.25 and 26.25,
// are not whole points.
QFont fontOf(const char* family, double size, bool bold)
{
    QFont f{QString::fromLatin1(family)};
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// The font made smaller, a quarter point at a time, until a line of it stands within the height: a
// font that resolves to a family with taller lines than the design's (Nimbus Sans for Arial) would
// otherwise cut the text's foot.
QFont fittingHeight(QFont f, int height)
{
    while (QFontMetrics(f).height() > height && f.pointSizeF() > 8.0) f.setPointSizeF(f.pointSizeF() - 0.25);
    // Reached with a font that fits or with one at the floor of 8 points, whose line may still be
    // taller than the height. From 26.25 the tries go 26, 25.75 and so on; a font already at 8
    // points or below comes back unchanged.
    return f;
}
} // namespace

frmAbout::frmAbout(AboutPorts ports, QWidget* owner) : QDialog(owner, ui::titleOnlyFlags()), m_ports(std::move(ports))
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    setFixedSize(ui::px(this, 7380), ui::px(this, 6960));

    auto* logo = new QLabel(this);
    logo->setGeometry(ui::px(this, 120), ui::px(this, 120), ui::px(this, 7140), ui::px(this, 900));
    // Drawn at the label's own size, so the geometry has to be set first; a QLabel does not scale
    // its pixmap unless told to.
    logo->setPixmap(productPicture(logo->size(), QString()));
    auto* picture = new QLabel(this);
    picture->setGeometry(ui::px(this, 120), ui::px(this, 2400), ui::px(this, 7140), ui::px(this, 2900));
    picture->setPixmap(productPicture(picture->size(), kProgramTitle));

    auto* icon = new QLabel(this);
    icon->setGeometry(ui::px(this, 240), ui::px(this, 1200), ui::px(this, 480), ui::px(this, 480));
    icon->setPixmap(
        QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(ui::px(this, 480), ui::px(this, 480)));

    m_productName = ui::placed<QLabel>(this, this, "lblProductName", 840, 1080, 6300, 660);
    // The label's height is the limit, so the label must be placed before its font is chosen.
    m_productName->setFont(fittingHeight(fontOf("Arial", 26.25, true), m_productName->height()));
    m_description = ui::placed<QLabel>(this, this, "lblNameDescription", 840, 1740, 6300, 360);
    m_description->setFont(fontOf("Arial", 12, false));
    m_version = ui::placed<QLabel>(this, this, "lblVersionNumber", 840, 2100, 6300, 255);
    m_version->setFont(fontOf("Sans Serif", 8.25, true));

    m_specialistName = ui::placed<QLabel>(this, this, "lblSpecialistName", 240, 5400, 6900, 255);
    m_specialistName->setFont(fontOf("Sans Serif", 8.25, true));
    m_specialistPhone = ui::placed<QLabel>(this, this, "lblSpecialistPhone", 240, 5700, 6900, 255);
    m_specialistPhone->setFont(fontOf("Sans Serif", 8.25, true));

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(ui::px(this, 120), ui::px(this, 6060), ui::px(this, 7140), ui::px(this, 30));

    m_ok = ui::placed<QPushButton>(this, this, "cmdOK", 5880, 6240, 1335, 495);
    m_ok->setDefault(true);
    m_www = ui::placed<QPushButton>(this, this, "cmdWWW", 3480, 6240, 2295, 495);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_www, &QPushButton::clicked, this, [this] {
        // The box goes whether or not a browser could be started.
        const QString& address = m_ports.webSite;
        if (m_ports.urls && !address.isEmpty()) m_ports.urls->openUrl(QUrl(address));
        accept();
    });
}

void frmAbout::refresh()
{
    const QString version = labelled(m_ports.texts, m_ports.texts.text(107), programVersion().text());
    setWindowTitle(m_ports.texts.text(114) + QLatin1Char(' ') + m_ports.texts.text(115));
    m_ok->setText(m_ports.texts.text(104));
    m_www->setText(m_ports.texts.text(103));
    // Like the Help menu's item: no button while the settings give no real web address.
    m_www->setVisible(!m_ports.webSite.isEmpty());
    // The network is a plain pointer kept since construction and read afresh here, so it must stay
    // alive for as long as the box can be shown. Null gives empty values.
    const QString name = m_ports.system ? m_ports.system->SpecialistName() : QString();
    const QString phone = m_ports.system ? m_ports.system->SpecialistPhone() : QString();
    m_specialistName->setText(labelled(m_ports.texts, m_ports.texts.text(117), name));
    m_specialistPhone->setText(labelled(m_ports.texts, m_ports.texts.text(118), phone));
    m_productName->setText(kProgramTitle);
    m_description->setText(m_ports.texts.text(863));
    m_version->setText(version);
}

void frmAbout::showEvent(QShowEvent* event)
{
    // Runs before the base class handles the event, so the texts are set first. Qt does not
    // support exceptions leaving an event handler, so refresh() has to run inside the guard.
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Form_Activate of Form frmAbout"), [this] { refresh(); });
    QDialog::showEvent(event);
}

} // namespace zamo
