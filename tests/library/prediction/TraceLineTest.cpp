// The event trace's lines as the verification writes them: the numbers of each line (zero, negative
// numbers and the ends of the 32-bit range included; a flow of a million or more in its six-digit
// floating-point form) and the length the writer counts before it writes.
#include "TraceLine.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zam::verify;

namespace {

struct Event {
    qint32 EventID = 0;
    qint32 StationID = 0;
    qint32 Flow = 0;
};

constexpr qint32 kMost = std::numeric_limits<qint32>::max();
constexpr qint32 kLeast = std::numeric_limits<qint32>::min();

struct Case {
    Event event;
    bool adding;
    const char* line;
};

// The minute's start and the controller's end of line are those of every line of the table.
const Case kCases[] = {
    {{0, 0, 0}, true, "[Adding Event] @ (5/15/2024 6:00:00 AM) 0, StationID = 0 : q = 0 : Ctlr Desc = Lawn\n"},
    {{1, 7, 5}, false, "[Expiring Event] @ (5/15/2024 6:00:00 AM) 1, StationID = 7 : q = 5 : Ctlr Desc = Lawn\n"},
    {{-1, -10, -5}, true, "[Adding Event] @ (5/15/2024 6:00:00 AM) -1, StationID = -10 : q = -5 : Ctlr Desc = Lawn\n"},
    {{kMost, kLeast, 999999},
     true,
     "[Adding Event] @ (5/15/2024 6:00:00 AM) 2147483647, StationID = -2147483648 : q = 999999 : Ctlr Desc = "
     "Lawn\n"},
    {{kLeast, kMost, -999999},
     false,
     "[Expiring Event] @ (5/15/2024 6:00:00 AM) -2147483648, StationID = 2147483647 : q = -999999 : Ctlr Desc = "
     "Lawn\n"},
    {{500001, 48, 1000000},
     true,
     "[Adding Event] @ (5/15/2024 6:00:00 AM) 500001, StationID = 48 : q = 1e+06 : Ctlr Desc = Lawn\n"},
    {{10, 99, -1000000},
     true,
     "[Adding Event] @ (5/15/2024 6:00:00 AM) 10, StationID = 99 : q = -1e+06 : Ctlr Desc = Lawn\n"},
    // An exact half rounds away from zero, where the standard library's shortest form rounds to even.
    {{10, 99, -1999985},
     true,
     "[Adding Event] @ (5/15/2024 6:00:00 AM) 10, StationID = 99 : q = -1.99999e+06 : Ctlr Desc = Lawn\n"},
    {{10, 99, 123456789},
     true,
     "[Adding Event] @ (5/15/2024 6:00:00 AM) 10, StationID = 99 : q = 1.23457e+08 : Ctlr Desc = Lawn\n"},
    {{10, 99, kMost},
     false,
     "[Expiring Event] @ (5/15/2024 6:00:00 AM) 10, StationID = 99 : q = 2.14748e+09 : Ctlr Desc = Lawn\n"},
    {{10, 99, kLeast},
     false,
     "[Expiring Event] @ (5/15/2024 6:00:00 AM) 10, StationID = 99 : q = -2.14748e+09 : Ctlr Desc = Lawn\n"},
};

} // namespace

TEST(TraceLine, eachLineOfTheTable_isWrittenByteForByte_andCountedBeforeItIsWritten)
{
    const TraceMinute minute(QByteArrayLiteral("5/15/2024 6:00:00 AM"));
    const TraceText end(QByteArrayLiteral(" : Ctlr Desc = Lawn\n"));
    for (const Case& c : kCases) {
        QByteArray out;
        const qsizetype used = putTraceLine(out, 0, minute, end, c.event, c.adding);
        EXPECT_EQ(out.left(used), QByteArray(c.line)) << c.line;
        EXPECT_EQ(traceLineLength(minute, end, c.event, c.adding), used) << c.line;
    }
}

// The lines follow each other in one buffer, which grows as they need it and keeps what was put.
TEST(TraceLine, linesPutOneAfterAnother_keepTheLinesBefore)
{
    const TraceMinute minute(QByteArrayLiteral("5/15/2024 6:00:00 AM"));
    const TraceText end(QByteArrayLiteral(" : Ctlr Desc = Lawn\n"));
    QByteArray out;
    QByteArray expected;
    qsizetype used = 0;
    for (int round = 0; round < 3000; ++round)
        for (const Case& c : kCases) {
            used = putTraceLine(out, used, minute, end, c.event, c.adding);
            if (round == 0) expected += c.line;
        }
    ASSERT_EQ(used, 3000 * expected.size());
    EXPECT_EQ(out.left(expected.size()), expected);
    EXPECT_EQ(out.mid(used - expected.size(), expected.size()), expected);
}
