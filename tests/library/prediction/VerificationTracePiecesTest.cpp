#include "VerFunctionsInternals.h"
#include "VerificationNetwork.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zam;
using namespace vnet;

namespace {

const QString kTrace = QStringLiteral("Analysis.DAT");

// Two controllers of one site, replayed on the calling thread, with events that start and end in
// the same minutes and numbers of many widths, over two days (one call each, one engine).
struct TwoControllers {
    TwoControllers()
    {
        QFile::remove(ProgramFolder::file(kTrace));
        net.site(1, 1, QStringLiteral("Site"), 100);
        auto a = net.controller(7, 1, 3, QStringLiteral("Front lawn"), 20.0f);
        // A name longer than the rest of its lines.
        const QString longName = QStringLiteral("A controller whose name is longer than most lines' other parts");
        auto b = net.controller(8, 1, 4, longName, 20.0f);
        qint32 id = 1;
        for (int d = 0; d < 2; ++d)
            for (int k = 0; k < 10; ++k) {
                net.event(k % 2 ? a : b, id * 97 - 300, at(d, 6, 7 * (k % 4)), 60 * (1 + k % 3), k % 7, -k * 1001);
                ++id;
            }
    }
    Network net;
};

QByteArray traceBytes()
{
    QFile f(ProgramFolder::file(kTrace));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

} // namespace

// A replay on one thread hands its trace over in pieces whose text its own thread or the writer's
// makes, as the writer keeps up or not: the file is the same, byte for byte, however the lines are
// cut into pieces and whoever makes their text, also where the trace stops at its limit.
TEST(VerificationTracePieces, theTraceIsTheSame_whateverThePiecesAndWhoeverWritesTheirText)
{
    TwoControllers whole;
    const QStringList lists = whole.net.verifyDays(2);
    const QByteArray trace = traceBytes();
    ASSERT_EQ(trace.count('\n'), 40);
    const qint64 limits[] = {cVerFunctions::kAnalysisLimit, trace.size() / 3,
                             trace.indexOf('\n', trace.size() / 2) + 1};
    const struct Case {
        qint64 pieceBytes;
        size_t backlog;
    } cases[] = {
        {1, 0},       // a piece a line, its text made on the run's thread
        {1, 1000},    // a piece a line, made on the writer's
        {1, 1},       // either, as the writer keeps up
        {200, 1},     // a few lines a piece
        {1 << 20, 0}, // the whole trace in one piece
    };
    for (const qint64 limit : limits) {
        // The whole lines within the limit, then the line that says where and why the trace stops.
        QByteArray expected = trace;
        if (limit < trace.size()) {
            expected.truncate(trace.lastIndexOf('\n', limit - 1) + 1);
            expected += "[Trace cut] The event trace stops here: it reached its limit of " + QByteArray::number(limit) +
                        " bytes. The verification went on; its results are complete.\n";
        }
        for (const auto& c : cases) {
            TwoControllers run;
            VerFunctionsInternals::setAnalysisLimit(run.net.engine, limit);
            VerFunctionsInternals::setTracePieceBytes(run.net.engine, c.pieceBytes);
            VerFunctionsInternals::setTraceLinesBacklog(run.net.engine, c.backlog);
            EXPECT_EQ(run.net.verifyDays(2), lists) << limit << " " << c.pieceBytes << " " << c.backlog;
            EXPECT_EQ(traceBytes().toStdString(), expected.toStdString())
                << limit << " " << c.pieceBytes << " " << c.backlog;
        }
    }
}
