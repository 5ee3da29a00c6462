#include "WizardFlow.h"

#include "core/TextProvider.h"

#include <algorithm>
#include <cmath>

namespace zamo::programming {

namespace {
constexpr int kFlowSensorType = 5;
constexpr int kSensors = 3;
} // namespace

WizardFlow::WizardFlow(const TextProvider& texts) : m_texts(texts) {}

double WizardFlow::steppedFlow(double flow, int direction)
{
    // In hundredths, so that stepping keeps two exact decimals.
    const double v = (std::round(flow * 100.0) + (direction < 0 ? -1.0 : 1.0)) / 100.0;
    if (v > 1000.0) return 0.0;
    if (v < 0.0) return 1000.0;
    return v;
}

WizardController WizardFlow::freshController(int number) const
{
    WizardController c;
    c.number = number;
    c.name = m_texts.text(181) + QLatin1Char(' ') + QString::number(number);
    return c;
}

void WizardFlow::setUpControllers()
{
    // Records 0 to c - a + 1; those from 1 - a on are set up afresh; record 1 - a is current.
    const int a = m_attachedAnswer;
    const int last = m_site.controllers - a + 1;
    m_controllers.resize(size_t(std::max(last + 1, 1)));
    for (int i = 1 - a; i <= last; ++i) m_controllers[size_t(i)] = freshController(i + a);
    m_controller = 1 - a;
}

void WizardFlow::leave(int d, const WizardInputs& in)
{
    switch (m_page) {
    case kIntro:
        if (m_controller < 0) {
            m_site = WizardSite{};
            m_site.name = m_texts.text(180) + QLatin1Char(' ') + QString::number(m_site.number);
            m_controllers = {freshController(0), freshController(1)};
            m_controller = 0;
        }
        m_page += d;
        return;
    case kSiteInfo:
        m_site.name = in.siteName;
        m_site.description = in.siteDescription;
        break;
    case kComm:
        m_site.phone = in.phone;
        m_site.commType = in.commType;
        break;
    case kSiteFlow:
        m_site.flow = in.flow;
        m_site.unit = in.unit;
        m_sensor = 0;
        break;
    case kSensorType:
        sensor().type = in.choice;
        if (d > 0) {
            if (in.choice == 0) {
                if (m_sensor + 1 < kSensors) {
                    ++m_sensor;
                    m_page = kSensorType;
                } else {
                    m_page = kControllerCount;
                }
            } else {
                m_page = in.choice == kFlowSensorType ? kFlowSensor : kSensorResponse;
            }
        } else if (m_sensor == 0) {
            m_page = kSiteFlow;
        } else {
            --m_sensor;
            m_page = kSensorResponse;
        }
        return;
    case kFlowSensor:
        sensor().delay = int(std::lround(in.startup));
        sensor().period = int(std::lround(in.interrupt));
        m_page = d > 0 ? kSensorResponse : kSensorType;
        return;
    case kSensorResponse:
        sensor().response = in.choice;
        if (d > 0) {
            if (m_sensor + 1 < kSensors) {
                ++m_sensor;
                m_page = kSensorType;
            } else {
                m_page = kControllerCount;
            }
        } else {
            m_page = sensor().type == kFlowSensorType ? kFlowSensor : kSensorType;
        }
        return;
    case kControllerCount:
        if (d < 0) {
            m_sensor = kSensors - 1;
            m_page = kSensorResponse;
            return;
        }
        break;
    case kControllerAttached: setUpControllers(); break;
    default: break;
    }
    m_page = std::clamp(m_page + d, 0, kLastPage);
}

QString WizardFlow::siteTitle() const
{
    return QStringLiteral("(%1) %2").arg(m_site.number).arg(m_site.name);
}

void WizardFlow::enter()
{
    if (m_page == kSensorType) m_choice = sensor().type;
    if (m_page == kSensorResponse) m_choice = sensor().response;
    if (m_page == kIntro || (m_page >= 11 && m_page <= 19)) return; // the title stays as it was
    m_title = siteTitle();
    if (m_page >= kSensorType && m_page <= kSensorResponse)
        m_title += QStringLiteral(" - ") + m_texts.text(279) + QLatin1Char(' ') + QString::number(m_sensor + 1);
    if ((m_page == kControllerInfo || m_page == kControllerType) && m_controller >= 0 &&
        m_controller < int(m_controllers.size())) {
        const WizardController& c = m_controllers[size_t(m_controller)];
        m_title += QStringLiteral(" - (%1) %2").arg(c.number).arg(c.name);
    }
}

void WizardFlow::next(const WizardInputs& inputs)
{
    if (!nextEnabled()) return;
    leave(+1, inputs);
    enter();
}

void WizardFlow::back(const WizardInputs& inputs)
{
    if (!backEnabled()) return;
    leave(-1, inputs);
    enter();
}

} // namespace zamo::programming
