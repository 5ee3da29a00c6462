/*
 * Builds the tooltip text for a tree or list key and runs the show and hide cycle of its box.
 * buildTipText picks a builder by the key's kind and gives nothing for a key it cannot describe.
 * HomeTip::arm fills the box with such a text and starts a one second wait; the next tick shows
 * the box if the pointer is still on the row, and the tick after that hides it. m_pending tells
 * the two ticks apart, and m_key carries the row from arm to tick. A box on show has to be hidden
 * before arm is called again, because arm leaves m_pending alone.
 */
#include "HomeTooltip.h"

#include "HomeContent.h"
#include "HomeKeys.h"

#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zamo::home {

using GlobalValues::FormatID2;
using GlobalValues::GetAlarmActionName;
using GlobalValues::GetCommTypeName;
using GlobalValues::GetControllerTypeName;
using GlobalValues::GetSensorTypeName;

namespace {

// HomeScreen::showTipText turns these pairs into plain line feeds before the label gets them.
const QString kNewLine = QStringLiteral("\r\n");

void showError(MessageBoxes& boxes, const zam::ZamError& e)
{
    ui::showError(boxes, ui::BoxShape::SourceNumber, QStringLiteral("HomeMgr.HomeShowToolTip"), e);
}

// Runs one part of a controller's text; a part that fails is left out.
template <typename Fn>
QString part(Fn&& fn)
{
    try {
        return fn();
    } catch (const zam::ZamError&) {
        return {};
    }
}

QString shortDateOfText(const QString& text)
{
    return zam::Regional::shortDate(zam::Regional::parse(text));
}

TipText systemText(const zam::cSystem& system, const TextProvider& texts)
{
    const HomeCounts counts = homeCounts(system);
    TipText tip;
    // Three lines of text and one to spare: the view takes the box's height from this number, not
    // from the text.
    tip.lines = 4;
    tip.text = texts.text(668) + QString::number(system.Sites()->count()) + kNewLine + texts.text(669) +
               QString::number(counts.controllers) + kNewLine + texts.text(670) + QString::number(counts.stations);
    return tip;
}

std::optional<TipText> siteText(const zam::cSystem& system, const TextProvider& texts, MessageBoxes& boxes,
                                qint32 siteID)
{
    const auto sites = system.Sites();
    const QString siteKey = zam::Sites::keyOf(siteID);
    // A site that is gone gives no tip and no error box.
    if (!sites->Exists(siteKey)) return std::nullopt;
    TipText tip;
    tip.lines = 10;
    try {
        const auto site = sites->Item(siteKey);
        QString connection = GetCommTypeName(texts, site->CommType());
        // Only a modem site gets its phone number, in brackets after the connection's name.
        if (site->CommType() == zam::eModemComm)
            connection += QStringLiteral(" (") + site->PhoneNumber() + QStringLiteral(")");
        // Assigned only once the whole text is built: a failure on the way leaves it empty, and
        // the counts below still follow.
        tip.text = texts.text(671) + site->SiteName() + kNewLine + texts.text(672) + FormatID2(site->LocalID()) +
                   kNewLine + texts.text(673) + connection + kNewLine + texts.text(674) + site->Description() +
                   kNewLine;
    } catch (const zam::ZamError& e) {
        showError(boxes, e);
    }
    try {
        const auto site = sites->Item(siteKey);
        // Counted by the site's sitEID, whereas the lookup above goes by the key made from siteID.
        const HomeCounts counts = homeCounts(system, site->sitEID());
        QString status = texts.text(186);
        if (site->RepairFlag())
            status = texts.text(677) + QStringLiteral(" (") + zam::Regional::shortDate(site->DamagedDate()) +
                     QStringLiteral(")");
        tip.text += texts.text(669) + QString::number(counts.controllers) + kNewLine + texts.text(670) +
                    QString::number(counts.stations) + kNewLine + texts.text(675) + QString::number(counts.sensors) +
                    kNewLine + kNewLine + texts.text(676) + status;
    } catch (const zam::ZamError&) {
        // The box shows what was built, with a marker line, and is not armed.
        tip.text += kNewLine + QStringLiteral("ERML151!");
        tip.complete = false;
    }
    return tip;
}

// A controller's head lines: its name, ID, model, stations and, when off, since when; sets how many
// lines the box is sized for.
void controllerHeadLines(zam::cController& c, const TextProvider& texts, TipText& tip, QStringList& lines)
{
    if (c.ControllerType() == zam::eNoController) {
        tip.lines = 6;
        lines << texts.text(671) + texts.text(992);
        return;
    }
    const bool off = !c.PowerState();
    // The eleventh line is for the off date, which is added below only when the controller is off.
    tip.lines = off ? 11 : 10;
    lines << texts.text(671) + c.ControllerName();
    lines << texts.text(672) + FormatID2(c.LocalID());
    lines << texts.text(678) + part([&] { return GetControllerTypeName(c.ControllerType()); });
    lines << texts.text(670) + QString::number(c.NumberOfStations());
    if (off) {
        QString line = texts.text(679) + part([&] { return shortDateOfText(c.OffDate()); });
        if (c.RainOffDays() != 0) line += QStringLiteral(" (") + QString::number(c.RainOffDays()) + QLatin1Char(')');
        lines << line;
    }
}

// A line per sensor slot: its type and response, or that it has none.
void controllerSensorLines(zam::cController& c, const TextProvider& texts, QStringList& lines)
{
    for (qint16 slot = 1; slot <= zam::cController::kSensorSlots; ++slot) {
        QString line = colonLabel(texts, texts.text(279) + QLatin1Char(' ') + QString::number(slot));
        line += part([&] {
            const qint16 type = c.SensorType(slot);
            if (type == zam::eNoSensor) return QStringLiteral(" ") + texts.text(680);
            QString text = QStringLiteral(" ") + GetSensorTypeName(type);
            // The inner part keeps a failure small: without a response name the line still shows
            // the sensor type, followed by empty brackets. A failure of the type itself leaves
            // just the slot's label.
            text += QStringLiteral(" (") + part([&] { return GetAlarmActionName(texts, c.SensorResponse(slot)); }) +
                    QLatin1Char(')');
            return text;
        });
        lines << line;
    }
}

// The controller's repair status and its last update.
void controllerStatusLines(zam::cController& c, const TextProvider& texts, QStringList& lines)
{
    QString status = texts.text(186);
    if (c.RepairFlag())
        status = texts.text(677) + QStringLiteral(" (") + part([&] { return shortDateOfText(c.DamagedDate()); }) +
                 QLatin1Char(')');
    lines << texts.text(676) + status;
    QString update = colonLabel(texts, texts.text(993)) + QLatin1Char(' ');
    update += part([&] {
        // An empty date leaves the label with nothing after it and is never parsed.
        if (c.UpdateDate().isEmpty()) return QString();
        const zam::DateTime date = zam::Regional::parse(c.UpdateDate());
        // A controller never updated carries 1 January 2001 ("1/1/1" as the date conversion reads it).
        if (date.date() == QDate(2001, 1, 1)) return texts.text(266);
        return zam::Regional::shortDate(date);
    });
    lines << update;
}

std::optional<TipText> controllerText(const zam::cSystem& system, const TextProvider& texts, qint32 controllerID)
{
    const auto controllers = system.Controllers();
    const QString controllerKey = zam::Controllers::keyOf(controllerID);
    if (!controllers->Exists(controllerKey)) return std::nullopt;
    std::shared_ptr<zam::cController> c;
    try {
        c = controllers->Item(controllerKey);
    } catch (const zam::ZamError&) {
        // Silent, unlike a failure while the lines are built, which passes up to buildTipText and
        // its error box.
        return std::nullopt;
    }
    TipText tip;
    QStringList lines;
    controllerHeadLines(*c, texts, tip, lines);
    controllerSensorLines(*c, texts, lines);
    lines << QString() << QString();
    controllerStatusLines(*c, texts, lines);
    tip.text = lines.join(kNewLine);
    return tip;
}

} // namespace

