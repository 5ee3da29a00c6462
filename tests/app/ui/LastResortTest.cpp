// Runs under the program's own application object (ui::ZamApplication), as the program does.
#include "ScriptedBoxes.h"

#include "core/ResourceTexts.h"
#include "ui/ZamApplication.h"

#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using zamtest::BoxKind;

namespace {

// The cast is unchecked, so it holds only while the running application object was created as a
// ZamApplication; under a plain QApplication each use of the reference would be undefined.
zamo::ui::ZamApplication& application()
{
    return *static_cast<zamo::ui::ZamApplication*>(QCoreApplication::instance());
}

// An object whose event handler fails the way a slot calling the model can.
class FailingReceiver : public QObject {
public:
    // Qt leaves the types from QEvent::User upwards to programs, so none of its own events can
    // trigger the failure by chance.
    static constexpr QEvent::Type kFail = QEvent::Type(QEvent::User + 1);
    // Must be set before a kFail event arrives: calling an empty std::function throws
    // std::bad_function_call, and that error would be the one to escape instead.
    std::function<void()> failure;
    bool event(QEvent* e) override
    {
        // The failure is thrown from inside event(), so it passes to whoever is delivering the
        // event; the return below is reached only by a failure that throws nothing.
        if (e->type() == kFail) {
            failure();
            return true;
        }
        return QObject::event(e);
    }
};

// The run's boxes (scripted) and texts, reported to by the application for as long as it lives.
struct Reported {
    std::shared_ptr<zamtest::ScriptedBoxes> boxes;
    // The same object as boxes, held by its interface type: the tests script and read it through
    // boxes, the application reports through this pointer.
    std::shared_ptr<zamo::MessageBoxes> runBoxes;
    std::shared_ptr<zamo::TextProvider> runTexts;
    Reported()
    {
        boxes = std::make_shared<zamtest::ScriptedBoxes>(
            std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{{649, QStringLiteral("Zamo Error")}}));
        runBoxes = boxes;
        runTexts = std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{{649, QStringLiteral("Zamo Error")}});
        application().reportTo(runBoxes, runTexts);
    }
    // The application outlives each test. This body runs before the members are released, so the
    // reporter is taken away while the boxes and texts still exist.
    ~Reported() { application().setReporter({}); }
};

// Handles events on the calling thread until done() holds, and gives up silently after five
// seconds. Callers must therefore check the outcome themselves; a timeout shows only in their next
// expectation.
void waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(LastResort, errorThrownInASlot_becomesAnErrorBox_andTheProgramGoesOn)
{
    Reported run;
    QTimer timer;
    // The timeout reaches the timer as an event, so the timer is the object the error escapes
    // from. The expected box names it, and not the source "HomeMgr" given to raise().
    timer.setObjectName(QStringLiteral("tmrHomeTipTimer"));
    timer.setSingleShot(true);
    int fired = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++fired;
        zam::raise(zam::errObjectNotSet, QStringLiteral("HomeMgr"), QStringLiteral("Object variable not set"));
    });
    // Scripted before the timer starts, because the box opens and is answered while waitFor()
    // handles events.
    run.boxes->expectBoxText(BoxKind::Standard,
                             QStringLiteral("Error 91 (Object variable not set) in procedure tmrHomeTipTimer"),
                             zamo::MessageBoxes::Ok);
    timer.start(0);
    waitFor([&] { return fired > 0 && !run.boxes->shown().empty(); });
    // An assertion that ends the test, since the next lines index the first box.
    ASSERT_EQ(run.boxes->shown().size(), 1u);
    EXPECT_EQ(run.boxes->shown()[0].icon, zamo::MessageBoxes::Critical);
    EXPECT_EQ(run.boxes->shown()[0].title, QStringLiteral("Zamo Error"));
    // The event loop is still whole: the same slot runs again and is reported again.
    run.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Error 91"), zamo::MessageBoxes::Ok);
    timer.start(0);
    waitFor([&] { return run.boxes->shown().size() == 2; });
    EXPECT_EQ(fired, 2);
}

TEST(LastResort, anyEscapedException_isNamedByWhatItSays_andTheObjectItReached)
{
    Reported run;
    FailingReceiver receiver;
    receiver.setObjectName(QStringLiteral("lvwHomeList"));
    const struct {
        std::function<void()> failure;
        const char* text;
    } cases[] = {
        {[] { throw std::length_error("vector too long"); }, "Error (vector too long) in procedure lvwHomeList"},
        {[] { throw 42; }, "Unexpected error in procedure lvwHomeList"},
    };
    for (const auto& c : cases) {
        receiver.failure = c.failure;
        run.boxes->expectBoxText(BoxKind::Standard, QString::fromLatin1(c.text), zamo::MessageBoxes::Ok);
        // The boxes shown add up over both cases, so each waits for one more than before: from 0
        // to 1, then from 1 to 2.
        const size_t before = run.boxes->shown().size();
        // Qt takes ownership of a posted event and delivers it later, here within waitFor().
        QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::kFail));
        waitFor([&] { return run.boxes->shown().size() > before; });
    }
    EXPECT_EQ(run.boxes->shown().size(), 2u);
}

// What escapes is shown in the program's language, French here; the log keeps English's words.
TEST(LastResort, anEscapedErrorsBox_speaksTheProgramsLanguage)
{
    const auto french = zamo::createTextProvider(1);
    QObject receiver;
    receiver.setObjectName(QStringLiteral("lvwHomeList"));
    const struct {
        std::exception_ptr error;
        const char16_t* text;
    } cases[] = {
        {std::make_exception_ptr(std::length_error("vector too long")),
         u"Erreur (vector too long) dans la proc\u00E9dure lvwHomeList"},
        {std::make_exception_ptr(42), u"Erreur inattendue dans la proc\u00E9dure lvwHomeList"},
    };
    for (const auto& c : cases) {
        // escapedText() is called directly, so nothing is thrown or shown and a plain QObject with
        // a name will do.
        EXPECT_EQ(zamo::ui::ZamApplication::escapedText(c.error, &receiver, french.get()), QString::fromUtf16(c.text));
        EXPECT_TRUE(
            zamo::ui::ZamApplication::escapedText(c.error, &receiver).contains(QStringLiteral(" in procedure ")));
    }
}

TEST(LastResort, withoutAReporter_anEscapedErrorIsOnlyLogged)
{
    application().setReporter({});
    // Left without a name on purpose. The class has no Q_OBJECT macro, so its meta-object still
    // says QObject, the name the last check expects.
    FailingReceiver receiver;
    bool failed = false;
    receiver.failure = [&] {
        // Set before the raise, as nothing after it would run; with no box to count, this flag is
        // the one sign that the handler ran.
        failed = true;
        zam::raise(5, QStringLiteral("x"), QStringLiteral("Invalid"));
    };
    QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::kFail));
    waitFor([&] { return failed; });
    EXPECT_TRUE(failed);
    // An object without a name is named by its class.
    EXPECT_EQ(zamo::ui::ZamApplication::escapedText(
                  std::make_exception_ptr(zam::ZamError(5, {}, QStringLiteral("Invalid"))), &receiver)
                  .toStdString(),
              "Error 5 (Invalid) in procedure QObject");
}
