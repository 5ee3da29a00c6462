#pragma once

// A test over a database file of its own: made from the program's template in a temporary folder,
// with the library's clock pinned to the test's clock for the test's life.

#include "zamcore/DbSchema.h"
#include "zamplatform/Clock.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zamtest {

class DatabaseFileTest : public ::testing::Test {
protected:
    explicit DatabaseFileTest(zam::DateTime now) : clock(std::make_shared<zam::FixedClock>(now)) {}

    // A derived fixture calls it first, under ASSERT_NO_FATAL_FAILURE.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        zam::setClock(clock);
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        zam::db::Schema::createTemplate(m_path);
    }
    void TearDown() override { zam::setClock(nullptr); }

    std::shared_ptr<zam::FixedClock> clock;
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace zamtest