std::optional<TipText> buildTipText(const zam::cSystem& system, const TextProvider& texts, MessageBoxes& boxes,
                                    const QString& key)
{
    const QString kind = GetKeyKind(key);
    // An error that reaches this point is shown in a box, and the caller then gets nullopt, as for
    // an unknown kind.
    try {
        if (kind == QLatin1String("S")) return systemText(system, texts);
        if (kind == QLatin1String("L")) return siteText(system, texts, boxes, keyID(key));
        if (kind == QLatin1String("C")) return controllerText(system, texts, keyID(key));
    } catch (const zam::ZamError& e) {
        showError(boxes, e);
    }
    return std::nullopt;
}

QPoint placeTip(QPoint anchor, QSize box, QSize window)
{
    // Flips the box to the other side of the anchor when it would cross the window's edge. With a
    // box 280 wide in a window 700 wide, an anchor at 500 gives 780, so x becomes 220; an anchor
    // at 420 ends exactly at 700 and stays.
    const int x = anchor.x() + box.width() > window.width() ? anchor.x() - box.width() : anchor.x();
    const int y = anchor.y() + box.height() > window.height() ? anchor.y() - box.height() : anchor.y();
    return {x, y};
}

void HomeTip::arm(const TipText& text, const QString& key)
{
    // The text goes in first because it sets the box's height, which tick reads through tipSize to
    // place the box.
    m_view.showTipText(text.text, text.lines);
    if (!text.complete) return;
    m_view.startTipTimer(1000);
    m_key = key;
}

void HomeTip::tick()
{
    // Not pending means the box is already up, so this tick ends its 15 seconds.
    if (!m_pending) {
        hide();
        return;
    }
    m_view.stopTipTimer();
    const auto geometry = m_view.tipGeometry(m_key);
    // The row or node may have gone since arm, for instance when the list was filled again.
    if (!geometry) {
        hide();
        return;
    }
    const auto& g = *geometry;
    // The edges themselves are outside: for a row from 0 to 200, x counts from 1 to 199.
    const bool inside =
        g.left < g.pointer.x() && g.pointer.x() < g.right && g.top < g.pointer.y() && g.pointer.y() < g.bottom;
    if (!inside) {
        hide();
        return;
    }
    // The row's bottom right corner, moved from the control's coordinates to the frame's: an
    // origin of (10, 50) with right 200 and bottom 40 gives (210, 90).
    const QPoint anchor = g.controlOrigin + QPoint(g.right, g.bottom);
    m_view.showTipAt(placeTip(anchor, m_view.tipSize(), g.window));
    m_view.startTipTimer(15000);
    m_pending = false;
}

void HomeTip::hide()
{
    m_view.stopTipTimer();
    m_view.hideTip();
    // Ready for the next arm, whose first tick then shows the box instead of hiding it.
    m_pending = true;
    m_key.clear();
}

} // namespace zamo::home
