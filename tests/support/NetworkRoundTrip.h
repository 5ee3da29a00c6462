#pragma once

// A network through its database file and back, as a save and the next run's opening take it.

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zamtest {

// The network saved into a new file made from the template, in a temporary folder, and that file
// opened into `opened`. A save or an opening that fails fails the test; a caller that must stop
// there wraps the call in ASSERT_NO_FATAL_FAILURE.
inline void saveAndOpen(zam::cSystem& saved, zam::cSystem& opened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("network.mdb"));
    zam::db::Schema::createTemplate(path);
    ASSERT_TRUE(saved.SaveDB(path));
    ASSERT_TRUE(opened.OpenDB(path));
}

} // namespace zamtest
